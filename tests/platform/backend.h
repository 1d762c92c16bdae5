// What the contract tests need of a back end beyond UiOps: the hands of a person
// (typing, selecting, clicking, choosing a menu item, closing a window) and a look at
// the caret and at what is shown.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui_ops.h"

namespace platform_test {

class Backend {
public:
    virtual ~Backend() = default;
    virtual ui::UiOps& ui() = 0;
    // Keys typed into the box, one by one.
    virtual void type(ui::Hwnd box, std::string_view keys) = 0;
    // Selects [start, end) of the box with the caret at end.
    virtual void select(ui::Hwnd box, int start, int end) = 0;
    virtual int caret(ui::Hwnd box) = 0;
    virtual std::pair<int, int> selection(ui::Hwnd box) = 0;
    virtual void clickButton(ui::Hwnd button) = 0;
    // Chooses item itemPos of the menu at barPos of the window's menu bar.
    virtual void chooseMenuItem(ui::Hwnd window, int barPos, int itemPos) = 0;
    // Keys typed wherever the keyboard is now, one by one, as a person types them.
    virtual void typeAtFocus(std::string_view keys) = 0;
    // The window that has the keyboard (0 when none of ours has it).
    virtual ui::Hwnd activeWindow() = 0;
    // The person moves the keyboard to a top-level window (a click on it, say).
    virtual void activateByHand(ui::Hwnd window) = 0;
    // Alt and a letter at the keyboard, then Escape.
    virtual void pressAltMnemonic(ui::Hwnd window, char letter) = 0;
    virtual void pressEscape() = 0;
    // The person closes a notice with its OK button.
    virtual void closeNoticeByHand(ui::Hwnd notice) = 0;
    // The person closes a top-level window with its close box, as the window system
    // tells the program of it.
    virtual void closeByHand(ui::Hwnd window) = 0;
    // Whether a top-level window is shown on the screen.
    virtual bool shown(ui::Hwnd window) = 0;
    // Presses keys ("Ctrl+Shift+S", "F1", "Enter", "Up", "Ctrl+Z") with the window
    // active and its focused box taking them.
    virtual void pressKeys(ui::Hwnd window, std::string_view keys) = 0;
    // The person pastes into the box with the keyboard (Ctrl+V).
    virtual void pasteKeys(ui::Hwnd box) = 0;
    // The right button on the box: its own menu's items as shown ("-" a separator; the
    // keys after a tab), then the item with letter chosen by its letter, or the menu
    // closed for 0. The in-memory back end has no editing items of its own.
    virtual std::vector<std::string> openContextMenu(ui::Hwnd box, char letter) = 0;
    // The tooltip of the mark the control shows, or nothing when it shows none.
    virtual std::optional<std::string> mark(ui::Hwnd control) = 0;
    // The tooltip a person sees when the pointer rests on the control (empty: none).
    virtual std::string toolTip(ui::Hwnd control) = 0;
    // How that mark is drawn, as a person tells it: nothing when the control shows none.
    virtual std::optional<ui::MarkKind> markKind(ui::Hwnd control) = 0;
    // What a screen reader reads of a control, asked as a screen reader asks it.
    virtual std::string accessibleName(ui::Hwnd control) = 0;
    virtual std::string accessibleDescription(ui::Hwnd control) = 0;
    // False where the names and descriptions given cannot be read back as a screen
    // reader would read them: Wine's oleacc takes Dynamic Annotation and drops it, and
    // reads only the texts of labels and buttons.
    virtual bool readsGivenTexts() { return true; }
    // What assistive technology was told since the last call, oldest first; nothing
    // where the test cannot listen as assistive technology does (Qt's offscreen
    // platform has no accessibility bridge: tests/x11/screen_reader.sh listens there).
    struct Told {
        enum Kind { ValueChanged, Alert } kind = ValueChanged;
        ui::Hwnd control = 0;
        friend bool operator==(const Told&, const Told&) = default;
    };
    virtual std::optional<std::vector<Told>> takeTold() = 0;
    // Lets pending window-system events run.
    virtual void settle() {}
    // Lets the message loop run for ms milliseconds (the in-memory back end's clock
    // moves on by exactly that).
    virtual void passTime(int ms) = 0;
};

struct BackendFactory {
    std::string name;
    std::function<std::unique_ptr<Backend>()> make;
};

inline void PrintTo(const BackendFactory& f, std::ostream* os) { *os << f.name; }
inline void PrintTo(const Backend::Told& t, std::ostream* os) {
    *os << (t.kind == Backend::Told::Alert ? "alert on " : "value change of ") << t.control;
}

// The back ends this test program holds to the contract.
std::vector<BackendFactory> contractBackends();

}  // namespace platform_test
