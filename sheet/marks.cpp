// The marks on text that was not used as written. They are looks only: no text that
// the program writes changes with them.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "sheet/input_filter.h"
#include "sheet/sheet_state.h"

namespace sheet {

namespace {

constexpr const char* VARIABLE_NAMES[] = {"x", "y", "z"};

// A term that goes on from the term above (or holds nothing to join).
bool beginsWithOperator(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return true;  // nothing to join
    return detail::continuesTerm(text[first]);
}

std::string notUsed(const std::string& text, std::size_t from) {
    if (from >= text.size()) return "Not used: an operand is missing at the end";
    return "Not used: \"" + text.substr(from) + "\"";
}

void addMark(std::vector<Sheet::Mark>& marks, ui::Hwnd control, const std::string& tooltip) {
    for (Sheet::Mark& m : marks) {
        if (m.control == control) {
            m.tooltip += "\n" + tooltip;
            return;
        }
    }
    marks.push_back({control, tooltip});
}

}  // namespace

void Sheet::updateMarks() {
    const engine::Evaluation& expression = lastEvaluation_;
    const std::array<engine::Evaluation, 3>& variables = lastVariables_;
    std::vector<Mark> wanted;
    const int n = state_.nextPopup;
    const std::string rawInput = ui_.getText(controls_.inputBox);

    // Where the input's first unused character stands in its own text, or npos.
    std::size_t inputFrom = state_.inputDropped >= 0 ? static_cast<std::size_t>(state_.inputDropped) : std::string::npos;

    // The box that holds the engine's column: the boxes oldest first, then the input
    // (whose kept characters stand at inputRawIndex). One past the end of everything
    // belongs to the last box with text.
    if (!expression.usedInFull()) {
        const std::size_t at = expression.unusedColumn - 1;
        std::size_t start = 0;
        bool placed = false;
        for (int k = 1; k < n && !placed; ++k) {
            const std::string& term = state_.termSlots[static_cast<std::size_t>(k)];
            if (at < start + term.size()) {
                addMark(wanted, state_.popupBoxes[static_cast<std::size_t>(n - k)], notUsed(term, at - start));
                placed = true;
            }
            start += term.size();
        }
        if (!placed) {
            const std::size_t local = at - start;
            if (local < state_.inputRawIndex.size() || !rawInput.empty() || n == 1) {
                const std::size_t raw = local < state_.inputRawIndex.size()
                                            ? static_cast<std::size_t>(state_.inputRawIndex[local])
                                            : rawInput.size();
                inputFrom = std::min(inputFrom, raw);
            } else {
                const std::string& last = state_.termSlots[static_cast<std::size_t>(n - 1)];
                addMark(wanted, state_.popupBoxes[1], notUsed(last, last.size()));
            }
        }
    }

    // A term box after the first, and the input after a box, that has no operator in
    // front runs on into the term above: 120 and 7 make 1207.
    for (int k = 2; k < n; ++k) {
        if (!beginsWithOperator(state_.termSlots[static_cast<std::size_t>(k)]))
            addMark(wanted, state_.popupBoxes[static_cast<std::size_t>(n - k)], "Joins the term above: no + or - in front");
    }
    if (inputFrom != std::string::npos) addMark(wanted, controls_.inputBox, notUsed(rawInput, inputFrom));
    if (n > 1 && !beginsWithOperator(rawInput))
        addMark(wanted, controls_.inputBox, "Joins the term above: no + or - in front");

    // The variables: their boxes while the panel shows them, the result box otherwise.
    std::string hidden;
    for (std::size_t v = 0; v < 3; ++v) {
        if (variables[v].usedInFull()) continue;
        const std::string& text = state_.variableTexts[v];
        const std::size_t from = variables[v].unusedColumn - 1;
        if (controls_.variableBoxes[v] != 0) {
            addMark(wanted, controls_.variableBoxes[v], notUsed(text, from));
        } else {
            hidden += std::string(hidden.empty() ? "" : "\n") + "In " + VARIABLE_NAMES[v] + ": " + notUsed(text, from);
        }
    }
    if (!wanted.empty() || !hidden.empty()) {
        std::string tip = "Part of the calculation was not used as written";
        tip += wanted.empty() ? "" : ": see the marked box";
        if (!hidden.empty()) tip += "\n" + hidden;
        addMark(wanted, controls_.resultBox, tip);
    }

    // Only the controls whose mark changes are touched.
    for (const Mark& old : marks_) {
        if (std::ranges::find(wanted, old.control, &Mark::control) == wanted.end()) ui_.clearMark(old.control);
    }
    for (const Mark& m : wanted) {
        if (std::ranges::find(marks_, m) == marks_.end()) ui_.setMark(m.control, m.tooltip);
    }
    marks_ = std::move(wanted);
}

}  // namespace sheet
