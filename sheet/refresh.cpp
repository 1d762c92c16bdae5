// The result refresh and the commands that change the angle and display modes.
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/evaluation_stop.h"
#include "sheet/sheet.h"

namespace sheet {

namespace {

const char* angleLabel(engine::Angle angle) { return angle == engine::Angle::Degrees ? "Degrees" : "Radians"; }

// The messages of one refresh, in the order the engine raised them.
class RaisedMessages : public engine::MessageSink {
public:
    void showMessage(std::string_view caption, std::string_view text) override {
        messages.emplace_back(std::string(caption), std::string(text));
    }
    std::vector<std::pair<std::string, std::string>> messages;
};

}  // namespace

// Degrees and Fixed-2, as at start; the next refresh writes the mode label of the
// form it shows.
void Sheet::resetModes() {
    ui_.setText(controls_.angleLabel, angleLabel(engine::Angle::Degrees));
    state_.angle = engine::Angle::Degrees;
    ui_.setText(controls_.modeLabel, displayModeRow(DisplayMode::Fixed2).label);
    state_.displayMode = DisplayMode::Fixed2;
    showModeChecks();
}

// The Display and Trig menus mark the modes in force, on the main window's menu bar
// as it is (none yet, or none at all, leaves nothing to mark).
void Sheet::showModeChecks() {
    const ui::Hmenu bar = controls_.mainWindow ? ui_.getMenu(controls_.mainWindow) : 0;
    if (!bar) return;
    for (const DisplayModeRow& row : DISPLAY_MODES)
        ui_.checkMenuItem(bar, toInt(row.menuId), row.mode == state_.displayMode);
    ui_.checkMenuItem(bar, toInt(ID_DEGREES), state_.angle == engine::Angle::Degrees);
    ui_.checkMenuItem(bar, toInt(ID_RADIANS), state_.angle == engine::Angle::Radians);
    ui_.checkMenuItem(bar, toInt(ID_RUNNING_TOTALS), state_.runningTotals);
}

// The engine's messages wait for nobody: they are collected while the texts are
// evaluated and shown afterwards as notices, so nothing can change the sheet while
// this refresh runs.
void Sheet::refreshResult() {
    const std::array<std::string, 3>& variables = state_.variableTexts;
    const engine::Angle angle = state_.angle;
    const DisplayMode mode = state_.displayMode;

    // Inside a variable's own text x, y and z are all 0.
    RaisedMessages raised;
    engine::ExprParser parser(&raised);
    std::array<engine::Evaluation, 3> values{};
    for (std::size_t v = 0; v < 3; ++v) values[v] = engine::evaluate(parser, variables[v], angle, 0.0, 0.0, 0.0);
    const engine::Evaluation e =
        engine::evaluate(parser, state_.expressionText, angle, values[0].value, values[1].value, values[2].value);
    lastStopColumn_ = engine::stopColumn(parser, state_.expressionText);
    showRefreshMessages(raised.messages);
    lastEvaluation_ = e;
    lastVariables_ = values;
    updateMarks();

    // The label names the form chosen for the value, also when the value is the error;
    // the rounding noise of a sum shows as 0 does. formatResult alone decides ERROR.
    const FormattedResult shown = formatResult(e.displayedValue(), mode);
    ui_.setText(controls_.modeLabel, shown.label);
    const bool answerChanged = shown.text != state_.resultText;
    state_.resultText = shown.text;

    const SuppressChange quiet(*this);
    ui_.setText(controls_.resultBox, state_.resultText);
    updateTotals();
    // Told after the write, so that a screen reader reads the new answer, not the one
    // before it.
    if (answerChanged) ui_.notifyValueChanged(controls_.resultBox);
}

void Sheet::forgetClosedNotices() {
    std::erase_if(notices_, [this](const Notice& n) { return !ui_.isWindow(n.handle); });
}

void Sheet::notify(std::string_view caption, std::string_view text, bool fromRefresh) {
    forgetClosedNotices();
    for (Notice& n : notices_) {
        if (n.caption == caption && n.text == text) {
            n.fromRefresh = n.fromRefresh && fromRefresh;
            return;
        }
    }
    const ui::Hwnd h = ui_.showNotice(text, caption, ui::MB_OK);
    if (h != 0) notices_.push_back({std::string(caption), std::string(text), h, fromRefresh});
}

// A message that the refresh no longer raises has been mended by what the person typed.
void Sheet::showRefreshMessages(const std::vector<std::pair<std::string, std::string>>& raised) {
    forgetClosedNotices();
    std::erase_if(notices_, [&](const Notice& n) {
        if (!n.fromRefresh || std::ranges::find(raised, std::pair(n.caption, n.text)) != raised.end()) return false;
        ui_.closeNotice(n.handle);
        return true;
    });
    for (const auto& [caption, text] : raised) notify(caption, text, true);
}

void Sheet::setAngle(engine::Angle angle) {
    ui_.setText(controls_.angleLabel, angleLabel(angle));
    state_.angle = angle;
    showModeChecks();
    moveCaretRight(static_cast<int>(state_.resultText.size()));
    refreshResult();
    ui_.setFocus(controls_.inputBox);
}

void Sheet::setDisplayMode(DisplayMode mode) {
    const int caretSteps = static_cast<int>(state_.resultText.size());
    state_.displayMode = mode;
    showModeChecks();
    moveCaretRight(caretSteps);
    refreshResult();
    ui_.setFocus(controls_.inputBox);
}

}  // namespace sheet
