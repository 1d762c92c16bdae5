// The windows, controls and menus of a back end as records keyed by their handles.
//
// The bookkeeping is the same on every back end, so it is written once here: the
// handles, a control's window and a top-level window's owner, the controls of a
// window in creation order, the menu bar a window shows, the order in which a
// window goes (its controls, then the windows it owns, then itself, its procedure
// told once and never called again, then its menu), the close that the procedure
// may refuse, and the notifications that travel from a control to its window.
// No toolkit type appears here: a back end derives its records from WindowRecord
// (and MenuRecord) to hold its widgets, and takes them down when WindowHooks says.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/menu_model.h"
#include "platform/common/records.h"
#include "platform/ui_ops.h"

namespace ui {

struct WindowRecord : Record<Hwnd> {
    bool topLevel = false;
    ControlClass cls = ControlClass::Static;  // controls only
    std::uint32_t style = 0;
    int id = 0;                 // controls only
    Hwnd parent = 0;            // a control: its window; a top-level window: its owner
    WindowProc* proc = nullptr; // top-level windows only; null once it has been told onDestroy
    Rgb background;
    Hmenu menu = 0;             // the bar a top-level window shows
    std::vector<Hwnd> children; // its controls, in creation order
    bool notice = false;        // a message that does not wait (showNotice)
    std::vector<int> timers;    // top-level windows: the ids of its timers that wait
    bool marked = false;        // setMark: looks only
    MarkKind markKind = MarkKind::NotUsed;  // and how, while marked
    std::vector<MenuItemInfo> contextItems;  // edit controls: what their own menu adds
    std::string toolTip;        // its own, shown while it is not marked

    bool isEdit() const { return !topLevel && cls == ControlClass::Edit; }
};

// How a back end follows the table.
class WindowHooks : public MenuHooks {
public:
    // False when the widget behind a record is gone (a toolkit may delete it).
    virtual bool windowAlive(const WindowRecord& w) const {
        (void)w;
        return true;
    }
    // Window h has left the table, after its controls, the windows it owned and
    // its menu: take its widget down.
    virtual void windowRemoved(Hwnd h, WindowRecord& w) = 0;
    // The timer of h and id is to fall due delayMs from now: start the back end's
    // clock for it, or start it again when it runs. When it runs out, call
    // WindowTable::timerDue(h, id).
    virtual void timerStarted(Hwnd h, int id, int delayMs) = 0;
    // The timer of h and id was killed, or its window goes: stop its clock.
    virtual void timerStopped(Hwnd h, int id) = 0;
};

class WindowTable {
public:
    explicit WindowTable(WindowHooks& hooks);
    WindowTable(const WindowTable&) = delete;
    WindowTable& operator=(const WindowTable&) = delete;

    // A new top-level window, as the back end's own record type. The owner is kept
    // only when it is a window.
    template <class Rec = WindowRecord>
    Rec& addWindow(std::uint32_t style, Hwnd owner, WindowProc* proc, Rgb background) {
        return static_cast<Rec&>(adoptWindow(std::make_unique<Rec>(), style, owner, proc, background));
    }
    // A new control of parent (a window or a control); null when parent is no window.
    template <class Rec = WindowRecord>
    Rec* addControl(Hwnd parent, ControlClass cls, std::uint32_t style, int id) {
        if (!find(parent)) return nullptr;
        return &static_cast<Rec&>(adoptControl(std::make_unique<Rec>(), parent, cls, style, id));
    }
    // A new notice: a top-level window with no owner and no procedure, which the
    // person or closeNotice takes down.
    template <class Rec = WindowRecord>
    Rec& addNotice() {
        Rec& r = addWindow<Rec>(WS_CAPTION | WS_SYSMENU, 0, nullptr, {});
        r.notice = true;
        return r;
    }
    // Takes h down when it is a notice.
    void closeNotice(Hwnd h);
    // The notices still open, oldest first.
    std::vector<Hwnd> notices() const;

    // Tells a new window's procedure that it exists, shows the window when its style
    // asks for it, and returns its handle, or 0 when it went during its creation.
    Hwnd created(Hwnd h, UiOps& ui);

    // Null for a handle that is not (or no longer) a window.
    WindowRecord* find(Hwnd h);
    const WindowRecord* find(Hwnd h) const;
    template <class Rec>
    Rec* get(Hwnd h) {
        return static_cast<Rec*>(find(h));
    }
    template <class Rec>
    const Rec* get(Hwnd h) const {
        return static_cast<const Rec*>(find(h));
    }
    // Top-level windows in creation order.
    std::vector<Hwnd> topLevelWindows() const;

    void destroy(Hwnd h);
    // WM_CLOSE: the procedure may keep the window; otherwise it is destroyed.
    void close(Hwnd h);

    // What travels from a control to its window's procedure.
    void notifyChange(Hwnd edit);         // onCommand(id, EN_CHANGE, edit), edit controls only
    // The text to insert for a paste of text into edit (its window's onPaste); nothing
    // when the window refuses the paste.
    std::optional<std::string> pasting(Hwnd edit, std::string_view text, bool endsAtEnd);
    void notifyClicked(Hwnd control);     // onCommand(id, CODE_COMMAND, control)
    void command(Hwnd window, int id);    // a menu item: onCommand(id, CODE_COMMAND, 0)
    // A key pressed in edit control edit: first the shortcuts of its window's menus
    // (that item's command), then the window's onKey. True when either took it.
    bool keyPressed(Hwnd edit, const KeyPress& key);
    void menuCommand(Hmenu m, int id);    // to the window whose bar opens m
    // The window became active (onActivate, then onSetFocus) or inactive (onActivate).
    void activated(Hwnd window, bool active);
    // The desktop session ends: every top-level window is told onEndSession().
    void endSession();

    // Timers: the table knows which wait, the back end keeps their time (WindowHooks).
    // setTimer on anything but a top-level window does nothing.
    void setTimer(Hwnd h, int id, int delayMs);
    void killTimer(Hwnd h, int id);
    // The back end's clock for h and id ran out: the window is told onTimer(id), unless
    // the timer was killed or the window went meanwhile.
    void timerDue(Hwnd h, int id);

    MenuModel& menus() { return menus_; }
    const MenuModel& menus() const { return menus_; }
    // Attaches bar m (or nothing, for anything but a bar) to top-level window h; the
    // bar now shown, or null.
    MenuRecord* setMenu(Hwnd h, Hmenu m);
    Hmenu getMenu(Hwnd h) const;

    // Every record, for a back end that takes its widgets down at its own end.
    const Records<Hwnd, WindowRecord>::Map& records() const { return windows_.all(); }
    // Forgets every window and menu without telling anyone.
    void clear();

private:
    // Passes the menu model's changes on to the back end, and drops the link of a
    // window to a bar that goes.
    class MenuLinks : public MenuHooks {
    public:
        explicit MenuLinks(WindowTable& table) : table_(table) {}
        bool menuAlive(const MenuRecord& menu) const override { return table_.hooks_.menuAlive(menu); }
        void itemInserted(Hmenu m, MenuRecord& menu, int at) override { table_.hooks_.itemInserted(m, menu, at); }
        void itemChecked(Hmenu m, MenuRecord& menu, int at) override { table_.hooks_.itemChecked(m, menu, at); }
        void itemRemoved(Hmenu m, MenuRecord& menu, int at, const MenuItemInfo& item) override {
            table_.hooks_.itemRemoved(m, menu, at, item);
        }
        void menuRemoved(Hmenu m, MenuRecord& menu) override;

    private:
        WindowTable& table_;
    };

    WindowRecord& adoptWindow(std::unique_ptr<WindowRecord> rec, std::uint32_t style, Hwnd owner, WindowProc* proc,
                              Rgb background);
    WindowRecord& adoptControl(std::unique_ptr<WindowRecord> rec, Hwnd parent, ControlClass cls, std::uint32_t style,
                               int id);

    WindowHooks& hooks_;
    MenuLinks links_;
    MenuModel menus_;
    Records<Hwnd, WindowRecord> windows_;
};

// At most limit - 1 bytes of text, never ending inside a UTF-8 sequence: what
// getText(h, limit) answers.
std::string limitedText(std::string_view text, int limit);
// The limit of a box given setMaxLength(maxChars): never more than the layer's
// MAX_BOX_TEXT, which 0 (or less) gives.
inline int boxLimit(int maxChars) { return maxChars > 0 ? std::min(maxChars, MAX_BOX_TEXT) : MAX_BOX_TEXT; }

}  // namespace ui
