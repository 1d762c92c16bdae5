// The reduced main window on the in-memory back end with the sheet's controls, a
// scripted responder, and a saver that records what the sheet looked like when it was
// asked to store the calculation.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_ui.h"
#include "platform/testing/scripted_responder.h"
#include "sheet/sheet.h"
#include "tests/support/reduced_main_window.h"
#include "tests/support/visible_sheet.h"

namespace sheet_test {

// What the store was given: the layout and the calculation at the moment of saving.
class RecordingSaver : public sheet::CalcSaver {
public:
    explicit RecordingSaver(std::function<std::string()> snapshot) : snapshot_(std::move(snapshot)) {}
    bool saveCalculation() override {
        calls.push_back(snapshot_());
        return !full;
    }
    std::vector<std::string> calls;
    bool full = false;  // refuses every calculation, as a store at its limit does

private:
    std::function<std::string()> snapshot_;
};

class SheetTest : public ::testing::Test {
protected:
    SheetTest() {
        ui.setResponder(&responder);
        window = main.create();
    }

    const sheet::SheetControls& controls() const { return sheet.controls(); }
    ui::Hwnd input() const { return controls().inputBox; }
    ui::Hwnd result() const { return controls().resultBox; }
    int y(ui::Hwnd h) const { return ui.windowRect(h).y; }
    int height() const { return ui.windowRect(window).h; }

    // The pop-up boxes on screen, top to bottom.
    std::vector<ui::Hwnd> boxes() const { return test_support::popupBoxes(ui, window); }
    ui::Hwnd box(int fromTop) const { return boxes().at(static_cast<std::size_t>(fromTop)); }
    test_support::Visible visible() const { return test_support::visibleSheet(ui, sheet); }

    // What a person sees in one line, with where the column stands: boxes top to bottom
    // with their y, the input and the result with theirs, the two labels, sheetClean
    // and the window's outer height.
    std::string view() const {
        const test_support::Visible v = visible();
        const std::vector<ui::Hwnd> placed = boxes();
        std::string out;
        for (std::size_t i = 0; i < placed.size(); ++i) out += v.boxes[i] + "@" + std::to_string(y(placed[i])) + " ";
        out += "| " + v.input + "@" + std::to_string(y(input()));
        out += " = " + v.result + "@" + std::to_string(y(result()));
        out += " " + v.modeLabel + " " + v.angleLabel;
        out += std::string(" | clean ") + (v.sheetClean ? "1" : "0") + " | h " + std::to_string(v.windowHeight);
        return out;
    }

    // Where the controls that move stand.
    std::string layout() const {
        return "input " + std::to_string(y(input())) + " result " + std::to_string(y(result())) + " clearSave " +
               std::to_string(y(controls().clearSaveButton)) + " clear " +
               std::to_string(y(controls().clearButton)) + " h " + std::to_string(height());
    }

    // A control as "CLASS 'text' style x,y wxh #id".
    std::string describe(ui::Hwnd h) const {
        const auto cls = ui.controlClass(h);
        const char* name = !cls                                  ? "window"
                           : *cls == ui::ControlClass::Edit   ? "EDIT"
                           : *cls == ui::ControlClass::Static ? "STATIC"
                                                              : "BUTTON";
        const ui::Rect r = ui.windowRect(h);
        return std::string(name) + " '" + ui.getText(h) + "' " + std::to_string(ui.style(h)) + " " +
               std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
               std::to_string(r.h) + " #" + std::to_string(ui.controlId(h));
    }
    static std::string row(const char* cls, const char* text, std::uint32_t style, const char* place, int id) {
        return std::string(cls) + " '" + text + "' " + std::to_string(style) + " " + place + " #" + std::to_string(id);
    }

    // The variables' texts, written through the panel, which is hidden again.
    void setVariables(const std::array<std::string, 3>& texts) {
        command(sheet::ID_SHOW_VARIABLES);
        for (std::size_t v = 0; v < 3; ++v) ui.setText(controls().variableBoxes[v], texts[v]);
        command(sheet::ID_HIDE_VARIABLES);
    }

    // Keys into the control that has the focus (the input box unless moved).
    std::string type(std::string_view keys) {
        ui.typeText(keys);
        return view();
    }
    // A command by the number the platform brings, or by its name.
    void command(int id) { ui.clickCommand(window, id); }
    void command(sheet::CommandId id) { command(sheet::toInt(id)); }
    // Selects the whole text of h, focused, so that typing replaces it.
    void selectAll(ui::Hwnd h) {
        ui.setFocus(h);
        ui.setSelection(h, 0, -1);
    }

    // The responder is declared first so that it outlives everything that may ask
    // through it, and checks its script last.
    ui::ScriptedResponder responder;
    ui::HeadlessUi ui;
    sheet::Sheet sheet{ui};
    RecordingSaver saver{[this] { return "at save: " + view() + " | " + layout(); }};
    test_support::ReducedMainWindow main{ui, sheet, saver};
    ui::Hwnd window = 0;
};

}  // namespace sheet_test
