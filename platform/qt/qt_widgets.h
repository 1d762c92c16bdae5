// The widgets of the Qt back end: the top-level window with its wrapping menu-bar
// rows and its client area, and one maker for each control class. They reach the
// window procedures only through the window table, so they hold no state of the
// back end's own.
#pragma once

#include <QClipboard>
#include <QFont>
#include <QList>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/colour_scheme.h"
#include "platform/common/window_table.h"
#include "platform/qt/qt_text.h"
#include "platform/ui_ops.h"

class QAction;
class QIcon;
class QMenuBar;

namespace ui {

bool isResizable(std::uint32_t style);
// The frame a top-level window of this style gets from the window manager.
Qt::WindowFlags topLevelFlags(std::uint32_t style);
// The window icon, or a null icon for a picture that is not 32 by 32 with a palette.
QIcon iconOf(const Icon& icon);

// The shade of the desktop's palette as it is now.
Shade desktopShade();
Rgb rgbOf(const QColor& c);

// A frame round the control that has the keyboard, drawn over it just inside its edge,
// so that the focus shows plainly on every control whatever the style draws of it. It
// follows the control as it moves, and takes no clicks.
class FocusRing : public QWidget {
public:
    explicit FocusRing(QWidget* parent);
    // Round target (a child of this ring's parent), or hidden for null.
    void surround(QWidget* target);
    QWidget* target() const { return target_.data(); }

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void follow();
    QPointer<QWidget> target_;
};

// The client area: paints the background, then lets the window procedure paint; and
// holds the focus ring of its controls.
class ClientArea : public QWidget {
public:
    ClientArea(const WindowTable& table, Hwnd h, QWidget* parent)
        : QWidget(parent), table_(table), h_(h), ring_(new FocusRing(this)) {}
    FocusRing* ring() const { return ring_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    const WindowTable& table_;
    Hwnd h_;
    FocusRing* ring_;
};

class TopWindow : public QWidget {
public:
    TopWindow(WindowTable& table, Hwnd h, QWidget* owner, Qt::WindowFlags flags);
    ClientArea* client() const { return client_; }
    const std::vector<QMenuBar*>& rows() const { return rows_; }
    // The attached menu bar holds the entries; rows of real bars show them.
    void setBar(QMenuBar* bar);
    void menuChanged();
    void layoutChildren();
    // Told when the desktop's palette changed, after Qt has passed it on.
    std::function<void()> paletteChanged;

protected:
    void resizeEvent(QResizeEvent*) override { layoutChildren(); }
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    int layoutRows();

    WindowTable& table_;
    Hwnd h_;
    ClientArea* client_ = nullptr;
    QPointer<QMenuBar> bar_;
    std::vector<QMenuBar*> rows_;
    bool rowsDirty_ = true;
    int rowsWidth_ = -1;
    QList<QAction*> rowsEntries_;
};

// A drop-down menu of a menu bar. Escape closes it and gives the keyboard straight
// back to the control that had it: Qt's own menu leaves the bar holding the focus
// for a further Escape, and the next key a person types is lost there.
class DropDownMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// One maker for each control class: the widget inside host, styled, placed at its
// designed rectangle and holding its first text. The callbacks are how the widget
// reports a person's edit or click.
struct ControlShape {
    std::string_view text;
    std::uint32_t style = 0;
    Rect rect;
};
// paste: a person pastes from the clipboard (or, with a middle click, the selection).
// ownItems: adds the window code's items to the box's own menu, after Qt's.
// key: a key of KeyPress that no menu shortcut took, true when the window took it.
QWidget* makeLineEdit(QWidget* host, const ControlShape& shape, std::function<void()> edited,
                      std::function<void(QClipboard::Mode)> paste, std::function<void(QMenu&)> ownItems,
                      std::function<bool(const KeyPress&)> key);
QWidget* makeMultiLineEdit(QWidget* host, const ControlShape& shape, std::function<void()> changed);
QWidget* makeStatic(QWidget* host, const ControlShape& shape);
QWidget* makeButton(QWidget* host, const ControlShape& shape, std::function<void()> clicked);
// Statics and read-only boxes show the platform's grey of dialog faces: set again when
// the desktop's palette changes.
void applyFace(QWidget* w, ControlClass cls, std::uint32_t style);

// How a mark shows (see MarkKind), on a control whose looks without it are unmarked:
// a not-used mark fills the box in pale red under dark red text (deep red under light
// red on a dark desktop); a hint keeps the box's own fill and writes its text in
// italics, in a blue that stands out from that fill, dark on a light box and light on a
// dark one. Each text keeps a contrast of 4.5:1 or more with what it stands on.
struct MarkLooks {
    QPalette palette;
    QFont font;
};
MarkLooks markLooks(const MarkLooks& unmarked, MarkKind kind);

}  // namespace ui
