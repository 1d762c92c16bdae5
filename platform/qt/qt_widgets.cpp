#include "platform/qt/qt_widgets.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <optional>

namespace ui {

bool isResizable(std::uint32_t style) { return (style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW; }

Qt::WindowFlags topLevelFlags(std::uint32_t style) {
    Qt::WindowFlags flags = Qt::Window;
    if (!isResizable(style)) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    }
    return flags;
}

QIcon iconOf(const Icon& icon) {
    if (icon.pixels.size() < 32 * 32 || icon.palette.empty()) return {};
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
    return QIcon(QPixmap::fromImage(img));
}

namespace {

QColor qc(Rgb c) { return QColor(c.r, c.g, c.b); }
QColor shownColour(Rgb named) { return qc(shown(named, desktopShade())); }

// The grey of the platform's dialog faces: statics and read-only boxes show it.
QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }

class QtPaintContext : public PaintContext {
public:
    explicit QtPaintContext(QPainter& p) : p_(p) {}
    void fillRect(Rect r, Rgb colour) override { p_.fillRect(QRect(r.x, r.y, r.w, r.h), shownColour(colour)); }

private:
    QPainter& p_;
};

// A single-line edit box. The keyboard's way into a menu (Alt and a letter) takes
// the focus into the menu bar, and Qt's box drops its selection then; the
// platform's box keeps it, so that the Edit menu's Copy and Cut act on it as they do
// when the menu is opened with the mouse. The menu bar gives the focus back before
// the chosen command runs, and the selection comes back with it.
//
// Every way of pasting (the paste keys, a middle click, the box's own menu) goes to
// the back end's paste, which lets the window rewrite the text first.
//
// It has no undo of its own: the window's Undo reaches back further than one box, so
// the undo keys go to the window (its menu's shortcut, or onKey) and the box's own
// menu leaves Undo and Redo out. Qt's box still keeps every edit since the text was
// last written whole, and a box that a person edits for a long time (a variable, an
// input that does not pop) would grow with every key: before each edit the box
// forgets the ones before.
class EditBox : public QLineEdit {
public:
    EditBox(QWidget* parent, std::function<void(QClipboard::Mode)> paste, std::function<void(QMenu&)> ownItems,
            std::function<bool(const KeyPress&)> key)
        : QLineEdit(parent), paste_(std::move(paste)), ownItems_(std::move(ownItems)), key_(std::move(key)) {}

    bool event(QEvent* e) override {
        // Qt's box claims its undo keys before the menus' shortcuts see them; let them go.
        if (e->type() == QEvent::ShortcutOverride && isUndoKey(static_cast<QKeyEvent*>(e))) {
            e->ignore();
            return true;
        }
        if (mayEdit(e)) forgetEarlierEdits();
        return QLineEdit::event(e);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (const std::optional<KeyPress> k = reported(e); k && key_(*k)) {
            e->accept();
            return;
        }
        if (isUndoKey(e)) {
            e->ignore();
            return;
        }
        if (e->matches(QKeySequence::Paste) && !isReadOnly()) {
            paste_(QClipboard::Clipboard);
            e->accept();
            return;
        }
#ifndef Q_OS_MACOS
        // Alt and a letter is a command key (a menu's or a button's letter), never typing,
        // as in the platform's own box: one that no menu takes must not put the letter
        // into the calculation. Ctrl+Alt stays typing, since some keyboards type with it
        // (on a Mac, Option types characters, and stays typing too).
        const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
        if (mods == Qt::AltModifier && !e->text().isEmpty()) {
            e->ignore();
            return;
        }
#endif
        QLineEdit::keyPressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::MiddleButton && !isReadOnly() && QGuiApplication::clipboard()->supportsSelection()) {
            deselect();
            paste_(QClipboard::Selection);
            e->accept();
            return;
        }
        QLineEdit::mouseReleaseEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        QMenu* menu = createStandardContextMenu();
        for (QAction* a : menu->actions()) {
            if (isUndoItem(a)) {
                menu->removeAction(a);
            } else if (isItem(a, "edit-paste", QLineEdit::tr("&Paste"))) {
                a->disconnect();
                QObject::connect(a, &QAction::triggered, this, [this] { paste_(QClipboard::Clipboard); });
            }
        }
        if (ownItems_) ownItems_(*menu);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(e->globalPos());
    }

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
    // Qt names the items of the box's menu only from some version on; their texts it
    // always gives (with the keys after a tab).
    static bool isItem(const QAction* a, const char* name, const QString& text) {
        return a->objectName() == QLatin1String(name) || a->text().section(QLatin1Char('\t'), 0, 0) == text;
    }
    static bool isUndoItem(const QAction* a) {
        return isItem(a, "edit-undo", QLineEdit::tr("&Undo")) || isItem(a, "edit-redo", QLineEdit::tr("&Redo"));
    }
    static bool isUndoKey(const QKeyEvent* e) {
        // Every platform's undo and redo keys hold Ctrl (Command), Alt or Meta: a plain
        // typed key is none, and need not be matched against the key lists.
        if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
        return e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo) ||
               (e->key() == Qt::Key_Z && (e->modifiers() & Qt::ControlModifier));
    }
    // The key as the window's onKey is told of it, when it is one of those.
    static std::optional<KeyPress> reported(const QKeyEvent* e) {
        KeyPress k;
        const Qt::KeyboardModifiers mods = e->modifiers();
        k.ctrl = (mods & Qt::ControlModifier) != 0;
        k.shift = (mods & Qt::ShiftModifier) != 0;
        k.alt = (mods & Qt::AltModifier) != 0;
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: k.key = KEY_ENTER; break;
        case Qt::Key_Up: k.key = KEY_UP; break;
        case Qt::Key_Down: k.key = KEY_DOWN; break;
        default:
            if (e->key() < Qt::Key_A || e->key() > Qt::Key_Z) return std::nullopt;
            k.key = 'A' + (e->key() - Qt::Key_A);
        }
        if (!reportedKey(k)) return std::nullopt;
        return k;
    }
    // A key that types, deletes, cuts or pastes (not a modifier or a caret key), a
    // composed text, a drop, or the middle button's paste of the selection.
    static bool mayEdit(QEvent* e) {
        switch (e->type()) {
        case QEvent::KeyPress: {
            const auto* k = static_cast<const QKeyEvent*>(e);
            const QString typed = k->text();
            return (!typed.isEmpty() && typed.front().isPrint()) || k->key() == Qt::Key_Backspace ||
                   k->key() == Qt::Key_Delete || k->matches(QKeySequence::Cut) || k->matches(QKeySequence::Paste);
        }
        case QEvent::InputMethod:
        case QEvent::Drop: return true;
        case QEvent::MouseButtonRelease: return static_cast<const QMouseEvent*>(e)->button() == Qt::MiddleButton;
        default: return false;
        }
    }
    // Writing the text it holds empties Qt's history and tells no one (an unchanged
    // text signals nothing); the caret and the selection are put back as they were.
    void forgetEarlierEdits() {
        if (!isUndoAvailable() && !isRedoAvailable()) return;
        const int caret = cursorPosition();
        const int start = selectionStart();
        const int length = static_cast<int>(selectedText().size());
        setText(text());
        if (start >= 0 && length > 0) {
            // A selection made leftwards has its caret at its start.
            if (caret == start) setSelection(start + length, -length);
            else setSelection(start, length);
        } else {
            setCursorPosition(caret);
        }
    }

    struct Kept {
        QString text;
        int from, length;
    };
    std::optional<Kept> kept_;
    std::function<void(QClipboard::Mode)> paste_;
    std::function<void(QMenu&)> ownItems_;
    std::function<bool(const KeyPress&)> key_;
};

}  // namespace

Shade desktopShade() {
    const QPalette pal = QApplication::palette();
    return shadeOf(rgbOf(pal.color(QPalette::WindowText)), rgbOf(pal.color(QPalette::Window)));
}

Rgb rgbOf(const QColor& c) {
    return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
            static_cast<std::uint8_t>(c.blue())};
}

// --- the focus ring ---

FocusRing::FocusRing(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusRing::surround(QWidget* target) {
    if (target_ == target) return follow();
    if (target_) target_->removeEventFilter(this);
    target_ = target;
    if (target_) target_->installEventFilter(this);
    follow();
}

void FocusRing::follow() {
    if (!target_ || !target_->isVisible() || target_->parentWidget() != parentWidget()) {
        hide();
        return;
    }
    setGeometry(target_->geometry());
    raise();  // over controls made after it
    show();
    update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* e) {
    if (watched == target_) {
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide: follow(); break;
        default: break;
        }
    }
    return false;
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor ring = qc(paintColour(Paint::FocusRing, desktopShade()));
    const int w = FOCUS_RING_WIDTH;
    p.fillRect(0, 0, width(), w, ring);
    p.fillRect(0, height() - w, width(), w, ring);
    p.fillRect(0, w, w, height() - 2 * w, ring);
    p.fillRect(width() - w, w, w, height() - 2 * w, ring);
}

// --- the top-level window ---

void ClientArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const WindowRecord* r = table_.find(h_);
    if (!r) return;
    p.fillRect(rect(), shownColour(r->background));
    if (r->proc) {
        QtPaintContext pc(p);
        r->proc->onPaint(pc);
    }
}

void ClientArea::resizeEvent(QResizeEvent*) {
    const WindowRecord* r = table_.find(h_);
    if (r && r->proc) r->proc->onSize(width(), height());
}

TopWindow::TopWindow(WindowTable& table, Hwnd h, QWidget* owner, Qt::WindowFlags flags)
    : QWidget(owner, flags), table_(table), h_(h) {
    // A click on the background leaves the focus where it is; the window itself
    // takes the focus only when given it.
    client_ = new ClientArea(table, h, this);
    client_->setFocusPolicy(Qt::NoFocus);
}

void TopWindow::setBar(QMenuBar* bar) {
    bar_ = bar;
    menuChanged();
}

void TopWindow::menuChanged() {
    rowsDirty_ = true;
    layoutChildren();
}

void TopWindow::layoutChildren() {
    const int top = layoutRows();
    client_->setGeometry(0, top, width(), std::max(0, height() - top));
}

bool TopWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate)
        table_.activated(h_, e->type() == QEvent::WindowActivate);
    if (e->type() == QEvent::ApplicationPaletteChange || e->type() == QEvent::PaletteChange) {
        // Once every widget has taken the new palette on.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (paletteChanged) paletteChanged();
                client_->update();
            },
            Qt::QueuedConnection);
    }
    return QWidget::event(e);
}

void TopWindow::closeEvent(QCloseEvent* e) {
    // The close box and Alt+F4: the window procedure decides; closing never
    // happens behind its back.
    e->ignore();
    table_.close(h_);
}

// Entries that do not fit the width go on to a further row, as the platform's
// menu bar wraps; the client area starts under the last row. Returns its top.
int TopWindow::layoutRows() {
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

// --- menus ---

void DropDownMenu::keyPressEvent(QKeyEvent* e) {
    const bool escape = e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier;
    QMenu::keyPressEvent(e);
    if (!escape || isVisible()) return;
    // The bar that opened this menu now has the focus, with its entry highlighted; a
    // second Escape there hands the focus back to where it came from.
    if (auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget())) {
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(bar, &again);
    }
}

// --- one maker for each control class ---

QWidget* makeLineEdit(QWidget* host, const ControlShape& shape, std::function<void()> edited,
                      std::function<void(QClipboard::Mode)> paste, std::function<void(QMenu&)> ownItems,
                      std::function<bool(const KeyPress&)> key) {
    const std::uint32_t style = shape.style;
    auto* e = new EditBox(host, std::move(paste), std::move(ownItems), std::move(key));
    e->setFrame((style & WS_BORDER) != 0);
    e->setAlignment(((style & ES_RIGHT) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    e->setReadOnly((style & ES_READONLY) != 0);
    e->setMaxLength(MAX_BOX_TEXT);  // the layer's limit, whatever QLineEdit's own
    applyFace(e, ControlClass::Edit, style);
    // Typing, and the box's own clipboard keys and context menu, edit through
    // textEdited, once per change; the back end's own writes are reported by itself.
    QObject::connect(e, &QLineEdit::textEdited, e, std::move(edited));
    e->setGeometry(shape.rect.x, shape.rect.y, shape.rect.w, shape.rect.h);
    e->setText(qs(shape.text));
    e->setCursorPosition(0);
    return e;
}

QWidget* makeMultiLineEdit(QWidget* host, const ControlShape& shape, std::function<void()> changed) {
    const std::uint32_t style = shape.style;
    auto* e = new QPlainTextEdit(host);
    e->setReadOnly((style & ES_READONLY) != 0);
    e->setLineWrapMode((style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    e->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    e->setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    e->setTabStopDistance(8 * QFontMetrics(e->font()).averageCharWidth());
    QObject::connect(e, &QPlainTextEdit::textChanged, e, std::move(changed));
    e->setGeometry(shape.rect.x, shape.rect.y, shape.rect.w, shape.rect.h);
    e->setPlainText(toDisplayLines(shape.text));
    return e;
}

QWidget* makeStatic(QWidget* host, const ControlShape& shape) {
    const std::uint32_t style = shape.style;
    auto* l = new QLabel(host);
    l->setAlignment(((style & SS_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    l->setTextFormat(Qt::PlainText);
    if (style & WS_BORDER) {
        l->setFrameShape(QFrame::Box);
        l->setLineWidth(1);
    }
    // Statics paint in the button face colour, so an empty thin one shows as a line.
    l->setAutoFillBackground(true);
    applyFace(l, ControlClass::Static, style);
    const Rect r = shape.rect;
    if (shape.text.empty() && (r.h <= 2 || r.w <= 2) && !(style & WS_BORDER)) {
        l->setFrameShape(r.h <= 2 ? QFrame::HLine : QFrame::VLine);
        l->setFrameShadow(QFrame::Sunken);
    }
    l->setGeometry(r.x, r.y, r.w, r.h);
    l->setText(qs(shape.text));
    return l;
}

QWidget* makeButton(QWidget* host, const ControlShape& shape, std::function<void()> clicked) {
    auto* b = new QPushButton(host);
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, b, std::move(clicked));
    b->setGeometry(shape.rect.x, shape.rect.y, shape.rect.w, shape.rect.h);
    b->setText(qs(shape.text));
    return b;
}

void applyFace(QWidget* w, ControlClass cls, std::uint32_t style) {
    // A read-only box shows the grey of a static, as the platform draws it.
    const bool face = cls == ControlClass::Static || (cls == ControlClass::Edit && (style & ES_READONLY));
    if (!face) return;
    QPalette pal = w->palette();
    pal.setColor(cls == ControlClass::Static ? QPalette::Window : QPalette::Base, buttonFace());
    w->setPalette(pal);
}

// --- the marks' looks ---

MarkLooks markLooks(const MarkLooks& unmarked, MarkKind kind) {
    static constexpr QPalette::ColorRole TEXT_ROLES[] = {QPalette::Text, QPalette::WindowText, QPalette::ButtonText};
    MarkLooks looks = unmarked;
    const Shade shade = desktopShade();
    if (kind == MarkKind::NotUsed) {
        for (QPalette::ColorRole role : TEXT_ROLES) looks.palette.setColor(role, qc(paintColour(Paint::NotUsedText, shade)));
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
            looks.palette.setColor(role, qc(paintColour(Paint::NotUsedFill, shade)));
    } else {
        const QColor blue = qc(hintText(rgbOf(unmarked.palette.color(QPalette::Base))));
        for (QPalette::ColorRole role : TEXT_ROLES) looks.palette.setColor(role, blue);
        looks.font.setItalic(true);
    }
    return looks;
}

}  // namespace ui
