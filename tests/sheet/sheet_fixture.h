// A main window on the in-memory back end with the sheet's fixed controls, a tiny
// window procedure that routes changes and commands to the sheet, a scripted
// responder, and a saver that records what the sheet looked like when it was asked
// to store the calculation.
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
#include "sheet/sheet_state.h"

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
    // The main window's procedure, reduced to what the sheet needs: every change of
    // an edit control takes the change path; commands go to the sheet's own table.
    class MainProc : public ui::WindowProc {
    public:
        explicit MainProc(SheetTest& t) : t_(t) {}
        void onCommand(int id, int code, ui::Hwnd) override {
            if (code == ui::EN_CHANGE) {
                t_.sheet.onEditChange();
                return;
            }
            if (code == ui::CODE_COMMAND)
                sheet::runSheetCommand(sheet::commandOf(id), t_.sheet, t_.saver, t_.ui.getFocus());
        }
        std::optional<std::string> onPaste(ui::Hwnd control, std::string_view text, bool endsAtEnd) override {
            return t_.sheet.pasting(control, text, endsAtEnd);
        }

    private:
        SheetTest& t_;
    };

    SheetTest() {
        ui.setResponder(&responder);
        window = ui.createWindow("Calculator by Quor-9.0", ui::WS_CAPTION | ui::WS_SYSMENU | ui::WS_MINIMIZEBOX,
                                 {312, 20, sheet::WINDOW_WIDTH, sheet::BASE_WINDOW_HEIGHT}, 0, &proc,
                                 {255, 255, 198});
        ui.setMenu(window, ui.createMenu());
        sheet.createControls(window);
        sheet.resetModes();
        sheet.refreshResult();
        sheet.focusInput();
    }

    const sheet::SheetControls& controls() const { return sheet.controls(); }
    ui::Hwnd input() const { return controls().inputBox; }
    ui::Hwnd result() const { return controls().resultBox; }
    int y(ui::Hwnd h) const { return ui.windowRect(h).y; }
    int height() const { return ui.windowRect(window).h; }

    // The pop-up boxes on screen, top to bottom.
    std::vector<ui::Hwnd> boxes() const {
        std::vector<ui::Hwnd> b = ui.children(window, sheet::toInt(sheet::ID_POPUP_BOX));
        std::sort(b.begin(), b.end(), [this](ui::Hwnd l, ui::Hwnd r) { return y(l) < y(r); });
        return b;
    }
    ui::Hwnd box(int fromTop) const { return boxes().at(static_cast<std::size_t>(fromTop)); }

    // The whole visible sheet in one line: boxes top to bottom with their y, the
    // input and the result with theirs, the two labels, sheetClean and the
    // window's outer height.
    std::string view() const {
        std::string out;
        for (ui::Hwnd b : boxes()) out += ui.getText(b) + "@" + std::to_string(y(b)) + " ";
        out += "| " + ui.getText(input()) + "@" + std::to_string(y(input()));
        out += " = " + ui.getText(result()) + "@" + std::to_string(y(result()));
        out += " " + ui.getText(controls().modeLabel) + " " + ui.getText(controls().angleLabel);
        out += std::string(" | clean ") + (sheet.isClean() ? "1" : "0") + " | h " + std::to_string(height());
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

    // Destroyed in this order: sheet, ui, proc, responder (which checks its script last).
    ui::ScriptedResponder responder;
    MainProc proc{*this};
    ui::HeadlessUi ui;
    sheet::Sheet sheet{ui};
    RecordingSaver saver{[this] { return "at save: " + view() + " | " + layout(); }};
    ui::Hwnd window = 0;
};

}  // namespace sheet_test
