// The whole main window on the in-memory back end, with a fixed clock and a
// scripted responder, and what a person sees of the sheet in one comparable record.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_ui.h"
#include "platform/testing/scripted_responder.h"
#include "shell/main_window.h"
#include "tests/support/reduced_main_window.h"
#include "tests/support/visible_sheet.h"

namespace shell_test {

inline store::LocalTime fixedTime() { return {2024, 3, 5, 15, 7}; }

using test_support::Visible;

// The sheet's and the store's tests run on a reduced copy of this window: it must look
// like it.
static_assert(test_support::MAIN_WINDOW_TITLE == std::string_view(shell::MAIN_WINDOW_TITLE));
static_assert(test_support::MAIN_WINDOW_STYLE == shell::MAIN_WINDOW_STYLE);
static_assert(test_support::MAIN_WINDOW_BACKGROUND == shell::BACKGROUND_COLOUR);
static_assert(test_support::MAIN_WINDOW_Y == shell::MAIN_WINDOW_Y);
static_assert(test_support::MEMORY_MENU_POSITION == store::MEMORY_MENU_POSITION);

// Members are public so that tables of cases outside the fixture can use them.
class ShellTest : public ::testing::Test {
public:
    ShellTest() { ui.setResponder(&responder); }

    // Creates and shows the main window on a screen of the given size, where caption,
    // menu bar and frame take nonClientHeight pixels.
    void start(ui::Size screen = {1024, 768}, int nonClientHeight = 44) {
        ui.setScreenSize(screen);
        ui.setNonClientHeight(nonClientHeight);
        window = std::make_unique<shell::MainWindow>(ui, fixedTime);
        main = window->create();
        ui.showWindow(main);
    }

    sheet::Sheet& sheet() { return window->sheet(); }
    const sheet::SheetControls& controls() { return sheet().controls(); }
    ui::Hwnd input() { return controls().inputBox; }
    void type(std::string_view keys) { ui.typeText(input(), keys); }
    // A menu item or a button of the main window, by its name.
    void command(sheet::CommandId id) { ui.clickCommand(main, sheet::toInt(id)); }

    Visible visible() { return test_support::visibleSheet(ui, sheet()); }

    ui::HeadlessUi ui;
    ui::ScriptedResponder responder;
    std::unique_ptr<shell::MainWindow> window;  // destroyed before the responder checks its script
    ui::Hwnd main = 0;
};

}  // namespace shell_test
