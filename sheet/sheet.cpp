// The sheet's controls and the box helpers shared by assembly, Clear and the store.
#include <algorithm>
#include <utility>

#include "sheet/accessible_names.h"
#include "sheet/sheet.h"

namespace sheet {

namespace {

constexpr std::uint32_t BORDERED = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER;
constexpr std::uint32_t LABEL_STYLE = BORDERED | ui::SS_CENTER;
// Without ES_AUTOHSCROLL typing would stop at the edge of a box 165 pixels wide. ES_RIGHT lines up
// the ends of the terms, the input and the answer, as in a written column.
constexpr std::uint32_t EDIT_STYLE = BORDERED | ui::ES_AUTOHSCROLL | ui::ES_RIGHT;

}  // namespace

Sheet::Sheet(ui::UiOps& ui) : ui_(ui) {}

void Sheet::createControls(ui::Hwnd mainWindow) {
    controls_.mainWindow = mainWindow;
    const int p = state_.panelOffset;
    controls_.clearSaveButton = ui_.createControl(ui::ControlClass::Button, "Clear/Save", BORDERED,
                                                  SheetLayout::clearSaveButton(p, 0), mainWindow,
                                                  toInt(ID_CLEAR_SAVE_BUTTON));
    controls_.clearButton = ui_.createControl(ui::ControlClass::Button, "Clear", BORDERED,
                                              SheetLayout::clearButton(p, 0), mainWindow, toInt(ID_CLEAR_BUTTON));
    // The buttons name their keys, which work in every box.
    ui_.setToolTip(controls_.clearSaveButton, std::string("Store this calculation and go on with its answer (") +
                                                  buttonKeys(ID_CLEAR_SAVE_BUTTON) + ")");
    ui_.setToolTip(controls_.clearButton,
                   std::string("Store this calculation and start an empty one (") + buttonKeys(ID_CLEAR_BUTTON) + ")");
    controls_.angleLabel = ui_.createControl(ui::ControlClass::Static, "Degrees", LABEL_STYLE,
                                             {195, 30, 90, 20}, mainWindow, toInt(ID_ANGLE_LABEL));
    controls_.modeLabel = ui_.createControl(ui::ControlClass::Static, "Floating-14", LABEL_STYLE,
                                            {195, 55, 90, 20}, mainWindow, toInt(ID_MODE_LABEL));
    controls_.fileNameBox = ui_.createControl(ui::ControlClass::Static, "", BORDERED, {0, 0, 300, 20},
                                              mainWindow, toInt(ID_FILE_NAME_BOX));
    controls_.inputBox = ui_.createControl(ui::ControlClass::Edit, "", EDIT_STYLE, SheetLayout::inputBox(p, 0),
                                           mainWindow, toInt(ID_INPUT_BOX));
    controls_.resultBox = ui_.createControl(ui::ControlClass::Edit, "", EDIT_STYLE | ui::ES_READONLY,
                                            SheetLayout::resultBox(p, 0), mainWindow, toInt(ID_RESULT_BOX));
    nameFixedControls();
}

void Sheet::moveCaretRight(int count) {
    for (int i = 0; i < count; ++i) ui_.keyRight(controls_.inputBox);
}

void Sheet::growWindowTo(int outerHeight) {
    const ui::Rect r = ui_.windowRect(controls_.mainWindow);
    ui_.moveWindow(controls_.mainWindow, {r.x, r.y, windowWidth(), outerHeight});
}

// n is the count to lay out, which need not be boxCount(): restore passes 0 first, with its slots
// already filled. For p = 0 and n = 5 the two extra rows put the input box at y 95 + 40 = 135.
void Sheet::placeFixedControls(int p, int n) {
    ui_.moveWindow(controls_.resultBox, SheetLayout::resultBox(p, n));
    ui_.moveWindow(controls_.inputBox, SheetLayout::inputBox(p, n));
    ui_.moveWindow(controls_.clearButton, SheetLayout::clearButton(p, n));
    ui_.moveWindow(controls_.clearSaveButton, SheetLayout::clearSaveButton(p, n));
}

void Sheet::destroyPopupBoxes() {
    for (int i = 1; i < state_.nextPopup; ++i) {
        ui_.destroyWindow(state_.popupBoxes[i]);
        state_.popupBoxes[i] = 0;
        state_.termSlots[i].clear();
    }
    state_.nextPopup = 1;
    placeTotalBoxes(state_.panelOffset, 0);
}

void Sheet::applyBaseLayout() {
    const int p = state_.panelOffset;
    growWindowTo(SheetLayout::windowHeight(state_.frameCorrection, p, 0));
    placeFixedControls(p, 0);
}

// Box k goes where a pop-up puts its k-th box: the first three stack upwards from
// the input box; from the fourth on the sheet grows one row, everything below the
// labels moves down and the new box takes the top row.
void Sheet::addRestoredBox(int k) {
    if (k < 1 || k >= MAX_POPUP) return;
    const int p = state_.panelOffset;
    if (k > 3) {
        growWindowTo(SheetLayout::windowHeight(state_.frameCorrection, p, k));
        placeFixedControls(p, k);
        for (int i = 1; i < k; ++i) ui_.moveWindow(state_.popupBoxes[i], SheetLayout::popupBox(p, k, i));
    }
    state_.popupBoxes[k] = ui_.createControl(ui::ControlClass::Edit, "", EDIT_STYLE, SheetLayout::popupBox(p, k, k),
                                             controls_.mainWindow, toInt(ID_POPUP_BOX));
    // The commands on a term are at hand where the person points at one.
    ui_.setContextItems(state_.popupBoxes[k], menuItemInfos(TERM_ITEMS));
    placeTotalBoxes(p, k);
}

void Sheet::placeColumn() {
    const int p = state_.panelOffset;
    const int n = state_.nextPopup - 1;
    growWindowTo(SheetLayout::windowHeight(state_.frameCorrection, p, n));
    placeFixedControls(p, n);
    for (int i = 1; i <= n; ++i) ui_.moveWindow(state_.popupBoxes[i], SheetLayout::popupBox(p, n, i));
    placeTotalBoxes(p, n);
}

int Sheet::boxOf(ui::Hwnd control) const {
    if (control == 0) return 0;
    for (int i = 1; i < state_.nextPopup; ++i)
        if (state_.popupBoxes[i] == control) return i;
    return 0;
}

void Sheet::termsChanged() {
    state_.clean = false;
    assembleSheet();
    refreshResult();
}

// The new term takes the slot of the focused one, which moves one on and so stays in
// its own box: the boxes keep their places and the one above shows the new term.
void Sheet::insertTerm(ui::Hwnd focus) {
    const int i = boxOf(focus);
    if (i == 0 && focus != controls_.inputBox) return;
    const int k = state_.nextPopup;
    if (!columnHasRoom(k)) {
        notify("Warning", "Popup list at maximum length!", false);
        return;
    }
    addRestoredBox(k);
    const int slot = k - i;  // the focused term's slot; the input's is k itself
    for (int s = k; s > slot; --s) state_.termSlots[s] = std::move(state_.termSlots[s - 1]);
    state_.termSlots[slot].clear();
    state_.nextPopup = k + 1;
    writeBoxTexts();
    nameBoxes();
    termsChanged();
    ui_.setFocus(state_.popupBoxes[i + 1]);
}

void Sheet::deleteTerm(ui::Hwnd focus) {
    const int i = boxOf(focus);
    if (i == 0) return;
    const int n = state_.nextPopup - 1;
    for (int s = state_.nextPopup - i; s < n; ++s) state_.termSlots[s] = std::move(state_.termSlots[s + 1]);
    state_.termSlots[n].clear();
    // The top box goes: the texts move down one box, into the places they show.
    ui_.destroyWindow(state_.popupBoxes[n]);
    state_.popupBoxes[n] = 0;
    state_.nextPopup = n;
    placeColumn();
    writeBoxTexts();
    nameBoxes();
    termsChanged();
    ui_.setFocus(i > 1 ? state_.popupBoxes[i - 1] : controls_.inputBox);
}

// The boxes there are stay where the column keeps them (a box made anew costs a
// window of the toolkit each, and an undo restores often); the others go or come. The
// column ends as the pops would have built it.
void Sheet::restore(std::vector<std::string> terms, std::string input) {
    const int n = static_cast<int>(std::min<std::size_t>(terms.size(), MAX_TERMS));
    for (int k = n + 1; k < state_.nextPopup; ++k) {
        ui_.destroyWindow(state_.popupBoxes[k]);
        state_.popupBoxes[k] = 0;
        state_.termSlots[k].clear();
    }
    const int kept = std::min(n, state_.nextPopup - 1);
    state_.expressionText.clear();
    for (int k = 1; k <= n; ++k) state_.termSlots[k] = std::move(terms[static_cast<std::size_t>(k - 1)]);
    state_.nextPopup = n + 1;
    const int p = state_.panelOffset;
    growWindowTo(SheetLayout::windowHeight(state_.frameCorrection, p, n));
    placeFixedControls(p, n);
    for (int k = 1; k <= n; ++k) {
        if (k <= kept) {
            ui_.moveWindow(state_.popupBoxes[k], SheetLayout::popupBox(p, n, k));
        } else {
            state_.popupBoxes[k] = ui_.createControl(ui::ControlClass::Edit, "", EDIT_STYLE, SheetLayout::popupBox(p, n, k),
                                                     controls_.mainWindow, toInt(ID_POPUP_BOX));
            ui_.setContextItems(state_.popupBoxes[k], menuItemInfos(TERM_ITEMS));
        }
    }
    placeTotalBoxes(p, n);
    nameBoxes();
    writeBoxTexts();
    // Not suppressed: the change path assembles and refreshes inside this write. The
    // input did not pop when it was typed (the column was full, or the screen), and a
    // column that lost its emptied boxes, or a taller screen, must not pop it now: the
    // calculation comes back as it was stored.
    const ScopedFlag restoring(restoringInput_);
    ui_.setText(controls_.inputBox, input);
    moveCaretRight(static_cast<int>(input.size()));
}

void Sheet::clearTerms() {
    destroyPopupBoxes();
    state_.expressionText.clear();
    ui_.setText(controls_.inputBox, "");  // runs the change path
    refreshResult();
    focusInput();
}

void Sheet::focusInput() { ui_.setFocus(controls_.inputBox); }

void Sheet::setFrameCorrection(int pixels) { state_.frameCorrection = pixels; }

// With three terms nextPopup is 4, so box 1 at the bottom shows slot 3, the newest, and box 3
// shows slot 1. Without the suppression each write would run the change path while later boxes are
// still empty.
void Sheet::writeBoxTexts() {
    const SuppressChange quiet(*this);
    const int n = state_.nextPopup;
    for (int i = 1; i < n; ++i) ui_.setText(state_.popupBoxes[i], state_.termSlots[n - i]);
}

}  // namespace sheet
