// Clear and Clear/Save: the calculation on screen goes to the store, the boxes go,
// and the next calculation starts empty or with the answer as its first term.
#include <string>

#include "sheet/sheet.h"

namespace sheet {

// The store reads terms, input and result before anything here changes them. A store
// that refuses the calculation (At Limit) leaves the sheet exactly as it is. One that
// waits for the person while it stores may see more boxes popped meanwhile: those go
// with the others, and the sheet ends at its base size all the same.
void Sheet::clearCommand(CalcSaver& saver) {
    if (!saver.saveCalculation()) return;
    destroyPopupBoxes();
    applyBaseLayout();
    clearTerms();
}

void Sheet::clearSaveCommand(CalcSaver& saver) {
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
