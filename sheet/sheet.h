// The calculation on screen: its state, the rule that places its controls, and the
// operations of the sheet (assembly and the change path, result refresh, display and
// angle modes, the variables panel, memories, the Edit commands, Clear and Clear/Save).
//
// The sheet reaches the windowing system only through ui::UiOps. One Sheet object is
// the calculation on screen; tests make a fresh one each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/expr_parser.h"
#include "platform/ui_ops.h"
#include "sheet/display_format.h"
#include "sheet/ids.h"

namespace sheet {

inline constexpr int MAX_POPUP = 30;  // nextPopup never exceeds this: at most 29 boxes
inline constexpr int MAX_TERMS = MAX_POPUP - 1;  // the pop-up boxes (terms) a sheet can show
// The most characters an edit box holds (UTF-16 units): the window layer's limit, which
// every back end gives each box. A longer text is cut there.
inline constexpr std::size_t MAX_BOX_TEXT = ui::MAX_BOX_TEXT;
// How many of those units a UTF-8 text takes.
std::size_t boxLength(std::string_view text);

// Control ids of the sheet.
inline constexpr ControlId ID_MODE_LABEL{4};
inline constexpr ControlId ID_ANGLE_LABEL{5};
inline constexpr ControlId ID_POPUP_BOX{12};
inline constexpr ControlId ID_FILE_NAME_BOX{16};
inline constexpr ControlId ID_INPUT_BOX{16};
inline constexpr ControlId ID_RESULT_BOX{18};
inline constexpr ControlId ID_X_BOX{20}, ID_X_LABEL{21}, ID_Y_BOX{22}, ID_Y_LABEL{23}, ID_Z_BOX{24}, ID_Z_LABEL{25};
inline constexpr ControlId ID_PANEL_LINE{25};
inline constexpr ControlId ID_TOTAL_BOX{27};  // the running total beside a pop-up box

// Commands of the sheet: its buttons, and the menu items it owns; the Display menu's
// ids are those of DISPLAY_MODES.
inline constexpr CommandId ID_CLEAR_BUTTON{3};
inline constexpr CommandId ID_RADIANS{4};
inline constexpr CommandId ID_DEGREES{5};
inline constexpr CommandId ID_CLEAR_SAVE_BUTTON{6};
inline constexpr CommandId ID_SHOW_VARIABLES{40};
inline constexpr CommandId ID_HIDE_VARIABLES{41};
inline constexpr CommandId ID_CLEAR_VARIABLES{42};
inline constexpr CommandId ID_SAVE_TO_X{45}, ID_SAVE_TO_Y{46}, ID_SAVE_TO_Z{47};
inline constexpr CommandId ID_COPY{60};
inline constexpr CommandId ID_CUT{61};
inline constexpr CommandId ID_PASTE{62};
inline constexpr CommandId ID_INSERT_TERM{66};
inline constexpr CommandId ID_DELETE_TERM{67};
inline constexpr CommandId ID_SAVE_1{70};
inline constexpr CommandId ID_RECALL_1{71};
inline constexpr CommandId ID_SAVE_2{72};
inline constexpr CommandId ID_RECALL_2{73};
inline constexpr CommandId ID_SAVE_3{74};
inline constexpr CommandId ID_RECALL_3{75};
inline constexpr CommandId ID_RUNNING_TOTALS{160};  // Display menu; the main window keeps the choice
inline constexpr CommandId ID_COPY_TAPE{161};

// One item of a drop-down menu; a null text is a separator. The shortcut, if any, is
// in the portable form ("Ctrl+S", "F1").
struct MenuItem {
    const char* text;
    CommandId id;
    const char* shortcut = nullptr;
};
inline constexpr MenuItem MENU_SEPARATOR{nullptr, CommandId{}};
// The items as the window layer takes them.
std::vector<ui::MenuItemInfo> menuItemInfos(std::span<const MenuItem> items);
// Appends the items to a drop-down menu.
void appendMenuItems(ui::UiOps& ui, ui::Hmenu menu, std::span<const MenuItem> items);

// The commands on a term: in the Edit menu, and on each term box's own menu. Alt with
// Insert and Delete, since Ctrl+Insert, Shift+Insert and Shift+Delete are the boxes'
// own copy, paste and cut, and Ctrl+Delete deletes a word.
inline constexpr MenuItem TERM_ITEMS[] = {
    {"&Insert Term", ID_INSERT_TERM, "Alt+Ins"}, {"&Delete Term", ID_DELETE_TERM, "Alt+Del"},
};

// The Memory menu's own items, before the stored calculations append theirs.
inline constexpr MenuItem MEMORY_MENU_ITEMS[] = {
    {"&Save 1", ID_SAVE_1}, {"&Recall 1", ID_RECALL_1}, MENU_SEPARATOR,
    {"S&ave 2", ID_SAVE_2}, {"R&ecall 2", ID_RECALL_2}, MENU_SEPARATOR,
    {"Sa&ve 3", ID_SAVE_3}, {"Re&call 3", ID_RECALL_3},
};

inline constexpr int PANEL_OFFSET = 89;
inline constexpr int BASE_CLIENT_HEIGHT = 146;
inline constexpr int BASE_WINDOW_HEIGHT = 190;
inline constexpr int WINDOW_WIDTH = 300;
// Running totals add a column right of everything else, so nothing there moves.
inline constexpr int TOTALS_COLUMN_LEFT = WINDOW_WIDTH;
// As wide as a term's box, which shows every form a display mode gives (Floating-14's
// 16 digits and more); with the window's margin right of it.
inline constexpr int TOTAL_BOX_WIDTH = 165;
inline constexpr int TOTALS_COLUMN_WIDTH = TOTAL_BOX_WIDTH + 15;

// Handles of the sheet's controls; 0 while a control does not exist.
struct SheetControls {
    ui::Hwnd mainWindow = 0;
    ui::Hwnd inputBox = 0, resultBox = 0, modeLabel = 0, angleLabel = 0, fileNameBox = 0;
    ui::Hwnd clearButton = 0, clearSaveButton = 0;
    std::array<ui::Hwnd, 3> variableBoxes{};  // x, y, z boxes while the panel is shown
    std::array<ui::Hwnd, 9> panelOthers{};    // the panel's labels, lines and buttons
};

// The column's rows are this many pixels apart: a pop-up box takes one, and from the
// fourth box on the sheet grows by one.
inline constexpr int ROW_PITCH = 20;

// Where the sheet's controls stand, for n pop-up boxes and panel offset p (client pixels).
struct SheetLayout {
    static int extraRows(int n) { return n > 3 ? n - 3 : 0; }
    static int extraHeight(int n) { return ROW_PITCH * extraRows(n); }  // what the boxes past the third add
    static ui::Rect popupBox(int p, int n, int i) { return {15, p + 95 + extraHeight(n) - ROW_PITCH * i, 165, 20}; }
    static ui::Rect inputBox(int p, int n) { return {15, p + 95 + extraHeight(n), 165, 20}; }
    static ui::Rect resultBox(int p, int n) { return {15, p + 117 + extraHeight(n), 165, 20}; }
    static ui::Rect clearSaveButton(int p, int n) { return {195, p + 80 + extraHeight(n), 90, 25}; }
    static ui::Rect clearButton(int p, int n) { return {195, p + 110 + extraHeight(n), 90, 25}; }
    // Box i's running total, on its row.
    static ui::Rect totalBox(int p, int n, int i) { return {TOTALS_COLUMN_LEFT, popupBox(p, n, i).y, TOTAL_BOX_WIDTH, 20}; }
    // The main window's outer height.
    static int windowHeight(int frameCorrection, int p, int n) {
        return frameCorrection + p + BASE_WINDOW_HEIGHT + extraHeight(n);
    }
};

// The expression is the boxes' texts in order, then the input; appendAssembled adds one
// of them. An unfinished expression is evaluated without its last character unless
// that character can end a value: evaluatedPart is what is evaluated of it. The answer
// and every running total are built by these two, so they always agree.
void appendAssembled(std::string& expression, std::string_view boxText);
std::string_view evaluatedPart(std::string_view expression);

// What the totals are computed in: the refresh's angle mode, the variables' values and
// the display mode.
struct TotalsContext {
    engine::Angle angle = engine::Angle::Degrees;
    std::array<double, 3> variables{};
    DisplayMode mode = DisplayMode::Fixed2;
};
// The running total after each of terms: the first ones down to it, assembled and
// evaluated as the answer is, in the display mode ("ERROR" as the answer shows it). The
// engine's messages are left out: the answer's refresh shows them.
std::vector<std::string> runningTotals(std::span<const std::string> terms, const TotalsContext& context);

// Sets a flag for as long as it lives and then puts back what the flag was, so that an
// early return, an exception or a nested use cannot leave it set.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag), was_(std::exchange(flag, true)) {}
    ~ScopedFlag() { flag_ = was_; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag_;
    bool was_;
};

// Stores the calculation on screen; Clear and Clear/Save call it before clearing.
class CalcSaver {
public:
    virtual ~CalcSaver() = default;
    // False when the store refused it (it is full, and has said so): then nothing of
    // the sheet may change, or that calculation would be gone.
    virtual bool saveCalculation() = 0;
};

// The calculation on screen. Its boxes, its term slots and the next free slot belong
// together, so only the sheet changes them; store and shell read a view and ask for
// the few changes they need.
class Sheet {
public:
    explicit Sheet(ui::UiOps& ui);
    ui::UiOps& ui() { return ui_; }

    // Creates the fixed controls of the main window, in their order:
    // ClearSave, Clear, AngleLabel, ModeLabel, FileNameBox, InputBox, ResultBox.
    void createControls(ui::Hwnd mainWindow);
    const SheetControls& controls() const { return controls_; }

    // What the sheet shows and holds.
    int boxCount() const { return state_.nextPopup - 1; }
    ui::Hwnd box(int i) const { return state_.popupBoxes.at(static_cast<std::size_t>(i)); }  // 1 = lowest
    int boxOf(ui::Hwnd control) const;  // the box number (1 = lowest) of a term box, else 0
    std::span<const std::string> terms() const {  // oldest first; box i shows terms()[boxCount() - i]
        return {state_.termSlots.data() + 1, static_cast<std::size_t>(boxCount())};
    }
    const std::string& inputText() const { return state_.inputText; }  // filtered, as of the last assembly
    const std::string& expressionText() const { return state_.expressionText; }
    const std::string& resultText() const { return state_.resultText; }
    DisplayMode displayMode() const { return state_.displayMode; }
    engine::Angle angle() const { return state_.angle; }
    const std::array<std::string, 3>& variableTexts() const { return state_.variableTexts; }  // x, y, z
    const std::array<std::string, 3>& memories() const { return state_.memories; }          // 1..3
    bool variablesShown() const { return state_.variablesShown; }
    bool isClean() const { return state_.clean; }  // unchanged since the start, or the file last saved or opened
    int frameCorrection() const { return state_.frameCorrection; }
    // Running totals: whether they are shown, and the total beside each box, oldest first
    // as terms(); empty while they are off.
    bool runningTotalsShown() const { return state_.runningTotals; }
    std::span<const std::string> totals() const {
        if (!state_.runningTotals) return {};
        return {state_.totalTexts.data() + 1, static_cast<std::size_t>(boxCount())};
    }
    ui::Hwnd totalBox(int i) const { return state_.totalBoxes.at(static_cast<std::size_t>(i)); }  // beside box(i)
    TotalsContext totalsContext() const;  // as of the last refresh
    int windowWidth() const { return WINDOW_WIDTH + (state_.runningTotals ? TOTALS_COLUMN_WIDTH : 0); }

    // What the store and the shell ask of it.
    void markClean() { state_.clean = true; }
    void markDirty() { state_.clean = false; }
    void resetModes();                     // Degrees and Fixed-2, with their labels
    // Shows or hides the totals column; the window widens or narrows by it.
    void setRunningTotals(bool shown);
    void setFrameCorrection(int pixels);   // added to every outer height of the main window
    void focusInput();
    // The calculation to show: the boxes, in the base layout, hold terms (at most
    // MAX_TERMS of them), and writing input into the input box runs the change path.
    // The input stays as it is: nothing of it pops, whatever room the column has.
    void restore(std::vector<std::string> terms, std::string input);
    // The boxes go and the input empties; the window keeps its size and the fixed
    // controls their places.
    void clearTerms();
    // What an undo puts back besides the column, before its restore: the memories, and
    // the variables' texts (written quietly into their boxes while the panel shows).
    void restoreMemories(const std::array<std::string, 3>& memories) { state_.memories = memories; }
    void restoreVariables(const std::array<std::string, 3>& texts);
    // Enter in the input: its term pops as a "+" typed at its end would pop it. False
    // when it could not pop (nothing to pop, an open parenthesis, a full column).
    bool popInput();

    // Writes while one lives do not count as typing; nested ones restore the outer state.
    class SuppressChange {
    public:
        explicit SuppressChange(Sheet& sheet) : set_(sheet.suppressChange_) {}

    private:
        ScopedFlag set_;
    };

    // The change path: every EN_CHANGE of an edit control of the main window.
    void onEditChange();
    // A paste into one of the sheet's boxes (the main window's onPaste): its cells are
    // read as amounts (sheet/paste_cells.h), one notice naming those left out; then its
    // line breaks and tabs become "+" before a value and go before an operator or at
    // either end. A
    // paste that ends at the end of the input is then taken as if it had been typed:
    // every finished term pops into a box of its own, until the column is full. A paste
    // that would not fit in the box with its text is refused whole, with a notice: the
    // box would cut it, and a column cut short adds up to a wrong answer.
    std::optional<std::string> pasting(ui::Hwnd control, std::string_view text, bool endsAtEnd);
    void assembleSheet();
    void refreshResult();

    // The commands (see sheetCommands()).
    void setAngle(engine::Angle angle);
    void setDisplayMode(DisplayMode mode);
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
    // An empty box above the term box that has the focus (above the input: the newest
    // box), which then takes the focus; with the column full, the warning of a full
    // column and nothing else.
    void insertTerm(ui::Hwnd focus);
    // The term box that has the focus goes with its term; the boxes below move up, and
    // the one that takes its place (or the input) takes the focus. Nothing elsewhere.
    void deleteTerm(ui::Hwnd focus);
    void clearSaveCommand(CalcSaver& saver);
    // Edit > Copy Tape: the sheet as text (sheet/tape_text.h) on the clipboard.
    void copyTapeCommand();

    // Text not used as written is marked (looks only): the box that holds the first
    // such column, the box where the evaluation stopped and every box after it, the
    // input where the filter dropped a character, a term box that joins the term
    // above, a variable box, and the result box while any of them is. So is text used
    // otherwise than a person may mean it: a % that is taken as the remainder where a
    // percentage may have been meant, and a number with more digits than are kept. A
    // term that applies to the term above only (*, /, %, ^, ' or \ in front) is hinted,
    // where no other mark is. The controls marked now, with their tooltips and kinds.
    struct Mark {
        ui::Hwnd control = 0;
        std::string tooltip;
        ui::MarkKind kind = ui::MarkKind::NotUsed;
        friend bool operator==(const Mark&, const Mark&) = default;
    };
    const std::vector<Mark>& marks() const { return marks_; }

private:
    // Messages raised while a person types (the engine's during a refresh, the popping
    // warning) are notices: they do not take the keyboard, and one already on screen
    // is not shown again.
    struct Notice {
        std::string caption, text;
        ui::Hwnd handle = 0;
        bool fromRefresh = false;  // closes when a later refresh no longer raises it
    };

    struct State {
        std::string inputText;
        std::array<std::string, MAX_POPUP> termSlots;  // slot 0 unused; 1..nextPopup-1 oldest first
        int nextPopup = 1;                             // boxes + 1
        std::array<ui::Hwnd, MAX_POPUP> popupBoxes{};  // box i (1 = lowest) shows slot nextPopup - i
        std::string expressionText;                    // what refreshResult evaluates
        std::string resultText;                        // the text last written into the result box
        std::array<std::string, 3> variableTexts{"0.0", "0.0", "0.0"};
        std::array<std::string, 3> memories;
        DisplayMode displayMode = DisplayMode::Fixed2;
        engine::Angle angle = engine::Angle::Degrees;
        bool clean = true;
        bool variablesShown = false;
        int panelOffset = 0;
        int frameCorrection = 0;
        std::vector<int> inputRawIndex;  // inputText[i] is the input box's character inputRawIndex[i]
        int inputDropped = -1;           // the first character the filter dropped (no blank), or -1
        bool runningTotals = false;
        std::array<ui::Hwnd, MAX_POPUP> totalBoxes{};  // beside popupBoxes[i] while totals are shown
        std::array<std::string, MAX_POPUP> totalTexts;  // by slot, as termSlots
    };
    // What each slot's total was computed from: a total is evaluated again only when its
    // part of the expression or the context changed, so typing in the input costs none.
    struct TotalsMemo {
        std::array<std::string, MAX_POPUP> prefixes;
        int known = 0;  // slots 1..known hold a total of prefixes[k]; the others none
        engine::Angle angle = engine::Angle::Degrees;
        std::array<double, 3> variables{};
        DisplayMode mode = DisplayMode::Fixed2;
        std::array<std::string, MAX_POPUP> shown;  // what total box i shows
    };

    void moveCaretRight(int count);
    void showModeChecks();              // the menus' check marks on the current modes
    void destroyPopupBoxes();           // boxes 1..nextPopup-1 go, nextPopup = 1
    void applyBaseLayout();             // window and fixed controls as with no boxes
    void addRestoredBox(int k);         // box k placed as a pop-up places it, window grown as needed
    void placeColumn();                 // window, fixed controls and boxes as for nextPopup - 1 boxes
    void termsChanged();                // the change path after a command changed the boxes
    void writeBoxTexts();               // quiet: box i shows slot nextPopup - i
    // Whether term (filtered, ending in the character just read) pops into box number
    // box: it ends in + or - outside parentheses (balance 0), is no number in
    // scientific form being typed (1.5E+), and the column has room for the box.
    bool termPops(std::string_view term, int balance, int box) const;
    bool columnHasRoom(int box) const;  // for box number box: not past the last, nor the screen's foot
    // A paste of Copy Tape's own text (its term lines): into the empty input at its end
    // each line but the last goes into a box of its own, as it was on the tape, and the
    // rest goes in as typed; elsewhere the lines go in joined as the sheet joins boxes.
    std::optional<std::string> pastingTape(ui::Hwnd control, const std::vector<std::string>& lines, bool endsAtEnd);
    bool fitsInBox(ui::Hwnd control, std::string_view text);  // else a notice says why it is refused
    void pushTerm(std::string term);    // the next box, holding term
    void warnIfColumnFull();
    void growForPanel(int offset);      // the variables panel moves the sheet down by offset and back
    void shrinkForPanel(int offset);
    void placeFixedControls(int p, int n);  // result, input, Clear/Save, Clear by SheetLayout
    // With n boxes and panel offset p: each total beside its box, made or gone as the
    // column and the choice are.
    void placeTotalBoxes(int p, int n);
    void updateTotals();                    // the totals' texts, from the last refresh
    void growWindowTo(int outerHeight);      // keeps the top-left corner and the width
    // Shows the message as a notice unless the same caption and text are on screen.
    void notify(std::string_view caption, std::string_view text, bool fromRefresh);
    // The refresh's messages are on screen, and no earlier refresh's other ones.
    void showRefreshMessages(const std::vector<std::pair<std::string, std::string>>& raised);
    void forgetClosedNotices();
    // The terms of a pasted input that typing would have popped go into boxes.
    void popPastedTerms();
    // The marks for this refresh's evaluations, applied to the controls that change.
    void updateMarks();  // from the last evaluation of the expression and the variables
    // Its steps (marks.cpp).
    struct TextPlace;
    struct Marking;
    TextPlace placeOf(std::size_t at, const std::string& rawInput) const;  // a byte of the expression's text
    ui::Hwnd controlAt(const TextPlace& place) const;
    std::size_t termsLength() const;  // the bytes of the boxes' texts, which the input's follow
    void markTextNotUsed(Marking& m, const std::string& rawInput) const;
    void markJoins(Marking& m, const std::string& rawInput) const;
    void markRemainders(Marking& m, const std::string& rawInput) const;
    void markLostDigits(Marking& m) const;
    void markVariables(Marking& m) const;
    void markResult(Marking& m) const;
    void markHints(Marking& m, const std::string& rawInput) const;
    void applyMarks(std::vector<Mark> wanted);
    // What a screen reader calls each control (accessible_names.cpp).
    void nameFixedControls();
    void nameBoxes();  // after boxes pop, go or come back
    void namePanel();

    ui::UiOps& ui_;
    State state_;
    SheetControls controls_;
    std::vector<Notice> notices_;
    std::vector<Mark> marks_;
    engine::Evaluation lastEvaluation_;               // of the last refresh, for the marks
    std::size_t lastStopColumn_ = 0;                  // where it stopped reading (engine::stopColumn)
    std::array<engine::Evaluation, 3> lastVariables_{};
    TotalsMemo totalsMemo_;
    bool suppressChange_ = false;
    bool typePastedInput_ = false;  // the next change of the input comes from a paste at its end
    bool recalling_ = false;        // while a memory recall pastes: its text goes in as it is
    bool restoringInput_ = false;   // a restore writes its input: nothing of it pops
};

// A command that the sheet owns: a menu item or button id and its action. focus is
// the control that had the focus when the command came (a memory recall pastes there).
struct SheetCommand {
    CommandId id;
    void (*run)(Sheet& sheet, CalcSaver& saver, ui::Hwnd focus);
};
std::span<const SheetCommand> sheetCommands();

// Runs id when it is one of the sheet's commands (those of sheetCommands(), and the
// Display menu's of DISPLAY_MODES); false when it is not.
bool runSheetCommand(CommandId id, Sheet& sheet, CalcSaver& saver, ui::Hwnd focus);

}  // namespace sheet
