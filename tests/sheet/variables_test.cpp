// The variables panel, Save to X/Y/Z, the memories and the Edit commands.
#include <string>
#include <vector>

#include "tests/sheet/sheet_fixture.h"

namespace sheet_test {
namespace {

using Variables = SheetTest;

// Drives the sheet through command ids and typed keys on an in-memory window and compares the
// visible state as one line of text. The fixture's window procedure hands each command the control
// that has the focus, so where a test puts the focus decides what copy, cut, paste and recall act
// on. Showing the panel adds its controls and moves the sheet 89 pixels down. The variable texts
// outlive the panel's boxes and keep feeding the evaluation while it is hidden.
TEST_F(Variables, PanelControlsInTheirOrderAndPlaces) {
    setVariables({"1", "y+1", "0.0"});
    // Counted after setVariables has shown and hidden the panel, so the texts must survive the
    // removal of their boxes. New children are listed last, which makes everything from this index
    // on the panel.
    const std::size_t before = ui.children(window).size();
    command(40);
    const std::vector<ui::Hwnd> all = ui.children(window);
    ASSERT_EQ(all.size(), before + 12);

    const std::uint32_t edit = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::ES_AUTOHSCROLL | ui::ES_RIGHT;
    const std::uint32_t label = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::SS_CENTER;
    const std::uint32_t plain = ui::WS_CHILD | ui::WS_VISIBLE;
    // The order of creation is compared as well as the places. The z label and the three thin
    // strips share id 25, so that id alone does not identify one of them.
    const std::vector<std::string> expected = {
        row("EDIT", "1", edit, "20,25 160x20", 20),      row("STATIC", "x", label, "5,25 15x20", 21),
        row("EDIT", "y+1", edit, "20,50 160x20", 22),    row("STATIC", "y", label, "5,50 15x20", 23),
        row("EDIT", "0.0", edit, "20,75 160x20", 24),    row("STATIC", "z", label, "5,75 15x20", 25),
        row("STATIC", "", plain, "0,108 187x2", 25),     row("STATIC", "", plain, "187,80 108x2", 25),
        row("BUTTON", "Save to X", plain, "195,87 90x20", 45),
        row("BUTTON", "Save to Y", plain, "195,112 90x20", 46),
        row("BUTTON", "Save to Z", plain, "195,137 90x20", 47),
        row("STATIC", "", plain, "187,162 108x2", 25),
    };
    std::vector<std::string> actual;
    for (std::size_t i = before; i < all.size(); ++i) actual.push_back(describe(all[i]));
    EXPECT_EQ(actual, expected);
}

TEST_F(Variables, ShowAndHideMoveTheSheetAndAreIdleInTheirOwnState) {
    // Each plus after a number pushes a finished term into a box. That leaves 1, +2 and +3 above a
    // lone plus, which the result ignores: 6.00.
    type("1+2+3+");
    const std::string hidden = "1@35 +2@55 +3@75 | +@95 = 6.00@117 Fixed-2 Degrees | clean 0 | h 190";
    const std::size_t controlsHidden = ui.children(window).size();

    command(40);
    // Every y and the height grow by 89: the top box goes from 35 to 124, the input from 95 to
    // 184, the window from 190 to 279.
    const std::string shown = "1@124 +2@144 +3@164 | +@184 = 6.00@206 Fixed-2 Degrees | clean 0 | h 279";
    EXPECT_EQ(view(), shown);
    EXPECT_EQ(layout(), "input 184 result 206 clearSave 169 clear 199 h 279");
    // A second show must neither add another set of controls nor shift the sheet again.
    command(40);
    EXPECT_EQ(view(), shown);
    EXPECT_EQ(ui.children(window).size(), controlsHidden + 12);

    command(41);
    EXPECT_EQ(view(), hidden);
    EXPECT_EQ(layout(), "input 95 result 117 clearSave 80 clear 110 h 190");
    EXPECT_EQ(ui.children(window).size(), controlsHidden);
    command(41);
    EXPECT_EQ(view(), hidden);
}

TEST_F(Variables, HidingThePanelFromAVariableBoxGivesTheKeysToTheInput) {
    command(40);
    // Hiding removes the boxes, so a focus left in one of them would belong to a control that is
    // gone.
    ui.setFocus(controls().variableBoxes[1]);
    command(41);
    EXPECT_EQ(ui.getFocus(), input());

    // From anywhere else the focus stays where it was.
    command(40);
    ui.setFocus(controls().resultBox);
    command(41);
    EXPECT_EQ(ui.getFocus(), controls().resultBox);
}

TEST_F(Variables, PanelOverAGrownSheet) {
    // Three boxes fit in the base window; the fourth and fifth add 20 pixels each. The input
    // therefore stands at 95 + 40 = 135, or at 224 with the panel, while the top box keeps its
    // place.
    type("1+2+3+4+5+");
    command(40);
    EXPECT_EQ(layout(), "input 224 result 246 clearSave 209 clear 239 h 319");
    EXPECT_EQ(y(box(0)), 124);
    command(41);
    EXPECT_EQ(layout(), "input 135 result 157 clearSave 120 clear 150 h 230");
    EXPECT_EQ(y(box(0)), 35);
}

TEST_F(Variables, SaveToXTakesTheAnswerAsDisplayed) {
    command(40);
    type("1/3");
    command(45);
    EXPECT_EQ(ui.getText(controls().variableBoxes[0]), "0.33");
    EXPECT_EQ(sheet.variableTexts()[0], "0.33");
    EXPECT_EQ(ui.getFocus(), input());
    selectAll(input());
    // X holds the rounded text 0.33 and not the third behind it, so x*3 gives 0.99 instead of
    // 1.00.
    EXPECT_EQ(type("x*3"), "| x*3@184 = 0.99@206 Fixed-2 Degrees | clean 0 | h 279");
}

TEST_F(Variables, VariableTextSeesTheOtherVariablesAsZero) {
    command(40);
    selectAll(controls().variableBoxes[0]);
    type("y+1");
    selectAll(controls().variableBoxes[1]);
    type("5");
    ui.setFocus(input());
    // With y taken as zero inside the text of x, x is 0 + 1 = 1 although y holds 5. In the input
    // itself y counts in full: 1*10*5 = 50.
    EXPECT_EQ(type("x"), "| x@184 = 1.00@206 Fixed-2 Degrees | clean 0 | h 279");
    EXPECT_EQ(type("*10*y"), "| x*10*y@184 = 50.00@206 Fixed-2 Degrees | clean 0 | h 279");
}

TEST_F(Variables, HiddenVariablesKeepFeedingTheEvaluation) {
    command(40);
    selectAll(controls().variableBoxes[0]);
    type("2");
    command(41);
    ui.setFocus(input());
    EXPECT_EQ(type("x*5"), "| x*5@95 = 10.00@117 Fixed-2 Degrees | clean 0 | h 190");
}

TEST_F(Variables, ClearVariablesWhileShownWritesTheBoxes) {
    command(40);
    selectAll(controls().variableBoxes[2]);
    type("4");
    ui.setFocus(input());
    // Inside parentheses the plus does not push a term into a box, so the whole expression stays
    // in the input.
    EXPECT_EQ(type("(z+1)"), "| (z+1)@184 = 5.00@206 Fixed-2 Degrees | clean 0 | h 279");
    ui.setFocus(result());
    command(42);
    for (ui::Hwnd b : controls().variableBoxes) EXPECT_EQ(ui.getText(b), "0.0");
    EXPECT_EQ(view(), "| (z+1)@184 = 1.00@206 Fixed-2 Degrees | clean 0 | h 279");
    EXPECT_EQ(ui.getFocus(), input());
}

TEST_F(Variables, ClearVariablesWhileHiddenResetsTheTexts) {
    setVariables({"2", "3", "4"});
    type("(x+y+z+1)");
    EXPECT_EQ(ui.getText(result()), "10.00");
    // Marked clean first to show that clearing hidden variables recalculates, from 10.00 to 1.00,
    // without marking the sheet as changed.
    sheet.markClean();
    command(42);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(sheet.variableTexts(), (std::array<std::string, 3>{"0.0", "0.0", "0.0"}));
    EXPECT_EQ(view(), "| (x+y+z+1)@95 = 1.00@117 Fixed-2 Degrees | clean 1 | h 190");
}

TEST_F(Variables, RecallReplacesTheClipboardAndPastesAtTheCaret) {
    type("12");
    command(70);
    EXPECT_EQ(sheet.memories()[0], "12.00");
    selectAll(input());
    type("\b");
    ui.setClipboardText("99");
    command(71);
    EXPECT_EQ(ui.clipboardText(), "12.00");
    EXPECT_EQ(view(), "| 12.00@95 = 12.00@117 Fixed-2 Degrees | clean 0 | h 190");
    // The clipboard now holds the memory: an ordinary paste inserts it again.
    type("+");
    command(62);
    EXPECT_EQ(view(), "12.00@75 | +12.00@95 = 24.00@117 Fixed-2 Degrees | clean 0 | h 190");
}

TEST_F(Variables, RecallGoesToTheControlThatHadTheFocus) {
    type("5+6");
    command(74);
    ui.setFocus(box(0));
    ui.setCaret(box(0), 1);
    command(75);
    // The 11.00 lands after the 5 in the box, making 511.00, and the sheet is recalculated with
    // the +6 from the input: 517.00.
    EXPECT_EQ(view(), "511.00@75 | +6@95 = 517.00@117 Fixed-2 Degrees | clean 0 | h 190");
}

TEST_F(Variables, NeverSavedMemoryPastesNothing) {
    type("7");
    ui.setClipboardText("abc");
    // Recall overwrites the clipboard even when the memory is empty, so the earlier abc is lost
    // and cannot be pasted by mistake.
    command(73);
    EXPECT_EQ(ui.clipboardText(), "");
    EXPECT_EQ(view(), "| 7@95 = 7.00@117 Fixed-2 Degrees | clean 0 | h 190");
}

TEST_F(Variables, SaveAfterAnErrorStoresTheErrorText) {
    type("1/0");
    command(72);
    EXPECT_EQ(sheet.memories()[1], "ERROR");
}

TEST_F(Variables, CopyCutAndPasteActOnTheFocusedControl) {
    type("123");
    ui.setSelection(input(), 0, 2);
    command(60);
    EXPECT_EQ(ui.clipboardText(), "12");
    EXPECT_EQ(ui.getText(input()), "123");

    // The copy left the selection in place, so the cut takes the same two characters and leaves
    // the 3.
    command(61);
    EXPECT_EQ(ui.clipboardText(), "12");
    EXPECT_EQ(view(), "| 3@95 = 3.00@117 Fixed-2 Degrees | clean 0 | h 190");

    ui.setCaret(input(), 1);
    command(62);
    EXPECT_EQ(view(), "| 312@95 = 312.00@117 Fixed-2 Degrees | clean 0 | h 190");
}

TEST_F(Variables, ResultBoxOnlyCopies) {
    type("2*4");
    ui.setFocus(result());
    ui.setSelection(result(), 0, -1);
    command(61);
    EXPECT_EQ(ui.getText(result()), "8.00");
    // Emptied so that the text found below can come only from the copy.
    ui.setClipboardText("");
    ui.setSelection(result(), 0, -1);  // the refresh after the cut rewrote the box
    command(60);
    EXPECT_EQ(ui.clipboardText(), "8.00");
    command(62);
    EXPECT_EQ(view(), "| 2*4@95 = 8.00@117 Fixed-2 Degrees | clean 0 | h 190");
}

}  // namespace
}  // namespace sheet_test
