#include "platform/headless/headless_ui.h"

#include <algorithm>

namespace ui {

struct HeadlessUi::Window {
    Hwnd handle = 0;
    bool topLevel = false;
    ControlClass cls = ControlClass::Static;
    std::string text;
    std::uint32_t style = 0;
    Rect rect;
    Hwnd parent = 0;  // control: its window; top-level: its owner
    int id = 0;
    WindowProc* proc = nullptr;
    Rgb background;
    Hmenu menu = 0;
    bool visible = false;
    bool shownOnce = false;
    int caret = 0;
    int anchor = 0;  // the selection is [min(anchor, caret), max(anchor, caret))
    int maxLength = 0;
    std::optional<Icon> icon;
    int invalidated = 0;
    int menuBarDrawn = 0;
    std::vector<Hwnd> children;

    bool isEdit() const { return !topLevel && cls == ControlClass::Edit; }
    bool readOnly() const { return (style & ES_READONLY) != 0; }
    int selStart() const { return std::min(anchor, caret); }
    int selEnd() const { return std::max(anchor, caret); }
    void clampToMax() {
        if (maxLength > 0 && static_cast<int>(text.size()) > maxLength) text.resize(static_cast<std::size_t>(maxLength));
        const int n = static_cast<int>(text.size());
        caret = std::min(caret, n);
        anchor = std::min(anchor, n);
    }
};

struct HeadlessUi::Menu {
    bool bar = false;
    std::vector<MenuItemInfo> items;
};

class HeadlessUi::Page_ : public PrintPage {
public:
    Page_(HeadlessUi& ui, std::size_t index) : ui_(ui), index_(index) {}
    ~Page_() override { end(); }
    TextMetrics textMetrics() override { return {16, 2, 7}; }
    void textOut(int x, int y, std::string_view text) override {
        if (!ended_) page().lines.push_back({false, x, y, std::string(text), 0, 0});
    }
    void tabbedTextOut(int x, int y, std::string_view text, int tabStop, int tabOrigin) override {
        if (!ended_) page().lines.push_back({true, x, y, std::string(text), tabStop, tabOrigin});
    }
    void end() override {
        if (ended_) return;
        ended_ = true;
        page().ended = true;
    }

private:
    Page& page() { return ui_.pages_[index_]; }
    HeadlessUi& ui_;
    std::size_t index_;
    bool ended_ = false;
};

HeadlessUi::HeadlessUi() = default;
HeadlessUi::~HeadlessUi() = default;

HeadlessUi::Window* HeadlessUi::find(Hwnd h) {
    auto it = windows_.find(h);
    return it == windows_.end() ? nullptr : it->second.get();
}
const HeadlessUi::Window* HeadlessUi::find(Hwnd h) const {
    auto it = windows_.find(h);
    return it == windows_.end() ? nullptr : it->second.get();
}
HeadlessUi::Window* HeadlessUi::findEdit(Hwnd h) {
    Window* w = find(h);
    return w && w->isEdit() ? w : nullptr;
}
HeadlessUi::Menu* HeadlessUi::findMenu(Hmenu m) {
    auto it = menus_.find(m);
    return it == menus_.end() ? nullptr : it->second.get();
}
const HeadlessUi::Menu* HeadlessUi::findMenu(Hmenu m) const {
    auto it = menus_.find(m);
    return it == menus_.end() ? nullptr : it->second.get();
}

// --- windows and controls ---

Hwnd HeadlessUi::createWindow(std::string_view title, std::uint32_t style, Rect outer, Hwnd owner,
                              WindowProc* proc, Rgb background) {
    auto w = std::make_unique<Window>();
    w->handle = nextHwnd_++;
    w->topLevel = true;
    w->text = std::string(title);
    w->style = style;
    w->rect = outer;
    w->parent = find(owner) ? owner : 0;
    w->proc = proc;
    w->background = background;
    const Hwnd h = w->handle;
    windows_[h] = std::move(w);
    if (proc) proc->onCreate(h);
    if ((style & WS_VISIBLE) && find(h)) showWindow(h);
    return find(h) ? h : 0;
}

Hwnd HeadlessUi::createControl(ControlClass cls, std::string_view text, std::uint32_t style, Rect rect,
                               Hwnd parent, int id) {
    Window* p = find(parent);
    if (!p) return 0;
    auto w = std::make_unique<Window>();
    w->handle = nextHwnd_++;
    w->cls = cls;
    w->text = std::string(text);
    w->style = style;
    w->rect = rect;
    w->parent = parent;
    w->id = id;
    w->visible = (style & WS_VISIBLE) != 0;
    const Hwnd h = w->handle;
    p->children.push_back(h);
    windows_[h] = std::move(w);
    return h;
}

void HeadlessUi::destroyWindow(Hwnd h) {
    Window* w = find(h);
    if (!w) return;
    // Children first, then owned windows, as the platform does.
    for (Hwnd c : std::vector<Hwnd>(w->children)) destroyWindow(c);
    for (Hwnd o : windows())
        if (o != h && find(o) && find(o)->parent == h) destroyWindow(o);
    w = find(h);
    if (!w) return;
    if (w->topLevel && w->proc) {
        // The procedure may free itself in onDestroy: nothing may call it afterwards,
        // also not the resize that taking down the menu bar causes.
        WindowProc* proc = w->proc;
        w->proc = nullptr;
        proc->onDestroy();
    }
    w = find(h);
    if (!w) return;
    if (w->menu) destroyMenu(w->menu);
    if (!w->topLevel) {
        if (Window* p = find(w->parent)) std::erase(p->children, h);
    }
    // A control that goes with the focus gives it back to its window.
    if (focus_ == h) focus_ = w->topLevel ? 0 : w->parent;
    if (active_ == h) active_ = 0;
    windows_.erase(h);
}

bool HeadlessUi::isWindow(Hwnd h) const { return find(h) != nullptr; }

void HeadlessUi::sendSize(Window& w) {
    if (!w.topLevel || !w.proc) return;
    const Size s = clientSize(w.handle);
    w.proc->onSize(s.w, s.h);
}

void HeadlessUi::showWindow(Hwnd h) {
    Window* w = find(h);
    if (!w) return;
    w->visible = true;
    if (w->topLevel && !w->shownOnce) {
        w->shownOnce = true;
        sendSize(*w);
    }
}

void HeadlessUi::moveWindow(Hwnd h, Rect r) {
    Window* w = find(h);
    if (!w) return;
    const bool resized = w->rect.w != r.w || w->rect.h != r.h;
    w->rect = r;
    if (resized && w->shownOnce) sendSize(*w);
}

Rect HeadlessUi::windowRect(Hwnd h) const {
    const Window* w = find(h);
    return w ? w->rect : Rect{};
}

Size HeadlessUi::clientSize(Hwnd h) const {
    const Window* w = find(h);
    if (!w) return {};
    if (!w->topLevel) return {w->rect.w, w->rect.h};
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

void HeadlessUi::notifyChange(Hwnd h) {
    const Window* w = find(h);
    if (!w || !w->isEdit()) return;
    const Window* p = find(w->parent);
    if (p && p->proc) p->proc->onCommand(w->id, EN_CHANGE, h);
}

void HeadlessUi::setText(Hwnd h, std::string_view text) {
    Window* w = find(h);
    if (!w) return;
    w->text = std::string(text);
    w->caret = w->anchor = 0;
    if (w->isEdit()) {
        w->clampToMax();
        notifyChange(h);
    }
}

std::string HeadlessUi::getText(Hwnd h) const {
    const Window* w = find(h);
    return w ? w->text : std::string();
}

std::string HeadlessUi::getText(Hwnd h, int limit) const {
    const Window* w = find(h);
    if (!w || limit <= 0) return {};
    std::size_t n = std::min(w->text.size(), static_cast<std::size_t>(limit - 1));
    // Never end inside a UTF-8 sequence.
    while (n > 0 && n < w->text.size() && (static_cast<unsigned char>(w->text[n]) & 0xC0) == 0x80) --n;
    return w->text.substr(0, n);
}

void HeadlessUi::setMaxLength(Hwnd h, int maxChars) {
    Window* w = findEdit(h);
    if (!w) return;
    w->maxLength = std::max(0, maxChars);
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
    focus_ = h;
    if (w->topLevel && w->proc) w->proc->onSetFocus();
}

Hwnd HeadlessUi::getFocus() const { return find(focus_) ? focus_ : 0; }

void HeadlessUi::copy(Hwnd h) {
    Window* w = findEdit(h);
    if (!w || w->selStart() == w->selEnd()) return;
    setClipboardText(std::string_view(w->text).substr(static_cast<std::size_t>(w->selStart()),
                                                       static_cast<std::size_t>(w->selEnd() - w->selStart())));
}

bool HeadlessUi::replaceSelection(Window& w, std::string_view text) {
    const int start = w.selStart(), end = w.selEnd();
    std::string insert(text);
    if (w.maxLength > 0) {
        const int room = w.maxLength - (static_cast<int>(w.text.size()) - (end - start));
        if (room <= 0) insert.clear();
        else if (static_cast<int>(insert.size()) > room) insert.resize(static_cast<std::size_t>(room));
    }
    if (start == end && insert.empty()) return false;
    const std::string before = w.text;
    w.text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), insert);
    w.caret = w.anchor = start + static_cast<int>(insert.size());
    return w.text != before;
}

void HeadlessUi::cut(Hwnd h) {
    Window* w = findEdit(h);
    if (!w) return;
    copy(h);
    if (w->readOnly() || w->selStart() == w->selEnd()) return;
    if (replaceSelection(*w, {})) notifyChange(h);
}

void HeadlessUi::paste(Hwnd h) {
    Window* w = findEdit(h);
    if (!w || w->readOnly()) return;
    if (replaceSelection(*w, clipboard_)) notifyChange(h);
}

bool HeadlessUi::setClipboardText(std::string_view text) {
    if (!clipboardAvailable_) return false;
    clipboard_ = std::string(text);
    return true;
}

std::string HeadlessUi::clipboardText() const { return clipboard_; }

// --- menus ---

Hmenu HeadlessUi::createMenu() {
    const Hmenu m = nextHmenu_++;
    menus_[m] = std::make_unique<Menu>();
    menus_[m]->bar = true;
    return m;
}

Hmenu HeadlessUi::createPopupMenu() {
    const Hmenu m = nextHmenu_++;
    menus_[m] = std::make_unique<Menu>();
    return m;
}

void HeadlessUi::insertMenuItem(Hmenu m, int pos, const MenuItemInfo& item) {
    Menu* menu = findMenu(m);
    if (!menu) return;
    const int n = static_cast<int>(menu->items.size());
    const int at = pos < 0 || pos > n ? n : pos;
    MenuItemInfo info = item;
    if (info.separator) {
        info.text.clear();
        info.id = 0;
        info.submenu = 0;
    }
    if (info.submenu && !findMenu(info.submenu)) info.submenu = 0;
    menu->items.insert(menu->items.begin() + at, std::move(info));
}

void HeadlessUi::destroyMenu(Hmenu m) {
    Menu* menu = findMenu(m);
    if (!menu) return;
    for (const auto& item : std::vector<MenuItemInfo>(menu->items))
        if (item.submenu) destroyMenu(item.submenu);
    menus_.erase(m);
    for (auto& [h, w] : windows_)
        if (w->menu == m) w->menu = 0;
}

void HeadlessUi::deleteMenuByPosition(Hmenu m, int pos) {
    Menu* menu = findMenu(m);
    if (!menu || pos < 0 || pos >= static_cast<int>(menu->items.size())) return;
    const Hmenu sub = menu->items[static_cast<std::size_t>(pos)].submenu;
    menu->items.erase(menu->items.begin() + pos);
    if (sub) destroyMenu(sub);
}

bool HeadlessUi::deleteFirstById(Hmenu m, int id) {
    Menu* menu = findMenu(m);
    if (!menu) return false;
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItemInfo& item = menu->items[i];
        if (!item.separator && !item.submenu && item.id == id) {
            deleteMenuByPosition(m, static_cast<int>(i));
            return true;
        }
    }
    // Not in this menu: the first match in a submenu, as the platform searches.
    for (const MenuItemInfo& item : menu->items)
        if (item.submenu && deleteFirstById(item.submenu, id)) return true;
    return false;
}

void HeadlessUi::deleteMenuById(Hmenu m, int id) { deleteFirstById(m, id); }

int HeadlessUi::menuItemCount(Hmenu m) const {
    const Menu* menu = findMenu(m);
    return menu ? static_cast<int>(menu->items.size()) : 0;
}

MenuItemInfo HeadlessUi::menuItem(Hmenu m, int pos) const {
    const Menu* menu = findMenu(m);
    if (!menu || pos < 0 || pos >= static_cast<int>(menu->items.size())) return {};
    return menu->items[static_cast<std::size_t>(pos)];
}

Hmenu HeadlessUi::getSubMenu(Hmenu m, int pos) const { return menuItem(m, pos).submenu; }

void HeadlessUi::setMenu(Hwnd h, Hmenu m) {
    Window* w = find(h);
    if (!w || !w->topLevel) return;
    w->menu = findMenu(m) ? m : 0;
}

Hmenu HeadlessUi::getMenu(Hwnd h) const {
    const Window* w = find(h);
    return w ? w->menu : 0;
}

void HeadlessUi::drawMenuBar(Hwnd h) {
    if (Window* w = find(h)) ++w->menuBarDrawn;
}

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
    if (!responder_) return nullptr;
    std::optional<PrintTarget> target = responder_->printDialog(owner);
    if (!target) return nullptr;
    pages_.push_back({std::string(documentName), *target, {}, false});
    return std::make_unique<Page_>(*this, pages_.size() - 1);
}

void HeadlessUi::setResponder(Responder* responder) { responder_ = responder; }

// --- the program ---

void HeadlessUi::close(Hwnd h) {
    Window* w = find(h);
    if (!w || !w->topLevel) return;
    if (w->proc && w->proc->onClose()) return;
    destroyWindow(h);
}

void HeadlessUi::postQuit(int exitCode) {
    if (!quitCode_) quitCode_ = exitCode;
}

int HeadlessUi::runMessageLoop() {
    const int code = quitCode_.value_or(0);
    quitCode_.reset();
    return code;
}

// --- what a person does ---

void HeadlessUi::typeText(Hwnd h, std::string_view text) {
    for (char c : text) {
        Window* w = findEdit(h);
        if (!w || w->readOnly()) return;
        if (c == '\b') {
            backspace(h);
            continue;
        }
        if (replaceSelection(*w, std::string_view(&c, 1))) notifyChange(h);
    }
}

void HeadlessUi::typeText(std::string_view text) { typeText(getFocus(), text); }

void HeadlessUi::backspace(Hwnd h) {
    Window* w = findEdit(h);
    if (!w || w->readOnly()) return;
    if (w->selStart() == w->selEnd()) {
        if (w->caret == 0) return;
        w->anchor = w->caret - 1;
    }
    if (replaceSelection(*w, {})) notifyChange(h);
}

void HeadlessUi::setSelection(Hwnd h, int start, int end) {
    Window* w = findEdit(h);
    if (!w) return;
    const int n = static_cast<int>(w->text.size());
    if (end < 0 || end > n) end = n;
    start = std::clamp(start, 0, n);
    w->anchor = start;
    w->caret = end;
}

void HeadlessUi::setCaret(Hwnd h, int pos) {
    Window* w = findEdit(h);
    if (!w) return;
    w->caret = w->anchor = std::clamp(pos, 0, static_cast<int>(w->text.size()));
}

void HeadlessUi::clickCommand(Hwnd window, int id) {
    const Window* w = find(window);
    if (w && w->topLevel && w->proc) w->proc->onCommand(id, CODE_COMMAND, 0);
}

void HeadlessUi::clickButton(Hwnd button) {
    const Window* b = find(button);
    if (!b || b->topLevel || b->cls != ControlClass::Button) return;
    const Window* p = find(b->parent);
    if (p && p->proc) p->proc->onCommand(b->id, CODE_COMMAND, button);
}

void HeadlessUi::activate(Hwnd window) {
    Window* w = find(window);
    if (!w || !w->topLevel) return;
    if (active_ && active_ != window) deactivate();
    active_ = window;
    if (w->proc) w->proc->onActivate();
    if (find(window) && w->proc) w->proc->onSetFocus();
}

void HeadlessUi::deactivate() {
    const Hwnd was = active_;
    active_ = 0;
    const Window* w = find(was);
    if (w && w->proc) w->proc->onActivate();
}

void HeadlessUi::resizeByUser(Hwnd window, int outerWidth, int outerHeight) {
    const Window* w = find(window);
    if (!w || !w->topLevel || (w->style & WS_OVERLAPPEDWINDOW) != WS_OVERLAPPEDWINDOW) return;
    moveWindow(window, {w->rect.x, w->rect.y, outerWidth, outerHeight});
}

// --- what is visible ---

bool HeadlessUi::isTopLevel(Hwnd h) const {
    const Window* w = find(h);
    return w && w->topLevel;
}

bool HeadlessUi::isVisible(Hwnd h) const {
    const Window* w = find(h);
    if (!w || !w->visible) return false;
    return w->topLevel || isVisible(w->parent);
}

std::optional<ControlClass> HeadlessUi::controlClass(Hwnd h) const {
    const Window* w = find(h);
    if (!w || w->topLevel) return std::nullopt;
    return w->cls;
}

std::uint32_t HeadlessUi::style(Hwnd h) const {
    const Window* w = find(h);
    return w ? w->style : 0;
}

int HeadlessUi::controlId(Hwnd h) const {
    const Window* w = find(h);
    return w ? w->id : 0;
}

Hwnd HeadlessUi::parent(Hwnd h) const {
    const Window* w = find(h);
    return w ? w->parent : 0;
}

Rgb HeadlessUi::background(Hwnd h) const {
    const Window* w = find(h);
    return w ? w->background : Rgb{};
}

WindowProc* HeadlessUi::proc(Hwnd h) const {
    const Window* w = find(h);
    return w ? w->proc : nullptr;
}

const Icon* HeadlessUi::icon(Hwnd h) const {
    const Window* w = find(h);
    return w && w->icon ? &*w->icon : nullptr;
}

int HeadlessUi::caret(Hwnd h) const {
    const Window* w = find(h);
    return w ? w->caret : 0;
}

std::pair<int, int> HeadlessUi::selection(Hwnd h) const {
    const Window* w = find(h);
    return w ? std::pair{w->selStart(), w->selEnd()} : std::pair{0, 0};
}

int HeadlessUi::maxLength(Hwnd h) const {
    const Window* w = find(h);
    return w ? w->maxLength : 0;
}

int HeadlessUi::invalidateCount(Hwnd h) const {
    const Window* w = find(h);
    return w ? w->invalidated : 0;
}

int HeadlessUi::drawMenuBarCount(Hwnd h) const {
    const Window* w = find(h);
    return w ? w->menuBarDrawn : 0;
}

std::vector<Hwnd> HeadlessUi::children(Hwnd window) const {
    const Window* w = find(window);
    return w ? w->children : std::vector<Hwnd>{};
}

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

std::vector<Hwnd> HeadlessUi::windows() const {
    std::vector<Hwnd> out;
    for (const auto& [h, w] : windows_)
        if (w->topLevel) out.push_back(h);
    return out;
}

}  // namespace ui
