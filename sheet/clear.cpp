// Clear and Clear/Save: the calculation on screen goes to the store, the boxes go,
// and the next calculation starts empty or with the answer as its first term.
#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "sheet/sheet.h"

namespace sheet {

namespace {

// What the evaluator reads as blanks; a text of nothing else adds nothing.
constexpr std::string_view BLANKS = " \t\n\v\f\r";

bool blank(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return BLANKS.find(c) != std::string_view::npos; });
}

// A sheet whose boxes hold at most blanks, and whose input holds nothing else once
// filtered, holds no calculation: its block would be the answer alone (the store
// keeps the filtered input), storing it would take a slot for nothing, and carrying
// its 0 on would start a calculation no one typed.
bool holdsNoCalculation(std::span<const std::string> terms, std::string_view input) {
    return std::ranges::all_of(terms, blank) && blank(input);
}

}  // namespace

// The store reads terms, input and result before anything here changes them. A store
// that refuses the calculation (At Limit) leaves the sheet exactly as it is. One that
// waits for the person while it stores may see more boxes popped meanwhile: those go
// with the others, and the sheet ends at its base size all the same.
//
// A sheet with no calculation is not stored, and its clearing leaves the work as
// saved or unsaved as it was: what the file would hold does not change.
void Sheet::clearCommand(CalcSaver& saver) {
    const bool nothing = holdsNoCalculation(terms(), state_.inputText);
    if (!nothing && !saver.saveCalculation()) return;
    const bool wasClean = state_.clean;
    destroyPopupBoxes();
    applyBaseLayout();
    clearTerms();
    if (nothing) state_.clean = wasClean;
}

// With no calculation there is no answer to carry on: the sheet is cleared as by Clear.
void Sheet::clearSaveCommand(CalcSaver& saver) {
    if (holdsNoCalculation(terms(), state_.inputText)) {
        clearCommand(saver);
        return;
    }
    if (!saver.saveCalculation()) return;
    destroyPopupBoxes();
    applyBaseLayout();
    // The nested change path inside the write recomputes resultText, so keep the
    // carried text: the caret goes to its end.
    const std::string carried = state_.resultText;
    ui_.setText(controls_.inputBox, carried);
    moveCaretRight(static_cast<int>(carried.size()));
    refreshResult();
    focusInput();
}

}  // namespace sheet
