// Clear and Clear/Save: the calculation handed to the store as it stands, then the
// boxes gone, the sheet at its base size and the next input started; or, when the
// store refuses it, nothing changed at all.
#include <string>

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

TEST_F(Clear, EmptySheetIsStillSavedAndBecomesUnsaved) {
    command(3);
    EXPECT_EQ(saver.calls,
              std::vector<std::string>{"at save: | @95 = 0.00@117 Fixed-2 Degrees | clean 1 | h 190"
                                       " | input 95 result 117 clearSave 80 clear 110 h 190"});
    EXPECT_EQ(view(), "| @95 = 0.00@117 Fixed-2 Degrees | clean 0 | h 190");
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
