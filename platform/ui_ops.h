// The user-interface operations that the window code relies on.
//
// The calculator's window logic (sheet, store, shell) is written in the terms of a
// classic message-based windowing system: integer handles, control ids, WM_COMMAND
// with a notification code, EN_CHANGE, WM_CLOSE, menus addressed by position and
// id, message boxes that answer IDYES/IDNO/IDCANCEL. This header is the whole
// surface it may use. Back ends: platform/headless (in memory, for tests),
// platform/qt (Qt 6 Widgets) and platform/win32 (the Windows API), all three keeping
// their windows and menus in the one toolkit-free table of platform/common. No
// toolkit type appears here.
//
// Promises every back end keeps (the contract tests hold them to it):
//  - setText on an edit control notifies its parent's WindowProc with
//    onCommand(id, EN_CHANGE, control) before it returns, exactly once, also when
//    the text is unchanged. The caller sets its own suppress flag around writes
//    that must not count as typing. Typing, cut and paste notify once per change.
//  - getText(h, limit) copies at most limit - 1 characters.
//  - keyRight moves the caret one character right (never past the end) and drops
//    the selection; dropSelection keeps the caret.
//  - copy/cut/paste act on the given control like its own clipboard keys; a
//    read-only edit only copies; non-edit controls ignore them.
//  - Inserting a menu item at or past the end of a menu appends it.
//  - moveWindow on a top-level window sets its outer size; position is client
//    pixels for controls and screen pixels for top-level windows.
//  - Every call addressed to the null handle (0) does nothing and returns an
//    empty or zero answer.
//  - Everything that waits for a person goes through the installed Responder.
//  - A notice (showNotice) waits for nobody and leaves the focus and the active
//    window where they were: every key typed after it goes on into the same box.
//  - A single-line edit control holds MAX_BOX_TEXT characters unless setMaxLength
//    gives it fewer, and never more than its maximum length: typing and pasting stop
//    there, setText and setMaxLength cut a longer text to it, so what the box shows
//    is all it holds.
//  - Cut and paste through this interface notify once when they change the text,
//    and not at all when they change nothing (an empty clipboard, a full box).
//  - A top-level window is told onSize(client width, height) when it is first
//    shown and whenever its size changes. Activating or deactivating it calls
//    onActivate(); activating it, and setFocus on the window itself, then call
//    onSetFocus() (the platform's default gives the focus to the window).
//  - Destroying the control that has the focus gives the focus to its window.
//  - Texts are byte strings in UTF-8 (plain ASCII for everything the program
//    writes); getText with a limit never cuts a character in half.
//  - A timer fires once, from the message loop, never inside the call that sets
//    it; setting it again while it waits starts its wait again; a killed timer, or
//    one of a window that has gone, never fires.
//  - Every paste into an edit control (the paste keys, the mouse, the box's own
//    menu, paste()) first asks its window's procedure, onPaste, for the text to
//    insert; then it inserts that text and notifies as above. A paste the procedure
//    refuses leaves the box, its text and its selection as they were.
//  - A mark is looks only: setting or clearing one changes no text and notifies
//    nobody; it goes with its control.
//  - What assistive technology is told (accessible names and descriptions, value
//    changes, alerts) changes no text and notifies no window procedure. A label or a
//    button without a name of its own is named by its text; an edit box has none.
//    Every notice is announced as an alert when it is shown.
//  - getCaret tells where the caret of an edit control stands (0 to its length, as
//    the box counts characters); setCaret puts it there, cut to the text, and drops
//    the selection. Neither notifies; other controls answer 0 and ignore it.
//  - A key of those KeyPress names, pressed in an edit control, goes first to the
//    shortcuts of its window's menus, then to the window's onKey; a key either takes
//    is not seen by the box. The box has no undo of its own: its undo keys (Ctrl+Z,
//    Ctrl+Y, Ctrl+Shift+Z) reach the window, and nothing else undoes in it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

using Hwnd = std::uint32_t;   // 0 is the null handle
using Hmenu = std::uint32_t;  // 0 is the null menu

// What a mark says, and so how it is drawn. NotUsed: text that the calculation did not
// use, or did not use as a person would have meant it. Hint: text used as written whose
// effect may not be what it seems. A person tells the two apart at a glance, in a light
// and in a dark palette, and without telling red from blue: a not-used mark fills the
// box, a hint leaves the box as it is and changes how its text is written.
enum class MarkKind : std::uint8_t { NotUsed, Hint };

// Window and control styles (the subset the program uses).
enum : std::uint32_t {
    WS_CHILD = 0x40000000,
    WS_VISIBLE = 0x10000000,
    WS_BORDER = 0x00800000,
    WS_CAPTION = 0x00C00000,
    WS_SYSMENU = 0x00080000,
    WS_MINIMIZEBOX = 0x00020000,
    WS_OVERLAPPEDWINDOW = 0x00CF0000,
    WS_VSCROLL = 0x00200000,
    WS_HSCROLL = 0x00100000,
    ES_MULTILINE = 0x0004,
    ES_RIGHT = 0x0002,
    ES_AUTOVSCROLL = 0x0040,
    ES_AUTOHSCROLL = 0x0080,
    ES_READONLY = 0x0800,
    SS_CENTER = 0x0001,
};

// The most characters a single-line edit box holds, counted as the toolkits count them
// (UTF-16 units). Every back end gives each box this limit itself, so that the window
// code, which checks a paste against it, and the box agree (a toolkit's own default
// may be less: 30,000 for Wine's EDIT).
inline constexpr int MAX_BOX_TEXT = 32767;

// Notification codes carried by onCommand.
inline constexpr int CODE_COMMAND = 0;  // a menu item or a button
inline constexpr int EN_CHANGE = 0x300;

// Message-box flags and answers.
enum : std::uint32_t {
    MB_OK = 0x0,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONHAND = 0x10,  // the stop / error icon
    MB_ICONERROR = 0x10,
    MB_ICONSTOP = 0x10,
    MB_DEFBUTTON2 = 0x100,
    MB_OKCANCEL = 0x1,
    MB_TYPEMASK = 0xF,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONASTERISK = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFMASK = 0xF00,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// The answer of a message box that the person closes without choosing (Escape or
// the close box): Cancel where there is one, OK for a box with only OK, and No for
// a Yes/No box, which cannot be dismissed otherwise.
inline int dismissAnswer(std::uint32_t flags) {
    switch (flags & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    default: return IDCANCEL;
    }
}

enum class ControlClass { Button, Static, Edit };

// A colour as the light look names it. On a dark desktop palette a back end shows the
// program's own colours (a window's background, a painted fill) as their dark variants,
// and under Windows High Contrast as the system's; see platform/common/colour_scheme.h.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    int w = 0, h = 0;
    friend bool operator==(Size, Size) = default;
};

// A 32 by 32 picture in a 16-colour palette: pixels are palette indices, row major.
struct Icon {
    std::vector<Rgb> palette;             // at most 16 entries
    std::vector<std::uint8_t> pixels;     // 32 * 32 indices into palette
};

// A key pressed in an edit control, as its window's onKey is told of it: Enter, Up
// or Down with any modifiers, or a letter ('A' to 'Z') with Ctrl. Other keys type,
// move or edit as the box does with them and are not reported.
inline constexpr int KEY_ENTER = 0x0D;
inline constexpr int KEY_UP = 0x26;
inline constexpr int KEY_DOWN = 0x28;
struct KeyPress {
    int key = 0;  // KEY_ENTER, KEY_UP, KEY_DOWN or 'A' to 'Z'
    bool ctrl = false, shift = false, alt = false;
    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};
// Whether a back end reports this key to onKey (see KeyPress).
inline bool reportedKey(const KeyPress& k) {
    if (k.key == KEY_ENTER || k.key == KEY_UP || k.key == KEY_DOWN) return true;
    return k.ctrl && k.key >= 'A' && k.key <= 'Z';
}
// The key in the portable form of menu shortcuts ("Ctrl+Shift+Z", "Enter", "Up"), and
// back; nothing for a text that names no key of KeyPress.
std::string keyText(const KeyPress& k);
std::optional<KeyPress> keyOfText(std::string_view text);

// What a window procedure is told. Defaults do what the platform would do.
class PaintContext {
public:
    virtual ~PaintContext() = default;
    virtual void fillRect(Rect r, Rgb colour) = 0;
};

class WindowProc {
public:
    virtual ~WindowProc() = default;
    // Inside createWindow, once the window exists and before it is first shown
    // (WM_CREATE): the place to make its controls and menu.
    virtual void onCreate(Hwnd self) { (void)self; }
    // Menu items and buttons: code 0; edit controls: EN_CHANGE.
    virtual void onCommand(int id, int code, Hwnd control) { (void)id; (void)code; (void)control; }
    // WM_CLOSE: return true when handled; false lets the window be destroyed.
    virtual bool onClose() { return false; }
    virtual void onActivate() {}
    virtual void onSetFocus() {}
    virtual void onSize(int clientWidth, int clientHeight) { (void)clientWidth; (void)clientHeight; }
    virtual void onPaint(PaintContext& pc) { (void)pc; }
    virtual void onDestroy() {}
    // WM_TIMER: a timer this window set (UiOps::setTimer) fell due.
    virtual void onTimer(int id) { (void)id; }
    // WM_ENDSESSION: the desktop session ends (logout, shutdown), or the platform ends
    // the program without closing its windows. Whatever must survive the program is
    // written now, and nobody is asked anything: there may be no one to answer.
    virtual void onEndSession() {}
    // Text about to be pasted into edit control `control` of this window; endsAtEnd
    // when it will end at the end of the box's text. Returns the text to insert, or
    // nothing to refuse the paste.
    virtual std::optional<std::string> onPaste(Hwnd control, std::string_view text, bool endsAtEnd) {
        (void)control;
        (void)endsAtEnd;
        return std::string(text);
    }
    // A key (see KeyPress) pressed in edit control `control` of this window that no
    // menu shortcut took. True when the window took it: the box does nothing with it.
    virtual bool onKey(Hwnd control, const KeyPress& key) {
        (void)control;
        (void)key;
        return false;
    }
};

// File dialogs, as the program describes them.
struct FileFilter {
    std::string label;    // "CalcByQuor Files (*.qor)"
    std::string pattern;  // "*.qor"
};
struct FileDialogRequest {
    enum class Kind { Open, Save } kind = Kind::Open;
    std::string title;                 // "Open File" / "Save File As"
    std::vector<FileFilter> filters;
    int filterIndex = 0;
    std::string proposedName;          // the name last chosen in this dialog
    std::string defaultExtension;      // "qor", added to a name typed without one
    bool createPrompt = false;         // Open: ask before taking a missing file's name
    bool overwritePrompt = false;      // Save: ask before taking an existing file
    Hwnd owner = 0;
};

// Where a print job goes: a printer chosen by the person, or a PDF file.
struct PrintTarget {
    std::string printerName;  // empty: the system's default printer
    std::string pdfFile;      // non-empty: print into this PDF file
};

struct TextMetrics {
    int height = 0;           // tmHeight
    int externalLeading = 0;  // tmExternalLeading
    int aveCharWidth = 0;     // tmAveCharWidth
};

// One printed page, in the printer's device units.
class PrintPage {
public:
    virtual ~PrintPage() = default;
    virtual TextMetrics textMetrics() = 0;
    // The printable area of a page; everything drawn lies inside it.
    virtual Size pageSize() = 0;
    // How wide textOut draws the text (tabs not expanded).
    virtual int textWidth(std::string_view text) = 0;
    // Ends this page and starts the next one of the same document.
    virtual void newPage() = 0;
    virtual void textOut(int x, int y, std::string_view text) = 0;
    // Tabs advance to the next multiple of tabStop measured from tabOrigin.
    virtual void tabbedTextOut(int x, int y, std::string_view text, int tabStop, int tabOrigin) = 0;
    // Ends the page and the document. The destructor ends it too.
    virtual void end() = 0;
};

// Everything that waits for a person. The Qt back end shows real dialogs; tests
// install a scripted responder that records each prompt and answers it.
class Responder {
public:
    virtual ~Responder() = default;
    virtual int messageBox(std::string_view text, std::string_view caption, std::uint32_t flags) = 0;
    // The chosen path, or nothing when cancelled.
    virtual std::optional<std::string> fileDialog(const FileDialogRequest& request) = 0;
    // The chosen printer, or nothing when cancelled or when there is no printer.
    virtual std::optional<PrintTarget> printDialog(Hwnd owner) = 0;
};

struct MenuItemInfo {
    bool separator = false;
    std::string text;   // with its "&" mnemonic
    int id = 0;
    Hmenu submenu = 0;  // for entries of a menu bar
    // A command item's keys in the portable form ("Ctrl+S", "Ctrl+Shift+S", "F1"):
    // pressed while the item's window is active they choose the item, and the menu
    // shows them beside the text the platform's way; the text stays as it is.
    std::string shortcut{};
    bool checked = false;  // a command item's check mark
    // Shown where a shortcut is shown, for an item without one: what the item stands
    // for (a stored calculation's answer). No keys; the text stays as it is.
    std::string beside{};
};

class UiOps {
public:
    virtual ~UiOps() = default;

    // --- windows and controls ---
    // A top-level window; x, y, w, h are screen pixels and its outer size.
    virtual Hwnd createWindow(std::string_view title, std::uint32_t style, Rect outer, Hwnd owner,
                              WindowProc* proc, Rgb background) = 0;
    // A child control; rect is in the parent's client pixels.
    virtual Hwnd createControl(ControlClass cls, std::string_view text, std::uint32_t style, Rect rect,
                               Hwnd parent, int id) = 0;
    virtual void destroyWindow(Hwnd h) = 0;
    virtual bool isWindow(Hwnd h) const = 0;
    virtual void showWindow(Hwnd h) = 0;
    virtual void moveWindow(Hwnd h, Rect r) = 0;
    // Controls: client position and size; top-level: screen position and outer size.
    virtual Rect windowRect(Hwnd h) const = 0;
    virtual Size clientSize(Hwnd h) const = 0;
    virtual Size screenSize() const = 0;
    virtual void setIcon(Hwnd h, const Icon& icon) = 0;
    virtual void invalidate(Hwnd h) = 0;

    // --- text ---
    virtual void setText(Hwnd h, std::string_view text) = 0;
    virtual std::string getText(Hwnd h) const = 0;
    // At most limit - 1 characters.
    virtual std::string getText(Hwnd h, int limit) const = 0;
    // The most characters an edit control accepts from typing and pasting, at most
    // MAX_BOX_TEXT; 0 gives it MAX_BOX_TEXT again.
    virtual void setMaxLength(Hwnd h, int maxChars) = 0;
    virtual void keyRight(Hwnd h) = 0;
    virtual void dropSelection(Hwnd h) = 0;
    virtual int getCaret(Hwnd h) const = 0;
    virtual void setCaret(Hwnd h, int pos) = 0;

    // --- focus and clipboard ---
    virtual void setFocus(Hwnd h) = 0;
    virtual Hwnd getFocus() const = 0;
    virtual void copy(Hwnd h) = 0;
    virtual void cut(Hwnd h) = 0;
    virtual void paste(Hwnd h) = 0;
    // False when the clipboard could not be opened.
    virtual bool setClipboardText(std::string_view text) = 0;
    virtual std::string clipboardText() const = 0;

    // --- menus ---
    virtual Hmenu createMenu() = 0;       // a menu bar
    virtual Hmenu createPopupMenu() = 0;  // a drop-down menu
    // Inserts before position pos; at or past the end appends.
    virtual void insertMenuItem(Hmenu m, int pos, const MenuItemInfo& item) = 0;
    virtual void deleteMenuByPosition(Hmenu m, int pos) = 0;
    virtual void deleteMenuById(Hmenu m, int id) = 0;
    virtual int menuItemCount(Hmenu m) const = 0;
    virtual MenuItemInfo menuItem(Hmenu m, int pos) const = 0;
    virtual Hmenu getSubMenu(Hmenu m, int pos) const = 0;
    virtual void setMenu(Hwnd h, Hmenu m) = 0;
    virtual Hmenu getMenu(Hwnd h) const = 0;
    virtual void drawMenuBar(Hwnd h) = 0;
    // Sets or clears the check mark of the first command item with that id, in m or
    // else in the drop-downs it opens (found as deleteMenuById finds it); false when
    // there is none.
    virtual bool checkMenuItem(Hmenu m, int id, bool checked) = 0;

    // --- an edit box's own menu ---
    // Command items that edit control h's own menu (the right-click menu) shows after
    // the toolkit's editing items (cut, copy, paste), behind a separator, with their keys
    // beside them. Choosing one gives h the focus, then tells h's window
    // onCommand(id, CODE_COMMAND, 0) as a menu item does. Each call replaces the items
    // before; none leaves the toolkit's items alone. They go with the control.
    virtual void setContextItems(Hwnd h, std::vector<MenuItemInfo> items) = 0;
    virtual std::vector<MenuItemInfo> contextItems(Hwnd h) const = 0;

    // --- things that wait for a person (through the responder) ---
    virtual int messageBox(std::string_view text, std::string_view caption, std::uint32_t flags) = 0;
    virtual std::optional<std::string> fileDialog(const FileDialogRequest& request) = 0;
    // Shows the print dialog; a page to draw on, or null when cancelled.
    virtual std::unique_ptr<PrintPage> beginPrint(Hwnd owner, std::string_view documentName) = 0;
    virtual void setResponder(Responder* responder) = 0;

    // --- messages that do not wait (raised while a person types) ---
    // Shows a message with an OK button and returns at once, without the responder:
    // the focus and the active window stay where they are. The person reads it and
    // closes it with the mouse, or with the keyboard after moving to it. The notice is
    // a top-level window of its own (isWindow is true until it is closed, its text is
    // its caption); 0 when it could not be shown.
    virtual Hwnd showNotice(std::string_view text, std::string_view caption, std::uint32_t flags) = 0;
    // Closes a notice, as its OK button does; any other handle is left alone.
    virtual void closeNotice(Hwnd h) = 0;

    // --- timers ---
    // About delayMs milliseconds from now the message loop tells top-level window h
    // onTimer(id), once. Setting a timer of h and id that still waits starts its wait
    // again. Controls and other handles do nothing. A window's timers go with it.
    virtual void setTimer(Hwnd h, int id, int delayMs) = 0;
    // The timer of h and id will not fire; nothing when none waits.
    virtual void killTimer(Hwnd h, int id) = 0;
    // --- marks (looks only) ---
    // Marks control h so that a person sees it at a glance, with tooltip shown when the
    // pointer rests on it, drawn as its kind is; a second mark replaces the first, kind
    // and all.
    virtual void setMark(Hwnd h, std::string_view tooltip, MarkKind kind) = 0;
    virtual void clearMark(Hwnd h) = 0;
    // A control's own tooltip (empty: none), shown while it carries no mark; a mark's
    // tooltip stands in for it while the mark lasts.
    virtual void setToolTip(Hwnd h, std::string_view text) = 0;

    // --- what assistive technology (a screen reader) is told ---
    // The name a screen reader says for control h, in place of its text; an empty name
    // gives a label or a button its text as its name again.
    virtual void setAccessibleName(Hwnd h, std::string_view name) = 0;
    // The longer explanation read after the name (a mark's text); empty for none.
    virtual void setAccessibleDescription(Hwnd h, std::string_view description) = 0;
    // The value (the text) of control h changed and a screen reader may speak it,
    // although the keyboard is elsewhere: the answer, as a person types.
    virtual void notifyValueChanged(Hwnd h) = 0;

    // --- the program ---
    // Sends WM_CLOSE to the window's procedure; an unhandled close destroys it.
    virtual void close(Hwnd h) = 0;
    virtual void postQuit(int exitCode) = 0;
    // Runs until postQuit; returns its exit code.
    virtual int runMessageLoop() = 0;
};

}  // namespace ui
