// The sheet's controls and the box helpers shared by assembly, Clear and the store.
#include "sheet/sheet_state.h"

namespace sheet {

namespace {

constexpr std::uint32_t BORDERED = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER;
constexpr std::uint32_t LABEL_STYLE = BORDERED | ui::SS_CENTER;
constexpr std::uint32_t EDIT_STYLE = BORDERED | ui::ES_AUTOHSCROLL | ui::ES_RIGHT;

}  // namespace

Sheet::Sheet(ui::UiOps& ui) : ui_(ui) {}

void Sheet::createControls(ui::Hwnd mainWindow) {
    controls.mainWindow = mainWindow;
    const int p = state.panelOffset;
    controls.clearSaveButton = ui_.createControl(ui::ControlClass::Button, "Clear/Save", BORDERED,
                                                 SheetLayout::clearSaveButton(p, 0), mainWindow,
                                                 ID_CLEAR_SAVE_BUTTON);
    controls.clearButton = ui_.createControl(ui::ControlClass::Button, "Clear", BORDERED,
                                             SheetLayout::clearButton(p, 0), mainWindow, ID_CLEAR_BUTTON);
    controls.angleLabel = ui_.createControl(ui::ControlClass::Static, "Degrees", LABEL_STYLE,
                                            {195, 30, 90, 20}, mainWindow, ID_ANGLE_LABEL);
    controls.modeLabel = ui_.createControl(ui::ControlClass::Static, "Floating-14", LABEL_STYLE,
                                           {195, 55, 90, 20}, mainWindow, ID_MODE_LABEL);
    controls.fileNameBox = ui_.createControl(ui::ControlClass::Static, "", BORDERED, {0, 0, 300, 20},
                                             mainWindow, ID_FILE_NAME_BOX);
    controls.inputBox = ui_.createControl(ui::ControlClass::Edit, "", EDIT_STYLE, SheetLayout::inputBox(p, 0),
                                          mainWindow, ID_INPUT_BOX);
    controls.resultBox = ui_.createControl(ui::ControlClass::Edit, "", EDIT_STYLE | ui::ES_READONLY,
                                           SheetLayout::resultBox(p, 0), mainWindow, ID_RESULT_BOX);
}

void Sheet::moveCaretRight(int count) {
    for (int i = 0; i < count; ++i) ui_.keyRight(controls.inputBox);
}

void Sheet::growWindowTo(int outerHeight) {
    const ui::Rect r = ui_.windowRect(controls.mainWindow);
    ui_.moveWindow(controls.mainWindow, {r.x, r.y, WINDOW_WIDTH, outerHeight});
}

void Sheet::placeFixedControls(int p, int n) {
    ui_.moveWindow(controls.resultBox, SheetLayout::resultBox(p, n));
    ui_.moveWindow(controls.inputBox, SheetLayout::inputBox(p, n));
    ui_.moveWindow(controls.clearButton, SheetLayout::clearButton(p, n));
    ui_.moveWindow(controls.clearSaveButton, SheetLayout::clearSaveButton(p, n));
}

void Sheet::destroyPopupBoxes() {
    for (int i = 1; i < state.nextPopup; ++i) {
        ui_.destroyWindow(state.popupBoxes[i]);
        state.popupBoxes[i] = 0;
        state.termSlots[i].clear();
    }
    state.nextPopup = 1;
}

void Sheet::applyBaseLayout() {
    const int p = state.panelOffset;
    growWindowTo(SheetLayout::windowHeight(state.frameCorrection, p, 0));
    placeFixedControls(p, 0);
}

// Box k goes where a pop-up puts its k-th box: the first three stack upwards from
// the input box; from the fourth on the sheet grows one row, everything below the
// labels moves down and the new box takes the top row.
void Sheet::addRestoredBox(int k) {
    if (k < 1 || k >= MAX_POPUP) return;
    const int p = state.panelOffset;
    int y = p + 95 - 20 * k;
    if (k > 3) {
        growWindowTo(SheetLayout::windowHeight(state.frameCorrection, p, k));
        placeFixedControls(p, k);
        for (int i = 1; i < k; ++i) {
            ui::Rect r = ui_.windowRect(state.popupBoxes[i]);
            r.y += 20;
            ui_.moveWindow(state.popupBoxes[i], r);
        }
        y = p + 35;
    }
    state.popupBoxes[k] = ui_.createControl(ui::ControlClass::Edit, "", EDIT_STYLE, {15, y, 165, 20},
                                            controls.mainWindow, ID_POPUP_BOX);
}

void Sheet::writeBoxTexts() {
    state.suppressChange = 1;
    for (int i = 1; i < state.nextPopup; ++i) ui_.setText(state.popupBoxes[i], state.termSlots[state.nextPopup - i]);
    state.suppressChange = 0;
}

void Sheet::showMessage(std::string_view caption, std::string_view text) {
    ui_.messageBox(text, caption, ui::MB_OK);
}

}  // namespace sheet
