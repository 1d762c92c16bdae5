// Clear and Clear/Save: the calculation on screen goes to the store, the boxes go,
// and the next calculation starts empty or with the answer as its first term.
#include <string>

#include "sheet/sheet_state.h"

namespace sheet {

void Sheet::clearCommand(CalcSaver& saver) {
    applyBaseLayout();
    // The store reads terms, input and result before anything below changes them;
    // whatever it answers (its limit message included) the sheet is cleared.
    saver.saveCalculation();
    destroyPopupBoxes();
    state.expressionText.clear();
    ui_.setText(controls.inputBox, "");
    refreshResult();
    ui_.setFocus(controls.inputBox);
}

void Sheet::clearSaveCommand(CalcSaver& saver) {
    applyBaseLayout();
    saver.saveCalculation();
    destroyPopupBoxes();
    // The nested change path inside the write recomputes resultText, so keep the
    // carried text: the caret goes to its end.
    const std::string carried = state.resultText;
    ui_.setText(controls.inputBox, carried);
    moveCaretRight(static_cast<int>(carried.size()));
    refreshResult();
    ui_.setFocus(controls.inputBox);
}

}  // namespace sheet
