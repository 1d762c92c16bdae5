#include "platform/qt/qt_ui.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFocusEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

namespace ui {

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string bytes(const QString& s) { return s.toUtf8().toStdString(); }
QColor qc(Rgb c) { return QColor(c.r, c.g, c.b); }

// At most limit - 1 bytes, never ending inside a UTF-8 sequence.
std::string limited(const std::string& text, int limit) {
    if (limit <= 0) return {};
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(limit - 1));
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

// The multi-line box shows line feeds; the program writes CR LF pairs.
QString toDisplayLines(std::string_view s) {
    QString t = qs(s);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

bool isResizable(std::uint32_t style) { return (style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW; }

// A single-line edit box. The keyboard's way into a menu (Alt and a letter) takes
// the focus into the menu bar, and Qt's box drops its selection then; the
// platform's box keeps it, so that the Edit menu's Copy and Cut act on it as they do
// when the menu is opened with the mouse. The menu bar gives the focus back before
// the chosen command runs, and the selection comes back with it.
class EditBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusOutEvent(QFocusEvent* e) override {
        kept_.reset();
        if (e->reason() == Qt::MenuBarFocusReason && hasSelectedText()) {
            const int start = selectionStart();
            const int length = static_cast<int>(selectedText().size());
            // A selection made leftwards has its caret at its start.
            kept_ = Kept{text(), cursorPosition() == start ? start + length : start,
                         cursorPosition() == start ? -length : length};
        }
        QLineEdit::focusOutEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        if (kept_ && e->reason() == Qt::MenuBarFocusReason && kept_->text == text())
            setSelection(kept_->from, kept_->length);
        kept_.reset();
    }

private:
    struct Kept {
        QString text;
        int from, length;
    };
    std::optional<Kept> kept_;
};

class QtPaintContext : public PaintContext {
public:
    explicit QtPaintContext(QPainter& p) : p_(p) {}
    void fillRect(Rect r, Rgb colour) override { p_.fillRect(QRect(r.x, r.y, r.w, r.h), qc(colour)); }

private:
    QPainter& p_;
};

class QtPrintPage : public PrintPage {
public:
    explicit QtPrintPage(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
        font_.setPointSize(10);
        // One glyph per character, so printed text reads back as typed ("fi" stays two letters).
        font_.setStyleStrategy(QFont::PreferNoShaping);
        if (painter_.begin(printer_.get())) painter_.setFont(font_);
    }
    ~QtPrintPage() override { end(); }

    TextMetrics textMetrics() override {
        const QFontMetrics fm = metrics();
        return {fm.height(), std::max(0, fm.leading()), fm.averageCharWidth()};
    }
    void textOut(int x, int y, std::string_view text) override {
        if (!painter_.isActive()) return;
        painter_.drawText(x, y + metrics().ascent(), qs(text));
    }
    void tabbedTextOut(int x, int y, std::string_view text, int tabStop, int tabOrigin) override {
        if (!painter_.isActive()) return;
        const QFontMetrics fm = metrics();
        const int stop = tabStop > 0 ? tabStop : 8 * fm.averageCharWidth();
        const QStringList pieces = qs(text).split(QLatin1Char('\t'));
        int cur = x;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                // The next tab stop strictly right of the pen, counted from the origin.
                const int from = std::max(0, cur - tabOrigin);
                cur = tabOrigin + (from / stop + 1) * stop;
            }
            if (!pieces[i].isEmpty()) {
                painter_.drawText(cur, y + fm.ascent(), pieces[i]);
                cur += fm.horizontalAdvance(pieces[i]);
            }
        }
    }
    void end() override {
        if (painter_.isActive()) painter_.end();
    }

private:
    QFontMetrics metrics() const { return painter_.isActive() ? painter_.fontMetrics() : QFontMetrics(font_); }
    std::unique_ptr<QPrinter> printer_;
    QFont font_;
    QPainter painter_;
};

}  // namespace

// ---------------------------------------------------------------------------

class TopWindow;

struct QtUi::Impl {
    struct Rec {
        Hwnd handle = 0;
        bool topLevel = false;
        ControlClass cls = ControlClass::Static;
        std::uint32_t style = 0;
        int id = 0;
        Hwnd parent = 0;
        WindowProc* proc = nullptr;
        Rgb background;
        Hmenu menu = 0;
        QPointer<QWidget> widget;
        QPointer<QWidget> client;
        std::string multiLineText;  // a read-only multi-line box: the text as written
    };
    struct Item {
        MenuItemInfo info;
        QPointer<QAction> action;
    };
    struct MenuRec {
        bool bar = false;
        QPointer<QMenuBar> qbar;
        QPointer<QMenu> qmenu;
        std::vector<Item> items;
        Hmenu parent = 0;  // the menu whose entry opens this one
        Hwnd window = 0;   // a bar: the window it is attached to
        QWidget* container() const { return bar ? static_cast<QWidget*>(qbar.data()) : qmenu.data(); }
    };

    QtUi& ui;
    std::map<Hwnd, Rec> recs;
    std::unordered_map<const QWidget*, Hwnd> byWidget;
    std::map<Hmenu, MenuRec> menus;
    Hwnd nextHwnd = 1;
    Hmenu nextHmenu = 1;
    Hwnd lastFocusTop = 0;
    // Widgets of destroyed windows wait for the event loop to delete them; they refer
    // to this back end, so the back end deletes those still waiting when it goes.
    std::vector<QPointer<QWidget>> awaitingDeletion;
    int programmatic = 0;  // >0 while this back end edits a box itself
    std::optional<int> quitCode;
    bool loopRunning = false;
    QtResponder defaultResponder;
    Responder* responder = &defaultResponder;

    explicit Impl(QtUi& u) : ui(u) {}

    Rec* find(Hwnd h) {
        auto it = recs.find(h);
        return it == recs.end() || !it->second.widget ? nullptr : &it->second;
    }
    const Rec* find(Hwnd h) const {
        auto it = recs.find(h);
        return it == recs.end() || !it->second.widget ? nullptr : &it->second;
    }
    MenuRec* findMenu(Hmenu m) {
        auto it = menus.find(m);
        return it == menus.end() || !it->second.container() ? nullptr : &it->second;
    }
    const MenuRec* findMenu(Hmenu m) const {
        auto it = menus.find(m);
        return it == menus.end() || !it->second.container() ? nullptr : &it->second;
    }
    QLineEdit* lineEdit(Hwnd h) {
        Rec* r = find(h);
        return r && !r->topLevel ? qobject_cast<QLineEdit*>(r->widget.data()) : nullptr;
    }
    QPlainTextEdit* multiLine(Hwnd h) {
        Rec* r = find(h);
        return r && !r->topLevel ? qobject_cast<QPlainTextEdit*>(r->widget.data()) : nullptr;
    }
    TopWindow* top(Hwnd h);

    void notifyChange(Hwnd h) {
        const Rec* r = find(h);
        if (!r || r->topLevel || r->cls != ControlClass::Edit) return;
        const Rec* p = find(r->parent);
        if (p && p->proc) p->proc->onCommand(r->id, EN_CHANGE, h);
    }
    void forget(Hwnd h) {
        auto it = recs.find(h);
        if (it == recs.end()) return;
        if (it->second.widget) byWidget.erase(it->second.widget.data());
        if (it->second.client) byWidget.erase(it->second.client.data());
        recs.erase(it);
    }
    void menuCommand(Hmenu m, int id) {
        // Up to the bar, then to the window it is attached to.
        for (int depth = 0; m && depth < 16; ++depth) {
            const MenuRec* mr = findMenu(m);
            if (!mr) return;
            if (mr->bar) {
                const Rec* w = find(mr->window);
                if (w && w->proc) w->proc->onCommand(id, CODE_COMMAND, 0);
                return;
            }
            m = mr->parent;
        }
    }
    void relayoutFor(Hmenu m);
    void destroyMenu(Hmenu m);
    bool deleteFirstById(Hmenu m, int id);
};

// The client area: paints the background, then lets the window procedure paint.
class ClientArea : public QWidget {
public:
    ClientArea(QtUi::Impl& d, Hwnd h, QWidget* parent) : QWidget(parent), d_(d), h_(h) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QtUi::Impl::Rec* r = d_.find(h_);
        if (!r) return;
        p.fillRect(rect(), qc(r->background));
        if (r->proc) {
            QtPaintContext pc(p);
            r->proc->onPaint(pc);
        }
    }
    void resizeEvent(QResizeEvent*) override {
        const QtUi::Impl::Rec* r = d_.find(h_);
        if (r && r->proc) r->proc->onSize(width(), height());
    }

private:
    QtUi::Impl& d_;
    Hwnd h_;
};

class TopWindow : public QWidget {
public:
    TopWindow(QtUi::Impl& d, Hwnd h, QWidget* owner, Qt::WindowFlags flags) : QWidget(owner, flags), d_(d), h_(h) {
        // A click on the background leaves the focus where it is; the window itself
        // takes the focus only when given it.
        client_ = new ClientArea(d, h, this);
        client_->setFocusPolicy(Qt::NoFocus);
    }
    ClientArea* client() const { return client_; }
    QMenuBar* bar() const { return bar_; }
    const std::vector<QMenuBar*>& rows() const { return rows_; }
    // The attached menu bar holds the entries; rows of real bars show them.
    void setBar(QMenuBar* bar) {
        bar_ = bar;
        menuChanged();
    }
    void menuChanged() {
        rowsDirty_ = true;
        layoutChildren();
    }
    void layoutChildren() {
        const int top = layoutRows();
        client_->setGeometry(0, top, width(), std::max(0, height() - top));
    }

protected:
    void resizeEvent(QResizeEvent*) override { layoutChildren(); }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate) {
            const bool activated = e->type() == QEvent::WindowActivate;
            if (const QtUi::Impl::Rec* r = d_.find(h_); r && r->proc) {
                WindowProc* proc = r->proc;
                proc->onActivate();
                if (activated && d_.find(h_)) proc->onSetFocus();
            }
        }
        return QWidget::event(e);
    }
    void closeEvent(QCloseEvent* e) override {
        // The close box and Alt+F4: the window procedure decides; closing never
        // happens behind its back.
        e->ignore();
        d_.ui.close(h_);
    }

private:
    // Entries that do not fit the width go on to a further row, as the platform's
    // menu bar wraps; the client area starts under the last row. Returns its top.
    int layoutRows() {
        const QList<QAction*> entries = bar_ ? bar_->actions() : QList<QAction*>();
        if (rowsDirty_ || width() != rowsWidth_ || entries != rowsEntries_) {
            rowsDirty_ = false;
            rowsWidth_ = width();
            rowsEntries_ = entries;
            std::size_t used = 0;
            qsizetype i = 0;
            while (bar_ && (i < entries.size() || used == 0)) {
                QMenuBar* row = used < rows_.size() ? rows_[used] : nullptr;
                if (!row) {
                    row = new QMenuBar(this);
                    row->setNativeMenuBar(false);
                    rows_.push_back(row);
                }
                for (QAction* a : row->actions()) row->removeAction(a);
                if (i < entries.size()) row->addAction(entries[i++]);
                while (i < entries.size()) {
                    row->addAction(entries[i]);
                    if (row->sizeHint().width() > width()) {
                        row->removeAction(entries[i]);
                        break;
                    }
                    ++i;
                }
                ++used;
            }
            while (rows_.size() > used) {
                delete rows_.back();
                rows_.pop_back();
            }
        }
        int y = 0;
        for (QMenuBar* row : rows_) {
            const int h = row->sizeHint().height();
            row->setGeometry(0, y, width(), h);
            row->show();
            y += h;
        }
        return y;
    }

    QtUi::Impl& d_;
    Hwnd h_;
    ClientArea* client_ = nullptr;
    QPointer<QMenuBar> bar_;
    std::vector<QMenuBar*> rows_;
    bool rowsDirty_ = true;
    int rowsWidth_ = -1;
    QList<QAction*> rowsEntries_;
};

TopWindow* QtUi::Impl::top(Hwnd h) {
    Rec* r = find(h);
    return r && r->topLevel ? static_cast<TopWindow*>(r->widget.data()) : nullptr;
}

void QtUi::Impl::relayoutFor(Hmenu m) {
    const MenuRec* mr = findMenu(m);
    for (int depth = 0; mr && !mr->bar && depth < 16; ++depth) mr = findMenu(mr->parent);
    if (!mr) return;
    if (TopWindow* t = top(mr->window)) t->menuChanged();
}

void QtUi::Impl::destroyMenu(Hmenu m) {
    auto it = menus.find(m);
    if (it == menus.end()) return;
    std::vector<Hmenu> subs;
    for (const Item& item : it->second.items)
        if (item.info.submenu) subs.push_back(item.info.submenu);
    for (Hmenu s : subs) destroyMenu(s);
    it = menus.find(m);
    if (it == menus.end()) return;
    if (it->second.bar) {
        if (TopWindow* t = top(it->second.window)) t->setBar(nullptr);
        delete it->second.qbar.data();
    } else {
        delete it->second.qmenu.data();
    }
    for (auto& [h, r] : recs)
        if (r.menu == m) r.menu = 0;
    menus.erase(m);
}

bool QtUi::Impl::deleteFirstById(Hmenu m, int id) {
    MenuRec* mr = findMenu(m);
    if (!mr) return false;
    for (std::size_t i = 0; i < mr->items.size(); ++i) {
        const MenuItemInfo& info = mr->items[i].info;
        if (!info.separator && !info.submenu && info.id == id) {
            ui.deleteMenuByPosition(m, static_cast<int>(i));
            return true;
        }
    }
    std::vector<Hmenu> subs;
    for (const Item& item : mr->items)
        if (item.info.submenu) subs.push_back(item.info.submenu);
    for (Hmenu s : subs)
        if (deleteFirstById(s, id)) return true;
    return false;
}

// ---------------------------------------------------------------------------

QtUi::QtUi() : d_(std::make_unique<Impl>(*this)) {
    // Windows end only through the window procedures; the program ends only by postQuit.
    QApplication::setQuitOnLastWindowClosed(false);
    d_->defaultResponder.setOwnerLookup([this](Hwnd h) { return widget(h); });
}

QtUi::~QtUi() {
    for (auto& [m, mr] : d_->menus) {
        if (mr.bar) delete mr.qbar.data();
        else delete mr.qmenu.data();
    }
    d_->menus.clear();
    std::vector<QPointer<QWidget>> tops;
    for (auto& [h, r] : d_->recs)
        if (r.topLevel && r.widget && !r.widget->parentWidget()) tops.push_back(r.widget);
    d_->recs.clear();
    d_->byWidget.clear();
    for (auto& w : tops) delete w.data();
    for (auto& w : d_->awaitingDeletion) delete w.data();
}

Hwnd QtUi::createWindow(std::string_view title, std::uint32_t style, Rect outer, Hwnd owner, WindowProc* proc,
                        Rgb background) {
    Qt::WindowFlags flags = Qt::Window;
    if (!isResizable(style)) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    }
    const Hwnd h = d_->nextHwnd++;
    auto* w = new TopWindow(*d_, h, d_->top(owner), flags);
    Impl::Rec& r = d_->recs[h];
    r.handle = h;
    r.topLevel = true;
    r.style = style;
    r.parent = widget(owner) ? owner : 0;
    r.proc = proc;
    r.background = background;
    r.widget = w;
    r.client = w->client();
    d_->byWidget[w] = h;
    d_->byWidget[w->client()] = h;
    w->setWindowTitle(qs(title));
    w->move(outer.x, outer.y);
    if (isResizable(style)) w->resize(outer.w, outer.h);
    else w->setFixedSize(outer.w, outer.h);
    w->layoutChildren();
    if (proc) proc->onCreate(h);
    if ((style & WS_VISIBLE) && isWindow(h)) showWindow(h);
    return isWindow(h) ? h : 0;
}

Hwnd QtUi::createControl(ControlClass cls, std::string_view text, std::uint32_t style, Rect rect, Hwnd parent,
                         int id) {
    Impl::Rec* p = d_->find(parent);
    if (!p) return 0;
    QWidget* host = p->topLevel ? p->client.data() : p->widget.data();
    const Hwnd h = d_->nextHwnd++;
    QWidget* w = nullptr;
    const QColor face = QApplication::palette().color(QPalette::Button);
    switch (cls) {
    case ControlClass::Edit:
        if (style & ES_MULTILINE) {
            auto* e = new QPlainTextEdit(host);
            e->setReadOnly((style & ES_READONLY) != 0);
            e->setLineWrapMode((style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
            e->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            e->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            e->setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
            e->setTabStopDistance(8 * QFontMetrics(e->font()).averageCharWidth());
            QObject::connect(e, &QPlainTextEdit::textChanged, e, [this, h] {
                if (d_->programmatic == 0) d_->notifyChange(h);
            });
            w = e;
        } else {
            auto* e = new EditBox(host);
            e->setFrame((style & WS_BORDER) != 0);
            e->setAlignment(((style & ES_RIGHT) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            e->setReadOnly((style & ES_READONLY) != 0);
            if (style & ES_READONLY) {
                // A read-only box shows the grey of a static, as the platform draws it.
                QPalette pal = e->palette();
                pal.setColor(QPalette::Base, face);
                e->setPalette(pal);
            }
            // Typing, and the box's own clipboard keys and context menu, edit through
            // textEdited, once per change; this back end's own writes are reported by itself.
            QObject::connect(e, &QLineEdit::textEdited, e, [this, h] {
                if (d_->programmatic == 0) d_->notifyChange(h);
            });
            w = e;
        }
        break;
    case ControlClass::Static: {
        auto* l = new QLabel(host);
        l->setAlignment(((style & SS_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        l->setTextFormat(Qt::PlainText);
        if (style & WS_BORDER) {
            l->setFrameShape(QFrame::Box);
            l->setLineWidth(1);
        }
        // Statics paint in the button face colour, so an empty thin one shows as a line.
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, face);
        l->setPalette(pal);
        if (text.empty() && (rect.h <= 2 || rect.w <= 2) && !(style & WS_BORDER)) {
            l->setFrameShape(rect.h <= 2 ? QFrame::HLine : QFrame::VLine);
            l->setFrameShadow(QFrame::Sunken);
        }
        w = l;
        break;
    }
    case ControlClass::Button: {
        auto* b = new QPushButton(host);
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, b, [this, h] {
            const Impl::Rec* r = d_->find(h);
            if (!r) return;
            const Impl::Rec* owner = d_->find(r->parent);
            if (owner && owner->proc) owner->proc->onCommand(r->id, CODE_COMMAND, h);
        });
        w = b;
        break;
    }
    }
    Impl::Rec& r = d_->recs[h];
    r.handle = h;
    r.cls = cls;
    r.style = style;
    r.id = id;
    r.parent = parent;
    r.widget = w;
    d_->byWidget[w] = h;
    w->setGeometry(rect.x, rect.y, rect.w, rect.h);
    // Creation sends no notification.
    ++d_->programmatic;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(qs(text));
        e->setCursorPosition(0);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        r.multiLineText = std::string(text);
        m->setPlainText(toDisplayLines(text));
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(qs(text));
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        b->setText(qs(text));
    }
    --d_->programmatic;
    w->setVisible((style & WS_VISIBLE) != 0);
    return h;
}

void QtUi::destroyWindow(Hwnd h) {
    Impl::Rec* r = d_->find(h);
    if (!r) return;
    std::vector<Hwnd> dependents;
    for (const auto& [k, v] : d_->recs)
        if (k != h && v.parent == h) dependents.push_back(k);
    for (Hwnd k : dependents) destroyWindow(k);
    r = d_->find(h);
    if (!r) return;
    if (r->topLevel && r->proc) {
        // The procedure may free itself in onDestroy: nothing may call it afterwards,
        // also not the resize that taking down the menu bar causes.
        WindowProc* proc = r->proc;
        r->proc = nullptr;
        proc->onDestroy();
    }
    r = d_->find(h);
    if (!r) return;
    if (r->menu) d_->destroyMenu(r->menu);
    QPointer<QWidget> w = r->widget;
    if (d_->lastFocusTop == h) d_->lastFocusTop = 0;
    d_->forget(h);
    if (w && !w->isWindow()) {
        // A control that goes with the focus gives it back to its window, as the
        // platform does; Qt would hand it on to the next control (a button that a
        // Space would then press).
        QWidget* top = w->window();
        QWidget* focused = top->focusWidget();
        const Impl::Rec* t = d_->find(handleOf(top));
        if (focused && (focused == w || w->isAncestorOf(focused)) && t && t->client)
            t->client->setFocus(Qt::OtherFocusReason);
    }
    if (w) {
        // Later, not now: the widget may be inside one of its own event handlers.
        w->hide();
        w->deleteLater();
        std::erase_if(d_->awaitingDeletion, [](const QPointer<QWidget>& p) { return p.isNull(); });
        d_->awaitingDeletion.push_back(w);
    }
}

bool QtUi::isWindow(Hwnd h) const { return d_->find(h) != nullptr; }

void QtUi::showWindow(Hwnd h) {
    Impl::Rec* r = d_->find(h);
    if (!r) return;
    r->widget->show();
    if (r->topLevel) {
        // The offscreen platform has no stacking order to change.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) r->widget->raise();
        r->widget->activateWindow();
    }
}

void QtUi::moveWindow(Hwnd h, Rect rc) {
    Impl::Rec* r = d_->find(h);
    if (!r) return;
    if (r->topLevel) {
        auto* t = static_cast<TopWindow*>(r->widget.data());
        t->move(rc.x, rc.y);
        if (isResizable(r->style)) t->resize(rc.w, rc.h);
        else t->setFixedSize(rc.w, rc.h);
        t->layoutChildren();
    } else {
        r->widget->setGeometry(rc.x, rc.y, rc.w, rc.h);
    }
}

Rect QtUi::windowRect(Hwnd h) const {
    const Impl::Rec* r = d_->find(h);
    if (!r) return {};
    const QWidget* w = r->widget.data();
    if (r->topLevel) {
        const QPoint p = w->frameGeometry().topLeft();
        return {p.x(), p.y(), w->width(), w->height()};
    }
    return {w->x(), w->y(), w->width(), w->height()};
}

Size QtUi::clientSize(Hwnd h) const {
    const Impl::Rec* r = d_->find(h);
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
    Impl::Rec* r = d_->find(h);
    if (!r || !r->topLevel || icon.pixels.size() < 32 * 32 || icon.palette.empty()) return;
    QImage img(32, 32, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const Rgb& c : icon.palette) table.push_back(qRgb(c.r, c.g, c.b));
    img.setColorTable(table);
    for (int y = 0; y < 32; ++y) {
        uchar* line = img.scanLine(y);
        for (int x = 0; x < 32; ++x) {
            const std::uint8_t idx = icon.pixels[static_cast<std::size_t>(y * 32 + x)];
            line[x] = idx < icon.palette.size() ? idx : 0;
        }
    }
    r->widget->setWindowIcon(QIcon(QPixmap::fromImage(img)));
}

void QtUi::invalidate(Hwnd h) {
    Impl::Rec* r = d_->find(h);
    if (!r) return;
    (r->topLevel ? r->client.data() : r->widget.data())->update();
}

// --- text ---

void QtUi::setText(Hwnd h, std::string_view text) {
    Impl::Rec* r = d_->find(h);
    if (!r) return;
    QWidget* w = r->widget.data();
    if (r->topLevel) {
        w->setWindowTitle(qs(text));
        return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        ++d_->programmatic;
        e->setText(qs(text));
        e->setCursorPosition(0);
        --d_->programmatic;
        d_->notifyChange(h);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        ++d_->programmatic;
        r->multiLineText = std::string(text);
        m->setPlainText(toDisplayLines(text));
        m->moveCursor(QTextCursor::Start);
        --d_->programmatic;
        d_->notifyChange(h);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(qs(text));
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        b->setText(qs(text));
    }
}

std::string QtUi::getText(Hwnd h) const {
    const Impl::Rec* r = d_->find(h);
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

std::string QtUi::getText(Hwnd h, int limit) const { return limited(getText(h), limit); }

void QtUi::setMaxLength(Hwnd h, int maxChars) {
    if (QLineEdit* e = d_->lineEdit(h)) {
        ++d_->programmatic;
        e->setMaxLength(maxChars > 0 ? maxChars : 32767);
        --d_->programmatic;
    }
}

void QtUi::keyRight(Hwnd h) {
    if (QLineEdit* e = d_->lineEdit(h)) {
        const int pos = std::min<int>(e->cursorPosition() + 1, static_cast<int>(e->text().size()));
        e->deselect();
        e->setCursorPosition(pos);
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
    Impl::Rec* r = d_->find(h);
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
        const Impl::Rec* t = d_->find(d_->lastFocusTop);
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
    ++d_->programmatic;
    e->cut();
    --d_->programmatic;
    if (e->text() != before) d_->notifyChange(h);
}

void QtUi::paste(Hwnd h) {
    QLineEdit* e = d_->lineEdit(h);
    if (!e || e->isReadOnly()) return;
    const QString before = e->text();
    ++d_->programmatic;
    e->paste();
    --d_->programmatic;
    if (e->text() != before) d_->notifyChange(h);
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
    const Hmenu m = d_->nextHmenu++;
    Impl::MenuRec& mr = d_->menus[m];
    mr.bar = true;
    // Holds the entries; the window shows them in rows of its own bars (never a
    // desktop-wide menu bar, so the client area is where it is designed).
    mr.qbar = new QMenuBar();
    mr.qbar->setNativeMenuBar(false);
    return m;
}

Hmenu QtUi::createPopupMenu() {
    const Hmenu m = d_->nextHmenu++;
    d_->menus[m].qmenu = new QMenu();
    return m;
}

void QtUi::insertMenuItem(Hmenu m, int pos, const MenuItemInfo& item) {
    Impl::MenuRec* mr = d_->findMenu(m);
    if (!mr) return;
    QWidget* container = mr->container();
    const int n = static_cast<int>(mr->items.size());
    const int at = pos < 0 || pos > n ? n : pos;
    QAction* before = at < n ? mr->items[static_cast<std::size_t>(at)].action.data() : nullptr;
    Impl::Item entry;
    entry.info = item;
    QAction* a = nullptr;
    if (item.separator) {
        entry.info.text.clear();
        entry.info.id = 0;
        entry.info.submenu = 0;
        a = new QAction(container);
        a->setSeparator(true);
    } else if (Impl::MenuRec* sub = item.submenu && item.submenu != m ? d_->findMenu(item.submenu) : nullptr;
               sub && !sub->bar) {
        sub->qmenu->setTitle(qs(item.text));
        sub->parent = m;
        a = sub->qmenu->menuAction();
    } else {
        entry.info.submenu = 0;
        a = new QAction(qs(item.text), container);
        const int id = item.id;
        QObject::connect(a, &QAction::triggered, container, [this, m, id] { d_->menuCommand(m, id); });
    }
    entry.action = a;
    container->insertAction(before, a);
    mr = d_->findMenu(m);
    mr->items.insert(mr->items.begin() + at, std::move(entry));
    d_->relayoutFor(m);
}

void QtUi::deleteMenuByPosition(Hmenu m, int pos) {
    Impl::MenuRec* mr = d_->findMenu(m);
    if (!mr || pos < 0 || pos >= static_cast<int>(mr->items.size())) return;
    Impl::Item entry = mr->items[static_cast<std::size_t>(pos)];
    mr->items.erase(mr->items.begin() + pos);
    if (entry.action) mr->container()->removeAction(entry.action);
    if (entry.info.submenu) d_->destroyMenu(entry.info.submenu);
    else delete entry.action.data();
    d_->relayoutFor(m);
}

void QtUi::deleteMenuById(Hmenu m, int id) { d_->deleteFirstById(m, id); }

int QtUi::menuItemCount(Hmenu m) const {
    const Impl::MenuRec* mr = d_->findMenu(m);
    return mr ? static_cast<int>(mr->items.size()) : 0;
}

MenuItemInfo QtUi::menuItem(Hmenu m, int pos) const {
    const Impl::MenuRec* mr = d_->findMenu(m);
    if (!mr || pos < 0 || pos >= static_cast<int>(mr->items.size())) return {};
    return mr->items[static_cast<std::size_t>(pos)].info;
}

Hmenu QtUi::getSubMenu(Hmenu m, int pos) const { return menuItem(m, pos).submenu; }

void QtUi::setMenu(Hwnd h, Hmenu m) {
    TopWindow* t = d_->top(h);
    if (!t) return;
    Impl::Rec* r = d_->find(h);
    if (Impl::MenuRec* old = d_->findMenu(r->menu)) old->window = 0;
    Impl::MenuRec* mr = d_->findMenu(m);
    if (mr && !mr->bar) mr = nullptr;
    r->menu = mr ? m : 0;
    if (mr) mr->window = h;
    t->setBar(mr ? mr->qbar.data() : nullptr);
}

Hmenu QtUi::getMenu(Hwnd h) const {
    const Impl::Rec* r = d_->find(h);
    return r ? r->menu : 0;
}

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
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!target->pdfFile.empty()) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(QString::fromLocal8Bit(target->pdfFile.c_str()));
        } else if (!target->printerName.empty()) {
            printer->setPrinterName(qs(target->printerName));
        }
    }
    printer->setDocName(qs(documentName));
    return std::make_unique<QtPrintPage>(std::move(printer));
}

void QtUi::setResponder(Responder* responder) { d_->responder = responder ? responder : &d_->defaultResponder; }

// --- the program ---

void QtUi::close(Hwnd h) {
    Impl::Rec* r = d_->find(h);
    if (!r || !r->topLevel) return;
    if (r->proc && r->proc->onClose()) return;
    destroyWindow(h);
}

void QtUi::postQuit(int exitCode) {
    if (!d_->quitCode) d_->quitCode = exitCode;
    // Ends the main loop and every local loop inside it (an open message box answers as dismissed).
    QCoreApplication::exit(exitCode);
}

int QtUi::runMessageLoop() {
    if (!d_->quitCode) {
        d_->loopRunning = true;
        QApplication::exec();
        d_->loopRunning = false;
    }
    const int code = d_->quitCode.value_or(0);
    d_->quitCode.reset();
    return code;
}

// --- for tests ---

QWidget* QtUi::widget(Hwnd h) const {
    const Impl::Rec* r = d_->find(h);
    return r ? r->widget.data() : nullptr;
}

QWidget* QtUi::clientArea(Hwnd h) const {
    const Impl::Rec* r = d_->find(h);
    return r && r->topLevel ? r->client.data() : nullptr;
}

std::vector<QMenuBar*> QtUi::menuBarRows(Hwnd h) const {
    TopWindow* t = d_->top(h);
    return t ? t->rows() : std::vector<QMenuBar*>{};
}

QMenuBar* QtUi::menuBar(Hwnd h) const {
    const Impl::MenuRec* mr = d_->findMenu(getMenu(h));
    return mr ? mr->qbar.data() : nullptr;
}

Hwnd QtUi::handleOf(const QWidget* w) const {
    for (; w; w = w->parentWidget()) {
        auto it = d_->byWidget.find(w);
        if (it != d_->byWidget.end() && d_->find(it->second)) return it->second;
    }
    return 0;
}

QtResponder& QtUi::defaultResponder() { return d_->defaultResponder; }

// ---------------------------------------------------------------------------
// The real dialogs.

QtResponder::QtResponder() = default;
QtResponder::~QtResponder() = default;

QWidget* QtResponder::owner(Hwnd h) const {
    QWidget* w = lookup_ ? lookup_(h) : nullptr;
    return w ? w->window() : nullptr;
}

std::unique_ptr<QPrinter> QtResponder::takePrinter() { return std::move(lastPrinter_); }

int QtResponder::messageBox(std::string_view text, std::string_view caption, std::uint32_t flags) {
    // No owner and not modal: the other windows go on working while the box waits.
    QMessageBox box;
    box.setWindowTitle(qs(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(qs(text));
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const auto& b : buttons) all |= b.first;
    box.setStandardButtons(all);
    const std::size_t defIndex = std::min<std::size_t>((flags & MB_DEFMASK) >> 8, buttons.size() - 1);
    box.setDefaultButton(buttons[defIndex].first);
    box.setWindowModality(Qt::NonModal);

    int answer = dismissAnswer(flags);
    QEventLoop loop;
    QObject::connect(&box, &QMessageBox::buttonClicked, &loop, [&](QAbstractButton* clicked) {
        const QMessageBox::StandardButton sb = box.standardButton(clicked);
        for (const auto& b : buttons)
            if (b.first == sb) answer = b.second;
        loop.quit();
    });
    QObject::connect(&box, &QDialog::finished, &loop, [&loop] { loop.quit(); });
    box.show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) box.raise();
    box.activateWindow();
    loop.exec();
    box.hide();
    return answer;
}

std::optional<std::string> QtResponder::fileDialog(const FileDialogRequest& request) {
    const bool save = request.kind == FileDialogRequest::Kind::Save;
    QFileDialog dlg(owner(request.owner), qs(request.title));
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save || request.createPrompt ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save && !request.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    for (const FileFilter& f : request.filters) {
        QString label = qs(f.label);
        if (!label.contains(QLatin1Char('('))) label += QStringLiteral(" (") + qs(f.pattern).replace(QLatin1Char(';'), QLatin1Char(' ')) + QStringLiteral(")");
        filters << label;
    }
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // The index counts from 1, as the platform's dialogs count it.
        const int i = request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex - 1 : 0;
        dlg.selectNameFilter(filters[i]);
    }
    if (!request.defaultExtension.empty()) dlg.setDefaultSuffix(qs(request.defaultExtension));
    if (!request.proposedName.empty()) {
        // Qt's dialog cannot start in a folder that does not exist yet (the save makes
        // it), and then offers the absolute name cut wrongly, to be taken relative to
        // wherever the dialog is. It starts in the nearest folder that exists and
        // offers the rest of the path relative to it.
        const QString proposed = QFileInfo(QString::fromLocal8Bit(request.proposedName.c_str())).absoluteFilePath();
        QString start = QFileInfo(proposed).path();
        while (!QFileInfo(start).isDir()) {
            const QString up = QFileInfo(start).path();
            if (up == start) break;
            start = up;
        }
        dlg.setDirectory(start);
        dlg.selectFile(QDir(start).relativeFilePath(proposed));
    }
    for (;;) {
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
        const QString path = dlg.selectedFiles().first();
        if (!save && request.createPrompt && !QFileInfo::exists(path)) {
            const auto reply = QMessageBox::question(
                &dlg, qs(request.title),
                QStringLiteral("%1\nThis file does not exist.\nDo you want to create it?").arg(QFileInfo(path).fileName()));
            if (reply != QMessageBox::Yes) continue;
        }
        return path.toLocal8Bit().toStdString();
    }
}

std::optional<PrintTarget> QtResponder::printDialog(Hwnd ownerWindow) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dlg(printer.get(), owner(ownerWindow));
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    PrintTarget t;
    t.printerName = bytes(printer->printerName());
    if (printer->outputFormat() == QPrinter::PdfFormat) t.pdfFile = printer->outputFileName().toLocal8Bit().toStdString();
    lastPrinter_ = std::move(printer);
    return t;
}

}  // namespace ui
