// What the Win32 back end keeps besides the system's windows: the window table with a
// Win32 record for each window and menu, the way back from an HWND to its handle, and
// the state of the edits, the marks, the menus opened from the keyboard and the
// responder. Private to platform/win32: it brings <windows.h>.
//
// Who does what: win32_ui.cpp the operations of the layer and the table's hooks;
// win32_widgets.cpp the window procedures, the keyboard and the marks' tooltips;
// win32_notice.cpp the notices; win32_responder.cpp the real dialogs;
// win32_print.cpp printing through GDI; win32_dpi.cpp the scale of each window.
#pragma once

#include <map>
#include <string_view>
#include <string>

#include "platform/common/colour_scheme.h"
#include "platform/common/own_edit.h"
#include "platform/common/window_table.h"
#include "platform/win32/win32_responder.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_ui.h"

struct IAccPropServices;

namespace ui {

inline constexpr wchar_t WINDOW_CLASS[] = L"CalcByQuorWindow";
inline constexpr UINT_PTR NOTICE_OK_ID = 1;
// The marks' looks (see MarkKind): a not-used mark fills the box in pale red under dark
// red text (deep red under light red on a dark desktop); a hint keeps the box's fill and
// writes its text in blue italics, dark blue on a light box and light blue on a dark
// one. Every text keeps a contrast of 4.5:1 or more with what it stands on.
//
// The desktop's colours decide the shade (colour_scheme.h). With High Contrast on,
// every colour is the system's own: the sheet and the help windows the window colour,
// the band the dialog face, a not-used mark the selection's colours, a hint the
// hyperlink colour where it stands out from the box, the window text where not.
struct DesktopLook {
    Shade shade = Shade::Light;
    bool highContrast = false;
};

struct WinWindow : WindowRecord {
    HWND hwnd = nullptr;
    HBRUSH brush = nullptr;  // the background ("band") colour of a top-level window
    HICON icon = nullptr;
    Icon picture;       // what icon was made from, made again at another scale
    int dpi = 0;        // a top-level window: the DPI of its monitor, which its controls share
    int maxLength = 0;
    WNDPROC editProc = nullptr;  // the EDIT or BUTTON class's own procedure, under ours
    std::wstring lastText;       // an edit's text as last notified: a key that changes nothing is no change
    HWND returnTo = nullptr;     // a notice: the window that had the keyboard when it came
    HWND returnFocus = nullptr;  // and the control in it
};

struct WinMenu : MenuRecord {
    HMENU hmenu = nullptr;
};

struct Win32Ui::Impl : WindowHooks {
    explicit Impl(Win32Ui& ui) : ui(ui), table(*this) {}

    Win32Ui& ui;
    WindowTable table;
    Win32Responder realDialogs;
    Responder* responder = &realDialogs;
    std::map<HWND, Hwnd> handles;
    int ownWrites = 0;  // OwnEdits alive: the system's EN_CHANGE then is not typing
    DesktopLook look = readLook();
    HBRUSH markBrush = CreateSolidBrush(paint(Paint::NotUsedFill));
    // The controls' font at each DPI a window has met, upright and in italics (a hint),
    // each made when first wanted.
    struct Fonts {
        HFONT upright = nullptr, italic = nullptr;
    };
    std::map<int, Fonts> fonts;
    HWND tooltips = nullptr;  // one tooltip window for every mark
    // A control given the focus while its window was hidden: it takes the focus when the
    // window shows. Focusing it at once would activate the hidden window first (under
    // Wine a tenth of the start-up), and the first show activates it again.
    HWND focusWhenShown = nullptr;

    static Impl* instance;

    WinWindow* window(Hwnd h) { return table.get<WinWindow>(h); }
    const WinWindow* window(Hwnd h) const { return table.get<WinWindow>(h); }
    HWND hwndOf(Hwnd h) const {
        const WinWindow* w = window(h);
        return w ? w->hwnd : nullptr;
    }
    Hwnd handleOf(HWND hwnd) const {
        auto it = handles.find(hwnd);
        return it == handles.end() ? 0 : it->second;
    }
    HMENU hmenuOf(Hmenu m) {
        WinMenu* menu = table.menus().get<WinMenu>(m);
        return menu ? menu->hmenu : nullptr;
    }

    // --- what assistive technology is told (win32_accessible.cpp) ---
    struct AccessibleTexts {
        std::wstring name, description;
    };
    std::map<HWND, AccessibleTexts> accessibleTexts;  // every control given a text
    bool accessibilityAsked = false;                  // a client asked for an accessible object
    IAccPropServices* propServices = nullptr;         // made then, if the system has it
    void setAccessibleText(Hwnd h, bool name, std::string_view text);
    void annotate(HWND hwnd, bool name, const std::wstring& text);
    // WM_GETOBJECT came to one of our windows: the texts are given to the system now.
    void accessibleObjectAsked();
    void forgetAccessible(HWND hwnd);
    void releaseAccessible();  // when the back end goes, its windows gone before

    // --- WindowHooks (win32_ui.cpp) ---
    bool windowAlive(const WindowRecord& w) const override {
        return static_cast<const WinWindow&>(w).hwnd != nullptr;
    }
    void windowRemoved(Hwnd h, WindowRecord& rec) override;
    void timerStarted(Hwnd h, int id, int delayMs) override;
    void timerStopped(Hwnd h, int id) override;
    void itemInserted(Hmenu m, MenuRecord& rec, int at) override;
    void itemRemoved(Hmenu m, MenuRecord& rec, int at, const MenuItemInfo&) override;
    void menuRemoved(Hmenu, MenuRecord& rec) override;
    void itemChecked(Hmenu, MenuRecord& rec, int at) override;
    void redrawBar(Hmenu m, const MenuRecord& rec);

    // Sets an edit control's text without the system's notification counting.
    void writeQuietly(WinWindow& w, const std::wstring& text);

    // --- the desktop's colours (win32_widgets.cpp) ---
    static DesktopLook readLook();
    COLORREF paint(Paint p) const;
    // A colour the program names in its light look, as the desktop shows it.
    COLORREF shownColour(Rgb named) const;
    // The system's colours or its High Contrast setting changed: every brush is made
    // again and every window painted again.
    void lookChanged();

    // --- the window procedures (win32_widgets.cpp) ---
    // The class of the top-level windows and the notices, with topLevelProc.
    static void registerWindowClass();
    static LRESULT CALLBACK topLevelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Put under each EDIT control's own procedure.
    static LRESULT CALLBACK editSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The box's own menu with the items setContextItems gave it (WM_CONTEXTMENU).
    LRESULT boxMenu(HWND hwnd, Hwnd h, LPARAM lParam);
    // The focus ring of a box or a button (under its class's procedure too): drawn over
    // the control's outer edge, two pixels wide, while it has the keyboard, after the
    // control drew itself with message, whose result is passed on.
    LRESULT ringed(HWND hwnd, UINT message, LRESULT result);
    void drawFocusRing(HWND hwnd);

    // A change of edit control h that the system reported: typing, cut, paste. A key
    // the box refused (it is full) changed nothing, whatever the system says.
    void systemChanged(Hwnd h);

    // The tooltip window of the marks, made at the first.
    HWND tooltipWindow();
    // The DPI the window or control hwnd is laid out at: its top-level window's.
    int dpiOf(HWND hwnd) const;
    // The controls' font at dpi: the system's dialog font (DEFAULT_GUI_FONT), at the
    // height it has at 96 DPI scaled.
    HFONT fontAt(int dpi);
    // The font a control at dpi shows with a mark of that kind, or without one.
    HFONT markFont(bool hint, int dpi);
    // WM_DPICHANGED: the window moved to a monitor of another scale (or the scale
    // changed). Its controls, fonts and icon follow, and it takes the system's rect.
    void dpiChanged(HWND hwnd, WinWindow& w, int dpi, const RECT& suggested);
    // The window's icon from its picture at the size for its DPI.
    void makeIcon(WinWindow& w);
    // WM_CTLCOLOREDIT or WM_CTLCOLORSTATIC of a marked control: its colours set into
    // dc over those that brush (what it would get unmarked) stands for.
    LRESULT markColours(const WinWindow& c, HDC dc, LRESULT brush);
    void setTooltip(HWND control, const std::wstring& text);
    void removeTooltip(HWND control);

    // A shortcut key pressed in one of our windows: true when it chose a menu item.
    bool shortcutKey(HWND hwnd, const MSG& key);
    // A shortcut of the active window's menu bar for this key, or 0.
    int shortcutCommand(Hwnd window, const MSG& msg);

    // Alt and a letter open a drop-down straight from the box the person types in. The
    // system's menus then step back to the bar at Escape and leave it only at a second
    // one, so the key typed after a single Escape would be lost. While such a menu runs,
    // Escape in the drop-down ends the whole menu, and the keyboard is back in the box.
    // A menu opened by a click, by F10 or by Alt alone steps back as the system does:
    // there the person went to the bar on purpose.
    HHOOK mnemonicMenuFilter = nullptr;  // while a menu opened with Alt and a letter runs
    HWND menuOwner = nullptr;            // the window and menu of the item last selected
    HMENU menuSelected = nullptr;

    // WM_SYSCOMMAND: a menu opened with Alt and a letter (not Alt and Space, the
    // window's own menu) runs under the filter below.
    template <class Default> LRESULT sysCommand(WPARAM wParam, LPARAM lParam, Default runDefault);
    // True when the item last selected lies in a drop-down of the bar itself (Escape
    // there would go back to the bar; from a deeper menu it goes back one level).
    bool inDropDown() const;
    static LRESULT CALLBACK menuFilter(int code, WPARAM wParam, LPARAM lParam);

    // --- notices (win32_notice.cpp) ---
    Hwnd showNotice(std::string_view text, std::string_view caption);
    // A notice that had the keyboard when it went hands it back to where it came from.
    void giveKeyboardBack(const WinWindow& notice);
};

}  // namespace ui
