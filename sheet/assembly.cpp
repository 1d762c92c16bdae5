// The change path and sheet assembly: filtering the input, popping a finished term
// into a box of its own, and rebuilding the expression from every box.
//
// Texts are held whole at every step: the input, every box and every variable are
// read without a length limit, so the expression never ignores a character that a
// box shows.
#include <string>

#include "sheet/sheet_state.h"

namespace sheet {

namespace {

// Letters a user may type that the expression language has no use for.
bool filteredOut(char c) {
    if (c == 'j' || c == 'u' || c == 'v' || c == ' ') return true;
    if (c >= 'A' && c <= 'Z') {
        switch (c) {
        case 'T': case 'E': case 'X': case 'Y': case 'Z': case 'F': case 'K': return false;
        default: return true;
        }
    }
    return false;
}

// An unfinished expression is evaluated without its last character unless that
// character can end a value.
bool canEndValue(char c) {
    if (c >= '0' && c <= '9') return true;
    switch (c) {
    case '.': case 'i': case 'x': case 'y': case 'z': case 'X': case 'Y': case 'Z': case '!': case ')': return true;
    default: return false;
    }
}

}  // namespace

void Sheet::onEditChange() {
    if (state.suppressChange == 1) return;
    state.sheetClean = 0;
    if (assembleSheet()) refreshResult();
}

int Sheet::assembleSheet() {
    // Read the input and, while the panel is shown, the variables.
    const std::string raw = ui_.getText(controls.inputBox);
    for (int v = 0; v < 3; ++v)
        if (controls.variableBoxes[v] != 0) state.variableTexts[v] = ui_.getText(controls.variableBoxes[v]);

    // Filter; the box itself keeps what the user typed.
    std::string filtered;
    filtered.reserve(raw.size());
    for (char c : raw)
        if (!filteredOut(c)) filtered.push_back(c);
    state.inputText = filtered;

    int balance = 0;
    for (char c : filtered) {
        if (c == '(') ++balance;
        if (c == ')') --balance;
    }

    // A term ending in + or - outside parentheses pops up, unless it is a number in
    // scientific form being typed (1.5E+) or the column is full.
    const std::size_t len = filtered.size();
    const bool pops = len >= 2 && (filtered[len - 1] == '+' || filtered[len - 1] == '-') &&
                      filtered[len - 2] != 'E' && balance == 0 && state.nextPopup < MAX_POPUP &&
                      state.nextPopup * 20 < ui_.screenSize().h - 160;
    if (pops) {
        const int c = state.nextPopup;
        const char op = filtered[len - 1];
        state.termSlots[c] = filtered.substr(0, len - 1);
        addRestoredBox(c);

        state.suppressChange = 1;
        for (int i = 1; i <= c; ++i) ui_.setText(state.popupBoxes[i], state.termSlots[c - i + 1]);
        state.suppressChange = 0;
        state.nextPopup = c + 1;

        // Only the operator stays in the input; this write runs the change path
        // once more, nested, which leaves inputText holding the operator alone.
        ui_.setText(controls.inputBox, std::string(1, op));
        ui_.keyRight(controls.inputBox);
        ui_.dropSelection(controls.inputBox);

        if (state.nextPopup >= MAX_POPUP) ui_.messageBox("Popup list at maximum length!", "Warning", ui::MB_OK);
    }

    // Read every box back: the user may have edited any of them.
    for (int i = 1; i < state.nextPopup; ++i) state.termSlots[state.nextPopup - i] = ui_.getText(state.popupBoxes[i]);

    std::string expression;
    for (int k = 1; k < state.nextPopup; ++k) expression += state.termSlots[k];
    expression += state.inputText;
    if (!expression.empty() && !canEndValue(expression.back())) expression.pop_back();
    state.expressionText = std::move(expression);
    return 1;
}

}  // namespace sheet
