// Clear and Clear/Save: the calculation handed to the store as it stands, then the
// boxes gone, the sheet at its base size and the next input started; or, when the
// store refuses it, nothing changed at all.
#include <string>
#include <vector>

#include "tests/sheet/sheet_fixture.h"

namespace sheet_test {
namespace {

using Clear = SheetTest;

TEST_F(Clear, WithFourBoxesSavesThenClearsAndShrinks) {
    type("1+2+3+4+5");
    ASSERT_EQ(layout(), "input 115 result 137 clearSave 100 clear 130 h 210");
    ui.setFocus(box(0));
    command(3);
    ASSERT_EQ(saver.calls.size(), 1u);
    EXPECT_EQ(saver.calls[0],
              "at save: 1@35 +2@55 +3@75 +4@95 | +5@115 = 15.00@137 Fixed-2 Degrees | clean 0 | h 210"
              " | input 115 result 137 clearSave 100 clear 130 h 210");
    EXPECT_EQ(view(), "| @95 = 0.00@117 Fixed-2 Degrees | clean 0 | h 190");
    EXPECT_EQ(sheet.boxCount(), 0);
    EXPECT_EQ(sheet.expressionText(), "");
    EXPECT_EQ(ui.getFocus(), input());
}

// A sheet that holds no calculation (its boxes and its input hold at most blanks, and
// letters the input drops) gives the store nothing: neither button takes a slot or
// meets the store's limit, and Clear/Save carries no 0 on. The sheet is left empty at
// its base size, and as saved or unsaved as it was, so closing a clean one asks nothing.
TEST_F(Clear, NoCalculationIsNotStoredAndLeavesTheWorkAsSavedAsItWas) {
    struct Row {
        const char* name;
        const char* keys;
        bool blankTheBoxes;         // then every box popped by the keys is emptied or blanked
        const char* inputAfter;     // then the input is set to this, when given
        bool clean;                 // then marked saved, as a file opened with it would be
    };
    const Row rows[] = {
        {"nothing typed", "", false, nullptr, true},
        {"blanks in the input", "   ", false, nullptr, true},
        {"a letter the input drops", "Q", false, nullptr, true},
        {"typed and emptied again, unsaved", "5", false, "", false},
        {"four boxes emptied by hand", "1+2+3+4+", true, " ", true},
    };
    saver.full = true;  // a full store would refuse and say so, were it asked
    for (const sheet::CommandId button : {sheet::ID_CLEAR_BUTTON, sheet::ID_CLEAR_SAVE_BUTTON}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", button " + std::to_string(sheet::toInt(button)));
            type(row.keys);
            if (row.blankTheBoxes) {
                ASSERT_EQ(height(), 210);
                for (int i = 0; i < sheet.boxCount(); ++i) ui.setText(box(i), i % 2 ? "" : " ");
            }
            if (row.inputAfter) ui.setText(input(), row.inputAfter);
            if (row.clean) sheet.markClean();
            ui.setFocus(result());
            command(button);
            EXPECT_EQ(view(), std::string("| @95 = 0.00@117 Fixed-2 Degrees | clean ") + (row.clean ? "1" : "0") +
                                  " | h 190");
            EXPECT_EQ(ui.getFocus(), input());
        }
    }
    EXPECT_EQ(saver.calls, std::vector<std::string>{});
}

// Anything else the store is given as today, however little: a 0, an operator, a
// box above an emptied input.
TEST_F(Clear, AnythingButBlanksIsStillStored) {
    struct Row {
        const char* name;
        const char* keys;
        bool emptyTheInput;
        const char* atSave;  // the sheet as the store sees it
    };
    const Row rows[] = {
        {"a zero", "0", false, "| 0@95 = 0.00@117"},
        {"an operator alone", "-", false, "| -@95 = 0.00@117"},
        {"a box above an emptied input", "7+", true, "7@75 | @95 = 7.00@117"},
    };
    for (const sheet::CommandId button : {sheet::ID_CLEAR_BUTTON, sheet::ID_CLEAR_SAVE_BUTTON}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", button " + std::to_string(sheet::toInt(button)));
            saver.calls.clear();
            ui.setText(input(), "");
            type(row.keys);
            if (row.emptyTheInput) ui.setText(input(), "");
            command(button);
            ASSERT_EQ(saver.calls.size(), 1u);
            EXPECT_EQ(saver.calls[0].substr(0, saver.calls[0].find(" Fixed-2")), std::string("at save: ") + row.atSave);
        }
    }
}

TEST_F(Clear, ClearSaveCarriesTheAnswerWithTheCaretAtItsEnd) {
    type("12+5-3");
    command(6);
    EXPECT_EQ(saver.calls,
              std::vector<std::string>{"at save: 12@55 +5@75 | -3@95 = 14.00@117 Fixed-2 Degrees | clean 0 | h 190"
                                       " | input 95 result 117 clearSave 80 clear 110 h 190"});
    EXPECT_EQ(view(), "| 14.00@95 = 14.00@117 Fixed-2 Degrees | clean 0 | h 190");
    EXPECT_EQ(ui.caret(input()), 5);
    EXPECT_EQ(ui.getFocus(), input());
    // The carried answer is the first term of the next calculation.
    EXPECT_EQ(type("+1"), "14.00@75 | +1@95 = 15.00@117 Fixed-2 Degrees | clean 0 | h 190");
}

TEST_F(Clear, ClearSaveWithFourBoxesReturnsToTheBaseLayout) {
    command(106);
    type("1+2+3+4+0.5");
    command(6);
    EXPECT_EQ(view(), "| 10.500000@95 = 10.500000@117 Fixed-6 Degrees | clean 0 | h 190");
    EXPECT_EQ(layout(), "input 95 result 117 clearSave 80 clear 110 h 190");
    EXPECT_EQ(ui.caret(input()), 9);
}

// The store's limit message has no owner window: while it is open the person can
// still pop boxes, which grow the sheet again. Those boxes go with the others, and
// the sheet must end at its base size all the same.
TEST_F(Clear, BoxesPoppedWhileTheStoreIsAskingGoAndTheSheetEndsAtItsBase) {
    type("1+2+3+4+5");
    RecordingSaver typingSaver([this] { return type("6+7+"); });
    sheet.clearCommand(typingSaver);
    ASSERT_EQ(typingSaver.calls.size(), 1u);
    EXPECT_EQ(view(), "| @95 = 0.00@117 Fixed-2 Degrees | clean 0 | h 190");
    EXPECT_EQ(layout(), "input 95 result 117 clearSave 80 clear 110 h 190");
}

// A full store refuses the calculation (and says so): Clear and Clear/Save then leave
// every box, the input, the answer, the layout and the focus as they were.
TEST_F(Clear, RefusedByTheStoreBothLeaveTheSheetExactlyAsItWas) {
    type("1+2+3+4+5");
    ui.setFocus(box(1));
    ui.setCaret(box(1), 1);
    const std::string before = view() + " | " + layout();
    saver.full = true;
    for (const sheet::CommandId button : {sheet::ID_CLEAR_BUTTON, sheet::ID_CLEAR_SAVE_BUTTON}) {
        SCOPED_TRACE(sheet::toInt(button));
        command(button);
        EXPECT_EQ(view() + " | " + layout(), before);
        EXPECT_EQ(ui.getFocus(), box(1));
        EXPECT_EQ(ui.caret(box(1)), 1);
    }
    EXPECT_EQ(saver.calls.size(), 2u);
}

// Only the E of ERROR passes the input filter, and the trailing rule drops it.
TEST_F(Clear, ClearSaveAfterAnErrorStartsFromZero) {
    type("1/0");
    command(6);
    EXPECT_EQ(view(), "| ERROR@95 = 0.00@117 Fixed-2 Degrees | clean 0 | h 190");
    EXPECT_EQ(ui.caret(input()), 5);
}

}  // namespace
}  // namespace sheet_test
