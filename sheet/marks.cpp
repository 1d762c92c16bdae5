// The marks on text that was not used as written. They are looks only: no text that
// the program writes changes with them.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/input_filter.h"
#include "sheet/sheet.h"
#include "sheet/unused_text.h"

namespace sheet {

namespace {

constexpr const char* VARIABLE_NAMES[] = {"x", "y", "z"};
constexpr const char* JOINS_ABOVE = "Joins the term above: no + or - in front";

// A term that goes on from the term above (or holds nothing to join).
bool beginsWithOperator(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return true;  // nothing to join
    return detail::continuesTerm(text[first]);
}

std::string notUsed(const std::string& text, std::size_t from, engine::UnusedReason reason) {
    if (from >= text.size()) return "Not used: an operand is missing at the end";
    return "Not used: " + quoteUnused(std::string_view(text).substr(from), reason);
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

// Where the expression's first unused column stands: in a term box, or in the input's
// own text (where the filter may have dropped characters before it).
struct Sheet::UnusedPlace {
    int term = 0;                            // the slot of the term box that holds it; 0 for none
    std::size_t offset = 0;                  // where in that term
    std::size_t input = std::string::npos;   // where in the input box's text, or npos
};

// Four steps, in the order the tooltips read: the term boxes, the input, the variables,
// and the result box that sums them up; then only the marks that change are written.
void Sheet::updateMarks() {
    const std::string rawInput = ui_.getText(controls_.inputBox);
    const UnusedPlace place = findUnusedColumn(rawInput);
    std::vector<Mark> wanted;
    markTermBoxes(wanted, place);
    markInput(wanted, rawInput, place);
    const std::string hidden = markVariables(wanted);
    markResult(wanted, hidden);
    applyMarks(std::move(wanted));
}

// The boxes oldest first, then the input (whose kept characters stand at
// inputRawIndex). One past the end of everything belongs to the last box with text.
Sheet::UnusedPlace Sheet::findUnusedColumn(const std::string& rawInput) const {
    if (lastEvaluation_.usedInFull()) return {};
    const int n = state_.nextPopup;
    const std::size_t at = lastEvaluation_.unusedColumn - 1;
    std::size_t start = 0;
    for (int k = 1; k < n; ++k) {
        const std::string& term = state_.termSlots[static_cast<std::size_t>(k)];
        if (at < start + term.size()) return {k, at - start};
        start += term.size();
    }
    const std::size_t local = at - start;
    UnusedPlace place;
    if (local < state_.inputRawIndex.size()) {
        place.input = static_cast<std::size_t>(state_.inputRawIndex[local]);
    } else if (!rawInput.empty() || n == 1) {
        place.input = rawInput.size();
    } else {
        place.term = n - 1;
        place.offset = state_.termSlots[static_cast<std::size_t>(n - 1)].size();
    }
    return place;
}

// The box that holds the column; then every box after the first that has no operator
// in front: it runs on into the term above (120 and 7 make 1207).
void Sheet::markTermBoxes(std::vector<Mark>& wanted, const UnusedPlace& place) const {
    const int n = state_.nextPopup;
    auto boxOf = [&](int k) { return state_.popupBoxes[static_cast<std::size_t>(n - k)]; };
    if (place.term != 0) {
        addMark(wanted, boxOf(place.term), notUsed(state_.termSlots[static_cast<std::size_t>(place.term)], place.offset,
                                                   lastEvaluation_.unusedReason));
    }
    for (int k = 2; k < n; ++k) {
        if (!beginsWithOperator(state_.termSlots[static_cast<std::size_t>(k)]))
            addMark(wanted, boxOf(k), JOINS_ABOVE);
    }
}

// The input from its first character not used, the filter's or the engine's, and the
// input after a box when it has no operator in front.
void Sheet::markInput(std::vector<Mark>& wanted, const std::string& rawInput, const UnusedPlace& place) const {
    const std::size_t dropped =
        state_.inputDropped >= 0 ? static_cast<std::size_t>(state_.inputDropped) : std::string::npos;
    const std::size_t from = std::min(dropped, place.input);
    if (from != std::string::npos) {
        const engine::UnusedReason reason =
            from == place.input ? lastEvaluation_.unusedReason : engine::UnusedReason::NotAsWritten;
        addMark(wanted, controls_.inputBox, notUsed(rawInput, from, reason));
    }
    if (state_.nextPopup > 1 && !beginsWithOperator(rawInput)) addMark(wanted, controls_.inputBox, JOINS_ABOVE);
}

// The variables: their boxes while the panel shows them; otherwise the lines that the
// result box's tooltip adds, which this returns.
std::string Sheet::markVariables(std::vector<Mark>& wanted) const {
    std::string hidden;
    for (std::size_t v = 0; v < 3; ++v) {
        const engine::Evaluation& e = lastVariables_[v];
        if (e.usedInFull()) continue;
        const std::string& text = state_.variableTexts[v];
        const std::size_t from = e.unusedColumn - 1;
        if (controls_.variableBoxes[v] != 0) {
            addMark(wanted, controls_.variableBoxes[v], notUsed(text, from, e.unusedReason));
        } else {
            hidden += std::string(hidden.empty() ? "" : "\n") + "In " + VARIABLE_NAMES[v] + ": " +
                      notUsed(text, from, e.unusedReason);
        }
    }
    return hidden;
}

// The result box, while any box is marked or a hidden variable is not used in full.
void Sheet::markResult(std::vector<Mark>& wanted, const std::string& hidden) const {
    if (wanted.empty() && hidden.empty()) return;
    std::string tip = "Part of the calculation was not used as written";
    tip += wanted.empty() ? "" : ": see the marked box";
    if (!hidden.empty()) tip += "\n" + hidden;
    addMark(wanted, controls_.resultBox, tip);
}

// Only the controls whose mark changes are touched.
void Sheet::applyMarks(std::vector<Mark> wanted) {
    for (const Mark& old : marks_) {
        if (std::ranges::find(wanted, old.control, &Mark::control) == wanted.end()) ui_.clearMark(old.control);
    }
    for (const Mark& m : wanted) {
        if (std::ranges::find(marks_, m) == marks_.end()) ui_.setMark(m.control, m.tooltip);
    }
    marks_ = std::move(wanted);
}

}  // namespace sheet
