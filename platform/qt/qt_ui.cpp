// The operations of the Qt back end: each call of the window layer, on the window
// table's records and the widgets behind them.
#include "platform/qt/qt_ui.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>

#include <algorithm>

#include "platform/qt/qt_notice.h"
#include "platform/qt/qt_print.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_ui_impl.h"

namespace ui {

namespace {

constexpr int PIXMAP_CACHE_KIB = 512;

}  // namespace

// --- the records and the widgets behind them ---

QLineEdit* QtUi::Impl::lineEdit(Hwnd h) {
    QtWindow* r = find(h);
    return r && !r->topLevel ? qobject_cast<QLineEdit*>(r->widget.data()) : nullptr;
}

QPlainTextEdit* QtUi::Impl::multiLine(Hwnd h) {
    QtWindow* r = find(h);
    return r && !r->topLevel ? qobject_cast<QPlainTextEdit*>(r->widget.data()) : nullptr;
}

TopWindow* QtUi::Impl::top(Hwnd h) {
    QtWindow* r = find(h);
    return r && r->topLevel && !r->notice ? static_cast<TopWindow*>(r->widget.data()) : nullptr;
}

Hwnd QtUi::Impl::handleOf(const QWidget* w) const {
    for (; w; w = w->parentWidget()) {
        auto it = byWidget.find(w);
        if (it != byWidget.end() && find(it->second)) return it->second;
    }
    return 0;
}

void QtUi::Impl::relayoutFor(Hmenu m) {
    // The rows hold the bar's entries only: a drop-down's items change none of them.
    const MenuRecord* menu = table.menus().find(m);
    if (!menu || !menu->bar) return;
    if (TopWindow* t = top(menu->window)) t->menuChanged();
}

void QtUi::Impl::windowRemoved(Hwnd h, WindowRecord& gone) {
    // Its timers go too; later, since one of them may be the sender of what runs now.
    for (auto it = timers.lower_bound({h, 0}); it != timers.end() && it->first.first == h;) {
        if (it->second) it->second->deleteLater();
        it = timers.erase(it);
    }
    auto& r = static_cast<QtWindow&>(gone);
    QPointer<QWidget> w = r.widget;
    if (lastFocusTop == h) lastFocusTop = 0;
    if (r.widget) byWidget.erase(r.widget.data());
    if (r.client) byWidget.erase(r.client.data());
    if (w && !w->isWindow()) {
        // A control that goes with the focus gives it back to its window, as the
        // platform does; Qt would hand it on to the next control (a button that a
        // Space would then press).
        QWidget* topWidget = w->window();
        QWidget* focused = topWidget->focusWidget();
        const QtWindow* t = find(handleOf(topWidget));
        if (focused && (focused == w || w->isAncestorOf(focused)) && t && t->client)
            t->client->setFocus(Qt::OtherFocusReason);
    }
    if (w) {
        // Later, not now: the widget may be inside one of its own event handlers.
        w->hide();
        w->deleteLater();
        std::erase_if(awaitingDeletion, [](const QPointer<QWidget>& p) { return p.isNull(); });
        awaitingDeletion.push_back(w);
    }
}

void QtUi::Impl::itemInserted(Hmenu m, MenuRecord& menu, int at) {
    auto& mr = static_cast<QtMenu&>(menu);
    QWidget* container = mr.container();
    const MenuItemInfo& item = mr.items[static_cast<std::size_t>(at)];
    const auto pos = static_cast<std::size_t>(at);
    QAction* before = pos < mr.actions.size() ? mr.actions[pos].data() : nullptr;
    QAction* a = nullptr;
    if (item.separator) {
        a = new QAction(container);
        a->setSeparator(true);
    } else if (QtMenu* sub = item.submenu ? findMenu(item.submenu) : nullptr) {
        sub->qmenu->setTitle(qs(item.text));
        a = sub->qmenu->menuAction();
    } else {
        // Qt draws the keys beside the text, right-aligned, and the text keeps its own;
        // what stands beside an item without keys goes after a tab, which Qt draws there.
        const bool beside = item.shortcut.empty() && !item.beside.empty();
        a = new QAction(qs(beside ? item.text + "\t" + item.beside : item.text), container);
        if (!item.shortcut.empty()) a->setShortcut(QKeySequence(qs(item.shortcut), QKeySequence::PortableText));
        showCheck(a, item.checked);
        const int id = item.id;
        QPointer<QAction> guard(a);
        QObject::connect(a, &QAction::triggered, container, [this, m, id, guard] {
            // Qt flips a checkable action's mark itself; the model says what it shows.
            if (guard) syncCheck(m, guard.data());
            table.menuCommand(m, id);
        });
    }
    mr.actions.insert(mr.actions.begin() + at, a);
    container->insertAction(before, a);
}

// Only a checked item is checkable, so that the others show no empty box.
void QtUi::Impl::showCheck(QAction* a, bool checked) {
    a->setCheckable(checked);
    a->setChecked(checked);
}

void QtUi::Impl::syncCheck(Hmenu m, QAction* a) {
    const QtMenu* mr = findMenu(m);
    if (!mr) return;
    for (std::size_t i = 0; i < mr->actions.size(); ++i)
        if (mr->actions[i] == a) showCheck(a, mr->items[i].checked);
}

void QtUi::Impl::itemChecked(Hmenu, MenuRecord& menu, int at) {
    auto& mr = static_cast<QtMenu&>(menu);
    if (QAction* a = mr.actions[static_cast<std::size_t>(at)].data())
        showCheck(a, mr.items[static_cast<std::size_t>(at)].checked);
}

void QtUi::Impl::itemRemoved(Hmenu, MenuRecord& menu, int at, const MenuItemInfo& item) {
    auto& mr = static_cast<QtMenu&>(menu);
    const QPointer<QAction> a = mr.actions[static_cast<std::size_t>(at)];
    mr.actions.erase(mr.actions.begin() + at);
    if (a) mr.container()->removeAction(a);
    // A drop-down's own action goes with the drop-down.
    if (!item.submenu) delete a.data();
}

void QtUi::Impl::menuRemoved(Hmenu, MenuRecord& menu) {
    auto& mr = static_cast<QtMenu&>(menu);
    if (mr.bar) {
        if (TopWindow* t = top(mr.window)) t->setBar(nullptr);
        delete mr.qbar.data();
    } else {
        delete mr.qmenu.data();
    }
}

void QtUi::Impl::timerStarted(Hwnd h, int id, int delayMs) {
    QPointer<QTimer>& t = timers[{h, id}];
    if (!t) {
        t = new QTimer(&context);
        t->setSingleShot(true);
        // A coarse timer may be late by a twentieth of its time; the window code's
        // promises of "within so long" rely on less.
        t->setTimerType(Qt::PreciseTimer);
        QObject::connect(t, &QTimer::timeout, &context, [this, h, id] { table.timerDue(h, id); });
    }
    t->start(delayMs);
}

void QtUi::Impl::timerStopped(Hwnd h, int id) {
    if (auto it = timers.find({h, id}); it != timers.end() && it->second) it->second->stop();
}

// ---------------------------------------------------------------------------

QtUi::QtUi() : d_(std::make_unique<Impl>(*this)) {
    // Windows end only through the window procedures; the program ends only by postQuit.
    QApplication::setQuitOnLastWindowClosed(false);
    // Every file dialog paints icons of its own, which Qt's pixmap cache keeps under
    // keys that never come again, up to its limit (10 MB): a session grew by that
    // much before the cache was full. What a window of ours draws again (the style's
    // pieces of its controls) takes a few dozen kilobytes.
    QPixmapCache::setCacheLimit(PIXMAP_CACHE_KIB);
    d_->defaultResponder.setOwnerLookup([this](Hwnd h) { return widget(h); });
    // The session manager asks the program to keep its data before the session ends;
    // a loop that ends without postQuit (the platform quits the program) is told the same.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
#ifndef QT_NO_SESSIONMANAGER
        QObject::connect(app, &QGuiApplication::commitDataRequest, &d_->context,
                         [this](QSessionManager&) { d_->table.endSession(); });
#endif
        QObject::connect(app, &QCoreApplication::aboutToQuit, &d_->context, [this] {
            if (!d_->quitCode) d_->table.endSession();
        });
    }
    // The ring goes round whichever of our controls has the keyboard.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QObject::connect(app, &QApplication::focusChanged, &d_->context, [](QWidget* old, QWidget* now) {
            auto areaOf = [](QWidget* w) { return w ? dynamic_cast<ClientArea*>(w->parentWidget()) : nullptr; };
            if (ClientArea* area = areaOf(old); area && area->ring()->target() == old) area->ring()->surround(nullptr);
            if (ClientArea* area = areaOf(now)) area->ring()->surround(now);
        });
    }
}

void QtUi::Impl::restyle(Hwnd window) {
    const QtWindow* top = find(window);
    if (!top) return;
    for (Hwnd h : top->children) {
        QtWindow* r = find(h);
        if (!r || !r->widget) continue;
        QWidget* w = r->widget.data();
        const QFont font = r->marked ? r->unmarked.font : w->font();
        w->setPalette(QPalette());
        applyFace(w, r->cls, r->style);
        if (!r->marked) continue;
        r->unmarked = {w->palette(), font};
        const MarkLooks looks = markLooks(r->unmarked, r->markKind);
        w->setPalette(looks.palette);
    }
}

QtUi::~QtUi() {
    for (const auto& [m, menu] : d_->table.menus().records()) {
        const auto& mr = static_cast<const QtMenu&>(*menu);
        if (mr.bar) delete mr.qbar.data();
        else delete mr.qmenu.data();
    }
    std::vector<QPointer<QWidget>> tops;
    for (const auto& [h, rec] : d_->table.records()) {
        const auto& r = static_cast<const QtWindow&>(*rec);
        if (r.topLevel && r.widget && !r.widget->parentWidget()) tops.push_back(r.widget);
    }
    d_->table.clear();
    d_->byWidget.clear();
    for (auto& w : tops) delete w.data();
    for (auto& w : d_->awaitingDeletion) delete w.data();
}

// --- windows and controls ---

Hwnd QtUi::createWindow(std::string_view title, std::uint32_t style, Rect outer, Hwnd owner, WindowProc* proc,
                        Rgb background) {
    QtWindow& r = d_->table.addWindow<QtWindow>(style, owner, proc, background);
    const Hwnd h = r.handle;
    auto* w = new TopWindow(d_->table, h, d_->top(owner), topLevelFlags(style));
    r.widget = w;
    r.client = w->client();
    w->paletteChanged = [d = d_.get(), h] { d->restyle(h); };
    d_->byWidget[w] = h;
    d_->byWidget[w->client()] = h;
    w->setWindowTitle(qs(title));
    w->move(outer.x, outer.y);
    if (isResizable(style)) w->resize(outer.w, outer.h);
    else w->setFixedSize(outer.w, outer.h);
    w->layoutChildren();
    return d_->table.created(h, *this);
}

Hwnd QtUi::createControl(ControlClass cls, std::string_view text, std::uint32_t style, Rect rect, Hwnd parent,
                         int id) {
    const QtWindow* p = d_->find(parent);
    if (!p) return 0;
    QWidget* host = p->topLevel ? p->client.data() : p->widget.data();
    QtWindow* r = d_->table.addControl<QtWindow>(parent, cls, style, id);
    const Hwnd h = r->handle;
    const ControlShape shape{text, style, rect};
    // Creation sends no notification.
    const OwnEdit quiet = d_->ownEdit();
    QWidget* w = nullptr;
    switch (cls) {
    case ControlClass::Edit:
        if (style & ES_MULTILINE) {
            r->multiLineText = std::string(text);
            w = makeMultiLineEdit(host, shape, d_->personalChange(h));
        } else {
            w = makeLineEdit(
                host, shape, d_->personalChange(h),
                [d = d_.get(), h](QClipboard::Mode mode) { d->pasteInto(h, mode); },
                [d = d_.get(), h](QMenu& menu) { d->addContextItems(h, menu); },
                [d = d_.get(), h](const KeyPress& key) { return d->table.keyPressed(h, key); });
        }
        break;
    case ControlClass::Static: w = makeStatic(host, shape); break;
    case ControlClass::Button: w = makeButton(host, shape, [d = d_.get(), h] { d->table.notifyClicked(h); }); break;
    }
    r->widget = w;
    d_->byWidget[w] = h;
    w->setVisible((style & WS_VISIBLE) != 0);
    return h;
}

void QtUi::destroyWindow(Hwnd h) { d_->table.destroy(h); }

bool QtUi::isWindow(Hwnd h) const { return d_->find(h) != nullptr; }

void QtUi::showWindow(Hwnd h) {
    QtWindow* r = d_->find(h);
    if (!r) return;
    r->widget->show();
    if (r->topLevel && !r->notice) {
        // The offscreen platform has no stacking order to change.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) r->widget->raise();
        r->widget->activateWindow();
    }
}

void QtUi::moveWindow(Hwnd h, Rect rc) {
    QtWindow* r = d_->find(h);
    if (!r) return;
    if (TopWindow* t = d_->top(h)) {
        t->move(rc.x, rc.y);
        if (isResizable(r->style)) t->resize(rc.w, rc.h);
        else t->setFixedSize(rc.w, rc.h);
        t->layoutChildren();
    } else {
        r->widget->setGeometry(rc.x, rc.y, rc.w, rc.h);
    }
}

Rect QtUi::windowRect(Hwnd h) const {
    const QtWindow* r = d_->find(h);
    if (!r) return {};
    const QWidget* w = r->widget.data();
    if (r->topLevel) {
        const QPoint p = w->frameGeometry().topLeft();
        return {p.x(), p.y(), w->width(), w->height()};
    }
    return {w->x(), w->y(), w->width(), w->height()};
}

Size QtUi::clientSize(Hwnd h) const {
    const QtWindow* r = d_->find(h);
    if (!r) return {};
    const QWidget* w = r->topLevel ? r->client.data() : r->widget.data();
    return {w->width(), w->height()};
}

Size QtUi::screenSize() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return {};
    return {s->geometry().width(), s->geometry().height()};
}

void QtUi::setIcon(Hwnd h, const Icon& icon) {
    QtWindow* r = d_->find(h);
    if (!r || !r->topLevel) return;
    const QIcon qicon = iconOf(icon);
    if (!qicon.isNull()) r->widget->setWindowIcon(qicon);
}

void QtUi::invalidate(Hwnd h) {
    QtWindow* r = d_->find(h);
    if (!r) return;
    (r->topLevel ? r->client.data() : r->widget.data())->update();
}

// --- text ---

void QtUi::setText(Hwnd h, std::string_view text) {
    QtWindow* r = d_->find(h);
    if (!r) return;
    QWidget* w = r->widget.data();
    if (r->topLevel) {
        w->setWindowTitle(qs(text));
        return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        {
            const OwnEdit own = d_->ownEdit();
            e->setText(qs(text));
            e->setCursorPosition(0);
        }
        d_->table.notifyChange(h);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        {
            const OwnEdit own = d_->ownEdit();
            r->multiLineText = std::string(text);
            m->setPlainText(toDisplayLines(text));
            m->moveCursor(QTextCursor::Start);
        }
        d_->table.notifyChange(h);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(qs(text));
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        b->setText(qs(text));
    }
}

std::string QtUi::getText(Hwnd h) const {
    const QtWindow* r = d_->find(h);
    if (!r) return {};
    const QWidget* w = r->widget.data();
    if (r->topLevel) return bytes(w->windowTitle());
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return bytes(e->text());
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) {
        if (m->isReadOnly()) return r->multiLineText;
        QString t = m->toPlainText();
        t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        return bytes(t);
    }
    if (auto* l = qobject_cast<const QLabel*>(w)) return bytes(l->text());
    if (auto* b = qobject_cast<const QPushButton*>(w)) return bytes(b->text());
    return {};
}

std::string QtUi::getText(Hwnd h, int limit) const { return limitedText(getText(h), limit); }

void QtUi::setMaxLength(Hwnd h, int maxChars) {
    if (QLineEdit* e = d_->lineEdit(h)) {
        const OwnEdit own = d_->ownEdit();
        e->setMaxLength(boxLimit(maxChars));
    }
}

void QtUi::keyRight(Hwnd h) {
    if (QLineEdit* e = d_->lineEdit(h)) {
        const int pos = std::min<int>(e->cursorPosition() + 1, static_cast<int>(e->text().size()));
        e->deselect();
        e->setCursorPosition(pos);
    }
}

int QtUi::getCaret(Hwnd h) const {
    if (const QLineEdit* e = d_->lineEdit(h)) return e->cursorPosition();
    return 0;
}

void QtUi::setCaret(Hwnd h, int pos) {
    if (QLineEdit* e = d_->lineEdit(h)) {
        e->deselect();
        e->setCursorPosition(std::clamp(pos, 0, static_cast<int>(e->text().size())));
    }
}

void QtUi::dropSelection(Hwnd h) {
    if (QLineEdit* e = d_->lineEdit(h)) {
        const int pos = e->cursorPosition();
        e->deselect();
        e->setCursorPosition(pos);
    } else if (QPlainTextEdit* m = d_->multiLine(h)) {
        QTextCursor c = m->textCursor();
        c.clearSelection();
        m->setTextCursor(c);
    }
}

// --- focus and clipboard ---

void QtUi::setFocus(Hwnd h) {
    QtWindow* r = d_->find(h);
    if (!r) return;
    if (r->topLevel) {
        d_->lastFocusTop = h;
        r->client->setFocus(Qt::OtherFocusReason);
        if (r->proc) r->proc->onSetFocus();
        return;
    }
    d_->lastFocusTop = handleOf(r->widget->window());
    r->widget->setFocus(Qt::OtherFocusReason);
}

Hwnd QtUi::getFocus() const {
    const QWidget* f = QApplication::focusWidget();
    if (!f) {
        // No window of ours is active (as under the offscreen platform before
        // activation): the focus that the last focused window keeps.
        const QtWindow* t = d_->find(d_->lastFocusTop);
        if (t) f = t->widget->focusWidget();
    }
    return f ? handleOf(f) : 0;
}

void QtUi::copy(Hwnd h) {
    if (QLineEdit* e = d_->lineEdit(h)) e->copy();
    else if (QPlainTextEdit* m = d_->multiLine(h)) m->copy();
}

void QtUi::cut(Hwnd h) {
    QLineEdit* e = d_->lineEdit(h);
    if (!e) {
        copy(h);
        return;
    }
    if (e->isReadOnly() || !e->hasSelectedText()) {
        e->copy();
        return;
    }
    const QString before = e->text();
    {
        const OwnEdit own = d_->ownEdit();
        e->cut();
    }
    if (e->text() != before) d_->table.notifyChange(h);
}

void QtUi::paste(Hwnd h) { d_->pasteInto(h, QClipboard::Clipboard); }

void QtUi::Impl::pasteInto(Hwnd h, QClipboard::Mode mode) {
    QLineEdit* e = lineEdit(h);
    if (!e || e->isReadOnly()) return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QString clip = clipboard ? clipboard->text(mode) : QString();
    const int end = e->hasSelectedText() ? e->selectionEnd() : e->cursorPosition();
    const std::optional<std::string> text = table.pasting(h, bytes(clip), end == e->text().size());
    e = lineEdit(h);  // the window procedure may have taken it down
    if (!e || !text) return;
    const QString before = e->text();
    {
        const OwnEdit own = ownEdit();
        e->insert(qs(*text));
    }
    if (e->text() != before) table.notifyChange(h);
}

void QtUi::setContextItems(Hwnd h, std::vector<MenuItemInfo> items) {
    if (QtWindow* r = d_->find(h); r && r->isEdit()) r->contextItems = std::move(items);
}

std::vector<MenuItemInfo> QtUi::contextItems(Hwnd h) const {
    const QtWindow* r = d_->find(h);
    return r ? r->contextItems : std::vector<MenuItemInfo>{};
}

// The keys stand after a tab, as in the toolkit's own items: they are the main
// menu's shortcuts, not the box menu's.
void QtUi::Impl::addContextItems(Hwnd h, QMenu& menu) {
    const QtWindow* r = find(h);
    if (!r || r->contextItems.empty()) return;
    menu.addSeparator();
    for (const MenuItemInfo& item : r->contextItems) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(qs(item.shortcut.empty() ? item.text : item.text + "\t" + item.shortcut));
        const Hwnd parent = r->parent;
        const int id = item.id;
        QObject::connect(a, &QAction::triggered, &context, [this, h, parent, id] {
            if (QLineEdit* e = lineEdit(h)) e->setFocus(Qt::OtherFocusReason);
            table.command(parent, id);
        });
    }
}

void QtUi::setMark(Hwnd h, std::string_view tooltip, MarkKind kind) {
    QtWindow* r = d_->find(h);
    if (!r || r->topLevel || !r->widget) return;
    QWidget* w = r->widget.data();
    if (!r->marked) r->unmarked = {w->palette(), w->font()};
    r->marked = true;
    r->markKind = kind;
    const MarkLooks looks = markLooks(r->unmarked, kind);
    w->setPalette(looks.palette);
    w->setFont(looks.font);
    w->setToolTip(qs(tooltip));
}

void QtUi::clearMark(Hwnd h) {
    QtWindow* r = d_->find(h);
    if (!r || r->topLevel || !r->widget || !r->marked) return;
    r->marked = false;
    QWidget* w = r->widget.data();
    w->setPalette(r->unmarked.palette);
    w->setFont(r->unmarked.font);
    w->setToolTip(qs(r->toolTip));
}

void QtUi::setToolTip(Hwnd h, std::string_view text) {
    QtWindow* r = d_->find(h);
    if (!r || r->topLevel || !r->widget) return;
    r->toolTip = std::string(text);
    if (!r->marked) r->widget->setToolTip(qs(text));
}

bool QtUi::setClipboardText(std::string_view text) {
    QClipboard* c = QGuiApplication::clipboard();
    if (!c) return false;
    c->setText(qs(text));
    return true;
}

std::string QtUi::clipboardText() const {
    const QClipboard* c = QGuiApplication::clipboard();
    return c ? bytes(c->text()) : std::string();
}

// --- menus ---

Hmenu QtUi::createMenu() {
    QtMenu& mr = d_->table.menus().add<QtMenu>(true);
    // Holds the entries; the window shows them in rows of its own bars (never a
    // desktop-wide menu bar, so the client area is where it is designed).
    mr.qbar = new QMenuBar();
    mr.qbar->setNativeMenuBar(false);
    return mr.handle;
}

Hmenu QtUi::createPopupMenu() {
    QtMenu& mr = d_->table.menus().add<QtMenu>(false);
    mr.qmenu = new DropDownMenu();
    return mr.handle;
}

void QtUi::insertMenuItem(Hmenu m, int pos, const MenuItemInfo& item) {
    d_->table.menus().insert(m, pos, item);
    d_->relayoutFor(m);
}

void QtUi::deleteMenuByPosition(Hmenu m, int pos) {
    d_->table.menus().removeAt(m, pos);
    d_->relayoutFor(m);
}

void QtUi::deleteMenuById(Hmenu m, int id) { d_->table.menus().removeFirstById(m, id); }

int QtUi::menuItemCount(Hmenu m) const { return d_->table.menus().count(m); }

MenuItemInfo QtUi::menuItem(Hmenu m, int pos) const { return d_->table.menus().item(m, pos); }

Hmenu QtUi::getSubMenu(Hmenu m, int pos) const { return menuItem(m, pos).submenu; }

void QtUi::setMenu(Hwnd h, Hmenu m) {
    TopWindow* t = d_->top(h);
    if (!t) return;
    const auto* bar = static_cast<const QtMenu*>(d_->table.setMenu(h, m));
    t->setBar(bar ? bar->qbar.data() : nullptr);
}

Hmenu QtUi::getMenu(Hwnd h) const { return d_->table.getMenu(h); }

bool QtUi::checkMenuItem(Hmenu m, int id, bool checked) { return d_->table.menus().checkFirstById(m, id, checked); }

void QtUi::drawMenuBar(Hwnd h) {
    TopWindow* t = d_->top(h);
    if (!t) return;
    t->menuChanged();
    for (QMenuBar* row : t->rows()) row->update();
}

// --- things that wait for a person ---

int QtUi::messageBox(std::string_view text, std::string_view caption, std::uint32_t flags) {
    return d_->responder->messageBox(text, caption, flags);
}

std::optional<std::string> QtUi::fileDialog(const FileDialogRequest& request) {
    return d_->responder->fileDialog(request);
}

std::unique_ptr<PrintPage> QtUi::beginPrint(Hwnd owner, std::string_view documentName) {
    std::optional<PrintTarget> target = d_->responder->printDialog(owner);
    if (!target) return nullptr;
    std::unique_ptr<QPrinter> printer;
    if (d_->responder == &d_->defaultResponder) printer = d_->defaultResponder.takePrinter();
    if (!printer) printer = printerFor(*target);
    return beginPage(std::move(printer), documentName);
}

void QtUi::setResponder(Responder* responder) { d_->responder = responder ? responder : &d_->defaultResponder; }

// --- messages that do not wait ---

Hwnd QtUi::showNotice(std::string_view text, std::string_view caption, std::uint32_t flags) {
    QtWindow& r = d_->table.addNotice<QtWindow>();
    const Hwnd h = r.handle;
    // The person's close takes the record down too; the box itself goes later.
    auto* box = new NoticeBox(text, caption, flags, [d = d_.get(), h] { d->table.closeNotice(h); });
    r.widget = box;
    r.client = box;
    d_->byWidget[box] = h;
    box->showBeside();
    return h;
}

void QtUi::closeNotice(Hwnd h) { d_->table.closeNotice(h); }

// --- timers ---

void QtUi::setTimer(Hwnd h, int id, int delayMs) { d_->table.setTimer(h, id, delayMs); }

void QtUi::killTimer(Hwnd h, int id) { d_->table.killTimer(h, id); }

// --- the program ---

void QtUi::close(Hwnd h) { d_->table.close(h); }

void QtUi::postQuit(int exitCode) {
    if (!d_->quitCode) d_->quitCode = exitCode;
    // Ends the main loop and every local loop inside it (an open message box answers as dismissed).
    QCoreApplication::exit(exitCode);
}

int QtUi::runMessageLoop() {
    if (!d_->quitCode) QApplication::exec();
    const int code = d_->quitCode.value_or(0);
    d_->quitCode.reset();
    return code;
}

// --- for tests and the program's main ---

QWidget* QtUi::widget(Hwnd h) const {
    const QtWindow* r = d_->find(h);
    return r ? r->widget.data() : nullptr;
}

QWidget* QtUi::clientArea(Hwnd h) const {
    const QtWindow* r = d_->find(h);
    return r && r->topLevel ? r->client.data() : nullptr;
}

std::vector<QMenuBar*> QtUi::menuBarRows(Hwnd h) const {
    TopWindow* t = d_->top(h);
    return t ? t->rows() : std::vector<QMenuBar*>{};
}

QMenuBar* QtUi::menuBar(Hwnd h) const {
    const QtMenu* mr = d_->findMenu(getMenu(h));
    return mr ? mr->qbar.data() : nullptr;
}

Hwnd QtUi::handleOf(const QWidget* w) const { return d_->handleOf(w); }


}  // namespace ui
