// Answers that can be trusted: an error that shows, marks on text not used as
// written, sums without rounding noise, and pasted columns that add up.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/sheet/sheet_fixture.h"

namespace sheet_test {
namespace {

// Drives the sheet by keys, clipboard and menu commands, then checks that the answer shown and the
// marks on the controls tell the same story about the text. A text used in full carries no mark; a
// text used in part is marked where it stands, and the result then points to it. Two tables of
// rows run through parameterized fixtures built on the shared one, and the single tests cover
// sequences that a row can't express, such as editing a popped box. Marks and views are read from
// the controls' present state, so the typing or pasting must come first.
class Answers : public SheetTest {
protected:
    // Every control's mark, top to bottom: boxes, input, result; "-" for none.
    std::string marks() const {
        std::string out;
        // A control without a mark yields an empty optional, which must be told apart from a mark
        // before it is dereferenced.
        auto one = [&](ui::Hwnd h) {
            const auto m = ui.mark(h);
            out += m ? "[" + *m + "]" : std::string("-");
            out += " ";
        };
        for (ui::Hwnd b : boxes()) one(b);
        out += "| ";
        one(input());
        out += "= ";
        one(result());
        // Drops the blank that the last control leaves behind. With one unmarked box the string is
        // "- | - = -"; with no boxes it starts at the bar, "| - = -".
        out.pop_back();
        return out;
    }
    // The text goes to whichever control has the focus, so a test that pastes into a popped box
    // must focus that box first.
    void paste(std::string_view text) {
        ui.setClipboardText(text);
        ui.paste(ui.getFocus());
    }
};

constexpr const char* RESULT_MARK = "[Part of the calculation was not used as written: see the marked box]";
constexpr const char* STOPPED = "[Not used: the calculation stopped in a box above]";

// Typed key by key, as a person does; the whole sheet and every mark after the keys.
struct TypedRow {
    const char* name;
    const char* keys;
    const char* view;
    std::string marks;
};

// The sheet fixture is already a test class, so only the parameter interface is added here.
class Typed : public Answers, public ::testing::WithParamInterface<TypedRow> {};

TEST_P(Typed, ShowsTheAnswerAndMarksTheTextNotUsed) {
    const TypedRow& row = GetParam();
    EXPECT_EQ(type(row.keys), row.view);
    EXPECT_EQ(marks(), row.marks);
}

const std::string R = RESULT_MARK;
const std::string S = STOPPED;

INSTANTIATE_TEST_SUITE_P(
    Sheet, Typed,
    ::testing::Values(
        // A failed operation poisons the whole sum.
        TypedRow{"DivisionByZeroInASum", "100+1/0+20",
                 "100@55 +1/0@75 | +20@95 = ERROR@117 Extended-2 Degrees | clean 0 | h 190", "- - | - = -"},
        TypedRow{"FailedRemainderMultiplied", "50%0*200",
                 "| 50%0*200@95 = ERROR@117 Extended-2 Degrees | clean 0 | h 190", "| - = -"},
        // Text that was not used is marked, in the box that holds it.
        TypedRow{"StopsAtTheComma", "1,5+100", "1,5@75 | +100@95 = 1.00@117 Fixed-2 Degrees | clean 0 | h 190",
                 "[Not used: \",5\"\nThe decimal point is \".\": 1,5 is written 1.5] | " + S + " = " + R},
        TypedRow{"CommaGroupingDigitsIsUsed", "1,234.56+100",
                 "1,234.56@75 | +100@95 = 1334.56@117 Fixed-2 Degrees | clean 0 | h 190", "- | - = -"},
        TypedRow{"CommaInAPoppedTerm", "50+1,5+",
                 "50@55 +1,5@75 | +@95 = 51.00@117 Fixed-2 Degrees | clean 0 | h 190",
                 "- [Not used: \",5\"\nThe decimal point is \".\": 1,5 is written 1.5] | - = " + R},
        TypedRow{"StopsAtTheDollar", "$12.50+1", "$12.50@75 | +1@95 = 0.00@117 Fixed-2 Degrees | clean 0 | h 190",
                 "[Not used: \"$12.50\"] | " + S + " = " + R},
        TypedRow{"MissingOperand", "2**3", "| 2**3@95 = 6.00@117 Fixed-2 Degrees | clean 0 | h 190",
                 "| [Not used: \"*3\"] = " + R},
        TypedRow{"RemainderWithoutDivisor", "50%*200", "| 50%*200@95 = 10000.00@117 Fixed-2 Degrees | clean 0 | h 190",
                 "| [Not used: \"*200\"] = " + R},
        TypedRow{"ParenthesisAfterANumber", "3(4)", "| 3(4)@95 = 3.00@117 Fixed-2 Degrees | clean 0 | h 190",
                 "| [Not used: \"(4)\"] = " + R},
        TypedRow{"LettersAfterANumber", "2pi", "| 2pi@95 = 2.00@117 Fixed-2 Degrees | clean 0 | h 190",
                 "| [Not used: \"pi\"\nA note starts with #: 12.50 #lunch] = " + R},
        TypedRow{"LettersTheFilterDrops", "SIN30", "| SIN30@95 = 30.00@117 Fixed-2 Degrees | clean 0 | h 190",
                 "| [Not used: \"SIN30\"] = " + R},
        // Rounding noise of the sum shows as zero.
        TypedRow{"TenthsThatCancel", "0.7+0.1-0.8",
                 "0.7@55 +0.1@75 | -0.8@95 = 0.00@117 Fixed-2 Degrees | clean 0 | h 190", "- - | - = -"},
        TypedRow{"SmallDifferenceStays", "1-0.999",
                 "1@75 | -0.999@95 = 0.001@117 Extended-2 Degrees | clean 0 | h 190", "- | - = -"},
        // Texts used in full carry no mark, while being typed too.
        TypedRow{"UnfinishedTermIsNoFault", "12*", "| 12*@95 = 12.00@117 Fixed-2 Degrees | clean 0 | h 190",
                 "| - = -"},
        TypedRow{"FunctionsAndVariables", "sin30+x*2", "sin30@75 | +x*2@95 = 0.50@117 Fixed-2 Degrees | clean 0 | h 190",
                 "- | - = -"},
        TypedRow{"MissingCloseAtTheEnd", "(1+2", "| (1+2@95 = 3.00@117 Fixed-2 Degrees | clean 0 | h 190", "| - = -"},
        TypedRow{"BlanksAreNoFault", "1 + 2", "1@75 | + 2@95 = 3.00@117 Fixed-2 Degrees | clean 0 | h 190",
                 "- | - = -"}),
    [](const auto& info) { return std::string(info.param.name); });

// The minus in front must not turn the failure into a number. The assertion that a notice exists
// stops the test before back() could be called on an empty list.
TEST_F(Answers, NegatedFailureShowsErrorAfterItsNotice) {
    EXPECT_EQ(type("-sqrt(-1)"), "| -sqrt(-1)@95 = ERROR@117 Extended-2 Degrees | clean 0 | h 190");
    ASSERT_FALSE(ui.shownNotices().empty());
    EXPECT_EQ(ui.shownNotices().back().caption, "Square Root Error");
}

// In binary floating point 0.7+0.1 falls just short of 0.8, so the plain difference is a tiny
// negative number, not zero.
TEST_F(Answers, NoiseShowsAsZeroInFloating14AndClearSaveCarriesTheZero) {
    type("0.7+0.1-0.8");
    command(99);
    EXPECT_EQ(ui.getText(result()), "0");
    // Back to Fixed-2 before Clear/Save, which carries the result's text as shown: from
    // Floating-14 the input would get "0" instead of "0.00".
    command(102);
    command(sheet::ID_CLEAR_SAVE_BUTTON);
    EXPECT_EQ(view(), "| 0.00@95 = 0.00@117 Fixed-2 Degrees | clean 0 | h 190");
}

TEST_F(Answers, ATermWithoutOperatorJoinsTheTermAbove) {
    type("120+7+");
    // Typing over the selection turns "+7" into "7". The texts are joined end to end, so "120" and
    // "7" read as 1207, and the lone + in the input is dropped as unfinished.
    selectAll(box(1));
    EXPECT_EQ(type("7"), "120@55 7@75 | +@95 = 1207.00@117 Fixed-2 Degrees | clean 0 | h 190");
    EXPECT_EQ(marks(), "- [Joins the term above: no + or - in front] | - = " + R);
    ui.setCaret(box(1), 0);
    type("+");
    EXPECT_EQ(marks(), "- - | - = -") << "the mark goes once the text is used";
}

TEST_F(Answers, AMarkGoesAsSoonAsTheTextIsUsedInFull) {
    type("1,5");
    EXPECT_EQ(marks(), "| [Not used: \",5\"\nThe decimal point is \".\": 1,5 is written 1.5] = " + R);
    ui.backspace(input());
    EXPECT_EQ(marks(), "| - = -") << "a comma at the end is still being typed";
    EXPECT_EQ(ui.getText(result()), "1.00");
    type("2+3");
    EXPECT_EQ(marks(), "[Not used: \",2\"\nThe decimal point is \".\": 1,2 is written 1.2] | " + S + " = " + R);
    selectAll(box(0));
    type("1");
    EXPECT_EQ(marks(), "- | - = -");
}

TEST_F(Answers, AVariableTextNotUsedIsMarkedInItsBoxOrOnTheResult) {
    setVariables({"1,5", "0.0", "0.0"});
    type("x");
    const std::string comma = "Not used: \",5\"\nThe decimal point is \".\": 1,5 is written 1.5";
    EXPECT_EQ(marks(), "| - = [Part of the calculation was not used as written\nIn x: " + comma + "]");
    command(sheet::ID_SHOW_VARIABLES);
    EXPECT_EQ(ui.mark(controls().variableBoxes[0]), std::optional<std::string>(comma));
    EXPECT_EQ(ui.mark(result()),
              std::optional<std::string>("Part of the calculation was not used as written: see the marked box"));
}

// ---- How a mark quotes the text not used ----

// At most 60 characters of it, counted as UTF-8 characters and none cut, then how many
// more; and where the evaluator stopped at its nesting limit, that it did.
struct QuotedRow {
    const char* name;
    std::string text;  // written into the input in one go
    std::string marks;
};

std::string repeated(std::string_view piece, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += piece;
    return s;
}

const std::string TOO_DEEP = std::string(501, '(') + "1";
const std::string NESTED = " (nested deeper than 500 parentheses)";

void PrintTo(const QuotedRow& row, std::ostream* os) { *os << row.name; }

class Quoted : public Answers, public ::testing::WithParamInterface<QuotedRow> {};

TEST_P(Quoted, AtMostSixtyCharactersAndWhyTheEvaluatorStopped) {
    ui.setText(input(), GetParam().text);
    EXPECT_EQ(marks(), GetParam().marks);
}

INSTANTIATE_TEST_SUITE_P(
    Sheet, Quoted,
    ::testing::Values(
        QuotedRow{"SixtyCharactersInFull", "1," + std::string(59, '5'),
                  "| [Not used: \"," + std::string(59, '5') + "\"] = " + R},
        QuotedRow{"OneMoreIsCounted", "1," + std::string(60, '5'),
                  "| [Not used: \"," + std::string(59, '5') + "\" and 1 more character] = " + R},
        QuotedRow{"LongRestSaysHowManyMore", "1," + std::string(30000, '5'),
                  "| [Not used: \"," + std::string(59, '5') + "\" and 29941 more characters] = " + R},
        QuotedRow{"CharactersNotBytes", "1," + repeated("\u00e9", 70),
                  "| [Not used: \"," + repeated("\u00e9", 59) + "\" and 11 more characters] = " + R},
        QuotedRow{"NestedTooDeepInTheInput", TOO_DEEP, "| [Not used: \"(1\"" + NESTED + "] = " + R},
        QuotedRow{"NestedTooDeepInABox", TOO_DEEP + std::string(501, ')') + "+",
                  "[Not used: \"(1" + std::string(58, ')') + "\" and 443 more characters" + NESTED + "] | - = " + R}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Answers, AHiddenVariableNestedTooDeepSaysSoOnTheResult) {
    setVariables({TOO_DEEP, "0.0", "0.0"});
    type("x");
    EXPECT_EQ(marks(), "| - = [Part of the calculation was not used as written\nIn x: Not used: \"(1\"" + NESTED + "]");
}

// ---- Pasting a column or a line of terms ----

struct PasteRow {
    const char* name;
    std::string text;
    const char* view;
};

class Pasted : public Answers, public ::testing::WithParamInterface<PasteRow> {};

TEST_P(Pasted, IntoTheEmptyInputAddsUp) {
    paste(GetParam().text);
    EXPECT_EQ(view(), GetParam().view);
    for (ui::Hwnd b : boxes()) EXPECT_FALSE(ui.mark(b).has_value()) << ui.getText(b);
    EXPECT_FALSE(ui.mark(result()).has_value());
    for (ui::Hwnd b : boxes()) EXPECT_EQ(ui.getText(b).find_first_of("\r\n\t"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Sheet, Pasted,
    ::testing::Values(
        PasteRow{"SpreadsheetColumn", "12.50\n3.75\n8.00\n19.99",
                 "12.50@35 +3.75@55 +8.00@75 | +19.99@95 = 44.24@117 Fixed-2 Degrees | clean 0 | h 190"},
        PasteRow{"LineOfTerms", "12.50+3.75+8.00+19.99+",
                 "12.50@35 +3.75@55 +8.00@75 +19.99@95 | +@115 = 44.24@137 Fixed-2 Degrees | clean 0 | h 210"},
        PasteRow{"BreakBeforeAnOperatorAndAtTheEndGo", "100\n-20\n\n",
                 "100@75 | -20@95 = 80.00@117 Fixed-2 Degrees | clean 0 | h 190"},
        PasteRow{"CrLfAndTabs", "1\r\n2\t3\r4", "1@35 +2@55 +3@75 | +4@95 = 10.00@117 Fixed-2 Degrees | clean 0 | h 190"},
        PasteRow{"LeadingBreakGoes", "\n5\n", "| 5@95 = 5.00@117 Fixed-2 Degrees | clean 0 | h 190"},
        // Each note goes up with its term as typed, blanks and capitals kept, and a line
        // that is a note alone is kept, not left out as a heading.
        PasteRow{"NotesGoUpWithTheirTerms", "#Trip\n12.50 #Lunch (2)\n3.75  #taxi\n8",
                 "#Trip@35 +12.50 #Lunch (2)@55 +3.75  #taxi@75 | +8@95 = 24.25@117 Fixed-2 Degrees | clean 0 | h 190"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Answers, AThousandLinesFillTheColumnAndTheRestStaysInTheInput) {
    std::string column;
    double sum = 0;
    for (int i = 1; i <= 1000; ++i) {
        column += std::to_string(i) + "\n";
        sum += i;
    }
    paste(column);
    EXPECT_EQ(sheet.boxCount(), 29);
    EXPECT_EQ(ui.getText(box(0)), "1");
    EXPECT_EQ(ui.getText(boxes().back()), "+29");
    const std::string in = ui.getText(input());
    EXPECT_EQ(in.substr(0, 8), "+30+31+3");
    // The input keeps the terms 30 to 1000, which is 971 of them with one + each. The break after
    // the last line adds none, or there would be 972.
    EXPECT_EQ(std::count(in.begin(), in.end(), '+'), 971);
    // The sum covers the terms left in the input as well as the 29 boxes: 1000*1001/2 = 500500.
    EXPECT_EQ(ui.getText(result()), "500500.00");
    EXPECT_EQ(sum, 500500);
    int warnings = 0;
    for (const auto& n : ui.shownNotices()) warnings += n.caption == "Warning";
    EXPECT_EQ(warnings, 1) << "one paste, one warning";
}

// A box holds 32767 characters and the platform's box cuts what does not fit: a column
// cut short would add up without its last terms, and with its last number cut. Such a
// paste is refused whole, with a notice; one that fits is taken.
TEST_F(Answers, APasteTooLongForTheBoxIsRefusedWhole) {
    type("7");
    std::string column;
    for (int i = 0; i < 10000; ++i) column += "12345\n";  // 60,000 characters once joined
    paste(column);
    EXPECT_EQ(view(), "| 7@95 = 7.00@117 Fixed-2 Degrees | clean 0 | h 190");
    ASSERT_EQ(ui.shownNotices().size(), 1u);
    EXPECT_EQ(ui.shownNotices()[0].caption, "Paste");
    // 10000 lines of 5 digits and the 9999 plus signs between them make 59999; the last break adds
    // nothing. The "1" is the number of characters in the box, which holds "7".
    EXPECT_EQ(ui.shownNotices()[0].text,
              "The text to paste has 59999 characters; with the 1 in the box already, that is more than the 32767 "
              "a box holds.\n\nNothing was pasted: paste it in parts.");

    // The + replaces the 7 and, standing alone, pops no box, so the input holds exactly one
    // character before the next paste.
    selectAll(input());
    type("+");
    const std::string fits(sheet::MAX_BOX_TEXT - 1, '1');  // with the "+", exactly what a box holds
    paste(fits);
    EXPECT_EQ(ui.getText(input()), "+" + fits);
    EXPECT_EQ(ui.shownNotices().size(), 1u) << "no second notice for a paste that fits";
}

// Lengths are counted in UTF-16 units, not in the bytes of the UTF-8 string.
TEST(BoxLength, CountsWhatTheBoxCounts) {
    EXPECT_EQ(sheet::boxLength(""), 0u);
    EXPECT_EQ(sheet::boxLength("12+5"), 4u);
    EXPECT_EQ(sheet::boxLength("90\xC2\xB0"), 3u);          // a degree sign: two bytes, one character
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the 5
    // would become part of the last escape.
    EXPECT_EQ(sheet::boxLength("\xE2\x82\xAC" "5"), 2u);      // the euro sign: three bytes
    EXPECT_EQ(sheet::boxLength("\xF0\x9F\x98\x80"), 2u);    // beyond the first 65,536: two units
}

// The text lands between the + and the 9 of "+9", so its last number runs into the 9: "+2+39", and
// 1+2+39 = 42. In the box, the leading break goes and the 5 joins the 1 as 15, which gives 15+41 =
// 56.
TEST_F(Answers, APasteInsideTheInputOrIntoABoxJoinsButPopsNothing) {
    type("1+9");
    ui.setCaret(input(), 1);
    paste("2\n3\n");
    EXPECT_EQ(view(), "1@75 | +2+39@95 = 42.00@117 Fixed-2 Degrees | clean 0 | h 190");
    ui.setFocus(box(0));
    ui.setCaret(box(0), 1);
    paste("\n5");
    EXPECT_EQ(view(), "15@75 | +2+39@95 = 56.00@117 Fixed-2 Degrees | clean 0 | h 190");
}

// A recalled answer that starts with a minus, pasted at the end of the input, would
// pop the term before it if it were taken as typed.
TEST_F(Answers, EditPasteTakesTheSameWayAndAMemoryRecallGoesInAsItIs) {
    ui.setClipboardText("1\n2\n");
    command(sheet::ID_PASTE);
    EXPECT_EQ(view(), "1@75 | +2@95 = 3.00@117 Fixed-2 Degrees | clean 0 | h 190");
    selectAll(input());
    type("-4");
    command(sheet::ID_SAVE_1);
    selectAll(box(0));
    type("2");
    selectAll(input());
    type("+5");
    command(sheet::ID_RECALL_1);
    EXPECT_EQ(view(), "2@75 | +5-3.00@95 = 4.00@117 Fixed-2 Degrees | clean 0 | h 190");
}

}  // namespace
}  // namespace sheet_test
