// The change path and sheet assembly: filtering the input, popping a finished term
// into a box of its own, and rebuilding the expression from every box.
//
// Texts are held whole at every step: the input, every box and every variable are
// read without a length limit, so the expression never ignores a character that a
// box shows.
#include <string>
#include <utility>

#include "sheet/input_filter.h"
#include "sheet/sheet.h"

namespace sheet {

namespace {

using detail::filteredOut;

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

// Each box's note goes before the boxes are joined: a note runs to the end of its own
// box, not over the boxes after it.
void appendAssembled(std::string& expression, std::string_view boxText) { expression += detail::withoutNote(boxText); }

std::string_view evaluatedPart(std::string_view expression) {
    if (!expression.empty() && !canEndValue(expression.back())) expression.remove_suffix(1);
    return expression;
}

bool Sheet::termPops(std::string_view term, int balance, int box) const {
    const std::size_t len = term.size();
    if (len < 2 || (term[len - 1] != '+' && term[len - 1] != '-')) return false;
    // In a note no exponent is being typed: #SALE+ pops.
    if (term[len - 2] == 'E' && term.find('#') == std::string_view::npos) return false;
    return balance == 0 && columnHasRoom(box);
}

bool Sheet::columnHasRoom(int box) const { return box < MAX_POPUP && box * ROW_PITCH < ui_.screenSize().h - 160; }

void Sheet::pushTerm(std::string term) {
    const int k = state_.nextPopup;
    state_.termSlots[k] = std::move(term);
    addRestoredBox(k);
    state_.nextPopup = k + 1;
    nameBoxes();
}

bool Sheet::popInput() {
    const std::string raw = ui_.getText(controls_.inputBox) + '+';
    std::string filtered;
    int balance = 0;
    for (const char c : raw) {
        if (filteredOut(c)) continue;
        filtered.push_back(c);
        if (c == '(') ++balance;
        if (c == ')') --balance;
    }
    if (!termPops(filtered, balance, state_.nextPopup)) return false;
    ui_.setText(controls_.inputBox, raw);  // the change path pops it, as it pops a typed "+"
    return true;
}

void Sheet::warnIfColumnFull() {
    if (state_.nextPopup >= MAX_POPUP) notify("Warning", "Popup list at maximum length!", false);
}

void Sheet::onEditChange() {
    if (suppressChange_) return;
    state_.clean = false;
    if (std::exchange(typePastedInput_, false)) popPastedTerms();
    assembleSheet();
    refreshResult();
}

void Sheet::assembleSheet() {
    // Read the input and, while the panel is shown, the variables.
    const std::string raw = ui_.getText(controls_.inputBox);
    for (int v = 0; v < 3; ++v)
        if (controls_.variableBoxes[v] != 0) state_.variableTexts[v] = ui_.getText(controls_.variableBoxes[v]);

    // Filter; the box itself keeps what the user typed, and where each character
    // kept stands in it (for the marks).
    // A note, with the blanks that set it off, is kept as typed: it goes up with its
    // term, and nothing in it is dropped or marked.
    const std::size_t note = detail::withoutNote(raw).size();
    std::string filtered;
    filtered.reserve(raw.size());
    state_.inputRawIndex.clear();
    state_.inputDropped = -1;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (i >= note || !filteredOut(raw[i])) {
            filtered.push_back(raw[i]);
            state_.inputRawIndex.push_back(static_cast<int>(i));
        } else if (raw[i] != ' ' && state_.inputDropped < 0) {
            state_.inputDropped = static_cast<int>(i);
        }
    }
    // Only a change of the input pops a term. An input that stayed when the column had
    // no room (full, or at the foot of the screen) stays when the room comes (a
    // restored column without its emptied boxes, a taller screen) until the person
    // types into it: a change of a box or the file name leaves it as it stands.
    const bool inputChanged = filtered != state_.inputText;
    state_.inputText = filtered;

    int balance = 0;
    for (char c : detail::withoutNote(filtered)) {
        if (c == '(') ++balance;
        if (c == ')') --balance;
    }

    if (inputChanged && !restoringInput_ && termPops(filtered, balance, state_.nextPopup)) {
        const char op = filtered.back();
        pushTerm(filtered.substr(0, filtered.size() - 1));
        writeBoxTexts();

        // Only the operator stays in the input; this write runs the change path
        // once more, nested, which leaves inputText holding the operator alone.
        ui_.setText(controls_.inputBox, std::string(1, op));
        ui_.keyRight(controls_.inputBox);
        ui_.dropSelection(controls_.inputBox);

        // The keys typed after the last box go on into the input.
        warnIfColumnFull();
    }

    // Read every box back: the user may have edited any of them.
    const int n = state_.nextPopup;
    for (int i = 1; i < n; ++i) state_.termSlots[n - i] = ui_.getText(state_.popupBoxes[i]);

    std::string expression;
    for (int k = 1; k < state_.nextPopup; ++k) appendAssembled(expression, state_.termSlots[k]);
    appendAssembled(expression, state_.inputText);
    if (evaluatedPart(expression).size() < expression.size()) expression.pop_back();
    state_.expressionText = std::move(expression);
}

}  // namespace sheet
