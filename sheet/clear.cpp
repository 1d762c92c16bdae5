// Clear and Clear/Save: the calculation on screen goes to the store, the boxes go,
// and the next calculation starts empty or with the answer as its first term.
#include <string>

#include "sheet/sheet_state.h"

namespace sheet {

namespace {

// The store's limit message has no owner window, so while it is open the person
// can still pop boxes or show the panel, and the sheet grows again. Those boxes go
// with the others, and the sheet is put back to its base size once more.
void removeBoxes(Sheet& s) {
    s.destroyPopupBoxes();
    s.applyBaseLayout();
}

}  // namespace

void Sheet::clearCommand(CalcSaver& saver) {
    applyBaseLayout();
    // The store reads terms, input and result before anything below changes them;
    // whatever it answers (its limit message included) the sheet is cleared.
    saver.saveCalculation();
    removeBoxes(*this);
    state.expressionText.clear();
    ui_.setText(controls.inputBox, "");
    refreshResult();
    ui_.setFocus(controls.inputBox);
}

void Sheet::clearSaveCommand(CalcSaver& saver) {
    applyBaseLayout();
    saver.saveCalculation();
    removeBoxes(*this);
    // The nested change path inside the write recomputes resultText, so keep the
    // carried text: the caret goes to its end.
    const std::string carried = state.resultText;
    ui_.setText(controls.inputBox, carried);
    moveCaretRight(static_cast<int>(carried.size()));
    refreshResult();
    ui_.setFocus(controls.inputBox);
}

}  // namespace sheet
