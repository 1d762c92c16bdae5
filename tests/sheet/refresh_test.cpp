// The result refresh, the angle and display-mode commands, and refreshes that run
// while an engine message is open.
#include <string>

#include "tests/sheet/sheet_fixture.h"

namespace sheet_test {
namespace {

using Refresh = SheetTest;

TEST_F(Refresh, ErrorKeepsTheLabelOfTheFormChosen) {
    EXPECT_EQ(type("1/0"), "| 1/0@95 = ERROR@117 Extended-2 Degrees | clean 0 | h 190");
    command(99);
    EXPECT_EQ(view(), "| 1/0@95 = ERROR@117 Floating-14 Degrees | clean 0 | h 190");
}

// Each variable's own text sees x, y and z as 0.
TEST_F(Refresh, VariablesAreEvaluatedWithZeroes) {
    setVariables({"y+1", "5", "x+y+2"});
    ui.setText(input(), "x*100+y*10+z");
    EXPECT_EQ(ui.getText(result()), "152.00");
}

TEST_F(Refresh, AngleCommandMovesTheCaretAndReevaluates) {
    type("sin(30)");
    EXPECT_EQ(ui.getText(result()), "0.50");
    ui.setCaret(input(), 0);
    ui.setFocus(result());
    sheet.markClean();

    command(4);
    EXPECT_EQ(view(), "| sin(30)@95 = -0.99@117 Fixed-2 Radians | clean 1 | h 190");
    EXPECT_EQ(sheet.angle(), engine::Angle::Radians);
    EXPECT_EQ(ui.caret(input()), 4);  // the length of "0.50"
    EXPECT_EQ(ui.getFocus(), input());

    ui.setCaret(input(), 0);
    command(5);
    EXPECT_EQ(view(), "| sin(30)@95 = 0.50@117 Fixed-2 Degrees | clean 1 | h 190");
    EXPECT_EQ(ui.caret(input()), 5);  // the length of "-0.99"
}

TEST_F(Refresh, DisplayModeCommandsReformatWithoutReassembling) {
    const std::string typed = "1/3                    ";  // the blanks are filtered
    type(typed);
    sheet.markClean();
    struct Row {
        sheet::DisplayMode mode;
        const char* result;
        const char* label;
        int caretSteps;  // the result text's length before the command
    };
    const Row rows[] = {
        {sheet::DisplayMode::Floating14, "0.33333333333333", "Floating-14", 4},
        {sheet::DisplayMode::Fixed4, "0.3333", "Fixed-4", 16},
        {sheet::DisplayMode::Fixed0, "0.3", "Extended-0", 6},
        {sheet::DisplayMode::Fixed14, "0.33333333333333", "Fixed-14", 3},
        {sheet::DisplayMode::Fixed2, "0.33", "Fixed-2", 16},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        ui.setCaret(input(), 0);
        command(sheet::displayModeRow(row.mode).menuId);
        EXPECT_EQ(view(), "| " + typed + "@95 = " + row.result + "@117 " + row.label + " Degrees | clean 1 | h 190");
        EXPECT_EQ(ui.caret(input()), row.caretSteps);
        EXPECT_EQ(sheet.displayMode(), row.mode);
    }
}

// Engine messages have no owner window, so the person can edit the sheet while one
// is open. The refresh suspended in the message must not then overwrite the newer
// result, nor read texts that the nested assembly has replaced.
TEST_F(Refresh, EditWhileAnEngineMessageIsOpenKeepsTheNewerResult) {
    responder.expectMessage("Inverse sine Error", ui::ScriptedResponder::anyText, ui::IDOK,
                            [this] { ui.setText(input(), "7*1.00000000000000000000"); });
    // Long enough to live on the heap: reading it after the nested assembly
    // replaced it would read freed memory.
    ui.setText(input(), "asin(2)*1.00000000000000000000");
    EXPECT_EQ(view(), "| 7*1.00000000000000000000@95 = 7.00@117 Fixed-2 Degrees | clean 0 | h 190");
}

TEST_F(Refresh, TypingWhileAVariableMessageIsOpenKeepsTheNewerResult) {
    command(40);
    {
        const sheet::Sheet::SuppressChange quiet(sheet);  // read by the next assembly
        ui.setText(controls().variableBoxes[0], "sqrt(-4)*1.00000000000000000000");
    }
    responder.expectMessage("Square Root Error", ui::ScriptedResponder::anyText, ui::IDOK, [this] {
        selectAll(controls().variableBoxes[0]);
        ui.typeText("3.00000000000000000000");
        ui.setFocus(input());
    });
    EXPECT_EQ(type("x"), "| x@184 = 3.00@206 Fixed-2 Degrees | clean 0 | h 279");
    EXPECT_EQ(sheet.variableTexts()[0], "3.00000000000000000000");
}

TEST_F(Refresh, ModeCommandWhileAMessageIsOpenWins) {
    responder.expectMessage("Natural Log Error", ui::ScriptedResponder::anyText, ui::IDOK,
                            [this] { command(99); });
    // The nested mode change refreshes the same text and shows its message again.
    responder.expectMessage("Natural Log Error", ui::ScriptedResponder::anyText);
    ui.setText(input(), "ln0");
    EXPECT_EQ(view(), "| ln0@95 = ERROR@117 Floating-14 Degrees | clean 0 | h 190");
}

}  // namespace
}  // namespace sheet_test
