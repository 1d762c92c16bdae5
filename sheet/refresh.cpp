// The result refresh and the commands that change the angle and display modes.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "sheet/sheet_state.h"

namespace sheet {

// An engine message waits for the person while the main window stays usable, so a
// nested change can assemble and refresh while this evaluation is suspended. The
// evaluation therefore works on its own copies of the texts and modes, and a refresh
// that finds a newer one finished while it was suspended leaves that newer result.
void Sheet::refreshResult() {
    const std::uint64_t generation = ++refreshesStarted_;
    const std::array<std::string, 3> variables = state.variableTexts;
    const std::string expression = state.expressionText;
    const engine::Angle angle = state.angleMode;
    const DisplayMode mode = state.displayMode;

    // Inside a variable's own text x, y and z are all 0.
    engine::ExprParser parser(this);
    std::array<double, 3> values{};
    for (int v = 0; v < 3; ++v) values[v] = engine::evaluateExpression(parser, variables[v], angle, 0.0, 0.0, 0.0);
    const double r = engine::evaluateExpression(parser, expression, angle, values[0], values[1], values[2]);

    if (newestShownRefresh_ > generation) return;
    newestShownRefresh_ = generation;

    // The label names the form chosen for the value, also when the value is the error.
    const FormattedResult shown = formatResult(r, mode);
    ui_.setText(controls.modeLabel, shown.label);
    state.resultText = (r == engine::ERROR_VALUE || std::isnan(r)) ? std::string("ERROR") : shown.text;

    state.suppressChange = 1;
    ui_.setText(controls.resultBox, state.resultText);
    state.suppressChange = 0;
}

void Sheet::angleCommand(int id) {
    if (id != ID_DEGREES && id != ID_RADIANS) return;
    const bool degrees = id == ID_DEGREES;
    ui_.setText(controls.angleLabel, degrees ? "Degrees" : "Radians");
    state.angleMode = degrees ? engine::Angle::Degrees : engine::Angle::Radians;
    moveCaretRight(static_cast<int>(state.resultText.size()));
    refreshResult();
    ui_.setFocus(controls.inputBox);
}

void Sheet::displayModeCommand(int id) {
    const auto row = std::ranges::find(DISPLAY_MODES, id, &DisplayModeRow::menuId);
    if (row == DISPLAY_MODES.end()) return;
    const int caretSteps = static_cast<int>(state.resultText.size());
    state.displayMode = row->mode;
    moveCaretRight(caretSteps);
    refreshResult();
    ui_.setFocus(controls.inputBox);
}

}  // namespace sheet
