// An in-memory back end of the UI-operations layer for tests.
//
// Deterministic and synchronous: windows and controls are records in a table,
// the clipboard is a string, printed pages are lists of draw calls, and every
// notification is delivered inside the call that causes it, as the interface
// promises. Besides the UiOps calls it offers what a person would do (typing,
// selecting, clicking, activating, closing) and queries for the visible state.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/common/window_table.h"
#include "platform/ui_ops.h"

namespace ui {

class HeadlessUi : public UiOps, private WindowHooks {
public:
    // One draw call on a printed page.
    struct DrawnText {
        bool tabbed = false;  // tabbedTextOut rather than textOut
        int x = 0, y = 0;
        std::string text;     // as given, tabs not expanded
        int tabStop = 0, tabOrigin = 0;
        int page = 0;         // 0 for the document's first page
    };
    struct Page {
        std::string documentName;
        PrintTarget target;
        std::vector<DrawnText> lines;
        bool ended = false;
    };
    // A message box asked while no responder was installed; answered as if dismissed.
    struct AskedMessage {
        std::string caption, text;
        std::uint32_t flags = 0;
    };

    HeadlessUi();
    ~HeadlessUi() override;

    // --- UiOps ---
#include "platform/common/ui_ops_overrides.inc"

    // --- the machine's settings ---
    void setScreenSize(Size s) { screen_ = s; }
    // Height taken by caption, menu bar and frame of a top-level window with a menu.
    void setNonClientHeight(int h) { nonClientHeight_ = h; }
    // The same for a window without a menu, and the width taken by the frame.
    void setNonClientHeightWithoutMenu(int h) { nonClientHeightNoMenu_ = h; }
    void setNonClientWidth(int w) { nonClientWidth_ = w; }
    // When false, the clipboard cannot be opened: setClipboardText fails.
    void setClipboardAvailable(bool available) { clipboardAvailable_ = available; }

    // --- what a person does ---
    // Types each character at the caret of h, replacing the selection, as the keyboard
    // would: refused beyond the maximum length and in a read-only box; one change
    // notification per character that entered. '\b' is the Backspace key.
    void typeText(Hwnd h, std::string_view text);
    // The same into the control that has the focus.
    void typeText(std::string_view text);
    void backspace(Hwnd h);
    // Selects [start, end) with the caret at end; -1 for end means the text's end.
    void setSelection(Hwnd h, int start, int end);
    // A menu item chosen in window's menu bar (or any command id): onCommand(id, 0, 0).
    void clickCommand(Hwnd window, int id);
    // The right button on edit control h, and its own menu's item id chosen: h takes the
    // focus and its window the command. False when h's menu has no such item.
    bool chooseContextItem(Hwnd h, int id);
    // Keys pressed while window is active ("Ctrl+S"): the first command item of its
    // menu bar with that shortcut is chosen; false when no item has it.
    bool pressShortcut(Hwnd window, std::string_view keys);
    // Keys pressed while window is active, as a person presses them in the box that has
    // the focus: a menu shortcut, else the window's onKey (see KeyPress). False when
    // neither took them; a box does nothing with such keys.
    bool pressKeys(Hwnd window, std::string_view keys);
    // A click on a button: focus stays, onCommand(id, 0, button) to its window.
    void clickButton(Hwnd button);
    // The person brings the window to the front: onActivate(), then onSetFocus().
    void activate(Hwnd window);
    // Another program takes the front: the active window's onActivate().
    void deactivate();
    // Alt and a letter: opens the drop-down of window's menu bar whose title has that
    // underlined letter. While it is open, a key typed at the focus chooses the item
    // with that letter (or goes nowhere); Escape closes it and the keys go back to the
    // control that has the focus.
    void pressAltMnemonic(Hwnd window, char letter);
    void pressEscape();
    // The close box or Alt+F4: the same as close(h).
    void userClose(Hwnd window) { close(window); }
    // The person drags the frame of a resizable window to this outer size.
    void resizeByUser(Hwnd window, int outerWidth, int outerHeight);
    // The person logs out or shuts down: every window is told onEndSession().
    void endSession() { table_.endSession(); }

    // --- the clock that timers follow; it moves only when a test moves it ---
    // Lets ms milliseconds pass. Each timer that falls due meanwhile fires at its
    // time, earliest first (those set by a firing timer too), as the message loop
    // would run them.
    void advanceTime(int ms);
    // Milliseconds since the back end was made.
    long long now() const { return now_; }
    // When the timer of h and id falls due; nothing when none waits.
    std::optional<long long> timerDueAt(Hwnd h, int id) const;

    // --- what is visible ---
    bool isTopLevel(Hwnd h) const;
    bool isVisible(Hwnd h) const;
    std::optional<ControlClass> controlClass(Hwnd h) const;  // nothing for a top-level window
    std::uint32_t style(Hwnd h) const;
    int controlId(Hwnd h) const;
    Hwnd parent(Hwnd h) const;   // a control's window; a top-level window's owner
    Rgb background(Hwnd h) const;
    WindowProc* proc(Hwnd h) const;
    const Icon* icon(Hwnd h) const;
    int caret(Hwnd h) const;
    std::pair<int, int> selection(Hwnd h) const;  // [start, end); start == end when none
    int maxLength(Hwnd h) const;                  // in UTF-16 units; 0: no limit (a multi-line box)
    // The tooltip of the mark that control h carries, or nothing when it has none.
    std::optional<std::string> mark(Hwnd h) const;
    // The tooltip a person sees on the control: its mark's, else its own.
    std::string toolTip(Hwnd h) const;
    // How that mark is drawn, or nothing when it has none.
    std::optional<MarkKind> markKind(Hwnd h) const;
    // What a screen reader says for h: the name given it, else a label's, a button's or
    // a window's text; an edit box without a name has none.
    std::string accessibleName(Hwnd h) const;
    std::string accessibleDescription(Hwnd h) const;
    // What assistive technology was told, in order: a value change carries the text the
    // control held when it was announced, an alert the notice's message.
    struct AccessibleEvent {
        enum Kind { ValueChanged, Alert } kind = ValueChanged;
        Hwnd control = 0;
        std::string text;
        friend bool operator==(const AccessibleEvent&, const AccessibleEvent&) = default;
    };
    const std::vector<AccessibleEvent>& accessibleEvents() const { return accessibleEvents_; }
    void forgetAccessibleEvents() { accessibleEvents_.clear(); }
    int invalidateCount(Hwnd h) const;
    int drawMenuBarCount(Hwnd h) const;
    // Children in creation order; with an id, only those with that id.
    std::vector<Hwnd> children(Hwnd window) const;
    std::vector<Hwnd> children(Hwnd window, int id) const;
    Hwnd childById(Hwnd window, int id) const;  // the first such child, or 0
    // Top-level windows in creation order.
    std::vector<Hwnd> windows() const;
    Hwnd activeWindow() const { return active_; }
    const std::vector<Page>& pages() const { return pages_; }
    int printCount() const { return static_cast<int>(pages_.size()); }
    const std::vector<AskedMessage>& askedMessages() const { return asked_; }
    // The notices open now, oldest first, and every notice ever shown, in order.
    struct OpenNotice {
        Hwnd handle = 0;
        AskedMessage message;
    };
    std::vector<OpenNotice> openNotices() const;
    const std::vector<AskedMessage>& shownNotices() const { return noticesShown_; }
    std::optional<int> postedQuit() const { return quitCode_; }

private:
    struct Window;
    class Page_;
    friend class Page_;

    // WindowHooks: the records are all there is, so only the focus and the active
    // window follow a window that goes.
    void windowRemoved(Hwnd h, WindowRecord& w) override;
    void itemInserted(Hmenu, MenuRecord&, int) override {}
    void itemRemoved(Hmenu, MenuRecord&, int, const MenuItemInfo&) override {}
    void menuRemoved(Hmenu, MenuRecord&) override {}
    void itemChecked(Hmenu, MenuRecord&, int) override {}
    void timerStarted(Hwnd h, int id, int delayMs) override;
    void timerStopped(Hwnd h, int id) override;

    Window* find(Hwnd h);
    const Window* find(Hwnd h) const;
    Window* findEdit(Hwnd h);
    // What a look at the visible state reads of window h, or `otherwise` when h is
    // no window: a member of the record, or a function of it.
    template <class Read, class T = std::decay_t<std::invoke_result_t<Read, const Window&>>>
    T look(Hwnd h, Read read, T otherwise = T{}) const;
    // Replaces the selection of edit h by text (cut to fit the maximum length);
    // true when the text changed.
    bool replaceSelection(Window& w, std::string_view text);
    void sendSize(Window& w);

    WindowTable table_{*this};
    Hwnd focus_ = 0;
    Hwnd openMenu_ = 0;  // the drop-down opened from the keyboard
    Hwnd menuWindow_ = 0;
    Hwnd active_ = 0;
    std::string clipboard_;
    bool clipboardAvailable_ = true;
    Size screen_{1024, 768};
    int nonClientHeight_ = 44;
    int nonClientHeightNoMenu_ = 25;
    int nonClientWidth_ = 6;
    Responder* responder_ = nullptr;
    std::vector<Page> pages_;
    std::vector<AskedMessage> asked_;
    std::vector<AskedMessage> noticesShown_;
    std::vector<AccessibleEvent> accessibleEvents_;
    std::optional<int> quitCode_;
    struct Timer {
        long long dueAt = 0;
        std::uint64_t order = 0;  // of setting: of two due at once, the first set fires first
        Hwnd window = 0;
        int id = 0;
    };
    std::vector<Timer> timers_;
    long long now_ = 0;
    std::uint64_t timersSet_ = 0;
};

}  // namespace ui
