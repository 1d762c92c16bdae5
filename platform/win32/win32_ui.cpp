// The Win32 back end (see win32_ui.h).
//
// The layer's headers come first: <windows.h> then defines the same 36 names (WS_CHILD,
// MB_OK, IDOK...) as macros of the same values, which the code below uses.
#include "platform/common/window_table.h"
#include "platform/win32/win32_ui.h"
#include "platform/wide_text/wide_text.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <winspool.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace ui {

namespace {

using wide_text::utf8;
using wide_text::wide;

constexpr wchar_t WINDOW_CLASS[] = L"CalcByQuorWindow";
constexpr UINT_PTR NOTICE_OK_ID = 1;
constexpr COLORREF MARK_COLOUR = RGB(255, 200, 200);  // a marked box stands out in pale red

// The layer's line feeds are CR LF in a multiline edit and in a message box.
std::wstring withCrLf(std::wstring_view text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) out += L'\r';
        out += text[i];
    }
    return out;
}

std::string withoutCr(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

COLORREF colour(Rgb c) { return RGB(c.r, c.g, c.b); }

std::wstring windowText(HWND hwnd) {
    const int n = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(static_cast<std::size_t>(std::max(got, 0)));
    return text;
}

// The menu text with the shortcut after a tab, where Windows shows it.
std::wstring menuText(const MenuItemInfo& item) {
    std::wstring text = wide(item.text);
    if (!item.shortcut.empty()) text += L"\t" + wide(item.shortcut);
    return text;
}

struct WinWindow : WindowRecord {
    HWND hwnd = nullptr;
    HBRUSH brush = nullptr;  // the background ("band") colour of a top-level window
    HICON icon = nullptr;
    int maxLength = 0;
    WNDPROC editProc = nullptr;  // the EDIT class's own procedure, under ours
    std::wstring lastText;       // an edit's text as last notified: a key that changes nothing is no change
    HWND returnTo = nullptr;     // a notice: the window that had the keyboard when it came
    HWND returnFocus = nullptr;  // and the control in it
};

struct WinMenu : MenuRecord {
    HMENU hmenu = nullptr;
};

// The real dialogs.
class Win32Responder : public Responder {
public:
    int messageBox(std::string_view text, std::string_view caption, std::uint32_t flags) override {
        // No owner: the main window stays usable while the box is open.
        return MessageBoxW(nullptr, withCrLf(wide(text)).c_str(), wide(caption).c_str(), flags | MB_SETFOREGROUND);
    }

    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;

    std::optional<PrintTarget> printDialog(Hwnd owner) override;

    // The paper, orientation and copies the person chose in the last print dialog, for
    // the printer it names; the layer's PrintTarget carries only the printer's name.
    const DEVMODEW* chosenSettings(const std::wstring& printer) const {
        return !settings_.empty() && printer == settingsPrinter_ ? reinterpret_cast<const DEVMODEW*>(settings_.data())
                                                                 : nullptr;
    }
    void forgetSettings() {
        settings_.clear();
        settingsPrinter_.clear();
    }

    HWND (*windowOf)(Hwnd) = nullptr;

private:
    std::vector<std::byte> settings_;  // a DEVMODEW with its driver's private part
    std::wstring settingsPrinter_;
};

bool isFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder of a proposed name, there while its dialog is open. Given a path in a
// folder that does not exist yet (the save makes it), the dialog falls back on the
// current folder and offers the bare file name, so that Enter would save somewhere
// else than the name says; nor can the offered name hold the folders to be made, as
// the dialog takes a backslash in it for the folder to start in and refuses a slash.
// So the missing folders are made for the dialog and removed after it, those still
// empty: the save makes them again where its name needs them.
class FoldersForDialog {
public:
    explicit FoldersForDialog(const std::wstring& proposed) {
        if (proposed.find_first_of(L"\\/") == std::wstring::npos) return;
        std::wstring full(MAX_PATH, L'\0');
        for (;;) {
            const DWORD n = GetFullPathNameW(proposed.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
            if (n == 0) return;
            const bool fitted = n < full.size();
            full.resize(n);
            if (fitted) break;
        }
        std::replace(full.begin(), full.end(), L'/', L'\\');
        std::vector<std::wstring> missing;  // the deepest first
        for (std::size_t cut = full.rfind(L'\\'); cut != std::wstring::npos && cut > 2; cut = full.rfind(L'\\', cut - 1)) {
            const std::wstring folder = full.substr(0, cut);
            if (isFolder(folder)) break;
            missing.push_back(folder);
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            if (!CreateDirectoryW(it->c_str(), nullptr)) break;
            made_.push_back(*it);
        }
    }
    ~FoldersForDialog() {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) RemoveDirectoryW(it->c_str());
    }
    FoldersForDialog(const FoldersForDialog&) = delete;
    FoldersForDialog& operator=(const FoldersForDialog&) = delete;

private:
    std::vector<std::wstring> made_;  // the outermost first
};

std::optional<std::string> Win32Responder::fileDialog(const FileDialogRequest& request) {
    // Filters: "label\0pattern\0...\0\0".
    std::wstring filters;
    for (const FileFilter& f : request.filters) filters += wide(f.label) + L'\0' + wide(f.pattern) + L'\0';
    filters += L'\0';
    std::wstring name = wide(request.proposedName);
    const FoldersForDialog folders(name);
    name.resize(std::max<std::size_t>(name.size() + 1, 32768), L'\0');
    const std::wstring title = wide(request.title);
    const std::wstring extension = wide(request.defaultExtension);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = windowOf ? windowOf(request.owner) : nullptr;
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(request.filterIndex + 1);
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // A save makes the folders its name asks for, so only Open needs the folder there.
    dialog.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (request.kind == FileDialogRequest::Kind::Open) dialog.Flags |= OFN_PATHMUSTEXIST;
    if (request.createPrompt) dialog.Flags |= OFN_CREATEPROMPT;
    if (request.overwritePrompt) dialog.Flags |= OFN_OVERWRITEPROMPT;
    const BOOL chosen = request.kind == FileDialogRequest::Kind::Open ? GetOpenFileNameW(&dialog)
                                                                      : GetSaveFileNameW(&dialog);
    if (!chosen) return std::nullopt;
    return utf8(name.c_str());
}

std::optional<PrintTarget> Win32Responder::printDialog(Hwnd owner) {
    PRINTDLGW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = windowOf ? windowOf(owner) : nullptr;
    // Copies go in the printer's settings, so that the driver prints them; printing to a
    // file is the program's to offer, not the dialog's.
    dialog.Flags = PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE | PD_HIDEPRINTTOFILE;
    if (!PrintDlgW(&dialog)) return std::nullopt;
    PrintTarget target;
    if (dialog.hDevNames) {
        auto* names = static_cast<DEVNAMES*>(GlobalLock(dialog.hDevNames));
        if (names) target.printerName = utf8(reinterpret_cast<const wchar_t*>(names) + names->wDeviceOffset);
        GlobalUnlock(dialog.hDevNames);
        GlobalFree(dialog.hDevNames);
    }
    if (dialog.hDevMode) {
        if (const auto* mode = static_cast<const DEVMODEW*>(GlobalLock(dialog.hDevMode))) {
            const auto* bytes = reinterpret_cast<const std::byte*>(mode);
            settings_.assign(bytes, bytes + mode->dmSize + mode->dmDriverExtra);
            settingsPrinter_ = wide(target.printerName);
            GlobalUnlock(dialog.hDevMode);
        }
        GlobalFree(dialog.hDevMode);
    }
    return target;
}

// A printed document through GDI: pages of text in the printer's device units.
class GdiPage : public PrintPage {
public:
    GdiPage(HDC dc) : dc_(dc) {
        font_ = CreateFontW(-MulDiv(10, GetDeviceCaps(dc_, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            FIXED_PITCH | FF_MODERN, L"Courier New");
        old_ = SelectObject(dc_, font_);
        StartPage(dc_);
        SetBkMode(dc_, TRANSPARENT);  // the text alone, no white box behind each line
    }
    ~GdiPage() override { end(); }
    TextMetrics textMetrics() override {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc_, &tm);
        return {tm.tmHeight, tm.tmExternalLeading, tm.tmAveCharWidth};
    }
    Size pageSize() override { return {GetDeviceCaps(dc_, HORZRES), GetDeviceCaps(dc_, VERTRES)}; }
    int textWidth(std::string_view text) override {
        const std::wstring w = wide(text);
        SIZE size{};
        GetTextExtentPoint32W(dc_, w.c_str(), static_cast<int>(w.size()), &size);
        return size.cx;
    }
    void newPage() override {
        if (!dc_) return;
        EndPage(dc_);
        StartPage(dc_);
        SelectObject(dc_, font_);
        SetBkMode(dc_, TRANSPARENT);
    }
    void textOut(int x, int y, std::string_view text) override {
        const std::wstring w = wide(text);
        if (dc_) TextOutW(dc_, x, y, w.c_str(), static_cast<int>(w.size()));
    }
    void tabbedTextOut(int x, int y, std::string_view text, int tabStop, int tabOrigin) override {
        const std::wstring w = wide(text);
        INT stops = tabStop;
        if (dc_) TabbedTextOutW(dc_, x, y, w.c_str(), static_cast<int>(w.size()), 1, &stops, tabOrigin);
    }
    void end() override {
        if (!dc_) return;
        EndPage(dc_);
        EndDoc(dc_);
        SelectObject(dc_, old_);
        DeleteObject(font_);
        DeleteDC(dc_);
        dc_ = nullptr;
    }

private:
    HDC dc_;
    HFONT font_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

class GdiPaint : public PaintContext {
public:
    explicit GdiPaint(HDC dc) : dc_(dc) {}
    void fillRect(Rect r, Rgb c) override {
        HBRUSH brush = CreateSolidBrush(colour(c));
        RECT rect{r.x, r.y, r.x + r.w, r.y + r.h};
        FillRect(dc_, &rect, brush);
        DeleteObject(brush);
    }

private:
    HDC dc_;
};

}  // namespace

struct Win32Ui::Impl : WindowHooks {
    explicit Impl(Win32Ui& ui) : ui(ui), table(*this) {}

    Win32Ui& ui;
    WindowTable table;
    Win32Responder realDialogs;
    Responder* responder = &realDialogs;
    std::map<HWND, Hwnd> handles;
    int ownWrites = 0;  // inside a write of our own: the system's EN_CHANGE is not typing
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HBRUSH markBrush = CreateSolidBrush(MARK_COLOUR);
    HWND tooltips = nullptr;  // one tooltip window for every mark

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

    // --- WindowHooks ---
    bool windowAlive(const WindowRecord& w) const override {
        return static_cast<const WinWindow&>(w).hwnd != nullptr;
    }
    void windowRemoved(Hwnd h, WindowRecord& rec) override {
        auto& w = static_cast<WinWindow&>(rec);
        HWND hwnd = w.hwnd;
        handles.erase(hwnd);
        w.hwnd = nullptr;
        if (hwnd) {
            if (w.marked) removeTooltip(hwnd);
            // The focus goes back to the window, not nowhere.
            if (!w.topLevel && GetFocus() == hwnd) SetFocus(GetParent(hwnd));
            if (w.topLevel) SetMenu(hwnd, nullptr);  // the table takes the menu down itself
            const bool hadKeyboard = w.notice && GetActiveWindow() == hwnd;
            DestroyWindow(hwnd);
            // A notice the person moved to hands the keyboard back to where it came from.
            if (hadKeyboard && IsWindow(w.returnTo)) {
                SetActiveWindow(w.returnTo);
                if (IsWindow(w.returnFocus)) SetFocus(w.returnFocus);
            }
        }
        if (w.brush) DeleteObject(w.brush);
        if (w.icon) DestroyIcon(w.icon);
        (void)h;
    }
    void timerStarted(Hwnd h, int id, int delayMs) override {
        if (HWND hwnd = hwndOf(h)) SetTimer(hwnd, static_cast<UINT_PTR>(id), static_cast<UINT>(std::max(delayMs, 1)), nullptr);
    }
    void timerStopped(Hwnd h, int id) override {
        if (HWND hwnd = hwndOf(h)) KillTimer(hwnd, static_cast<UINT_PTR>(id));
    }
    void itemInserted(Hmenu m, MenuRecord& rec, int at) override {
        auto& menu = static_cast<WinMenu&>(rec);
        const MenuItemInfo& item = rec.items[static_cast<std::size_t>(at)];
        const std::wstring text = menuText(item);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        if (item.separator) {
            info.fMask = MIIM_FTYPE;
            info.fType = MFT_SEPARATOR;
        } else {
            info.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | (item.submenu ? MIIM_SUBMENU : 0);
            info.dwTypeData = const_cast<wchar_t*>(text.c_str());
            info.wID = static_cast<UINT>(item.id);
            info.fState = item.checked ? MFS_CHECKED : MFS_UNCHECKED;
            info.hSubMenu = item.submenu ? hmenuOf(item.submenu) : nullptr;
        }
        InsertMenuItemW(menu.hmenu, static_cast<UINT>(at), TRUE, &info);
        redrawBar(m);
    }
    void itemRemoved(Hmenu m, MenuRecord& rec, int at, const MenuItemInfo&) override {
        RemoveMenu(static_cast<WinMenu&>(rec).hmenu, static_cast<UINT>(at), MF_BYPOSITION);
        redrawBar(m);
    }
    void menuRemoved(Hmenu, MenuRecord& rec) override {
        auto& menu = static_cast<WinMenu&>(rec);
        if (menu.hmenu) DestroyMenu(menu.hmenu);
        menu.hmenu = nullptr;
    }
    void itemChecked(Hmenu, MenuRecord& rec, int at) override {
        const bool checked = rec.items[static_cast<std::size_t>(at)].checked;
        CheckMenuItem(static_cast<WinMenu&>(rec).hmenu, static_cast<UINT>(at),
                      MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
    }
    void redrawBar(Hmenu m) {
        if (Hwnd h = table.menus().windowOf(m))
            if (HWND hwnd = hwndOf(h)) DrawMenuBar(hwnd);
    }

    // A change of edit control h that the system reported: typing, cut, paste. A key
    // the box refused (it is full) changed nothing, whatever the system says.
    void systemChanged(Hwnd h) {
        WinWindow* w = window(h);
        if (ownWrites != 0 || !w) return;
        std::wstring now = windowText(w->hwnd);
        if (now == w->lastText) return;
        w->lastText = std::move(now);
        table.notifyChange(h);
    }

    // Sets an edit control's text without the system's notification counting.
    void writeQuietly(WinWindow& w, const std::wstring& text) {
        ++ownWrites;
        SetWindowTextW(w.hwnd, text.c_str());
        --ownWrites;
        w.lastText = windowText(w.hwnd);
    }

    HWND tooltipWindow() {
        if (!tooltips) {
            tooltips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
        }
        return tooltips;
    }
    static TOOLINFOW toolFor(HWND control) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = GetParent(control);
        tool.uId = reinterpret_cast<UINT_PTR>(control);
        return tool;
    }
    void setTooltip(HWND control, const std::wstring& text) {
        removeTooltip(control);
        TOOLINFOW tool = toolFor(control);
        tool.lpszText = const_cast<wchar_t*>(text.c_str());
        SendMessageW(tooltipWindow(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    void removeTooltip(HWND control) {
        if (!tooltips) return;
        TOOLINFOW tool = toolFor(control);
        SendMessageW(tooltips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }

    // A shortcut key pressed in one of our windows: true when it chose a menu item.
    bool shortcutKey(HWND hwnd, const MSG& key) {
        const Hwnd window = handleOf(GetAncestor(hwnd, GA_ROOT));
        const int id = window ? shortcutCommand(window, key) : 0;
        if (id == 0) return false;
        table.command(window, id);
        return true;
    }

    // A shortcut of the active window's menu bar for this key, or 0.
    int shortcutCommand(Hwnd window, const MSG& msg) {
        std::string key;
        if (GetKeyState(VK_CONTROL) < 0) key += "Ctrl+";
        if (GetKeyState(VK_SHIFT) < 0) key += "Shift+";
        if (GetKeyState(VK_MENU) < 0) key += "Alt+";
        const WPARAM vk = msg.wParam;
        if (vk >= 'A' && vk <= 'Z') {
            key += static_cast<char>(vk);
        } else if (vk >= VK_F1 && vk <= VK_F12) {
            key += "F" + std::to_string(vk - VK_F1 + 1);
        } else {
            return 0;
        }
        return table.menus().commandOfShortcut(table.getMenu(window), key);
    }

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
    template <class Default> LRESULT sysCommand(WPARAM wParam, LPARAM lParam, Default runDefault) {
        const bool mnemonic = (wParam & 0xFFF0) == SC_KEYMENU && lParam != 0 && lParam != ' ';
        if (!mnemonic || mnemonicMenuFilter) return runDefault();
        mnemonicMenuFilter = SetWindowsHookExW(WH_MSGFILTER, menuFilter, nullptr, GetCurrentThreadId());
        const LRESULT result = runDefault();  // the system's menu loop, until the menu closes
        if (mnemonicMenuFilter) UnhookWindowsHookEx(mnemonicMenuFilter);
        mnemonicMenuFilter = nullptr;
        menuOwner = nullptr;
        menuSelected = nullptr;
        return result;
    }

    // True when the item last selected lies in a drop-down of the bar itself (Escape
    // there would go back to the bar; from a deeper menu it goes back one level).
    bool inDropDown() const {
        HMENU bar = menuOwner ? GetMenu(menuOwner) : nullptr;
        if (!bar || !menuSelected) return false;
        for (int i = 0, n = GetMenuItemCount(bar); i < n; ++i)
            if (GetSubMenu(bar, i) == menuSelected) return true;
        return false;
    }

    static LRESULT CALLBACK menuFilter(int code, WPARAM wParam, LPARAM lParam) {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (code == MSGF_MENU && instance && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE &&
            instance->inDropDown()) {
            EndMenu();
            return 1;  // the menu loop does not see this Escape
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

Win32Ui::Impl* Win32Ui::Impl::instance = nullptr;

namespace {

LRESULT CALLBACK topLevelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Win32Ui::Impl* d = Win32Ui::Impl::instance) return d->windowProc(hwnd, message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK editSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return Win32Ui::Impl::instance->editProc(hwnd, message, wParam, lParam);
}

}  // namespace

LRESULT Win32Ui::Impl::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const Hwnd h = handleOf(hwnd);
    WinWindow* w = window(h);
    if (!w) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        const MSG key{hwnd, message, wParam, lParam, 0, {}};
        if (shortcutKey(hwnd, key)) return 0;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_SYSCOMMAND:
        return sysCommand(wParam, lParam, [&] { return DefWindowProcW(hwnd, message, wParam, lParam); });
    case WM_MENUSELECT:
        if (mnemonicMenuFilter) {
            menuOwner = hwnd;
            menuSelected = reinterpret_cast<HMENU>(lParam);
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_COMMAND: {
        const int code = HIWORD(wParam);
        const int id = LOWORD(wParam);
        if (lParam == 0) {  // a menu item (0) or an accelerator (1)
            if (w->notice) return 0;
            table.command(h, id);
            return 0;
        }
        const Hwnd control = handleOf(reinterpret_cast<HWND>(lParam));
        const WinWindow* c = window(control);
        if (!c) return 0;
        if (w->notice && id == static_cast<int>(NOTICE_OK_ID) && code == BN_CLICKED) {
            table.closeNotice(h);
            return 0;
        }
        if (c->isEdit() && code == EN_CHANGE) {
            systemChanged(control);
        } else if (c->cls == ControlClass::Button && code == BN_CLICKED) {
            table.notifyClicked(control);
        }
        return 0;
    }
    case WM_CLOSE:
        if (w->notice) {
            table.closeNotice(h);
        } else {
            table.close(h);
        }
        return 0;
    case WM_ACTIVATE:
        table.activated(h, LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_SETFOCUS:
        if (w->proc) w->proc->onSetFocus();
        return 0;
    case WM_SIZE:
        if (w->proc) w->proc->onSize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_TIMER:
        KillTimer(hwnd, wParam);  // a timer fires once
        table.timerDue(h, static_cast<int>(wParam));
        return 0;
    case WM_ENDSESSION:
        if (wParam) table.endSession();
        return 0;
    case WM_ERASEBKGND: {
        RECT r{};
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, w->brush ? w->brush : GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hwnd, &ps);
        GdiPaint paint(dc);
        if (w->proc) w->proc->onPaint(paint);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
        const WinWindow* c = window(handleOf(reinterpret_cast<HWND>(lParam)));
        HDC dc = reinterpret_cast<HDC>(wParam);
        if (c && c->marked) {
            SetBkColor(dc, MARK_COLOUR);
            return reinterpret_cast<LRESULT>(markBrush);
        }
        // Statics and read-only boxes stand on the window's colour.
        if (message == WM_CTLCOLORSTATIC && c && c->cls == ControlClass::Static && w->brush) {
            SetBkColor(dc, colour(w->background));
            return reinterpret_cast<LRESULT>(w->brush);
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT Win32Ui::Impl::editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const Hwnd h = handleOf(hwnd);
    WinWindow* w = window(h);
    WNDPROC base = w ? w->editProc : reinterpret_cast<WNDPROC>(GetPropW(hwnd, L"CalcByQuorEdit"));
    if (w && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)) {
        const MSG key{hwnd, message, wParam, lParam, 0, {}};
        if (shortcutKey(hwnd, key)) return 0;
    }
    if (w && message == WM_CHAR && wParam == 0x01) {  // Ctrl+A: the whole text, as every box on the desktop does
        SendMessageW(hwnd, EM_SETSEL, 0, -1);
        return 0;
    }
    if (w && message == WM_CHAR && (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) && wParam >= 0x20) {
        return 0;  // Ctrl or Alt with a letter types nothing
    }
    // The system may send the command of Alt and a letter to the box that has the focus
    // rather than to its window (Wine does).
    if (w && message == WM_SYSCOMMAND) {
        return sysCommand(wParam, lParam, [&] { return CallWindowProcW(base, hwnd, message, wParam, lParam); });
    }
    if (w && message == WM_PASTE && (GetWindowLongW(hwnd, GWL_STYLE) & ES_READONLY) == 0) {
        // The window's procedure decides what goes in.
        DWORD start = 0, end = 0;
        SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        const bool endsAtEnd = end >= static_cast<DWORD>(GetWindowTextLengthW(hwnd));
        const std::optional<std::string> text = table.pasting(h, ui.clipboardText(), endsAtEnd);
        if (!(w = window(h)) || !text || text->empty()) return 0;
        const std::wstring insert = (w->style & ES_MULTILINE) ? withCrLf(wide(*text)) : wide(*text);
        SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(insert.c_str()));
        return 0;
    }
    return CallWindowProcW(base, hwnd, message, wParam, lParam);
}

Win32Ui::Win32Ui() : d_(std::make_unique<Impl>(*this)) {
    Impl::instance = d_.get();
    d_->realDialogs.windowOf = [](Hwnd h) { return Impl::instance ? Impl::instance->hwndOf(h) : nullptr; };
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = topLevelProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    cls.lpszClassName = WINDOW_CLASS;
    cls.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    RegisterClassExW(&cls);
}

Win32Ui::~Win32Ui() {
    std::vector<Hwnd> windows = d_->table.topLevelWindows();
    for (Hwnd h : windows) d_->table.destroy(h);
    if (d_->tooltips) DestroyWindow(d_->tooltips);
    DeleteObject(d_->markBrush);
    Impl::instance = nullptr;
}


void* Win32Ui::nativeWindow(Hwnd h) const { return d_->hwndOf(h); }

void* Win32Ui::tooltipWindow() const { return d_->tooltips; }

Hwnd Win32Ui::handleOf(void* native) const {
    for (HWND hwnd = static_cast<HWND>(native); hwnd; hwnd = GetParent(hwnd))
        if (const Hwnd h = d_->handleOf(hwnd)) return h;
    return 0;
}

// --- windows and controls ---

Hwnd Win32Ui::createWindow(std::string_view title, std::uint32_t style, Rect outer, Hwnd owner, WindowProc* proc,
                           Rgb background) {
    WinWindow& w = d_->table.addWindow<WinWindow>(style, owner, proc, background);
    w.brush = CreateSolidBrush(colour(background));
    w.hwnd = CreateWindowExW(0, WINDOW_CLASS, wide(title).c_str(), (style & ~WS_VISIBLE) | WS_CLIPCHILDREN, outer.x,
                             outer.y, outer.w, outer.h, d_->hwndOf(owner), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!w.hwnd) {
        d_->table.destroy(w.handle);
        return 0;
    }
    d_->handles[w.hwnd] = w.handle;
    return d_->table.created(w.handle, *this);
}

Hwnd Win32Ui::createControl(ControlClass cls, std::string_view text, std::uint32_t style, Rect rect, Hwnd parent,
                            int id) {
    HWND parentHwnd = d_->hwndOf(parent);
    WinWindow* w = d_->table.addControl<WinWindow>(parent, cls, style, id);
    if (!w || !parentHwnd) return 0;
    const wchar_t* className = cls == ControlClass::Edit ? L"EDIT" : cls == ControlClass::Button ? L"BUTTON" : L"STATIC";
    DWORD winStyle = style | WS_CHILD;
    if (cls == ControlClass::Button) winStyle |= BS_PUSHBUTTON | WS_TABSTOP;
    if (cls == ControlClass::Edit) winStyle |= WS_TABSTOP | (style & ES_MULTILINE ? 0 : ES_AUTOHSCROLL);
    std::wstring initial = wide(text);
    if (style & ES_MULTILINE) initial = withCrLf(initial);
    ++d_->ownWrites;
    w->hwnd = CreateWindowExW(cls == ControlClass::Edit ? WS_EX_CLIENTEDGE : 0, className, initial.c_str(), winStyle,
                              rect.x, rect.y, rect.w, rect.h, parentHwnd,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    --d_->ownWrites;
    if (!w->hwnd) {
        d_->table.destroy(w->handle);
        return 0;
    }
    d_->handles[w->hwnd] = w->handle;
    SendMessageW(w->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(d_->font), FALSE);
    if (cls == ControlClass::Edit) {
        w->editProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(w->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editSubclassProc)));
        SetPropW(w->hwnd, L"CalcByQuorEdit", reinterpret_cast<HANDLE>(w->editProc));
    }
    return w->handle;
}

void Win32Ui::destroyWindow(Hwnd h) { d_->table.destroy(h); }

bool Win32Ui::isWindow(Hwnd h) const { return d_->table.find(h) != nullptr; }

void Win32Ui::showWindow(Hwnd h) {
    WinWindow* w = d_->window(h);
    if (!w) return;
    ShowWindow(w->hwnd, w->notice ? SW_SHOWNOACTIVATE : SW_SHOW);
    if (w->topLevel) {
        UpdateWindow(w->hwnd);
        if (w->proc) {
            const Size s = clientSize(h);
            w->proc->onSize(s.w, s.h);
        }
    }
}

void Win32Ui::moveWindow(Hwnd h, Rect r) {
    if (HWND hwnd = d_->hwndOf(h)) MoveWindow(hwnd, r.x, r.y, r.w, r.h, TRUE);
}

Rect Win32Ui::windowRect(Hwnd h) const {
    const WinWindow* w = d_->window(h);
    if (!w) return {};
    RECT r{};
    GetWindowRect(w->hwnd, &r);
    if (!w->topLevel) MapWindowPoints(HWND_DESKTOP, GetParent(w->hwnd), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Size Win32Ui::clientSize(Hwnd h) const {
    const WinWindow* w = d_->window(h);
    HWND hwnd = w ? w->hwnd : nullptr;
    if (!hwnd) return {};
    // A control's client area is the whole control at the layer, its frame included.
    if (!w->topLevel) {
        const Rect r = windowRect(h);
        return {r.w, r.h};
    }
    RECT r{};
    GetClientRect(hwnd, &r);
    return {r.right - r.left, r.bottom - r.top};
}

Size Win32Ui::screenSize() const { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

void Win32Ui::setIcon(Hwnd h, const Icon& icon) {
    WinWindow* w = d_->window(h);
    if (!w || !w->topLevel || icon.pixels.size() != 32 * 32 || icon.palette.empty()) return;
    // A 32-bit colour bitmap and an all-opaque mask.
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = 32;
    header.bV5Height = -32;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colourBitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                            nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!colourBitmap) return;
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
        const Rgb c = icon.palette[std::min<std::size_t>(icon.pixels[i], icon.palette.size() - 1)];
        pixels[i] = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
    std::vector<std::uint8_t> maskBits(32 * 4, 0);
    HBITMAP mask = CreateBitmap(32, 32, 1, 1, maskBits.data());
    ICONINFO info{TRUE, 0, 0, mask, colourBitmap};
    HICON made = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colourBitmap);
    if (!made) return;
    if (w->icon) DestroyIcon(w->icon);
    w->icon = made;
    SendMessageW(w->hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(made));
    SendMessageW(w->hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(made));
}

void Win32Ui::invalidate(Hwnd h) {
    if (HWND hwnd = d_->hwndOf(h)) InvalidateRect(hwnd, nullptr, TRUE);
}

// --- text ---

void Win32Ui::setText(Hwnd h, std::string_view text) {
    WinWindow* w = d_->window(h);
    if (!w) return;
    std::wstring value = wide(text);
    if (w->isEdit()) {
        if (w->maxLength > 0 && value.size() > static_cast<std::size_t>(w->maxLength))
            value.resize(static_cast<std::size_t>(w->maxLength));
        if (w->style & ES_MULTILINE) value = withCrLf(value);
        d_->writeQuietly(*w, value);
        d_->table.notifyChange(h);  // once, also for an unchanged text
        return;
    }
    SetWindowTextW(w->hwnd, value.c_str());
}

std::string Win32Ui::getText(Hwnd h) const {
    const WinWindow* w = d_->window(h);
    if (!w) return {};
    std::string text = utf8(windowText(w->hwnd));
    return (w->style & ES_MULTILINE) ? withoutCr(text) : text;
}

std::string Win32Ui::getText(Hwnd h, int limit) const { return limitedText(getText(h), limit); }

void Win32Ui::setMaxLength(Hwnd h, int maxChars) {
    WinWindow* w = d_->window(h);
    if (!w || !w->isEdit()) return;
    w->maxLength = std::max(maxChars, 0);
    SendMessageW(w->hwnd, EM_LIMITTEXT, static_cast<WPARAM>(w->maxLength), 0);
    // EM_LIMITTEXT leaves a longer text as it is: the box must hold no more.
    const std::wstring text = windowText(w->hwnd);
    if (w->maxLength > 0 && text.size() > static_cast<std::size_t>(w->maxLength))
        d_->writeQuietly(*w, text.substr(0, static_cast<std::size_t>(w->maxLength)));
}

void Win32Ui::keyRight(Hwnd h) {
    const WinWindow* w = d_->window(h);
    if (!w || !w->isEdit()) return;
    DWORD start = 0, end = 0;
    SendMessageW(w->hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const DWORD length = static_cast<DWORD>(GetWindowTextLengthW(w->hwnd));
    const DWORD caret = std::min(end + 1, length);
    SendMessageW(w->hwnd, EM_SETSEL, caret, caret);
}

void Win32Ui::dropSelection(Hwnd h) {
    const WinWindow* w = d_->window(h);
    if (!w || !w->isEdit()) return;
    DWORD start = 0, end = 0;
    SendMessageW(w->hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    SendMessageW(w->hwnd, EM_SETSEL, end, end);
}

// --- focus and clipboard ---

void Win32Ui::setFocus(Hwnd h) {
    if (HWND hwnd = d_->hwndOf(h)) SetFocus(hwnd);
}

Hwnd Win32Ui::getFocus() const { return d_->handleOf(GetFocus()); }

void Win32Ui::copy(Hwnd h) {
    const WinWindow* w = d_->window(h);
    if (w && w->isEdit()) SendMessageW(w->hwnd, WM_COPY, 0, 0);
}

void Win32Ui::cut(Hwnd h) {
    const WinWindow* w = d_->window(h);
    if (w && w->isEdit()) SendMessageW(w->hwnd, WM_CUT, 0, 0);
}

void Win32Ui::paste(Hwnd h) {
    const WinWindow* w = d_->window(h);
    if (w && w->isEdit()) SendMessageW(w->hwnd, WM_PASTE, 0, 0);
}

bool Win32Ui::setClipboardText(std::string_view text) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    const std::wstring w = withCrLf(wide(text));
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (w.size() + 1) * sizeof(wchar_t));
    bool done = false;
    if (memory) {
        std::memcpy(GlobalLock(memory), w.c_str(), (w.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(memory);
        done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!done) GlobalFree(memory);
    }
    CloseClipboard();
    return done;
}

std::string Win32Ui::clipboardText() const {
    if (!OpenClipboard(nullptr)) return {};
    std::string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = withoutCr(utf8(chars));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// --- menus ---

Hmenu Win32Ui::createMenu() {
    WinMenu& m = d_->table.menus().add<WinMenu>(true);
    m.hmenu = CreateMenu();
    return m.handle;
}

Hmenu Win32Ui::createPopupMenu() {
    WinMenu& m = d_->table.menus().add<WinMenu>(false);
    m.hmenu = CreatePopupMenu();
    return m.handle;
}

void Win32Ui::insertMenuItem(Hmenu m, int pos, const MenuItemInfo& item) { d_->table.menus().insert(m, pos, item); }

void Win32Ui::deleteMenuByPosition(Hmenu m, int pos) { d_->table.menus().removeAt(m, pos); }

void Win32Ui::deleteMenuById(Hmenu m, int id) { d_->table.menus().removeFirstById(m, id); }

int Win32Ui::menuItemCount(Hmenu m) const { return d_->table.menus().count(m); }

MenuItemInfo Win32Ui::menuItem(Hmenu m, int pos) const { return d_->table.menus().item(m, pos); }

Hmenu Win32Ui::getSubMenu(Hmenu m, int pos) const { return d_->table.menus().item(m, pos).submenu; }

void Win32Ui::setMenu(Hwnd h, Hmenu m) {
    HWND hwnd = d_->hwndOf(h);
    if (!hwnd) return;
    MenuRecord* bar = d_->table.setMenu(h, m);
    SetMenu(hwnd, bar ? static_cast<WinMenu*>(bar)->hmenu : nullptr);
}

Hmenu Win32Ui::getMenu(Hwnd h) const { return d_->table.getMenu(h); }

void Win32Ui::drawMenuBar(Hwnd h) {
    if (HWND hwnd = d_->hwndOf(h)) DrawMenuBar(hwnd);
}

bool Win32Ui::checkMenuItem(Hmenu m, int id, bool checked) { return d_->table.menus().checkFirstById(m, id, checked); }

// --- things that wait for a person ---

int Win32Ui::messageBox(std::string_view text, std::string_view caption, std::uint32_t flags) {
    return d_->responder->messageBox(text, caption, flags);
}

std::optional<std::string> Win32Ui::fileDialog(const FileDialogRequest& request) {
    return d_->responder->fileDialog(request);
}

std::unique_ptr<PrintPage> Win32Ui::beginPrint(Hwnd owner, std::string_view documentName) {
    d_->realDialogs.forgetSettings();  // only a dialog of this print may choose them
    const std::optional<PrintTarget> target = d_->responder->printDialog(owner);
    if (!target) return nullptr;
    std::wstring printer = wide(target->printerName);
    if (printer.empty()) {
        DWORD size = 0;
        GetDefaultPrinterW(nullptr, &size);
        printer.resize(size);
        if (size == 0 || !GetDefaultPrinterW(printer.data(), &size)) return nullptr;
        printer.resize(wcslen(printer.c_str()));
    }
    HDC dc = CreateDCW(L"WINSPOOL", printer.c_str(), nullptr, d_->realDialogs.chosenSettings(printer));
    if (!dc) return nullptr;
    const std::wstring name = wide(documentName);
    const std::wstring output = wide(target->pdfFile);
    DOCINFOW doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = name.c_str();
    doc.lpszOutput = output.empty() ? nullptr : output.c_str();  // a file: what the printer would get
    if (StartDocW(dc, &doc) <= 0) {
        DeleteDC(dc);
        return nullptr;
    }
    return std::make_unique<GdiPage>(dc);
}

void Win32Ui::setResponder(Responder* responder) { d_->responder = responder ? responder : &d_->realDialogs; }

// --- notices ---

Hwnd Win32Ui::showNotice(std::string_view text, std::string_view caption, std::uint32_t flags) {
    (void)flags;
    HWND returnTo = GetActiveWindow(), returnFocus = GetFocus();
    WinWindow& w = d_->table.addNotice<WinWindow>();
    w.returnTo = returnTo;
    w.returnFocus = returnFocus;
    const std::wstring body = withCrLf(wide(text));
    // Sized to the text: the lines in the message font, an OK button under them.
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, d_->font);
    RECT measure{0, 0, 400, 0};
    DrawTextW(screen, body.c_str(), -1, &measure, DT_CALCRECT | DT_WORDBREAK);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    const int textW = std::max<int>(measure.right, 200), textH = measure.bottom;
    RECT outer{0, 0, textW + 40, textH + 80};
    AdjustWindowRectEx(&outer, WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOPMOST | WS_EX_NOACTIVATE);
    w.hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, WINDOW_CLASS, wide(caption).c_str(),
                             WS_CAPTION | WS_SYSMENU | WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left,
                             outer.bottom - outer.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!w.hwnd) {
        d_->table.closeNotice(w.handle);
        return 0;
    }
    d_->handles[w.hwnd] = w.handle;
    HWND label = CreateWindowExW(0, L"STATIC", body.c_str(), WS_CHILD | WS_VISIBLE, 20, 15, textW, textH, w.hwnd,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND ok = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, (textW + 40) / 2 - 40,
                              textH + 30, 80, 26, w.hwnd, reinterpret_cast<HMENU>(NOTICE_OK_ID),
                              GetModuleHandleW(nullptr), nullptr);
    for (HWND c : {label, ok}) SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(d_->font), FALSE);
    // The OK button as a control of the notice, so that its click finds the notice.
    WinWindow* okRecord = d_->table.addControl<WinWindow>(w.handle, ControlClass::Button, 0,
                                                          static_cast<int>(NOTICE_OK_ID));
    if (okRecord) {
        okRecord->hwnd = ok;
        d_->handles[ok] = okRecord->handle;
    }
    // Beside the window that has the keyboard, so that it hides nothing typed into.
    if (HWND active = GetActiveWindow()) {
        RECT a{};
        GetWindowRect(active, &a);
        SetWindowPos(w.hwnd, HWND_TOPMOST, a.right + 8, a.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    }
    ShowWindow(w.hwnd, SW_SHOWNOACTIVATE);
    return w.handle;
}

void Win32Ui::closeNotice(Hwnd h) { d_->table.closeNotice(h); }

// --- timers ---

void Win32Ui::setTimer(Hwnd h, int id, int delayMs) { d_->table.setTimer(h, id, delayMs); }

void Win32Ui::killTimer(Hwnd h, int id) { d_->table.killTimer(h, id); }

// --- marks ---

void Win32Ui::setMark(Hwnd h, std::string_view tooltip) {
    WinWindow* w = d_->window(h);
    if (!w || w->topLevel) return;
    w->marked = true;
    d_->setTooltip(w->hwnd, wide(tooltip));
    InvalidateRect(w->hwnd, nullptr, TRUE);
}

void Win32Ui::clearMark(Hwnd h) {
    WinWindow* w = d_->window(h);
    if (!w || !w->marked) return;
    w->marked = false;
    d_->removeTooltip(w->hwnd);
    InvalidateRect(w->hwnd, nullptr, TRUE);
}

// --- the program ---

void Win32Ui::close(Hwnd h) { d_->table.close(h); }

void Win32Ui::postQuit(int exitCode) { PostQuitMessage(exitCode); }

int Win32Ui::runMessageLoop() {
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && d_->shortcutKey(msg.hwnd, msg)) continue;
        // Tab and Shift+Tab between the controls; Enter presses nothing by itself.
        HWND top = GetAncestor(msg.hwnd, GA_ROOT);
        if (top && msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && IsDialogMessageW(top, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace ui
