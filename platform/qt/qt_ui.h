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
// Needs a QApplication that outlives it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/qt_responder.h"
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

    Hwnd createWindow(std::string_view title, std::uint32_t style, Rect outer, Hwnd owner, WindowProc* proc,
                      Rgb background) override;
    Hwnd createControl(ControlClass cls, std::string_view text, std::uint32_t style, Rect rect, Hwnd parent,
                       int id) override;
    void destroyWindow(Hwnd h) override;
    bool isWindow(Hwnd h) const override;
    void showWindow(Hwnd h) override;
    void moveWindow(Hwnd h, Rect r) override;
    Rect windowRect(Hwnd h) const override;
    Size clientSize(Hwnd h) const override;
    Size screenSize() const override;
    void setIcon(Hwnd h, const Icon& icon) override;
    void invalidate(Hwnd h) override;

    void setText(Hwnd h, std::string_view text) override;
    std::string getText(Hwnd h) const override;
    std::string getText(Hwnd h, int limit) const override;
    void setMaxLength(Hwnd h, int maxChars) override;
    void keyRight(Hwnd h) override;
    void dropSelection(Hwnd h) override;

    void setFocus(Hwnd h) override;
    Hwnd getFocus() const override;
    void copy(Hwnd h) override;
    void cut(Hwnd h) override;
    void paste(Hwnd h) override;
    bool setClipboardText(std::string_view text) override;
    std::string clipboardText() const override;

    Hmenu createMenu() override;
    Hmenu createPopupMenu() override;
    void insertMenuItem(Hmenu m, int pos, const MenuItemInfo& item) override;
    void deleteMenuByPosition(Hmenu m, int pos) override;
    void deleteMenuById(Hmenu m, int id) override;
    int menuItemCount(Hmenu m) const override;
    MenuItemInfo menuItem(Hmenu m, int pos) const override;
    Hmenu getSubMenu(Hmenu m, int pos) const override;
    void setMenu(Hwnd h, Hmenu m) override;
    Hmenu getMenu(Hwnd h) const override;
    void drawMenuBar(Hwnd h) override;

    int messageBox(std::string_view text, std::string_view caption, std::uint32_t flags) override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;
    std::unique_ptr<PrintPage> beginPrint(Hwnd owner, std::string_view documentName) override;
    // Null puts the real dialogs back.
    void setResponder(Responder* responder) override;

    void close(Hwnd h) override;
    void postQuit(int exitCode) override;
    int runMessageLoop() override;

    // For tests and the program's main: the widgets behind a handle.
    QWidget* widget(Hwnd h) const;      // a top-level window or a control
    QWidget* clientArea(Hwnd h) const;  // a top-level window's client area
    QMenuBar* menuBar(Hwnd h) const;    // the menu bar attached to a top-level window: its entries
    std::vector<QMenuBar*> menuBarRows(Hwnd h) const;  // the rows that show them, top first
    Hwnd handleOf(const QWidget* w) const;  // the handle of w or of the nearest ancestor that has one
    QtResponder& defaultResponder();

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

}  // namespace ui
