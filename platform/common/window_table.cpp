/*
 * Keeps windows and controls as records and carries events from a control up to the procedure of
 * its window. A back end's own record comes in through adoptWindow or adoptControl, created then
 * tells the procedure, and destroy takes the record out and hands it to hooks_ last. Links between
 * records are handles, not pointers, because a procedure may destroy windows, even its own, while
 * it is being called: code that goes on after such a call looks its record up again. Menu changes
 * pass through links_, which also clears a window's link to a bar that goes.
 */
#include "platform/common/window_table.h"

#include <algorithm>
#include <utility>

namespace ui {

WindowTable::WindowTable(WindowHooks& hooks) : hooks_(hooks), links_(*this), menus_(links_) {}

WindowRecord& WindowTable::adoptWindow(std::unique_ptr<WindowRecord> rec, std::uint32_t style, Hwnd owner,
                                       WindowProc* proc, Rgb background) {
    rec->topLevel = true;
    rec->style = style;
    rec->parent = find(owner) ? owner : 0;
    rec->proc = proc;
    rec->background = background;
    return windows_.add(std::move(rec));
}

WindowRecord& WindowTable::adoptControl(std::unique_ptr<WindowRecord> rec, Hwnd parent, ControlClass cls,
                                        std::uint32_t style, int id) {
    rec->cls = cls;
    rec->style = style;
    rec->parent = parent;
    rec->id = id;
    WindowRecord& r = windows_.add(std::move(rec));
    // Not checked for null here: that parent can be found is a precondition, which addControl
    // tests before the call.
    find(parent)->children.push_back(r.handle);
    return r;
}

Hwnd WindowTable::created(Hwnd h, UiOps& ui) {
    const WindowRecord* w = find(h);
    if (!w) return 0;
    // Copied now, since onCreate may destroy h and the record with it.
    const std::uint32_t style = w->style;
    if (w->proc) w->proc->onCreate(h);
    if ((style & WS_VISIBLE) && find(h)) ui.showWindow(h);
    return find(h) ? h : 0;
}

WindowRecord* WindowTable::find(Hwnd h) {
    return windows_.find(h, [this](const WindowRecord& r) { return hooks_.windowAlive(r); });
}

const WindowRecord* WindowTable::find(Hwnd h) const {
    return windows_.find(h, [this](const WindowRecord& r) { return hooks_.windowAlive(r); });
}

std::vector<Hwnd> WindowTable::topLevelWindows() const {
    std::vector<Hwnd> out;
    for (const auto& [h, w] : windows_.all())
        if (w->topLevel) out.push_back(h);
    return out;
}

void WindowTable::destroy(Hwnd h) {
    WindowRecord* w = find(h);
    if (!w) return;
    // Controls first, then owned windows, as the platform does.
    for (Hwnd c : std::vector<Hwnd>(w->children)) destroy(c);
    // Walks a snapshot, since destroying one window may take others of the list with it; find(o)
    // skips those.
    for (Hwnd o : topLevelWindows())
        if (const WindowRecord* owned = o != h ? find(o) : nullptr; owned && owned->parent == h) destroy(o);
    w = find(h);
    if (!w) return;
    if (w->topLevel && w->proc) {
        // The procedure may free itself in onDestroy: nothing may call it afterwards,
        // also not the resize that taking down the menu bar causes.
        WindowProc* proc = w->proc;
        w->proc = nullptr;
        proc->onDestroy();
    }
    // onDestroy may have destroyed h itself. That inner call finds proc null, so the procedure is
    // not told twice.
    w = find(h);
    if (!w) return;
    // The list is emptied before a hook runs, so a killTimer from there finds nothing to stop a
    // second time.
    for (int id : std::exchange(w->timers, {})) hooks_.timerStopped(h, id);
    // Done while h is still in the table: menuRemoved finds its record there and sets menu to 0.
    if (w->menu) menus_.destroy(w->menu);
    const std::unique_ptr<WindowRecord> gone = windows_.take(h);
    if (!gone->topLevel) {
        if (WindowRecord* p = find(gone->parent)) std::erase(p->children, h);
    }
    hooks_.windowRemoved(h, *gone);
}

void WindowTable::close(Hwnd h) {
    WindowRecord* w = find(h);
    if (!w || !w->topLevel) return;
    // onClose answers true to keep the window; without a procedure, as for a notice, it goes.
    if (w->proc && w->proc->onClose()) return;
    destroy(h);
}

void WindowTable::closeNotice(Hwnd h) {
    if (const WindowRecord* w = find(h); w && w->notice) destroy(h);
}

std::vector<Hwnd> WindowTable::notices() const {
    std::vector<Hwnd> out;
    for (const auto& [h, w] : windows_.all())
        if (w->notice && find(h)) out.push_back(h);
    return out;
}

void WindowTable::notifyChange(Hwnd edit) {
    const WindowRecord* w = find(edit);
    if (!w || !w->isEdit()) return;
    const WindowRecord* p = find(w->parent);
    // adoptControl sets no proc, so a box placed inside another control reaches no procedure.
    if (p && p->proc) p->proc->onCommand(w->id, EN_CHANGE, edit);
}

std::optional<std::string> WindowTable::pasting(Hwnd edit, std::string_view text, bool endsAtEnd) {
    const WindowRecord* w = find(edit);
    if (!w || !w->isEdit()) return std::string(text);
    const WindowRecord* p = find(w->parent);
    return p && p->proc ? p->proc->onPaste(edit, text, endsAtEnd) : std::string(text);
}

bool WindowTable::keyPressed(Hwnd edit, const KeyPress& key) {
    const WindowRecord* w = find(edit);
    if (!w || !w->isEdit()) return false;
    const Hwnd window = w->parent;
    // A shortcut wins over onKey. A key without a name has empty text, which gives 0, so it goes
    // on to the test below.
    if (const int id = menus().commandOfShortcut(getMenu(window), keyText(key)); id != 0) {
        command(window, id);
        return true;
    }
    if (!reportedKey(key)) return false;
    const WindowRecord* p = find(window);
    return p && p->proc && p->proc->onKey(edit, key);
}

void WindowTable::notifyClicked(Hwnd control) {
    const WindowRecord* w = find(control);
    if (!w || w->topLevel) return;
    const WindowRecord* p = find(w->parent);
    if (p && p->proc) p->proc->onCommand(w->id, CODE_COMMAND, control);
}

void WindowTable::command(Hwnd window, int id) {
    const WindowRecord* w = find(window);
    if (w && w->topLevel && w->proc) w->proc->onCommand(id, CODE_COMMAND, 0);
}

// A menu under no attached bar gives window 0, which command does not find.
void WindowTable::menuCommand(Hmenu m, int id) { command(menus_.windowOf(m), id); }

void WindowTable::activated(Hwnd window, bool active) {
    const WindowRecord* w = find(window);
    if (!w || !w->topLevel || !w->proc) return;
    w->proc->onActivate();
    // The procedure is asked again: activating may have taken the window down.
    if (active && (w = find(window)) && w->proc) w->proc->onSetFocus();
}

void WindowTable::endSession() {
    // A snapshot here too: a procedure told earlier may have destroyed a later window, which find
    // then skips.
    for (Hwnd h : topLevelWindows())
        if (const WindowRecord* w = find(h); w && w->proc) w->proc->onEndSession();
}

void WindowTable::setTimer(Hwnd h, int id, int delayMs) {
    WindowRecord* w = find(h);
    if (!w || !w->topLevel) return;
    // An id is listed once: setting a waiting timer again only restarts its clock.
    if (std::ranges::find(w->timers, id) == w->timers.end()) w->timers.push_back(id);
    hooks_.timerStarted(h, id, std::max(0, delayMs));
}

void WindowTable::killTimer(Hwnd h, int id) {
    WindowRecord* w = find(h);
    if (!w || std::erase(w->timers, id) == 0) return;
    hooks_.timerStopped(h, id);
}

void WindowTable::timerDue(Hwnd h, int id) {
    WindowRecord* w = find(h);
    // Once: the timer stops waiting before the procedure hears of it, so that the
    // procedure may set it again.
    if (!w || std::erase(w->timers, id) == 0) return;
    if (w->proc) w->proc->onTimer(id);
}

MenuRecord* WindowTable::setMenu(Hwnd h, Hmenu m) {
    WindowRecord* w = find(h);
    if (!w || !w->topLevel) return nullptr;
    // Unlinked before the new bar is linked: with the same bar set again, the other order would
    // leave its window at 0.
    if (MenuRecord* old = menus_.find(w->menu)) old->window = 0;
    MenuRecord* bar = menus_.find(m);
    if (bar && !bar->bar) bar = nullptr;
    w->menu = bar ? m : 0;
    if (bar) bar->window = h;
    return bar;
}

Hmenu WindowTable::getMenu(Hwnd h) const {
    const WindowRecord* w = find(h);
    return w ? w->menu : 0;
}

void WindowTable::clear() {
    menus_.clear();
    windows_.clear();
}

void WindowTable::MenuLinks::menuRemoved(Hmenu m, MenuRecord& menu) {
    table_.hooks_.menuRemoved(m, menu);
    for (const auto& [h, w] : table_.windows_.all())
        if (w->menu == m) w->menu = 0;
}

std::string limitedText(std::string_view text, int limit) {
    if (limit <= 0) return {};
    // Limit 3 on "aé" (3 bytes) gives n = 2, inside the é, and the loop steps back to 1: "a". Text
    // that fits whole skips the loop.
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(limit - 1));
    // Never end inside a UTF-8 sequence.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return std::string(text.substr(0, n));
}

}  // namespace ui
