// Clear and Clear/Save: the calculation on screen goes to the store, the boxes go,
// and the next calculation starts empty or with the answer as its first term.
#include <string>

#include "sheet/sheet_state.h"

namespace sheet {

// The store's limit message has no owner window, so while it is open the person can
// still pop boxes or show the panel, and the sheet grows again. Those boxes go with
// the others, and the sheet is put back to its base size once more.
void Sheet::clearCommand(CalcSaver& saver) {
    applyBaseLayout();
    // The store reads terms, input and result before anything below changes them;
    // whatever it answers (its limit message included) the sheet is cleared.
    saver.saveCalculation();
    destroyPopupBoxes();
    applyBaseLayout();
    clearTerms();
}

void Sheet::clearSaveCommand(CalcSaver& saver) {
    applyBaseLayout();
    saver.saveCalculation();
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
