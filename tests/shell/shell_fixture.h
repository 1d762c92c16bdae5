// The whole main window on the in-memory back end, with a fixed clock and a
// scripted responder, and the visible state of the sheet in one comparable record.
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

namespace shell_test {

inline store::LocalTime fixedTime() { return {2024, 3, 5, 15, 7}; }

// What a person sees of the sheet.
struct Visible {
    std::vector<std::string> boxes;  // pop-up boxes, top to bottom
    std::string input, result, modeLabel, angleLabel;
    bool sheetClean = true;
    int windowHeight = 0;
    friend bool operator==(const Visible&, const Visible&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Visible& v) {
        os << "{boxes [";
        for (std::size_t i = 0; i < v.boxes.size(); ++i) os << (i ? ", " : "") << '"' << v.boxes[i] << '"';
        return os << "], input \"" << v.input << "\", result \"" << v.result << "\", " << v.modeLabel << ", "
                  << v.angleLabel << ", clean " << v.sheetClean << ", height " << v.windowHeight << "}";
    }
};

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

    Visible visible() {
        Visible v;
        const sheet::Sheet& s = sheet();
        for (int i = s.boxCount(); i >= 1; --i) v.boxes.push_back(ui.getText(s.box(i)));
        const sheet::SheetControls& c = s.controls();
        v.input = ui.getText(c.inputBox);
        v.result = ui.getText(c.resultBox);
        v.modeLabel = ui.getText(c.modeLabel);
        v.angleLabel = ui.getText(c.angleLabel);
        v.sheetClean = s.isClean();
        v.windowHeight = ui.windowRect(main).h;
        return v;
    }

    ui::HeadlessUi ui;
    ui::ScriptedResponder responder;
    std::unique_ptr<shell::MainWindow> window;  // destroyed before the responder checks its script
    ui::Hwnd main = 0;
};

}  // namespace shell_test
