// The Qt 6 Widgets back end of the UI-operations layer.
//
// A top-level window is a widget with its menu bar at the top and a client area
// under it; controls are placed in the client area at their designed pixel
// positions, with no layouts. The outer size of a top-level window is the
// widget's own size, menu bar included; the window manager's frame, which Qt
// cannot know before the window is mapped, is left out, so the client height
// the program corrects for stays the same for the window's whole life.
//
// Change notifications do not use Qt's change signals where they differ from
// what the window code needs (QLineEdit::setText with an unchanged text signals
// nothing): this back end calls the window procedure itself, exactly once per
// change, inside the call that makes it.
//
// setResponder(nullptr) puts the real dialogs back. Needs a QApplication that
// outlives it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui_ops.h"

class QWidget;
class QMenuBar;

namespace ui {

class QtUi : public UiOps {
public:
    QtUi();
    ~QtUi() override;
    QtUi(const QtUi&) = delete;
    QtUi& operator=(const QtUi&) = delete;

#include "platform/common/ui_ops_overrides.inc"

    // For tests and the program's main: the widgets behind a handle.
    QWidget* widget(Hwnd h) const;      // a top-level window or a control
    QWidget* clientArea(Hwnd h) const;  // a top-level window's client area
    QMenuBar* menuBar(Hwnd h) const;    // the menu bar attached to a top-level window: its entries
    std::vector<QMenuBar*> menuBarRows(Hwnd h) const;  // the rows that show them, top first
    Hwnd handleOf(const QWidget* w) const;  // the handle of w or of the nearest ancestor that has one

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

}  // namespace ui
