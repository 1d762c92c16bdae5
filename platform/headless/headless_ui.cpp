/*
 * Carries out the UI operations on Window records kept in table_, looked up by handle; a handle
 * without a record mostly leads to no action or an empty result. The program's calls and a
 * person's simulated input meet in the same helpers: typing, cutting, pasting and Backspace change
 * text through replaceSelection, and table_ then passes the change on. A window procedure may call
 * back in and take windows down, so a Window pointer has to be looked up again after such a call.
 * In the other direction, table_ reports through the WindowHooks overrides, which keep focus_,
 * active_ and timers_ in step with the records.
 */
#include "platform/headless/headless_ui.h"

#include <algorithm>
#include <functional>

namespace ui {

namespace {

// The length of a text as a box counts it, in UTF-16 units: a character past the first
// 65,536 takes two. A lone continuation byte (a character typed a byte at a time)
// takes none.
int unitsOf(unsigned char lead) { return (lead & 0xC0) == 0x80 ? 0 : lead >= 0xF0 ? 2 : 1; }

// Adds up lead bytes only, so the two bytes of "é" count 1 and a four-byte character counts 2.
int unitsOf(std::string_view text) {
    int units = 0;
    for (const char c : text) units += unitsOf(static_cast<unsigned char>(c));
    return units;
}

// How many bytes of text, in whole characters, take at most units.
std::size_t bytesWithin(std::string_view text, int units) {
    std::size_t at = 0;
    for (int used = 0; at < text.size();) {
        // The whole character is charged at its lead byte, before at moves, so one that does not
        // fit is left out entirely. With units 2, an "a" followed by a four-byte character gives
        // 1, then 3, and the result is 1 byte.
        used += unitsOf(static_cast<unsigned char>(text[at]));
        if (used > units) break;
        ++at;
        while (at < text.size() && unitsOf(static_cast<unsigned char>(text[at])) == 0) ++at;
    }
    return at;
}

}  // namespace

// The state that the platform keeps in its own controls.
struct HeadlessUi::Window : WindowRecord {
    // UTF-8 bytes. caret and anchor are byte offsets into it, while maxLength counts UTF-16 units,
    // so the two must not be compared directly.
    std::string text;
    Rect rect;
    bool visible = false;
    // Set by the first showWindow and never cleared; until then moveWindow changes the size
    // without telling the window procedure.
    bool shownOnce = false;
    int caret = 0;
    int anchor = 0;  // the selection is [min(anchor, caret), max(anchor, caret))
    int maxLength = 0;  // in UTF-16 units, as the real boxes count; 0 for none (a multi-line box)
    std::optional<Icon> icon;
    int invalidated = 0;
    int menuBarDrawn = 0;
    std::string noticeText;  // a notice: its message (text holds its caption)
    std::uint32_t noticeFlags = 0;
    Hwnd returnTo = 0;  // a notice: the window that was active when it came
    std::string markTooltip;
    std::string accessibleName, accessibleDescription;

    bool readOnly() const { return (style & ES_READONLY) != 0; }
    int selStart() const { return std::min(anchor, caret); }
    int selEnd() const { return std::max(anchor, caret); }
    // Cuts the text first and reads its size afterwards, so that caret and anchor cannot be left
    // pointing past the new end. A maxLength of 0 skips the cut but still clamps the positions.
    void clampToMax() {
        if (maxLength > 0) text.resize(bytesWithin(text, maxLength));
        const int n = static_cast<int>(text.size());
        caret = std::min(caret, n);
        anchor = std::min(anchor, n);
    }
};

// A print job that writes into one entry of ui_.pages_. Its destructor calls end(), which reaches
// into that list, so the job must not outlive its HeadlessUi.
class HeadlessUi::Page_ : public PrintPage {
public:
    Page_(HeadlessUi& ui, std::size_t index) : ui_(ui), index_(index) {}
    ~Page_() override { end(); }
    TextMetrics textMetrics() override { return {16, 2, 7}; }
    // A letter-sized sheet at 100 dots an inch; every character is one average width.
    Size pageSize() override { return {850, 1100}; }
    int textWidth(std::string_view text) override {
        int characters = 0;
        // Continuation bytes are skipped, so "é" is one character, 7 wide, although it is two
        // bytes.
        for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return 7 * characters;
    }
    void newPage() override {
        // Only the counter moves; no page record is made. Text drawn before the first call carries
        // page 0, and text after it page 1.
        if (!ended_) ++pageNumber_;
    }
    void textOut(int x, int y, std::string_view text) override {
        if (!ended_) page().lines.push_back({false, x, y, std::string(text), 0, 0, pageNumber_});
    }
    void tabbedTextOut(int x, int y, std::string_view text, int tabStop, int tabOrigin) override {
        if (!ended_) page().lines.push_back({true, x, y, std::string(text), tabStop, tabOrigin, pageNumber_});
    }
    void end() override {
        // The first call settles it: an explicit end() followed by the destructor marks the job
        // once, and later drawing and page changes are dropped.
        if (ended_) return;
        ended_ = true;
        page().ended = true;
    }

private:
    // Looked up by index on each use, because a later beginPrint can grow pages_ and move its
    // entries, which would leave a stored reference dangling.
    Page& page() { return ui_.pages_[index_]; }
    HeadlessUi& ui_;
    std::size_t index_;
    int pageNumber_ = 0;
    bool ended_ = false;
};

HeadlessUi::HeadlessUi() = default;
HeadlessUi::~HeadlessUi() = default;

HeadlessUi::Window* HeadlessUi::find(Hwnd h) { return table_.get<Window>(h); }
const HeadlessUi::Window* HeadlessUi::find(Hwnd h) const { return table_.get<Window>(h); }
HeadlessUi::Window* HeadlessUi::findEdit(Hwnd h) {
    Window* w = find(h);
    return w && w->isEdit() ? w : nullptr;
}

template <class Read, class T>
T HeadlessUi::look(Hwnd h, Read read, T otherwise) const {
    const Window* w = find(h);
    // std::invoke takes a member pointer such as &Window::rect and a lambda alike. T is a decayed
    // type, so the caller gets a copy and not a reference into the record.
    return w ? std::invoke(read, *w) : otherwise;
}

// Called by table_ for a window that goes. Focus is settled first, then activation, and the second
// part runs only if h was the active window: a notice that was never activated changes nothing
// here.
void HeadlessUi::windowRemoved(Hwnd h, WindowRecord& w) {
    // A control that goes with the focus gives it back to its window.
    if (focus_ == h) focus_ = w.topLevel ? 0 : w.parent;
    if (active_ != h) return;
    // Cleared before activate(back), which would otherwise call deactivate() and announce a loss
    // of activation to the window that is going.
    active_ = 0;
    // A notice that the person had moved to gives the keyboard back where it came from.
    if (const Hwnd back = static_cast<Window&>(w).returnTo; w.notice && find(back)) activate(back);
}

// --- windows and controls ---

Hwnd HeadlessUi::createWindow(std::string_view title, std::uint32_t style, Rect outer, Hwnd owner,
                              WindowProc* proc, Rgb background) {
    // Text and rectangle are filled in before table_.created runs, so whatever it sets off finds a
    // complete record. The window stays hidden until showWindow.
    Window& w = table_.addWindow<Window>(style, owner, proc, background);
    w.text = std::string(title);
    w.rect = outer;
    return table_.created(w.handle, *this);
}

Hwnd HeadlessUi::createControl(ControlClass cls, std::string_view text, std::uint32_t style, Rect rect,
                               Hwnd parent, int id) {
    Window* w = table_.addControl<Window>(parent, cls, style, id);
    if (!w) return 0;
    w->text = std::string(text);
    w->rect = rect;
    // A control takes its visibility from its style at once, whereas a top-level window waits for
    // showWindow.
    w->visible = (style & WS_VISIBLE) != 0;
    // A single-line box starts with a limit, and its first text is cut to it without a change
    // notification. A multi-line box keeps maxLength 0, which means no limit.
    if (cls == ControlClass::Edit && !(style & ES_MULTILINE)) {
        w->maxLength = MAX_BOX_TEXT;
        w->clampToMax();
    }
    return w->handle;
}

void HeadlessUi::destroyWindow(Hwnd h) { table_.destroy(h); }

bool HeadlessUi::isWindow(Hwnd h) const { return find(h) != nullptr; }

void HeadlessUi::sendSize(Window& w) {
    if (!w.topLevel || !w.proc) return;
    // The procedure gets the client size, worked out from the rectangle already stored, so callers
    // must update rect before they call this.
    const Size s = clientSize(w.handle);
    w.proc->onSize(s.w, s.h);
}

void HeadlessUi::showWindow(Hwnd h) {
    Window* w = find(h);
    if (!w) return;
    w->visible = true;
    if (w->topLevel && !w->shownOnce) {
        // Set before sendSize, so that a procedure that calls showWindow again from onSize does
        // not get a second first-time size message.
        w->shownOnce = true;
        sendSize(*w);
    }
}

void HeadlessUi::moveWindow(Hwnd h, Rect r) {
    Window* w = find(h);
    if (!w) return;
    // Compared before rect is overwritten. A move that changes only the position sends no size
    // message.
    const bool resized = w->rect.w != r.w || w->rect.h != r.h;
    w->rect = r;
    if (resized && w->shownOnce) sendSize(*w);
}

Rect HeadlessUi::windowRect(Hwnd h) const { return look(h, &Window::rect); }

Size HeadlessUi::clientSize(Hwnd h) const {
    const Window* w = find(h);
    if (!w) return {};
    if (!w->topLevel) return {w->rect.w, w->rect.h};
    // Only top-level windows lose room to a frame. With the default settings an outer 640 by 480
    // leaves 634 by 436 with a menu and 634 by 455 without; a window smaller than its frame gives
    // 0, not a negative size.
    const int frameH = w->menu ? nonClientHeight_ : nonClientHeightNoMenu_;
    return {std::max(0, w->rect.w - nonClientWidth_), std::max(0, w->rect.h - frameH)};
}

Size HeadlessUi::screenSize() const { return screen_; }

void HeadlessUi::setIcon(Hwnd h, const Icon& icon) {
    if (Window* w = find(h)) w->icon = icon;
}

void HeadlessUi::invalidate(Hwnd h) {
    if (Window* w = find(h)) ++w->invalidated;
}

// --- text ---

void HeadlessUi::setText(Hwnd h, std::string_view text) {
    Window* w = find(h);
    if (!w) return;
    w->text = std::string(text);
    // The old offsets mean nothing in the new text, so the caret goes to the start and the
    // selection is dropped.
    w->caret = w->anchor = 0;
    if (w->isEdit()) {
        w->clampToMax();
        // Sent even when the new text equals the old, unlike an edit through replaceSelection, and
        // sent last so that a listener reads the final text and caret.
        table_.notifyChange(h);
    }
}

std::string HeadlessUi::getText(Hwnd h) const { return look(h, &Window::text); }

std::string HeadlessUi::getText(Hwnd h, int limit) const {
    const Window* w = find(h);
    return w ? limitedText(w->text, limit) : std::string();
}

void HeadlessUi::setMaxLength(Hwnd h, int maxChars) {
    Window* w = findEdit(h);
    if (!w) return;
    w->maxLength = boxLimit(maxChars);
    // A lower limit cuts text that is already in the box, and no change notification goes out for
    // it.
    w->clampToMax();
}

void HeadlessUi::keyRight(Hwnd h) {
    Window* w = findEdit(h);
    if (!w) return;
    w->caret = std::min(w->caret + 1, static_cast<int>(w->text.size()));
    w->anchor = w->caret;
}

void HeadlessUi::dropSelection(Hwnd h) {
    if (Window* w = findEdit(h)) w->anchor = w->caret;
}

// --- focus and clipboard ---

void HeadlessUi::setFocus(Hwnd h) {
    Window* w = find(h);
    if (!w) return;
    // Stored before onSetFocus, so that a procedure that hands the focus on to one of its controls
    // from there has the last word.
    focus_ = h;
    if (w->topLevel && w->proc) w->proc->onSetFocus();
}

Hwnd HeadlessUi::getFocus() const { return find(focus_) ? focus_ : 0; }

void HeadlessUi::copy(Hwnd h) {
    Window* w = findEdit(h);
    // Without a selection the clipboard keeps what it had. Copying works in a read-only box too.
    if (!w || w->selStart() == w->selEnd()) return;
    setClipboardText(std::string_view(w->text).substr(static_cast<std::size_t>(w->selStart()),
                                                       static_cast<std::size_t>(w->selEnd() - w->selStart())));
}

// Fits the text to the free room, swaps it in for the selection and leaves the caret behind it.
// Callers send the change notification themselves, and only when this returns true.
bool HeadlessUi::replaceSelection(Window& w, std::string_view text) {
    const int start = w.selStart(), end = w.selEnd();
    std::string insert(text);
    if (w.maxLength > 0) {
        const std::string_view selected = std::string_view(w.text).substr(static_cast<std::size_t>(start),
                                                                          static_cast<std::size_t>(end - start));
        // The selected text is about to go, so its units count as free. With a limit of 5 and "bc"
        // selected in "abcd", the room is 5 - (4 - 2) = 3.
        const int room = w.maxLength - (unitsOf(w.text) - unitsOf(selected));
        insert.resize(room > 0 ? bytesWithin(insert, room) : 0);
    }
    if (start == end && insert.empty()) return false;
    const std::string before = w.text;
    w.text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), insert);
    // Replacing [1, 3) of "abcd" by "X" gives "aXd" with the caret at 2 and nothing selected.
    w.caret = w.anchor = start + static_cast<int>(insert.size());
    // Replacing a selection by identical text moves the caret but reports no change.
    return w.text != before;
}

void HeadlessUi::cut(Hwnd h) {
    Window* w = findEdit(h);
    if (!w) return;
    // Has to come before the removal, which collapses the selection. It also comes before the
    // read-only test, so cutting in a read-only box still copies.
    copy(h);
    if (w->readOnly() || w->selStart() == w->selEnd()) return;
    if (replaceSelection(*w, {})) table_.notifyChange(h);
}

void HeadlessUi::paste(Hwnd h) {
    Window* w = findEdit(h);
    if (!w || w->readOnly()) return;
    const bool endsAtEnd = w->selEnd() == static_cast<int>(w->text.size());
    // What pasting returns is inserted, not the clipboard itself; an empty result means that
    // nothing is pasted.
    const std::optional<std::string> text = table_.pasting(h, clipboard_, endsAtEnd);
    w = findEdit(h);  // the window procedure may have taken it down
    if (w && text && replaceSelection(*w, *text)) table_.notifyChange(h);
}

void HeadlessUi::setMark(Hwnd h, std::string_view tooltip, MarkKind kind) {
    Window* w = find(h);
    if (!w || w->topLevel) return;
    w->marked = true;
    w->markKind = kind;
    w->markTooltip = std::string(tooltip);
}

void HeadlessUi::clearMark(Hwnd h) {
    Window* w = find(h);
    if (!w) return;
    w->marked = false;
    // The control's own toolTip is stored apart from the mark's, so it shows again once the mark
    // is gone.
    w->markTooltip.clear();
}

void HeadlessUi::setToolTip(Hwnd h, std::string_view text) {
    if (Window* w = find(h); w && !w->topLevel) w->toolTip = std::string(text);
}

std::string HeadlessUi::toolTip(Hwnd h) const {
    const Window* w = find(h);
    if (!w) return {};
    return w->marked ? w->markTooltip : w->toolTip;
}

std::optional<std::string> HeadlessUi::mark(Hwnd h) const {
    const Window* w = find(h);
    if (!w || !w->marked) return std::nullopt;
    // A mark with an empty tooltip gives an empty string, which differs from the nullopt of a
    // control without a mark.
    return w->markTooltip;
}

void HeadlessUi::setAccessibleName(Hwnd h, std::string_view name) {
    if (Window* w = find(h)) w->accessibleName = std::string(name);
}

void HeadlessUi::setAccessibleDescription(Hwnd h, std::string_view description) {
    if (Window* w = find(h)) w->accessibleDescription = std::string(description);
}

// The text as it stands when the change is announced is what a screen reader would
// read then: an announcement before the write would speak the old answer.
void HeadlessUi::notifyValueChanged(Hwnd h) {
    if (const Window* w = find(h)) accessibleEvents_.push_back({AccessibleEvent::ValueChanged, h, w->text});
}

std::string HeadlessUi::accessibleName(Hwnd h) const {
    const Window* w = find(h);
    if (!w) return {};
    // An empty given name counts as none and falls back to the rule below.
    if (!w->accessibleName.empty()) return w->accessibleName;
    const bool namedByText = w->topLevel || w->cls == ControlClass::Static || w->cls == ControlClass::Button;
    return namedByText ? w->text : std::string();
}

std::string HeadlessUi::accessibleDescription(Hwnd h) const {
    const Window* w = find(h);
    return w ? w->accessibleDescription : std::string();
}

std::optional<MarkKind> HeadlessUi::markKind(Hwnd h) const {
    const Window* w = find(h);
    // clearMark leaves the old markKind in the record, so marked must be tested first.
    if (!w || !w->marked) return std::nullopt;
    return w->markKind;
}

bool HeadlessUi::setClipboardText(std::string_view text) {
    // On failure the earlier clipboard text stays.
    if (!clipboardAvailable_) return false;
    clipboard_ = std::string(text);
    return true;
}

std::string HeadlessUi::clipboardText() const { return clipboard_; }

// --- menus ---

Hmenu HeadlessUi::createMenu() { return table_.menus().add(true).handle; }

Hmenu HeadlessUi::createPopupMenu() { return table_.menus().add(false).handle; }

void HeadlessUi::insertMenuItem(Hmenu m, int pos, const MenuItemInfo& item) { table_.menus().insert(m, pos, item); }

void HeadlessUi::deleteMenuByPosition(Hmenu m, int pos) { table_.menus().removeAt(m, pos); }

void HeadlessUi::deleteMenuById(Hmenu m, int id) { table_.menus().removeFirstById(m, id); }

int HeadlessUi::menuItemCount(Hmenu m) const { return table_.menus().count(m); }

MenuItemInfo HeadlessUi::menuItem(Hmenu m, int pos) const { return table_.menus().item(m, pos); }

Hmenu HeadlessUi::getSubMenu(Hmenu m, int pos) const { return menuItem(m, pos).submenu; }

void HeadlessUi::setMenu(Hwnd h, Hmenu m) { table_.setMenu(h, m); }

Hmenu HeadlessUi::getMenu(Hwnd h) const { return table_.getMenu(h); }

void HeadlessUi::drawMenuBar(Hwnd h) {
    if (Window* w = find(h)) ++w->menuBarDrawn;
}

bool HeadlessUi::checkMenuItem(Hmenu m, int id, bool checked) { return table_.menus().checkFirstById(m, id, checked); }

// --- things that wait for a person ---

int HeadlessUi::messageBox(std::string_view text, std::string_view caption, std::uint32_t flags) {
    if (responder_) return responder_->messageBox(text, caption, flags);
    asked_.push_back({std::string(caption), std::string(text), flags});
    return dismissAnswer(flags);
}

std::optional<std::string> HeadlessUi::fileDialog(const FileDialogRequest& request) {
    if (responder_) return responder_->fileDialog(request);
    return std::nullopt;
}

std::unique_ptr<PrintPage> HeadlessUi::beginPrint(Hwnd owner, std::string_view documentName) {
    // Without a responder, or when its dialog gives no target, nothing is added to pages_, so
    // printCount does not rise.
    if (!responder_) return nullptr;
    std::optional<PrintTarget> target = responder_->printDialog(owner);
    if (!target) return nullptr;
    pages_.push_back({std::string(documentName), *target, {}, false});
    return std::make_unique<Page_>(*this, pages_.size() - 1);
}

// Held as a plain pointer and not owned: it must stay valid until replaced, and null removes it.
void HeadlessUi::setResponder(Responder* responder) { responder_ = responder; }

// --- messages that do not wait ---

Hwnd HeadlessUi::showNotice(std::string_view text, std::string_view caption, std::uint32_t flags) {
    Window& w = table_.addNotice<Window>();
    w.text = std::string(caption);
    w.noticeText = std::string(text);
    w.noticeFlags = flags;
    // Showing a notice does not change active_. The window remembered here matters only if the
    // person activates the notice and it then goes; see windowRemoved.
    w.returnTo = active_;
    // shownOnce is set directly, so no size message is sent for a notice.
    w.visible = w.shownOnce = true;
    noticesShown_.push_back({w.text, w.noticeText, flags});
    accessibleEvents_.push_back({AccessibleEvent::Alert, w.handle, w.noticeText});
    return w.handle;
}

void HeadlessUi::closeNotice(Hwnd h) { table_.closeNotice(h); }

std::vector<HeadlessUi::OpenNotice> HeadlessUi::openNotices() const {
    std::vector<OpenNotice> out;
    for (Hwnd h : table_.notices()) {
        // Used without a null test: each handle that table_.notices() lists must still have its
        // record.
        const Window* w = find(h);
        out.push_back({h, {w->text, w->noticeText, w->noticeFlags}});
    }
    return out;
}

// --- timers ---

void HeadlessUi::setTimer(Hwnd h, int id, int delayMs) { table_.setTimer(h, id, delayMs); }

void HeadlessUi::killTimer(Hwnd h, int id) { table_.killTimer(h, id); }

void HeadlessUi::timerStarted(Hwnd h, int id, int delayMs) {
    // Removes an earlier timer with the same window and id, so setting it again restarts the wait
    // instead of adding a second timer.
    timerStopped(h, id);
    timers_.push_back({now_ + delayMs, timersSet_++, h, id});
}

void HeadlessUi::timerStopped(Hwnd h, int id) {
    std::erase_if(timers_, [&](const Timer& t) { return t.window == h && t.id == id; });
}

// Fires due timers one at a time and searches the list afresh each round, because a firing timer
// may set or stop others. From time 0, advancing 200 with a timer due at 100 that sets another of
// 50 fires them at 100 and 150.
void HeadlessUi::advanceTime(int ms) {
    const long long until = now_ + std::max(0, ms);
    for (;;) {
        const auto next = std::ranges::min_element(
            timers_, [](const Timer& a, const Timer& b) { return std::pair(a.dueAt, a.order) < std::pair(b.dueAt, b.order); });
        if (next == timers_.end() || next->dueAt > until) break;
        // Copied, then erased before timerDue: the erase invalidates next, and a handler that sets
        // the same timer again must not have its new entry removed. A timer fires once for each
        // time it is set.
        const Timer due = *next;
        timers_.erase(next);
        // A timer set with a negative delay is due before now_; the maximum keeps the clock from
        // stepping back for it.
        now_ = std::max(now_, due.dueAt);
        table_.timerDue(due.window, due.id);
    }
    now_ = until;
}

std::optional<long long> HeadlessUi::timerDueAt(Hwnd h, int id) const {
    for (const Timer& t : timers_)
        if (t.window == h && t.id == id) return t.dueAt;
    return std::nullopt;
}

// --- the program ---

void HeadlessUi::close(Hwnd h) { table_.close(h); }

void HeadlessUi::postQuit(int exitCode) {
    // The first exit code stands until runMessageLoop collects it; later calls are ignored.
    if (!quitCode_) quitCode_ = exitCode;
}

// Nothing is pumped here, since notifications are delivered inside the calls that cause them. It
// returns the posted code, or 0 when there is none, and clears it so that the next postQuit counts
// again.
int HeadlessUi::runMessageLoop() {
    const int code = quitCode_.value_or(0);
    quitCode_.reset();
    return code;
}

// --- what a person does ---

void HeadlessUi::typeText(Hwnd h, std::string_view text) {
    for (char c : text) {
        // Looked up anew for each character, because the notification for the one before may have
        // destroyed the box or made it read-only.
        Window* w = findEdit(h);
        if (!w || w->readOnly()) return;
        if (c == '\b') {
            backspace(h);
            continue;
        }
        if (replaceSelection(*w, std::string_view(&c, 1))) table_.notifyChange(h);
    }
}

namespace {

// The underlined letter of a menu text ("Fixed-&2" has '2'), lower case; 0 for none.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

char mnemonicOf(std::string_view text) {
    const std::size_t at = text.find('&');
    // An ampersand at the very end has no letter after it and marks nothing.
    if (at == std::string_view::npos || at + 1 >= text.size()) return 0;
    return lower(text[at + 1]);
}

}  // namespace

void HeadlessUi::typeText(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (openMenu_ == 0) {
            // The focus is asked for at each character, so text typed after a change of focus
            // lands in the new control.
            typeText(getFocus(), text.substr(i, 1));
            continue;
        }
        const Hmenu menu = openMenu_;
        const Hwnd window = menuWindow_;
        for (int pos = 0; pos < menuItemCount(menu); ++pos) {
            const MenuItemInfo item = menuItem(menu, pos);
            if (!item.separator && mnemonicOf(item.text) == lower(text[i])) {
                // Closed before the command runs, so characters after the choice go to the focus
                // again. With "Fixed-&2" in the open menu, typing "2x" chooses that item and sends
                // "x" to the focused box. A character that matches no item is dropped and the menu
                // stays open.
                openMenu_ = 0;
                table_.command(window, item.id);
                break;
            }
        }
    }
}

void HeadlessUi::pressAltMnemonic(Hwnd window, char letter) {
    const Hmenu bar = getMenu(window);
    for (int pos = 0; pos < menuItemCount(bar); ++pos) {
        const MenuItemInfo entry = menuItem(bar, pos);
        // Entries of the bar without a drop-down are passed over. If nothing matches, a menu that
        // is already open stays open.
        if (entry.submenu != 0 && mnemonicOf(entry.text) == lower(letter)) {
            openMenu_ = entry.submenu;
            menuWindow_ = window;
            return;
        }
    }
}

void HeadlessUi::pressEscape() { openMenu_ = 0; }

void HeadlessUi::backspace(Hwnd h) {
    Window* w = findEdit(h);
    if (!w || w->readOnly()) return;
    if (w->selStart() == w->selEnd()) {
        if (w->caret == 0) return;
        w->anchor = w->caret - 1;
    }
    if (replaceSelection(*w, {})) table_.notifyChange(h);
}

void HeadlessUi::setSelection(Hwnd h, int start, int end) {
    Window* w = findEdit(h);
    if (!w) return;
    const int n = static_cast<int>(w->text.size());
    if (end < 0 || end > n) end = n;
    // start is clamped to the text but not to end, so it may lie after it: start 4 and end 2 put
    // the anchor at 4 and the caret at 2, and selStart and selEnd still give [2, 4).
    start = std::clamp(start, 0, n);
    w->anchor = start;
    w->caret = end;
}

void HeadlessUi::setCaret(Hwnd h, int pos) {
    Window* w = findEdit(h);
    if (!w) return;
    w->caret = w->anchor = std::clamp(pos, 0, static_cast<int>(w->text.size()));
}

int HeadlessUi::getCaret(Hwnd h) const {
    const Window* w = find(h);
    return w && w->isEdit() ? w->caret : 0;
}

bool HeadlessUi::pressKeys(Hwnd window, std::string_view keys) {
    const Hwnd focus = getFocus();
    const Window* box = find(focus);
    const std::optional<KeyPress> key = keyOfText(keys);
    // Only an edit box placed directly in window takes the keys through table_.keyPressed. With
    // any other focus, or keys that keyOfText does not know, just the menu shortcuts are tried.
    if (!key || !box || !box->isEdit() || box->parent != window) return pressShortcut(window, keys);
    return table_.keyPressed(focus, *key);
}

void HeadlessUi::clickCommand(Hwnd window, int id) { table_.command(window, id); }

bool HeadlessUi::chooseContextItem(Hwnd h, int id) {
    const Window* w = find(h);
    if (!w || std::ranges::find(w->contextItems, id, &MenuItemInfo::id) == w->contextItems.end()) return false;
    const Hwnd parent = w->parent;
    // The focus moves first, so a command handler that asks for it finds h. parent was read
    // beforehand because the command may destroy the record.
    setFocus(h);
    table_.command(parent, id);
    return true;
}

void HeadlessUi::setContextItems(Hwnd h, std::vector<MenuItemInfo> items) {
    if (Window* w = find(h); w && w->isEdit()) w->contextItems = std::move(items);
}

std::vector<MenuItemInfo> HeadlessUi::contextItems(Hwnd h) const {
    const Window* w = find(h);
    return w ? w->contextItems : std::vector<MenuItemInfo>{};
}

bool HeadlessUi::pressShortcut(Hwnd window, std::string_view keys) {
    const int id = table_.menus().commandOfShortcut(table_.getMenu(window), keys);
    // An id of 0 stands for no match, so a menu item whose id is 0 cannot be chosen by shortcut.
    if (id) table_.command(window, id);
    return id != 0;
}

void HeadlessUi::clickButton(Hwnd button) {
    // An unknown handle or a top-level window has no class, and an empty optional never equals
    // Button, so both are ignored here.
    if (controlClass(button) == ControlClass::Button) table_.notifyClicked(button);
}

void HeadlessUi::activate(Hwnd window) {
    if (!isTopLevel(window)) return;
    // The window that loses activation is told before the new one. Activating the window that is
    // already active skips this step but still announces it again.
    if (active_ && active_ != window) deactivate();
    active_ = window;
    table_.activated(window, true);
}

void HeadlessUi::deactivate() {
    const Hwnd was = active_;
    // Cleared before the notification, so activeWindow() already gives 0 while the old window is
    // being told.
    active_ = 0;
    table_.activated(was, false);
}

void HeadlessUi::resizeByUser(Hwnd window, int outerWidth, int outerHeight) {
    const Window* w = find(window);
    // WS_OVERLAPPEDWINDOW combines several style bits, so the comparison asks for all of them; a
    // plain nonzero test would accept a window that has only a caption.
    if (!w || !w->topLevel || (w->style & WS_OVERLAPPEDWINDOW) != WS_OVERLAPPEDWINDOW) return;
    moveWindow(window, {w->rect.x, w->rect.y, outerWidth, outerHeight});
}

// --- what is visible ---

bool HeadlessUi::isTopLevel(Hwnd h) const { return look(h, &Window::topLevel); }

bool HeadlessUi::isVisible(Hwnd h) const {
    const Window* w = find(h);
    if (!w || !w->visible) return false;
    // A control is visible only if its window is too. The climb stops at a top-level window, so a
    // hidden owner does not hide the windows it owns.
    return w->topLevel || isVisible(w->parent);
}

std::optional<ControlClass> HeadlessUi::controlClass(Hwnd h) const {
    return look(h, [](const Window& w) { return w.topLevel ? std::nullopt : std::optional(w.cls); });
}

std::uint32_t HeadlessUi::style(Hwnd h) const { return look(h, &Window::style); }
int HeadlessUi::controlId(Hwnd h) const { return look(h, &Window::id); }
Hwnd HeadlessUi::parent(Hwnd h) const { return look(h, &Window::parent); }
Rgb HeadlessUi::background(Hwnd h) const { return look(h, &Window::background); }
WindowProc* HeadlessUi::proc(Hwnd h) const { return look(h, &Window::proc); }
const Icon* HeadlessUi::icon(Hwnd h) const {
    // Points into the window's record, so it must not be used after the window is destroyed.
    return look(h, [](const Window& w) { return w.icon ? &*w.icon : nullptr; });
}
int HeadlessUi::caret(Hwnd h) const { return look(h, &Window::caret); }
std::pair<int, int> HeadlessUi::selection(Hwnd h) const {
    return look(h, [](const Window& w) { return std::pair{w.selStart(), w.selEnd()}; });
}
int HeadlessUi::maxLength(Hwnd h) const { return look(h, &Window::maxLength); }
int HeadlessUi::invalidateCount(Hwnd h) const { return look(h, &Window::invalidated); }
int HeadlessUi::drawMenuBarCount(Hwnd h) const { return look(h, &Window::menuBarDrawn); }
std::vector<Hwnd> HeadlessUi::children(Hwnd window) const { return look(window, &Window::children); }

std::vector<Hwnd> HeadlessUi::children(Hwnd window, int id) const {
    std::vector<Hwnd> out;
    for (Hwnd c : children(window))
        if (find(c)->id == id) out.push_back(c);
    return out;
}

Hwnd HeadlessUi::childById(Hwnd window, int id) const {
    const std::vector<Hwnd> all = children(window, id);
    return all.empty() ? 0 : all.front();
}

std::vector<Hwnd> HeadlessUi::windows() const { return table_.topLevelWindows(); }

}  // namespace ui
