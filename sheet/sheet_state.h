// The calculation on screen: its state, the rule that places its controls, and the
// operations of the sheet (assembly and the change path, result refresh, display and
// angle modes, the variables panel, memories, the Edit commands, Clear and Clear/Save).
//
// The sheet reaches the windowing system only through ui::UiOps. One Sheet object is
// the calculation on screen; tests make a fresh one each.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/expr_parser.h"
#include "platform/ui_ops.h"
#include "sheet/display_format.h"

namespace sheet {

inline constexpr int MAX_POPUP = 30;  // nextPopup never exceeds this: at most 29 boxes

// Control ids of the sheet.
enum : int {
    ID_CLEAR_BUTTON = 3,
    ID_RADIANS = 4,
    ID_DEGREES = 5,
    ID_CLEAR_SAVE_BUTTON = 6,
    ID_MODE_LABEL = 4,
    ID_ANGLE_LABEL = 5,
    ID_POPUP_BOX = 12,
    ID_FILE_NAME_BOX = 16,
    ID_INPUT_BOX = 16,
    ID_RESULT_BOX = 18,
    ID_X_BOX = 20, ID_X_LABEL = 21, ID_Y_BOX = 22, ID_Y_LABEL = 23, ID_Z_BOX = 24, ID_Z_LABEL = 25,
    ID_PANEL_LINE = 25,
    ID_SAVE_TO_X = 45, ID_SAVE_TO_Y = 46, ID_SAVE_TO_Z = 47,
};

inline constexpr int PANEL_OFFSET = 89;
inline constexpr int BASE_CLIENT_HEIGHT = 146;
inline constexpr int BASE_WINDOW_HEIGHT = 190;
inline constexpr int WINDOW_WIDTH = 300;

struct SheetState {
    std::string inputText;                    // the input box as of the last assembly, filtered
    std::array<std::string, MAX_POPUP> termSlots;  // slot 0 unused; 1..nextPopup-1 oldest first
    int nextPopup = 1;                        // boxes + 1
    std::array<ui::Hwnd, MAX_POPUP> popupBoxes{};  // box i (1 = lowest) shows slot nextPopup - i
    std::string expressionText;               // what refreshResult evaluates
    std::string resultText;                   // the text last written into the result box
    std::array<std::string, 3> variableTexts{"0.0", "0.0", "0.0"};  // x, y, z
    std::array<std::string, 3> memories;      // memories 1..3 at indices 0..2
    DisplayMode displayMode = DisplayMode::Fixed2;
    engine::Angle angleMode = engine::Angle::Degrees;
    int suppressChange = 0;
    int sheetClean = 1;
    int variablesHidden = 1;
    int panelOffset = 0;
    int frameCorrection = 0;
};

// Handles of the sheet's controls; 0 while a control does not exist.
struct SheetControls {
    ui::Hwnd mainWindow = 0;
    ui::Hwnd inputBox = 0, resultBox = 0, modeLabel = 0, angleLabel = 0, fileNameBox = 0;
    ui::Hwnd clearButton = 0, clearSaveButton = 0;
    std::array<ui::Hwnd, 3> variableBoxes{};  // x, y, z boxes while the panel is shown
    std::array<ui::Hwnd, 9> panelOthers{};    // the panel's labels, lines and buttons
};

// Where the sheet's controls stand, for n pop-up boxes and panel offset p (client pixels).
struct SheetLayout {
    static int extraRows(int n) { return n > 3 ? n - 3 : 0; }
    static ui::Rect popupBox(int p, int n, int i) { return {15, p + 95 + 20 * extraRows(n) - 20 * i, 165, 20}; }
    static ui::Rect inputBox(int p, int n) { return {15, p + 95 + 20 * extraRows(n), 165, 20}; }
    static ui::Rect resultBox(int p, int n) { return {15, p + 117 + 20 * extraRows(n), 165, 20}; }
    static ui::Rect clearSaveButton(int p, int n) { return {195, p + 80 + 20 * extraRows(n), 90, 25}; }
    static ui::Rect clearButton(int p, int n) { return {195, p + 110 + 20 * extraRows(n), 90, 25}; }
    // The main window's outer height.
    static int windowHeight(int frameCorrection, int p, int n) {
        return frameCorrection + p + BASE_WINDOW_HEIGHT + 20 * extraRows(n);
    }
};

// Stores the calculation on screen; Clear and Clear/Save call it before clearing.
class CalcSaver {
public:
    virtual ~CalcSaver() = default;
    virtual void saveCalculation() = 0;
};

class Sheet : public engine::MessageSink {
public:
    explicit Sheet(ui::UiOps& ui);

    SheetState state;
    SheetControls controls;
    ui::UiOps& ui() { return ui_; }

    // Creates the fixed controls of the main window, in their order:
    // ClearSave, Clear, AngleLabel, ModeLabel, FileNameBox, InputBox, ResultBox.
    void createControls(ui::Hwnd mainWindow);

    // The change path: every EN_CHANGE of an edit control of the main window.
    void onEditChange();
    int assembleSheet();
    void refreshResult();
    void moveCaretRight(int count);

    // Box handling shared with the store (recall, file open).
    void destroyPopupBoxes();          // boxes 1..nextPopup-1 go, nextPopup = 1
    void applyBaseLayout();            // window and fixed controls as with no boxes
    void addRestoredBox(int k);        // box k placed as a pop-up places it, window grown as needed
    void writeBoxTexts();              // suppressed: box i shows slot nextPopup - i

    // The variables panel moves the sheet down by offset pixels and back.
    void growForPanel(int offset);
    void shrinkForPanel(int offset);

    // Commands.
    void angleCommand(int id);         // 4 radians, 5 degrees
    void displayModeCommand(int id);   // a menu id of DISPLAY_MODES
    void showVariables();
    void hideVariables();
    void clearVariables();
    void saveToVariable(int index);    // 0 x, 1 y, 2 z
    void saveMemory(int n);            // 1..3
    void recallMemory(int n, ui::Hwnd focus);
    void copyCommand();
    void cutCommand();
    void pasteCommand();
    void clearCommand(CalcSaver& saver);
    void clearSaveCommand(CalcSaver& saver);

    // Engine messages become owner-less message boxes.
    void showMessage(std::string_view caption, std::string_view text) override;

private:
    void placeFixedControls(int p, int n);  // result, input, Clear/Save, Clear by SheetLayout
    void growWindowTo(int outerHeight);      // keeps the top-left corner and the width

    ui::UiOps& ui_;
    // A refresh can be suspended inside an engine message while a newer one runs to
    // its end; the older one then must not overwrite the newer result.
    std::uint64_t refreshesStarted_ = 0;
    std::uint64_t newestShownRefresh_ = 0;
};

}  // namespace sheet
