// Running totals beside the boxes, and the tape as text (Copy Tape) with its way back in
// through a paste.
#include <string>
#include <vector>

#include "sheet/tape_text.h"
#include "tests/sheet/sheet_fixture.h"

namespace sheet_test {
namespace {

// The totals are read from the controls on screen, text and row alike, while sheet.totals() gives
// the sheet's own list to hold against them. The sheet numbers its boxes from the bottom, 1 being
// the lowest, whereas the fixture's box() counts from 0 at the top.
class Totals : public SheetTest {
protected:
    // The totals as shown, top to bottom, each with the y of its box's row.
    std::vector<std::string> shownTotals() const {
        std::vector<std::string> out;
        const int n = sheet.boxCount();
        for (int i = n; i >= 1; --i) {
            const ui::Hwnd total = sheet.totalBox(i);
            // A total that has slipped from its box's row gets a suffix, so a comparison of texts
            // checks the placing too and a failure shows which total is off.
            const std::string row = y(total) == y(sheet.box(i)) ? "" : " (off its row)";
            out.push_back(ui.getText(total) + row);
        }
        return out;
    }
    // Every control but the totals, as describe() gives it, and the window's place.
    std::vector<std::string> everythingButTotals() const {
        std::vector<std::string> out;
        for (ui::Hwnd h : ui.children(window))
            if (ui.controlId(h) != sheet::toInt(sheet::ID_TOTAL_BOX)) out.push_back(describe(h));
        const ui::Rect r = ui.windowRect(window);
        // The window goes in last, which lets a caller replace that one entry through back() when
        // its width is meant to differ.
        out.push_back("window " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
                      std::to_string(r.h));
        return out;
    }
    int totalBoxesOnScreen() const {
        return static_cast<int>(ui.children(window, sheet::toInt(sheet::ID_TOTAL_BOX)).size());
    }
};

TEST_F(Totals, EachBoxShowsTheTotalDownToIt) {
    struct Case {
        const char* name;
        sheet::CommandId mode;
        const char* keys;
        std::vector<std::string> totals;
        const char* answer;
    };
    const sheet::CommandId fixed2 = sheet::DISPLAY_MODES[2].menuId;
    // Keys that end in an operator leave just that operator in the input, so the answer equals the
    // last total. Otherwise the input holds one more term: 12+5-3+4 gives the totals 12, 17 and
    // 14, and the +4 still in the input makes the answer 18.
    const Case cases[] = {
        {"column", fixed2, "12+5-3+4", {"12.00", "17.00", "14.00"}, "18.00"},
        {"terms that join the one above", fixed2, "2*3+10/4-1", {"6.00", "8.50"}, "7.50"},
        {"floating", sheet::DISPLAY_MODES[0].menuId, "0.1+0.2-0.3+", {"0.1", "0.3", "0"}, "0"},
        {"fixed-0 rounds as the answer does", sheet::DISPLAY_MODES[1].menuId, "2.5+1+", {"3", "4"}, "4"},
        {"extended outside the fixed form", fixed2, "1E+18+1+", {"1E+018", "1E+018"}, "1E+018"},
        {"an error poisons what follows", fixed2, "5+1/0+2+", {"5.00", "ERROR", "ERROR"}, "ERROR"},
        {"a domain error", fixed2, "1+asin(2)+3", {"1.00", "ERROR"}, "ERROR"},
        {"the angle mode", sheet::ID_RADIANS, "1+sin(pi/2)+", {"1.00", "2.00"}, "2.00"},
        {"the variables", fixed2, "x+y+1", {"3.00", "7.00"}, "8.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        command(sheet::ID_CLEAR_BUTTON);
        // Degrees comes before the case's mode, since that mode may itself be Radians. The Radians
        // case picks no display mode and shows two decimals because the case before it left
        // Fixed-2 on, so the order of the cases counts.
        command(sheet::ID_DEGREES);
        command(c.mode);
        setVariables({"3", "4", "0.0"});
        sheet.setRunningTotals(true);
        type(c.keys);
        EXPECT_EQ(shownTotals(), c.totals);
        EXPECT_EQ(ui.getText(result()), c.answer);
        std::vector<std::string> fromSheet(sheet.totals().begin(), sheet.totals().end());
        EXPECT_EQ(fromSheet, c.totals);
    }
}

// A prefix's messages are the answer's: shown once, by the refresh, not per total.
TEST_F(Totals, APrefixRaisesNoMessageOfItsOwn) {
    sheet.setRunningTotals(true);
    type("asin(2)+1+1+");
    ASSERT_EQ(ui.openNotices().size(), 1u);
    EXPECT_EQ(ui.shownNotices().size(), 1u);
}

TEST_F(Totals, FollowEditsModesAndVariables) {
    sheet.setRunningTotals(true);
    type("12+5-3+");
    EXPECT_EQ(shownTotals(), (std::vector<std::string>{"12.00", "17.00", "14.00"}));

    // Emptied, a box adds nothing: its total is the one above.
    selectAll(box(1));
    ui.typeText("\b");
    EXPECT_EQ(shownTotals(), (std::vector<std::string>{"12.00", "12.00", "9.00"}));
    selectAll(box(0));
    ui.typeText("1.005");
    // Totals are summed from unrounded values and rounded for display: 1.005 - 3 is -1.995, shown
    // as -2.00, where the rounded 1.01 would have led to -1.99.
    EXPECT_EQ(shownTotals(), (std::vector<std::string>{"1.01", "1.01", "-2.00"}));

    command(sheet::DISPLAY_MODES[3].menuId);  // Fixed-4
    EXPECT_EQ(shownTotals(), (std::vector<std::string>{"1.0050", "1.0050", "-1.9950"}));
    ui.setFocus(input());
    // The x joins the + left in the input. With x at 2 the answer becomes -1.995 + 2 = 0.005,
    // while no total changes, because the input lies below them all.
    ui.typeText("x");
    setVariables({"2", "0.0", "0.0"});
    EXPECT_EQ(shownTotals(), (std::vector<std::string>{"1.0050", "1.0050", "-1.9950"}));
    EXPECT_EQ(ui.getText(result()), "0.0050");
    selectAll(box(2));
    ui.typeText("-x");
    EXPECT_EQ(shownTotals(), (std::vector<std::string>{"1.0050", "1.0050", "-0.9950"}));

    // The same texts in another context are worked out again.
    setVariables({"5", "0.0", "0.0"});
    EXPECT_EQ(shownTotals(), (std::vector<std::string>{"1.0050", "1.0050", "-3.9950"}));
    selectAll(box(1));
    ui.typeText("+sin90");
    EXPECT_EQ(shownTotals(), (std::vector<std::string>{"1.0050", "2.0050", "-2.9950"}));
    command(sheet::ID_RADIANS);
    // Read as radians, sin 90 is about 0.8940 instead of 1, which takes the middle total from
    // 2.005 to 1.899 and the one below it to -3.101.
    EXPECT_EQ(shownTotals(), (std::vector<std::string>{"1.0050", "1.8990", "-3.1010"}));
}

// The column of totals is added right of everything; nothing else moves, and with the
// totals off again everything stands as it did before.
TEST_F(Totals, AColumnOfItsOwnThatLeavesEverythingElseInPlace) {
    type("1+2+3+4+5+6");
    command(sheet::ID_SHOW_VARIABLES);
    const std::vector<std::string> before = everythingButTotals();
    const int width = ui.windowRect(window).w;

    sheet.setRunningTotals(true);
    std::vector<std::string> with = everythingButTotals();
    EXPECT_EQ(ui.windowRect(window).w, width + sheet::TOTALS_COLUMN_WIDTH);
    // The window's width has just been checked on its own and is bound to differ, so its entry is
    // levelled before the controls are compared.
    with.back() = before.back();
    EXPECT_EQ(with, before);
    EXPECT_EQ(shownTotals(), (std::vector<std::string>{"1.00", "3.00", "6.00", "10.00", "15.00"}));
    for (int i = 1; i <= sheet.boxCount(); ++i) {
        const ui::Rect r = ui.windowRect(sheet.totalBox(i));
        EXPECT_GE(r.x, sheet::WINDOW_WIDTH);
        EXPECT_LE(r.x + r.w, ui.windowRect(window).w);
    }

    // Boxes that come, go and move take their totals along.
    command(sheet::ID_HIDE_VARIABLES);
    // The first + moves the waiting +6 into a box and the second does the same for +7, hence 21
    // and 28.
    type("+7+");
    EXPECT_EQ(shownTotals(), (std::vector<std::string>{"1.00", "3.00", "6.00", "10.00", "15.00", "21.00", "28.00"}));
    command(sheet::ID_SHOW_VARIABLES);
    EXPECT_EQ(shownTotals().back(), "28.00");
    // Clear/Save empties the column and carries the answer 28.00 into the input, where the next +
    // turns it into the first box.
    command(sheet::ID_CLEAR_SAVE_BUTTON);
    EXPECT_EQ(totalBoxesOnScreen(), 0);
    type("+1+");
    EXPECT_EQ(shownTotals(), (std::vector<std::string>{"28.00", "29.00"}));

    sheet.setRunningTotals(false);
    EXPECT_EQ(totalBoxesOnScreen(), 0);
    EXPECT_EQ(ui.windowRect(window).w, width);
    EXPECT_TRUE(sheet.totals().empty());
}

TEST_F(Totals, OffByDefaultAndLeaveTodaysSheet) {
    EXPECT_FALSE(sheet.runningTotalsShown());
    type("12+5-");
    EXPECT_EQ(totalBoxesOnScreen(), 0);
    EXPECT_EQ(view(), "12@55 +5@75 | -@95 = 17.00@117 Fixed-2 Degrees | clean 0 | h 190");
    EXPECT_EQ(ui.windowRect(window).w, sheet::WINDOW_WIDTH);
}

// --- the tape as text ---

TEST(TapeText, OneTermALineThenTheAnswer) {
    // Within a term a tab or line break becomes a space, since a tab marks off the total and a
    // line break ends the term. Trailing blanks stay, as in "+5 ". An empty input gets no line of
    // its own.
    const std::vector<std::string> terms{"12", "+5 ", "-3\t*2\n"};
    EXPECT_EQ(sheet::tapeText(terms, {}, "+4", "18.00"), "12\n+5 \n-3 *2 \n+4\n= 18.00\n");
    const std::vector<std::string> totals{"12.00", "17.00", "11.00"};
    EXPECT_EQ(sheet::tapeText(terms, totals, "", "11.00"), "12\t12.00\n+5 \t17.00\n-3 *2 \t11.00\n= 11.00\n");
    EXPECT_EQ(sheet::tapeText({}, {}, "", "0.00"), "= 0.00\n");
}

TEST(TapeText, ReadsBackOnlyItsOwnForm) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(sheet::readTapeText("12\t12.00\r\n+5\t17.00\r\n= 17.00\r\n"), (Lines{"12", "+5"}));
    EXPECT_EQ(sheet::readTapeText("12\n\n+5\n= 17.00"), (Lines{"12", "", "+5"}));
    EXPECT_EQ(sheet::readTapeText("= 0.00\n"), Lines{});
    // In turn: no answer line, no space after the equals sign, two tabs in a term's line, a tab in
    // the answer line, text after the answer, and nothing at all.
    for (const char* foreign : {"12\n5\n", "12\n=17", "12\t1\t2\n= 3", "12\n= 17\t17", "= 1\n2\n", ""}) {
        SCOPED_TRACE(foreign);
        EXPECT_FALSE(sheet::readTapeText(foreign).has_value());
    }
}

TEST_F(Totals, CopyTapeCarriesTheTotalsWhenShown) {
    type("12+5-3+4");
    command(sheet::ID_COPY_TAPE);
    EXPECT_EQ(ui.clipboardText(), "12\n+5\n-3\n+4\n= 18.00\n");
    sheet.setRunningTotals(true);
    command(sheet::ID_COPY_TAPE);
    EXPECT_EQ(ui.clipboardText(), "12\t12.00\n+5\t17.00\n-3\t14.00\n+4\n= 18.00\n");
    EXPECT_EQ(ui.getFocus(), input());

    ui.setClipboardAvailable(false);
    command(sheet::ID_COPY_TAPE);
    ASSERT_EQ(ui.shownNotices().size(), 1u);
    EXPECT_EQ(ui.shownNotices()[0].caption, "Copy Tape");
}

// Copied, cleared and pasted back into the empty input, the tape is the same sheet.
TEST_F(Totals, CopyTapePastesBackAsTheSameSheet) {
    struct Case {
        const char* name;
        bool totals;
        const char* keys;
        int emptyBox;  // from the top, or -1
    };
    // The emptied box gives a line with nothing before its tab, which must come back as an empty
    // box instead of vanishing. The last case types more terms than the column takes.
    const Case cases[] = {
        {"a column", false, "12+5-3+4", -1},
        {"with totals", true, "12.50+3.99-1+", -1},
        {"terms that join", true, "2*3+10/4-sin30", -1},
        {"an emptied box", true, "1+2+3+4", 1},
        {"an error", false, "1/0+2", -1},
        {"a full column", true, "1+2+3+4+5+6+7+8+9+10+11+12+13+14+15+16+17+18+19+20+21+22+23+24+25+26+27+28+29+30+31+",
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        command(sheet::ID_CLEAR_BUTTON);
        sheet.setRunningTotals(c.totals);
        type(c.keys);
        if (c.emptyBox >= 0) {
            selectAll(box(c.emptyBox));
            ui.typeText("\b");
            ui.setFocus(input());
        }
        const test_support::Visible was = visible();
        command(sheet::ID_COPY_TAPE);
        command(sheet::ID_CLEAR_BUTTON);
        ui.paste(input());
        test_support::Visible now = visible();
        // Whether the sheet counts as clean is no part of the tape, so the flag is levelled before
        // boxes, input, answer, labels and height are compared.
        now.sheetClean = was.sheetClean;
        EXPECT_EQ(now, was);
    }
}

// Elsewhere (into a box, or after text) the tape's terms go in joined as the boxes join,
// without its totals and its answer; at the end of the input they pop as typed.
TEST_F(Totals, CopyTapePastedAmongOtherTextIsItsTerms) {
    sheet.setRunningTotals(true);
    type("12+5-3");
    command(sheet::ID_COPY_TAPE);
    ui.typeText("+1");
    ui.paste(input());
    // The tape's leading 12 runs on from the +1 to make +112, and each operator after it pops a
    // box: 12 + 5 - 3 + 112 + 5 - 3 = 128.
    EXPECT_EQ(view(), "12@35 +5@55 -3@75 +112@95 +5@115 | -3@135 = 128.00@157 Fixed-2 Degrees | clean 0 | h 230");

    ui.setFocus(box(0));
    ui.setCaret(box(0), 2);
    ui.paste(box(0));
    EXPECT_EQ(ui.getText(box(0)), "1212+5-3");
}

}  // namespace
}  // namespace sheet_test
