// The accessible names of the sheet's controls, and the sheet's part in keeping them
// true as boxes pop, go and come back.
#include <string>

#include "sheet/accessible_names.h"
#include "sheet/sheet.h"

namespace sheet {

namespace {

struct ButtonKeys {
    CommandId button;
    const char* keys;  // nullptr: none
};
// Every button of the sheet; a key given to a button is written here as well, so that
// its name tells a person who cannot see the caption how to press it.
constexpr ButtonKeys BUTTON_KEYS[] = {
    {ID_CLEAR_SAVE_BUTTON, "Ctrl+Enter"},
    {ID_CLEAR_BUTTON, "Ctrl+L"},
    {ID_SAVE_TO_X, nullptr},
    {ID_SAVE_TO_Y, nullptr},
    {ID_SAVE_TO_Z, nullptr},
};

constexpr const char* VARIABLE_LETTERS[] = {"x", "y", "z"};

}  // namespace

std::string termName(int term, int count) {
    return "Term " + std::to_string(term) + " of " + std::to_string(count);
}

std::string totalName(int term) { return "Total after term " + std::to_string(term); }

std::string variableName(int index) {
    return index >= 0 && index < 3 ? std::string("Variable ") + VARIABLE_LETTERS[index] : std::string();
}

const char* buttonKeys(CommandId button) {
    for (const ButtonKeys& row : BUTTON_KEYS)
        if (row.button == button) return row.keys;
    return nullptr;
}

std::string buttonName(std::string_view caption, CommandId button) {
    std::string name(caption);
    if (const char* keys = buttonKeys(button)) name += std::string(" (") + keys + ")";
    return name;
}

// The labels are named by their own texts, which the platform reads as they change.
void Sheet::nameFixedControls() {
    ui_.setAccessibleName(controls_.inputBox, INPUT_NAME);
    ui_.setAccessibleName(controls_.resultBox, ANSWER_NAME);
    ui_.setAccessibleName(controls_.clearSaveButton, buttonName("Clear/Save", ID_CLEAR_SAVE_BUTTON));
    ui_.setAccessibleName(controls_.clearButton, buttonName("Clear", ID_CLEAR_BUTTON));
}

// Every box's number says how many there are, so a box that pops or goes renames them
// all: box i (1 = lowest) holds term nextPopup - i.
void Sheet::nameBoxes() {
    const int n = state_.nextPopup - 1;
    for (int i = 1; i <= n; ++i) {
        ui_.setAccessibleName(state_.popupBoxes[i], termName(n + 1 - i, n));
        if (state_.totalBoxes[i] != 0) ui_.setAccessibleName(state_.totalBoxes[i], totalName(n + 1 - i));
    }
}

void Sheet::namePanel() {
    for (int v = 0; v < 3; ++v) ui_.setAccessibleName(controls_.variableBoxes[v], variableName(v));
    constexpr CommandId saveTo[] = {ID_SAVE_TO_X, ID_SAVE_TO_Y, ID_SAVE_TO_Z};
    for (int v = 0; v < 3; ++v) {
        const ui::Hwnd button = controls_.panelOthers[5 + v];
        ui_.setAccessibleName(button, buttonName(ui_.getText(button), saveTo[v]));
    }
}

}  // namespace sheet
