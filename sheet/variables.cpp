// The variables panel, Save to X/Y/Z, the three memories and the Edit commands.
#include <algorithm>
#include <string>

#include "sheet/sheet.h"

namespace sheet {

namespace {

constexpr std::uint32_t VISIBLE_CHILD = ui::WS_CHILD | ui::WS_VISIBLE;
constexpr std::uint32_t LABEL_STYLE = VISIBLE_CHILD | ui::WS_BORDER | ui::SS_CENTER;
constexpr std::uint32_t EDIT_STYLE = VISIBLE_CHILD | ui::WS_BORDER | ui::ES_AUTOHSCROLL | ui::ES_RIGHT;

}  // namespace

void Sheet::growForPanel(int offset) {
    const ui::Rect r = ui_.windowRect(controls_.mainWindow);
    ui_.moveWindow(controls_.mainWindow, {r.x, r.y, windowWidth(), r.h + offset});
    placeFixedControls(offset, state_.nextPopup - 1);
    for (int i = 1; i < state_.nextPopup; ++i) {
        ui::Rect box = ui_.windowRect(state_.popupBoxes[i]);
        box.y += offset;
        ui_.moveWindow(state_.popupBoxes[i], box);
    }
    placeTotalBoxes(offset, state_.nextPopup - 1);
}

void Sheet::shrinkForPanel(int offset) {
    const int n = state_.nextPopup - 1;
    for (int i = 1; i <= n; ++i) ui_.moveWindow(state_.popupBoxes[i], SheetLayout::popupBox(0, n, i));
    placeFixedControls(0, n);
    placeTotalBoxes(0, n);
    const ui::Rect r = ui_.windowRect(controls_.mainWindow);
    ui_.moveWindow(controls_.mainWindow, {r.x, r.y, windowWidth(), r.h - offset});
}

void Sheet::showVariables() {
    if (state_.variablesShown) return;
    state_.variablesShown = true;
    state_.panelOffset = PANEL_OFFSET;
    growForPanel(PANEL_OFFSET);

    auto& box = controls_.variableBoxes;
    auto& other = controls_.panelOthers;
    using ui::ControlClass;
    const auto make = [this](ControlClass cls, std::string_view text, std::uint32_t style, ui::Rect r, auto id) {
        return ui_.createControl(cls, text, style, r, controls_.mainWindow, toInt(id));
    };
    box[0] = make(ControlClass::Edit, state_.variableTexts[0], EDIT_STYLE, {20, 25, 160, 20}, ID_X_BOX);
    other[0] = make(ControlClass::Static, "x", LABEL_STYLE, {5, 25, 15, 20}, ID_X_LABEL);
    box[1] = make(ControlClass::Edit, state_.variableTexts[1], EDIT_STYLE, {20, 50, 160, 20}, ID_Y_BOX);
    other[1] = make(ControlClass::Static, "y", LABEL_STYLE, {5, 50, 15, 20}, ID_Y_LABEL);
    box[2] = make(ControlClass::Edit, state_.variableTexts[2], EDIT_STYLE, {20, 75, 160, 20}, ID_Z_BOX);
    other[2] = make(ControlClass::Static, "z", LABEL_STYLE, {5, 75, 15, 20}, ID_Z_LABEL);
    other[3] = make(ControlClass::Static, "", VISIBLE_CHILD, {0, 108, 187, 2}, ID_PANEL_LINE);
    other[4] = make(ControlClass::Static, "", VISIBLE_CHILD, {187, 80, 108, 2}, ID_PANEL_LINE);
    // The buttons' ids are the commands they send.
    other[5] = make(ControlClass::Button, "Save to X", VISIBLE_CHILD, {195, 87, 90, 20}, ID_SAVE_TO_X);
    other[6] = make(ControlClass::Button, "Save to Y", VISIBLE_CHILD, {195, 112, 90, 20}, ID_SAVE_TO_Y);
    other[7] = make(ControlClass::Button, "Save to Z", VISIBLE_CHILD, {195, 137, 90, 20}, ID_SAVE_TO_Z);
    other[8] = make(ControlClass::Static, "", VISIBLE_CHILD, {187, 162, 108, 2}, ID_PANEL_LINE);
    namePanel();
    // A variable's mark moves between its box and the result box with the panel.
    updateMarks();
}

void Sheet::hideVariables() {
    if (!state_.variablesShown) return;
    state_.variablesShown = false;
    // From now on the texts read here keep feeding every evaluation.
    for (int v = 0; v < 3; ++v) state_.variableTexts[v] = ui_.getText(controls_.variableBoxes[v]);
    // Typing in a variable box must not go nowhere once the box is gone.
    const ui::Hwnd focus = ui_.getFocus();
    const auto inPanel = [focus](const auto& handles) { return std::ranges::find(handles, focus) != handles.end(); };
    const bool focusInPanel = focus != 0 && (inPanel(controls_.variableBoxes) || inPanel(controls_.panelOthers));
    for (ui::Hwnd& h : controls_.variableBoxes) {
        ui_.destroyWindow(h);
        h = 0;
    }
    for (ui::Hwnd& h : controls_.panelOthers) {
        ui_.destroyWindow(h);
        h = 0;
    }
    shrinkForPanel(state_.panelOffset);
    state_.panelOffset = 0;
    updateMarks();
    if (focusInPanel) ui_.setFocus(controls_.inputBox);
}

// With the panel shown each write runs the change path, which reads the boxes
// back into the variables. With it hidden there are no boxes to write, and the
// person still expects the variables to become 0.
void Sheet::clearVariables() {
    if (!state_.variablesShown) {
        state_.variableTexts = {"0.0", "0.0", "0.0"};
    } else {
        for (ui::Hwnd box : controls_.variableBoxes) ui_.setText(box, "0.0");
    }
    refreshResult();
    ui_.setFocus(controls_.inputBox);
}

// The answer as displayed, rounded to the display mode, becomes the variable's text.
void Sheet::saveToVariable(int index) {
    if (index < 0 || index > 2) return;
    const std::string shown = ui_.getText(controls_.resultBox);
    state_.variableTexts[index] = shown;
    if (controls_.variableBoxes[index] != 0) {
        ui_.setText(controls_.variableBoxes[index], shown);
    } else {
        refreshResult();  // no box whose change would refresh
    }
    ui_.setFocus(controls_.inputBox);
}

void Sheet::restoreVariables(const std::array<std::string, 3>& texts) {
    state_.variableTexts = texts;
    const SuppressChange quiet(*this);
    for (std::size_t v = 0; v < texts.size(); ++v)
        if (controls_.variableBoxes[v] != 0) ui_.setText(controls_.variableBoxes[v], texts[v]);
}

void Sheet::saveMemory(int n) {
    if (n < 1 || n > 3) return;
    state_.memories[n - 1] = state_.resultText;
}

// The paste runs the change path of the control that had the focus, if it takes text.
void Sheet::recallMemory(int n, ui::Hwnd focus) {
    if (n < 1 || n > 3) return;
    ui_.setClipboardText(state_.memories[n - 1]);
    // The stored answer goes in as it is, not as a typed line of terms.
    const ScopedFlag recalling(recalling_);
    ui_.paste(focus);
}

void Sheet::copyCommand() { ui_.copy(ui_.getFocus()); }

void Sheet::cutCommand() {
    ui_.cut(ui_.getFocus());
    refreshResult();
}

void Sheet::pasteCommand() {
    ui_.paste(ui_.getFocus());
    refreshResult();
}

}  // namespace sheet
