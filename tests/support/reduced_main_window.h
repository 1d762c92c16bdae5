// The program's main window reduced to what the sheet and the store need, for their
// tests: the window as the program makes it (title, style, place, size, background),
// a menu bar whose third menu is the Memory menu with its own items, the sheet's
// controls, and a procedure that routes changes, commands, pastes and the close as
// the real one does. The shell's tests hold its look to the real window's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui_ops.h"
#include "sheet/sheet.h"

namespace test_support {

inline constexpr std::string_view MAIN_WINDOW_TITLE = "Calculator by Quor-" CALC_VERSION;
inline constexpr std::uint32_t MAIN_WINDOW_STYLE = ui::WS_CAPTION | ui::WS_SYSMENU | ui::WS_MINIMIZEBOX;
inline constexpr ui::Rgb MAIN_WINDOW_BACKGROUND{255, 255, 198};
inline constexpr int MAIN_WINDOW_Y = 20;
inline constexpr int MEMORY_MENU_POSITION = 2;  // File, Edit, then Memory

class ReducedMainWindow : public ui::WindowProc {
public:
    // saver takes the calculation on screen when Clear or Clear/Save asks for it.
    ReducedMainWindow(ui::UiOps& ui, sheet::Sheet& sheet, sheet::CalcSaver& saver)
        : ui_(ui), sheet_(sheet), saver_(saver) {}

    // Makes the window with its menu bar and the sheet's controls, sets the modes,
    // shows the answer of the empty calculation and focuses the input. Not shown.
    ui::Hwnd create() {
        const int x = ui_.screenSize().w / 2 - 200;
        const ui::Rect place{x, MAIN_WINDOW_Y, sheet::WINDOW_WIDTH, sheet::BASE_WINDOW_HEIGHT};
        handle_ = ui_.createWindow(MAIN_WINDOW_TITLE, MAIN_WINDOW_STYLE, place, 0, this, MAIN_WINDOW_BACKGROUND);
        ui_.setMenu(handle_, menuBar());
        sheet_.createControls(handle_);
        sheet_.resetModes();
        sheet_.refreshResult();
        sheet_.focusInput();
        return handle_;
    }

    // Commands the sheet does not own (the store's, in its tests).
    std::function<void(sheet::CommandId)> moreCommands;
    // The close prompt; without one a close destroys the window.
    std::function<void()> closing;

    // Every change of an edit control takes the change path; a command goes to the
    // sheet's table, then to moreCommands; a paste into a box goes through the sheet.
    void onCommand(int id, int code, ui::Hwnd) override {
        if (code == ui::EN_CHANGE) {
            sheet_.onEditChange();
            return;
        }
        if (code != ui::CODE_COMMAND) return;
        const sheet::CommandId command = sheet::commandOf(id);
        if (!sheet::runSheetCommand(command, sheet_, saver_, ui_.getFocus()) && moreCommands) moreCommands(command);
    }
    std::optional<std::string> onPaste(ui::Hwnd control, std::string_view text, bool endsAtEnd) override {
        return sheet_.pasting(control, text, endsAtEnd);
    }
    bool onClose() override {
        if (!closing) return false;
        closing();
        return true;
    }

private:
    // File and Edit empty, then the Memory menu with its own items.
    ui::Hmenu menuBar() {
        const ui::Hmenu bar = ui_.createMenu();
        const char* titles[] = {"&File", "&Edit", "&Memory"};
        for (int m = 0; m < 3; ++m) {
            const ui::Hmenu popup = ui_.createPopupMenu();
            if (m == MEMORY_MENU_POSITION) sheet::appendMenuItems(ui_, popup, sheet::MEMORY_MENU_ITEMS);
            ui::MenuItemInfo entry;
            entry.text = titles[m];
            entry.submenu = popup;
            ui_.insertMenuItem(bar, m, entry);
        }
        return bar;
    }

    ui::UiOps& ui_;
    sheet::Sheet& sheet_;
    sheet::CalcSaver& saver_;
    ui::Hwnd handle_ = 0;
};

}  // namespace test_support
