// The result refresh and the commands that change the angle and display modes.
#include <array>
#include <cmath>
#include <string>

#include "sheet/sheet_state.h"

namespace sheet {

namespace {

const char* angleLabel(engine::Angle angle) { return angle == engine::Angle::Degrees ? "Degrees" : "Radians"; }

}  // namespace

// Degrees and Fixed-2, as at start; the next refresh writes the mode label of the
// form it shows.
void Sheet::resetModes() {
    ui_.setText(controls_.angleLabel, angleLabel(engine::Angle::Degrees));
    state_.angle = engine::Angle::Degrees;
    ui_.setText(controls_.modeLabel, displayModeRow(DisplayMode::Fixed2).label);
    state_.displayMode = DisplayMode::Fixed2;
}

// An engine message waits for the person while the main window stays usable, so a
// nested change can assemble and refresh while this evaluation is suspended. The
// evaluation therefore works on its own copies of the texts and modes, and a refresh
// that finds a newer one finished while it was suspended leaves that newer result.
void Sheet::refreshResult() {
    const std::uint64_t generation = ++refreshesStarted_;
    const std::array<std::string, 3> variables = state_.variableTexts;
    const std::string expression = state_.expressionText;
    const engine::Angle angle = state_.angle;
    const DisplayMode mode = state_.displayMode;

    // Inside a variable's own text x, y and z are all 0.
    engine::ExprParser parser(this);
    std::array<double, 3> values{};
    for (int v = 0; v < 3; ++v) values[v] = engine::evaluateExpression(parser, variables[v], angle, 0.0, 0.0, 0.0);
    const double r = engine::evaluateExpression(parser, expression, angle, values[0], values[1], values[2]);

    if (newestShownRefresh_ > generation) return;
    newestShownRefresh_ = generation;

    // The label names the form chosen for the value, also when the value is the error.
    const FormattedResult shown = formatResult(r, mode);
    ui_.setText(controls_.modeLabel, shown.label);
    state_.resultText = (r == engine::ERROR_VALUE || std::isnan(r)) ? std::string("ERROR") : shown.text;

    const SuppressChange quiet(*this);
    ui_.setText(controls_.resultBox, state_.resultText);
}

void Sheet::setAngle(engine::Angle angle) {
    ui_.setText(controls_.angleLabel, angleLabel(angle));
    state_.angle = angle;
    moveCaretRight(static_cast<int>(state_.resultText.size()));
    refreshResult();
    ui_.setFocus(controls_.inputBox);
}

void Sheet::setDisplayMode(DisplayMode mode) {
    const int caretSteps = static_cast<int>(state_.resultText.size());
    state_.displayMode = mode;
    moveCaretRight(caretSteps);
    refreshResult();
    ui_.setFocus(controls_.inputBox);
}

}  // namespace sheet
