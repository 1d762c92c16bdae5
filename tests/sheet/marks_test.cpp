// The marks in the window, as a person sees them after typing: every box the
// evaluation never reached, a % that is the remainder where a percentage may have been
// meant, numbers with more digits than are kept, a decimal comma, and the hints on
// terms that apply to the term above only. Each scenario is one line: the keys, the
// sheet shown, and every control's mark top to bottom.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/kept_digits.h"
#include "tests/sheet/sheet_fixture.h"

namespace sheet_test {
namespace {

// The full tooltips, which the tables below shorten.
const std::string STOPPED = "Not used: the calculation stopped in a box above";
const std::string REMAINDER =
    "% is the remainder of a division here, not a percentage: write 10% of 50 as 50*10/100";
const std::string TERM_ONLY =
    "Applies to the term above only, not to the total above: press Clear/Save first to carry the total on and "
    "apply it to that";
const std::string KEPT = "Only 15 to 17 significant digits are kept: this number counts as ";
const std::string JOINS = "Joins the term above: no + or - in front";
const std::string POINT = "The decimal point is \".\": ";
const std::string NOTE = "A note starts with #: 12.50 #lunch";
const std::string RESULT_NOT_USED = "Part of the calculation was not used as written: see the marked box";
const std::string RESULT_REMAINDER = "A % is the remainder of a division here, not a percentage: see the marked box";
const std::string RESULT_DIGITS = "A number has more digits than are kept: see the marked box";

// One line of a tooltip, shortened: the quoted text not used, "stopped", "remainder",
// "term only", "joins", "counts as N", "point: 1.5" (the number as it is written with
// a point); on the result box "not used", "remainder" and "digits".
std::string shortLine(const std::string& line) {
    static const std::vector<std::pair<std::string, std::string>> whole = {
        {STOPPED, "stopped"},           {REMAINDER, "remainder"},          {TERM_ONLY, "term only"},
        {JOINS, "joins"},               {RESULT_NOT_USED, "not used"},     {RESULT_REMAINDER, "remainder"},
        {RESULT_DIGITS, "digits"},       {NOTE, "note"}};
    for (const auto& [text, name] : whole)
        if (line == text) return name;
    if (line.starts_with("Not used: ")) return line.substr(10);
    if (line.starts_with(KEPT)) return "counts as " + line.substr(KEPT.size());
    if (line.starts_with(POINT)) return "point: " + line.substr(line.rfind(' ') + 1);
    return "<" + line + ">";
}

class Marks : public SheetTest {
protected:
    // Every control's mark, top to bottom: boxes, input, result; "-" for none, "!" and
    // "?" before a not-used mark's and a hint's lines.
    std::string marks() const {
        std::string out;
        auto one = [&](ui::Hwnd h) {
            const std::optional<std::string> tip = ui.mark(h);
            if (!tip) {
                out += "- ";
                return;
            }
            out += ui.markKind(h) == ui::MarkKind::Hint ? "?{" : "!{";
            std::size_t from = 0;
            for (;;) {
                const std::size_t to = tip->find('\n', from);
                out += shortLine(tip->substr(from, to - from));
                if (to == std::string::npos) break;
                out += "; ";
                from = to + 1;
            }
            out += "} ";
        };
        for (ui::Hwnd b : boxes()) one(b);
        out += "| ";
        one(input());
        out += "= ";
        one(result());
        out.pop_back();
        return out;
    }
    // The texts of the boxes and the input, and the answer: "1,5 +2,5 | 1.00".
    std::string texts() const {
        std::string out;
        for (ui::Hwnd b : boxes()) out += ui.getText(b) + " ";
        return out + "| " + ui.getText(input()) + " | " + ui.getText(result());
    }
};

struct MarkRow {
    const char* name;
    const char* keys;  // typed into the empty input, key by key ('\b' is a backspace)
    const char* texts;
    const char* marks;
};

void PrintTo(const MarkRow& row, std::ostream* os) { *os << row.name; }

class Scenario : public Marks, public ::testing::WithParamInterface<MarkRow> {};

TEST_P(Scenario, ShowsTheMarksAPersonNeeds) {
    const MarkRow& row = GetParam();
    type(row.keys);
    EXPECT_EQ(texts(), row.texts);
    EXPECT_EQ(marks(), row.marks);
}

// Where the evaluation stops (a character that starts no term, a comma that is not
// grouping) nothing after it is used: every later box says so. Where it passes over
// a word, letters after a number or a missing operand and goes on, the later boxes
// are used and stay unmarked.
INSTANTIATE_TEST_SUITE_P(
    Stopped, Scenario,
    ::testing::Values(
        MarkRow{"GermanDecimalComma", "1,5+2,5", "1,5 | +2,5 | 1.00",
                "!{\",5\"; point: 1.5} | !{stopped} = !{not used}"},
        MarkRow{"EveryLaterBox", "1,5+2+3+4", "1,5 +2 +3 | +4 | 1.00",
                "!{\",5\"; point: 1.5} !{stopped} !{stopped} | !{stopped} = !{not used}"},
        MarkRow{"AnOperatorJustTypedIsNotYetText", "1,5+2+", "1,5 +2 | + | 1.00",
                "!{\",5\"; point: 1.5} !{stopped} | - = !{not used}"},
        MarkRow{"DollarSign", "$12.50+3+4", "$12.50 +3 | +4 | 0.00", "!{\"$12.50\"} !{stopped} | !{stopped} = !{not used}"},
        MarkRow{"StopInTheInput", "1+2+3,5", "1 +2 | +3,5 | 6.00", "- - | !{\",5\"; point: 3.5} = !{not used}"},
        MarkRow{"StopInAMiddleBox", "1+2,25+3+4", "1 +2,25 +3 | +4 | 3.00",
                "- !{\",25\"; point: 2.25} !{stopped} | !{stopped} = !{not used}"},
        MarkRow{"EqualsSign", "2=+3+4", "2= +3 | +4 | 2.00", "!{\"=\"} !{stopped} | !{stopped} = !{not used}"},
        MarkRow{"ClosingParenthesisOnTop", "2)+3", "| 2)+3 | 2.00", "| !{\")+3\"} = !{not used}"},
        MarkRow{"WordPassedOverThenAStop", "foo1+2,5+3", "foo1 +2,5 | +3 | 3.00",
                "!{\"foo1\"; note} !{\",5\"; point: 2.5} | !{stopped} = !{not used}"},
        // Passed over: the evaluation goes on.
        MarkRow{"LettersAfterANumber", "2pi+3+4", "2pi +3 | +4 | 9.00", "!{\"pi\"; note} - | - = !{not used}"},
        MarkRow{"WordThatNamesNoFunction", "foo5+3+4", "foo5 +3 | +4 | 12.00", "!{\"foo5\"; note} - | - = !{not used}"},
        MarkRow{"MissingOperand", "0**3+1+1", "0**3 +1 | +1 | 2.00", "!{\"*3\"} - | - = !{not used}"},
        MarkRow{"AndALetterTheFilterDrops", "1,5+2S", "1,5 | +2S | 1.00",
                "!{\",5\"; point: 1.5} | !{stopped; \"S\"} = !{not used}"},
        // A comma that is no decimal comma says nothing of the decimal point.
        MarkRow{"ThreeDecimalsAfterAComma", "1,2345+1", "1,2345 | +1 | 1.00",
                "!{\",2345\"} | !{stopped} = !{not used}"},
        MarkRow{"PointsGroupTheWholePart", "1.234,56", "| 1.234,56 | 1.23", "| !{\",56\"; point: 1234.56} = !{not used}"},
        MarkRow{"APointThatGroupsNothing", "1.5,25", "| 1.5,25 | 1.50", "| !{\",25\"} = !{not used}"},
        MarkRow{"ACommaBeforeIt", "h(1,234,56)", "| h(1,234,56) | 234.00", "| !{\",56)\"} = !{not used}"}),
    [](const auto& info) { return std::string(info.param.name); });

// A note runs from # to the end of its box: it is never evaluated nor marked, it goes
// up with its term, and it covers nothing of the boxes after it.
INSTANTIATE_TEST_SUITE_P(
    Notes, Scenario,
    ::testing::Values(
        MarkRow{"GoesUpWithItsTerm", "12.50 #lunch+", "12.50 #lunch | + | 12.50", "- | - = -"},
        MarkRow{"InTheFirstBoxLeavesTheSecond", "12.50 #lunch+3.75 #taxi+1", "12.50 #lunch +3.75 #taxi | +1 | 17.25",
                "- - | - = -"},
        MarkRow{"KeepsBlanksAndCapitals", "2 #Tea AND cake+3", "2 #Tea AND cake | +3 | 5.00", "- | - = -"},
        MarkRow{"InTheInput", "12+3 #Bus", "12 | +3 #Bus | 15.00", "- | - = -"},
        MarkRow{"AfterAnOperatorJustTyped", "12+3+#x", "12 +3 | +#x | 15.00", "- - | - = -"},
        MarkRow{"ItsParenthesisHoldsNoPop", "5 #(a+2", "5 #(a | +2 | 7.00", "- | - = -"},
        MarkRow{"ItsCapitalEIsNoExponent", "3 #SALE+1", "3 #SALE | +1 | 4.00", "- | - = -"},
        MarkRow{"AloneInABoxJoinsNothing", "#food+12+3", "#food +12 | +3 | 15.00", "- - | - = -"},
        MarkRow{"ADigitInItIsNoLostDigit", "1 #" "12345678901234567890+1", "1 #12345678901234567890 | +1 | 2.00",
                "- | - = -"},
        MarkRow{"TextBeforeItIsMarkedWithoutIt", "12.50 lunch #x+1,5 #y", "12.50lnch #x | +1,5 #y | 13.50",
                "!{\"lnch\"; note} | !{\",5\"; point: 1.5} = !{not used}"}),
    [](const auto& info) { return std::string(info.param.name); });

// % is the remainder: a trailing % that the unfinished text leaves out, and a % whose
// right operand begins with a sign, are marked as text not used is; a % that a
// person can only mean as the remainder is not.
INSTANTIATE_TEST_SUITE_P(
    Remainder, Scenario,
    ::testing::Values(
        MarkRow{"TrailingPercentLeftOut", "200*10%", "| 200*10% | 2000.00", "| !{remainder} = !{remainder}"},
        MarkRow{"PercentThenATerm", "50+10%+5", "50 +10% | +5 | 50.00", "- !{remainder} | - = !{remainder}"},
        MarkRow{"PercentThenAMinusInOneBox", "(10%-3)", "| (10%-3) | 1.00", "| !{remainder} = !{remainder}"},
        MarkRow{"PercentThenTheNextTerm", "200*10%+5", "200*10% | +5 | 0.00", "!{remainder} | - = !{remainder}"},
        MarkRow{"RemainderOfWholeNumbers", "7%2", "| 7%2 | 1.00", "| - = -"},
        MarkRow{"RemainderByANegative", "7%(-2)", "| 7%(-2) | 1.00", "| - = -"},
        MarkRow{"PercentAfterTheStopSaysNothing", "1,5+10%+5", "1,5 +10% | +5 | 1.00",
                "!{\",5\"; point: 1.5} !{stopped} | !{stopped} = !{not used}"},
        MarkRow{"ThePercentageWrittenOut", "50*10/100", "| 50*10/100 | 5.00", "| - = -"}),
    [](const auto& info) { return std::string(info.param.name); });

// A term that begins with an operator that binds tighter than + and - works on the
// term above alone: a hint, drawn otherwise than a mark, on the box or the input; the
// result box carries none. A not-used mark wins over it.
INSTANTIATE_TEST_SUITE_P(
    Hint, Scenario,
    ::testing::Values(
        MarkRow{"VatOnTheLastTermOnly", "12.50+3.75+\b*1.19", "12.50 +3.75 | *1.19 | 16.96", "- - | ?{term only} = -"},
        MarkRow{"EveryOperator", "1+\b/2+\b^2+\b'1+\b\\1+\b%5+\b*2",
                "1 /2 ^2 '1 \\1 %5 | *2 | 0.00",
                "- ?{term only} ?{term only} ?{term only} ?{term only} ?{term only} | ?{term only} = -"},
        MarkRow{"BlanksBeforeTheOperator", "1+\b *2", "1 |  *2 | 2.00", "- | ?{term only} = -"},
        MarkRow{"AlonePrefixIsNoHint", "*2", "| *2 | 0.00", "| !{\"*2\"} = !{not used}"},
        MarkRow{"NotUsedWinsOverTheHint", "1+\b*2,5", "1 | *2,5 | 2.00", "- | !{\",5\"; point: 2.5} = !{not used}"},
        MarkRow{"AfterTheStopOnlyStopped", "1,5+\b*2", "1,5 | *2 | 1.00", "!{\",5\"; point: 1.5} | !{stopped} = !{not used}"},
        MarkRow{"PlusAndMinusAreNoHint", "1+2-3", "1 +2 | -3 | 0.00", "- - | - = -"},
        MarkRow{"FactorialIsNoHint", "3+\b!", "3 | ! | 6.00", "- | - = -"}),
    [](const auto& info) { return std::string(info.param.name); });

// A number typed with more significant digits than are kept, whose value does not
// read back as them, says what it counts as; one that reads back says nothing.
INSTANTIATE_TEST_SUITE_P(
    Digits, Scenario,
    ::testing::Values(
        MarkRow{"SeventeenNines", "99999999999999999", "| 99999999999999999 | 100000000000000000.00",
                "| !{counts as 100000000000000000} = !{digits}"},
        MarkRow{"PastTheExactIntegers", "9007199254740993", "| 9007199254740993 | 9007199254740992.00",
                "| !{counts as 9007199254740992} = !{digits}"},
        MarkRow{"SixteenDigitsThatReadBack", "1234567890123456", "| 1234567890123456 | 1234567890123456.00",
                "| - = -"},
        MarkRow{"ShortestTextOfADouble", "0.30000000000000004", "| 0.30000000000000004 | 0.30", "| - = -"},
        MarkRow{"TrailingZerosAreNoDigitsLost", "123456789012345600000", "| 123456789012345600000 | 1.2E+020",
                "| - = -"},
        MarkRow{"ManyDecimals", "0.12345678901234567890", "| 0.12345678901234567890 | 0.12",
                "| !{counts as 0.12345678901234568} = !{digits}"},
        MarkRow{"HugeInTheScientificForm", "123456789012345678901234567890",
                "| 123456789012345678901234567890 | 1.2E+029",
                "| !{counts as 1.2345678901234568E+29} = !{digits}"},
        MarkRow{"InABoxAndAfterIt", "12345678901234567+1+0.1", "12345678901234567 +1 | +0.1 | 12345678901234568.00",
                "!{counts as 12345678901234568} - | - = !{digits}"},
        MarkRow{"AfterTheStopSaysNothing", "1,5+99999999999999999", "1,5 | +99999999999999999 | 1.00",
                "!{\",5\"; point: 1.5} | !{stopped} = !{not used}"},
        MarkRow{"WithAnExponent", "1.00000000000000001E5", "| 1.00000000000000001E5 | 100000.00",
                "| !{counts as 100000} = !{digits}"}),
    [](const auto& info) { return std::string(info.param.name); });

// The marks of each kind together, with their full texts, and the result box's line
// for each kind.
TEST_F(Marks, EachKindSaysItsWholeText) {
    type("50+10%+99999999999999999+\b*2");
    EXPECT_EQ(texts(), "50 +10% +99999999999999999 | *2 | 70.00");
    EXPECT_EQ(ui.mark(box(1)), std::optional(REMAINDER));
    EXPECT_EQ(ui.mark(box(2)), std::optional(KEPT + "100000000000000000"));
    EXPECT_EQ(ui.mark(input()), std::optional(TERM_ONLY));
    EXPECT_EQ(ui.markKind(input()), std::optional(ui::MarkKind::Hint));
    EXPECT_EQ(ui.mark(result()), std::optional(RESULT_REMAINDER + "\n" + RESULT_DIGITS));
    EXPECT_EQ(ui.markKind(result()), std::optional(ui::MarkKind::NotUsed));
    type(",5");
    EXPECT_EQ(ui.mark(input()), std::optional<std::string>("Not used: \",5\"\n" + POINT + "2,5 is written 2.5"));
    EXPECT_EQ(ui.markKind(input()), std::optional(ui::MarkKind::NotUsed));
    EXPECT_EQ(ui.mark(result()), std::optional(RESULT_NOT_USED + "\n" + RESULT_REMAINDER + "\n" + RESULT_DIGITS));
}

// Mending the text takes the marks away, box by box, as soon as it is used.
TEST_F(Marks, TheStoppedMarksGoWhenTheStopIsMended) {
    type("1,5+2+3");
    EXPECT_EQ(marks(), "!{\",5\"; point: 1.5} !{stopped} | !{stopped} = !{not used}");
    selectAll(box(0));
    type("1.5");
    EXPECT_EQ(texts(), "1.5 +2 | +3 | 6.50");
    EXPECT_EQ(marks(), "- - | - = -");
    selectAll(box(1));
    type("+$2");
    EXPECT_EQ(texts(), "1.5 +$2 | +3 | 1.50");
    EXPECT_EQ(marks(), "- !{\"$2\"} | !{stopped} = !{not used}");
    selectAll(box(1));
    type("+2");
    EXPECT_EQ(marks(), "- - | - = -");
}

// A variable's number with more digits than are kept is marked in its box, or named on
// the result box while the panel is hidden.
TEST_F(Marks, AVariableWithLostDigits) {
    setVariables({"99999999999999999", "0.0", "0.0"});
    type("x");
    EXPECT_EQ(ui.mark(result()), std::optional("A number has more digits than are kept\nIn x: " + KEPT +
                                               "100000000000000000"));
    command(sheet::ID_SHOW_VARIABLES);
    EXPECT_EQ(ui.mark(controls().variableBoxes[0]), std::optional(KEPT + "100000000000000000"));
    EXPECT_EQ(ui.mark(result()), std::optional(RESULT_DIGITS));
}

// ---- What a number counts as ----

struct DigitsRow {
    std::string text;
    std::vector<sheet::LostDigits> lost;
};

void PrintTo(const DigitsRow& row, std::ostream* os) { *os << '"' << row.text << '"'; }

class LostDigitsOf : public ::testing::TestWithParam<DigitsRow> {};

TEST_P(LostDigitsOf, NamesWhereEachBeginsAndWhatItCountsAs) {
    EXPECT_EQ(sheet::numbersWithLostDigits(GetParam().text), GetParam().lost);
}

INSTANTIATE_TEST_SUITE_P(
    Sheet, LostDigitsOf,
    ::testing::Values(
        DigitsRow{"99999999999999999", {{0, "100000000000000000"}}},
        DigitsRow{"1+99999999999999999*2", {{2, "100000000000000000"}}},
        DigitsRow{"12345678901234567890", {{0, "12345678901234567000"}}},
        DigitsRow{"123456789012345678901", {{0, "123456789012345680000"}}},
        DigitsRow{"1234567890123456789012", {{0, "1.2345678901234568E+21"}}},
        DigitsRow{"0.0000001234567890123456789", {{0, "0.00000012345678901234568"}}},
        DigitsRow{"0.00000001234567890123456789", {{0, "1.2345678901234567E-8"}}},
        DigitsRow{".12345678901234567890", {{0, "0.12345678901234568"}}},
        DigitsRow{"00000000000000000001", {}},  // leading zeros are no significant digits
        DigitsRow{"1000000000000000000000000", {}},
        DigitsRow{"1.0000000000000000000001", {{0, "1"}}},
        DigitsRow{"9007199254740993pi", {{0, "9007199254740992"}}},  // counted up to the letters
        DigitsRow{"1.5.99999999999999999", {}},  // after the number's own point nothing is read
        DigitsRow{"1e99999999999999999", {}},    // a long exponent is no long number
        DigitsRow{std::string(400, '9'), {}},  // beyond the range: the answer shows INF
        DigitsRow{"0.1+0.2", {}},
        DigitsRow{"x+pi+sin30", {}}),
    [](const auto& info) { return std::to_string(info.index); });

// Commas group a number's digits where the evaluator takes them so (outside a
// two-argument function's arguments, exactly three digits after each): then all its
// digits count; where it does not, the number ends at the comma.
TEST(LostDigitsOfGrouped, CountsTheDigitsTheEvaluatorReads) {
    engine::ExprParser parser;
    const bool groups = engine::evaluate(parser, "1,234", engine::Angle::Degrees, 0, 0, 0).usedInFull();
    using Lost = std::vector<sheet::LostDigits>;
    EXPECT_EQ(sheet::numbersWithLostDigits("9,007,199,254,740,993"), groups ? (Lost{{0, "9007199254740992"}}) : Lost{});
    EXPECT_EQ(sheet::numbersWithLostDigits("1+9,007,199,254,740,993.5"),
              groups ? (Lost{{2, "9007199254740994"}}) : Lost{});
    EXPECT_EQ(sheet::numbersWithLostDigits("9007199254740,9935"), Lost{}) << "four digits after the comma";
    EXPECT_EQ(sheet::numbersWithLostDigits("h(9007199254740,993)"), Lost{}) << "two arguments";
    EXPECT_EQ(sheet::numbersWithLostDigits("h((9007199254740,993),1)"), Lost{}) << "inside them";
    EXPECT_EQ(sheet::numbersWithLostDigits("h(1,2)+9,007,199,254,740,993"), groups ? (Lost{{7, "9007199254740992"}}) : Lost{})
        << "after them";
    EXPECT_EQ(sheet::numbersWithLostDigits("sin(9,007,199,254,740,993)"), groups ? (Lost{{4, "9007199254740992"}}) : Lost{})
        << "one argument";
    EXPECT_EQ(sheet::numbersWithLostDigits("1.5,99999999999999999"), (Lost{{4, "100000000000000000"}}))
        << "no grouping after a point";
}

TEST(ShortestText, PlainWhileShortElseScientific) {
    EXPECT_EQ(sheet::shortestText(1e17), "100000000000000000");
    EXPECT_EQ(sheet::shortestText(1e20), "100000000000000000000");
    EXPECT_EQ(sheet::shortestText(1e21), "1E+21");
    EXPECT_EQ(sheet::shortestText(0.5), "0.5");
    EXPECT_EQ(sheet::shortestText(1e-7), "0.0000001");
    EXPECT_EQ(sheet::shortestText(1e-8), "1E-8");
    EXPECT_EQ(sheet::shortestText(123.456), "123.456");
    EXPECT_EQ(sheet::shortestText(1.5e300), "1.5E+300");
}

}  // namespace
}  // namespace sheet_test
