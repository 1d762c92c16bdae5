// What the Qt back end keeps besides its widgets: the window table with a Qt
// record for each window and menu, the way back from a widget to its handle, and
// the state of the focus, the message loop and the responder. Private to
// platform/qt.
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/common/own_edit.h"
#include "platform/common/window_table.h"
#include "platform/qt/qt_responder.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/qt_widgets.h"

class QLineEdit;
class QPlainTextEdit;

namespace ui {

struct QtWindow : WindowRecord {
    QPointer<QWidget> widget;    // a TopWindow, or the control's widget
    QPointer<QWidget> client;    // a top-level window's client area
    std::string multiLineText;   // a read-only multi-line box: the text as written
    MarkLooks unmarked;          // a marked control: how it looked before its mark
};

struct QtMenu : MenuRecord {
    QPointer<QMenuBar> qbar;                  // a bar: holds the entries that its window's rows show
    QPointer<QMenu> qmenu;                    // a drop-down
    std::vector<QPointer<QAction>> actions;   // one for each item, in the items' order
    QWidget* container() const { return bar ? static_cast<QWidget*>(qbar.data()) : qmenu.data(); }
};

struct QtUi::Impl : WindowHooks {
    explicit Impl(QtUi& u) : ui(u) {}

    QtWindow* find(Hwnd h) { return table.get<QtWindow>(h); }
    const QtWindow* find(Hwnd h) const { return table.get<QtWindow>(h); }
    QtMenu* findMenu(Hmenu m) { return table.menus().get<QtMenu>(m); }
    QLineEdit* lineEdit(Hwnd h);
    // The items setContextItems gave edit control h, at the end of its own menu.
    void addContextItems(Hwnd h, QMenu& menu);
    QPlainTextEdit* multiLine(Hwnd h);
    TopWindow* top(Hwnd h);
    Hwnd handleOf(const QWidget* w) const;
    // The controls of top-level window h take the desktop's new palette on, their marks too.
    void restyle(Hwnd h);
    // The rows of the window whose bar opens m follow its entries.
    void relayoutFor(Hmenu m);

    OwnEdit ownEdit() { return OwnEdit(ownEdits); }
    bool editingItself() const { return ownEdits > 0; }
    // What a box's own signal calls: a change made by a person reaches its window.
    std::function<void()> personalChange(Hwnd h) {
        return [this, h] {
            if (!editingItself()) table.notifyChange(h);
        };
    }

    // A paste into line edit h from the clipboard's mode: the window's onPaste gives
    // the text, which goes in place of the selection; a change is reported once.
    void pasteInto(Hwnd h, QClipboard::Mode mode);

    // WindowHooks
    bool windowAlive(const WindowRecord& w) const override { return static_cast<const QtWindow&>(w).widget; }
    void windowRemoved(Hwnd h, WindowRecord& w) override;
    bool menuAlive(const MenuRecord& m) const override { return static_cast<const QtMenu&>(m).container(); }
    void itemInserted(Hmenu m, MenuRecord& menu, int at) override;
    void itemRemoved(Hmenu m, MenuRecord& menu, int at, const MenuItemInfo& item) override;
    void menuRemoved(Hmenu m, MenuRecord& menu) override;
    void itemChecked(Hmenu m, MenuRecord& menu, int at) override;
    static void showCheck(QAction* a, bool checked);
    void syncCheck(Hmenu m, QAction* a);
    void timerStarted(Hwnd h, int id, int delayMs) override;
    void timerStopped(Hwnd h, int id) override;

    QtUi& ui;
    WindowTable table{*this};
    std::unordered_map<const QWidget*, Hwnd> byWidget;
    Hwnd lastFocusTop = 0;
    // Widgets of destroyed windows wait for the event loop to delete them; they refer
    // to this back end, so the back end deletes those still waiting when it goes.
    std::vector<QPointer<QWidget>> awaitingDeletion;
    int ownEdits = 0;
    std::optional<int> quitCode;
    QtResponder defaultResponder;
    Responder* responder = &defaultResponder;
    // One single-shot QTimer for each window and id that ever set one, kept until its
    // window goes (a timer may be set again from inside its own timeout).
    std::map<std::pair<Hwnd, int>, QPointer<QTimer>> timers;
    // Lives as long as the back end: the parent of its timers and the receiver of the
    // application's signals. Last, so that it goes first.
    QObject context;
};

}  // namespace ui
