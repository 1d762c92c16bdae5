// Amounts pasted as people copy them: the reader of pasted cells on its own (what each
// cell becomes, the decimal mark of a paste, the cells left out and their notice), and
// pastes into the sheet, through the headless back end, read as terms, answer and
// notice.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/paste_cells.h"
#include "tests/sheet/sheet_fixture.h"

namespace {

// Characters beyond ASCII that copies carry.
#define NBSP "\xC2\xA0"
// Each character is a string literal of its own, joined to its neighbours by literal
// concatenation. The split matters: a hex escape takes in every hex digit that follows it, so a
// no-break space and 234 written in one literal would read as the single escape \xA0234, which is
// too large for a char.
#define THIN "\xE2\x80\x89"
#define NARROW_NBSP "\xE2\x80\xAF"
#define MINUS "\xE2\x88\x92"
#define EURO "\xE2\x82\xAC"
#define POUND "\xC2\xA3"
#define YEN "\xC2\xA5"

// One paste given straight to the reader, with the whole of its expected outcome: the rewritten
// text, the names of the cells left out and their number.
struct ReadRow {
    const char* name;
    std::string pasted;
    char locale;  // the user's decimal point
    // Tabs and line ends stay where they were, and a cell left out becomes an empty one:
    // "Amount\n12.50" is expected as "\n12.50", so the remaining cells keep their row and column.
    std::string text;
    // Names in paste order, five at most, without the blanks around them; a long one is cut to its
    // first 30 characters and "...".
    std::vector<std::string> leftOut;
    // Counts every cell left out, so it can exceed the size of leftOut: seven words give five
    // names and the count 7. Blank cells enter neither.
    std::size_t leftOutCount;
};

// GoogleTest finds this by argument-dependent lookup, so a failing row is printed by its name;
// without it the message would show the bytes of the struct.
void PrintTo(const ReadRow& r, std::ostream* os) { *os << r.name; }

// Every cell of a paste is read with the same decimal mark. In "1,250\n2.5" the single digit after
// the point settles it, so the comma groups and 1,250 becomes 1250 even in a comma locale.
// "1,234.56\n2,5" holds evidence for both marks, so the locale decides: with a point the result is
// 1234.56 and an untouched 2,5, with a comma an untouched 1,234.56 and 2.5. Rows with a neutral
// second line such as "\n1" are there because a paste of a single cell follows other rules and is
// never left out.
const ReadRow READ_ROWS[] = {
    // The rows of the table.
    {"GroupedWithCommaPointDecimal", "1,234.56\n10.00", '.', "1234.56\n10.00", {}, 0},
    {"CurrenciesBeforeAndAfter", "$12.50\n" EURO "3\n4.25 USD\nEUR 2", '.', "12.50\n3\n4.25\n2", {}, 0},
    {"AccountingParentheses", "(45.00)\n10.00", '.', "-45.00\n10.00", {}, 0},
    {"TrailingMinusFirst", "12.50-\n10.00", '.', "-12.50\n10.00", {}, 0},
    {"TrailingMinusLast", "10.00\n12.50-", '.', "10.00\n-12.50", {}, 0},
    {"TypographicMinus", MINUS "12.50\n20", '.', "-12.50\n20", {}, 0},
    {"BlankGroupsCommaDecimal", "1 234,56\n10,00", '.', "1234.56\n10.00", {}, 0},
    {"NoBreakSpaceGroups", "1" NBSP "234,56\n10,00", '.', "1234.56\n10.00", {}, 0},
    {"ThinSpaceGroups", "1" THIN "234,56\n10,00", '.', "1234.56\n10.00", {}, 0},
    {"NarrowNoBreakSpaceGroups", "1" NARROW_NBSP "234" NARROW_NBSP "567,5", '.', "1234567.5", {}, 0},
    {"PointGroupsCommaDecimal", "1.234,56\n2,5", '.', "1234.56\n2.5", {}, 0},
    {"HeadingLeftOut", "Amount\n12.50\n3.99", '.', "\n12.50\n3.99", {"Amount"}, 1},
    {"DatesLeftOut", "2027-01-02\t12.50\n2027-01-03\t3.00", '.', "\t12.50\n\t3.00", {"2027-01-02", "2027-01-03"}, 2},
    {"ExpressionAsItIs", "12.50+3.75*2", '.', "12.50+3.75*2", {}, 0},

    // The decimal mark: decided once, by the amounts, else by the locale.
    {"OpenCommasGroupInAPointLocale", "1,250\n2,000", '.', "1250\n2000", {}, 0},
    {"OpenCommasAreDecimalInACommaLocale", "1,250\n2,000", ',', "1.250\n2.000", {}, 0},
    {"OpenPointIsDecimalInAPointLocale", "1.250\n3", '.', "1.250\n3", {}, 0},
    {"OpenPointGroupsInACommaLocale", "1.250\n3", ',', "1250\n3", {}, 0},
    {"OneCellDecidesForAll", "1,250\n2.5", ',', "1250\n2.5", {}, 0},
    {"CommaWithOneDigitDecidesEvenInAPointLocale", "1,5\n2", '.', "1.5\n2", {}, 0},
    {"PointWithFourDigitsDecides", "1.2345\n1,000", ',', "1.2345\n1000", {}, 0},
    {"DoubledCommaOnlyGroups", "1,234,567\n1", ',', "1234567\n1", {}, 0},
    {"DoubledPointOnlyGroups", "1.234.567\n1", '.', "1234567\n1", {}, 0},
    {"DisagreeingCellsLeaveItToTheLocale", "1,234.56\n2,5", '.', "1234.56\n2,5", {}, 0},
    {"DisagreeingCellsInACommaLocale", "1,234.56\n2,5", ',', "1,234.56\n2.5", {}, 0},
    {"CommaWithFourDigitsIsOpen", "1,2345\n1", ',', "1.2345\n1", {}, 0},
    {"CommaWithFourDigitsIsNoGrouping", "1,2345\n1", '.', "1,2345\n1", {}, 0},
    {"NoNumberWithItsMarkSpeaksForIt", "12.50.10\n1,5", '.', "12.50.10\n1.5", {}, 0},

    // Forms of amounts.
    {"SignBeforeTheCurrency", "-$12.50\n1", '.', "-12.50\n1", {}, 0},
    {"SignAfterTheCurrency", "$-12.50\n1", '.', "-12.50\n1", {}, 0},
    {"ParenthesesAroundTheCurrency", "($45.00)\n" EURO "(3.00)\n(2.00 " EURO ")", '.', "-45.00\n-3.00\n-2.00", {}, 0},
    {"TrailingMinusAfterTheCurrency", "45.00 USD-\n45.00- USD", '.', "-45.00\n-45.00", {}, 0},
    {"CurrencyAfterACommaDecimal", "12,50 " EURO "\n-3,20 " EURO, '.', "12.50\n-3.20", {}, 0},
    {"PrefixedDollarsAndCodesWithoutABlank", "US$1,000.00\nGBP12\nNZ$ 3.5", '.', "1000.00\n12\n3.5", {}, 0},
    {"OtherSigns", POUND "3.50\n" YEN "1,000\n\xE2\x82\xB9" "20", '.', "3.50\n1000\n20", {}, 0},
    {"LocalAbbreviations", "kr 12,50\n12,50 z\xC5\x82\nFr. 3,20", '.', "12.50\n12.50\n3.20", {}, 0},
    {"PlusSignKept", "+$4.00\n+3.99", '.', "+4.00\n+3.99", {}, 0},
    {"BlankGroupsAlone", "1 000 000\n2", '.', "1000000\n2", {}, 0},
    {"NoIntegerDigits", "$.50\n.25", '.', ".50\n.25", {}, 0},
    {"NoIntegerDigitsCommaDecimal", "$,50\n1", '.', ".50\n1", {}, 0},
    {"PlainNumbersKeepTheirBlanks", " 12.50 \n3", '.', " 12.50 \n3", {}, 0},
    {"CrLfKept", "$1.00\r\n$2.00\r\n", '.', "1.00\r\n2.00\r\n", {}, 0},

    // Cells that are no amount stay as they are.
    {"TrailingPlusIsAnOperator", "12.50+\n1", '.', "12.50+\n1", {}, 0},
    {"DifferenceStays", "12.50-10.00\n1", '.', "12.50-10.00\n1", {}, 0},
    {"TwoSignsStay", "--5\n-(45.00)\n(-45.00)", '.', "--5\n-(45.00)\n(-45.00)", {}, 0},
    {"UnclosedParenthesisStays", "(45.00\n45.00)", '.', "(45.00\n45.00)", {}, 0},
    {"TwoCurrenciesStay", "$12.50 USD\n1", '.', "$12.50 USD\n1", {}, 0},
    {"ShortGroupStays", "1 23\n1,2,3", '.', "1 23\n1,2,3", {}, 0},
    {"ScientificAndFunctionsStay", "1.5E+3\nsin30\n12.50%\n2pi", '.', "1.5E+3\nsin30\n12.50%\n2pi", {}, 0},
    {"UnknownCodeStays", "ABC 12\nEURO 5", '.', "ABC 12\nEURO 5", {}, 0},

    // Dates, in the forms taken, and what is no date.
    {"DayMonthYearForms", "01/02/2027\n02.01.2027\n2.1.27\n02-01-2027\n12/31/27\n1", '.', "\n\n\n\n\n1",
     {"01/02/2027", "02.01.2027", "2.1.27", "02-01-2027", "12/31/27"}, 5},
    {"YearFirstForms", "2027/01/02\n2027.1.2\n2027-01-02 10:30\n2027-01-02T10:30:00Z\n1", '.', "\n\n\n\n1",
     {"2027/01/02", "2027.1.2", "2027-01-02 10:30", "2027-01-02T10:30:00Z"}, 4},
    {"MonthNames", "2 Jan 2027\nJan 2, 2027\n02-Jan-27\nSeptember 30 2027\n1", '.', "\n\n\n\n1",
     {"2 Jan 2027", "Jan 2, 2027", "02-Jan-27", "September 30 2027"}, 4},
    {"NoDates", "13/13/2027\n2027-13-01\n1/2\n1-2-27\n32.01.2027", '.', "13/13/2027\n2027-13-01\n1/2\n1-2-27\n32.01.2027",
     {}, 0},

    // Cells that hold no digit: left out and named; blank ones go unnamed.
    {"NoDigitLeftOut", "Total\n-\n" EURO "\n5", '.', "\n\n\n5", {"Total", "-", EURO}, 3},
    {"BlankCellsGoUnnamed", "12.50\n \n" NBSP "\n\t3", '.', "12.50\n\n\n\t3", {}, 0},
    {"AtMostFiveNamed", "a\nb\nc\nd\ne\nf\ng\n1", '.', "\n\n\n\n\n\n\n1", {"a", "b", "c", "d", "e"}, 7},
    {"LongNameCut", "This heading is longer than thirty characters\n1", '.', "\n1",
     {"This heading is longer than th..."}, 1},
    {"NamedWithoutItsBlanks", "  Amount " NBSP "\n1", '.', "\n1", {"Amount"}, 1},

    // A paste of one cell: only ever made plain, never left out.
    {"OneAmount", " $12.50 ", '.', "12.50", {}, 0},
    {"OnePlainNumberWithBlanks", "  12.50 ", '.', "  12.50 ", {}, 0},
    {"OneWord", "Amount", '.', "Amount", {}, 0},
    {"OneDate", "2027-01-02", '.', "2027-01-02", {}, 0},
    {"OneTrailingMinus", "12.50-", '.', "-12.50", {}, 0},
    {"Nothing", "", '.', "", {}, 0},
};

class ReadPastedCells : public ::testing::TestWithParam<ReadRow> {};

// The decimal point goes in as an argument, so these rows need neither a sheet nor a change of the
// process locale.
TEST_P(ReadPastedCells, MakesAmountsPlainAndLeavesOutDatesAndWords) {
    const ReadRow& r = GetParam();
    const sheet::PastedCells cells = sheet::readPastedCells(r.pasted, r.locale);
    // The three checks are not fatal, so a row with the wrong text still reports its names and
    // count.
    EXPECT_EQ(cells.text, r.text);
    EXPECT_EQ(cells.leftOut, r.leftOut);
    EXPECT_EQ(cells.leftOutCount, r.leftOutCount);
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Paste, ReadPastedCells, ::testing::ValuesIn(READ_ROWS),
                         [](const auto& info) { return std::string(info.param.name); });

// The notice is built from the names and the count together: the wording turns on whether the
// count is one, and the tail is the count less the names listed.
TEST(LeftOutNotice, NamesTheFirstFiveAndCountsThemAll) {
    // With nothing left out the notice is an empty string.
    EXPECT_EQ(sheet::leftOutNotice(sheet::readPastedCells("12\n3", '.')), "");
    EXPECT_EQ(sheet::leftOutNotice(sheet::readPastedCells("Amount\n12.50", '.')),
              "1 cell was left out of the paste (a date, or no digit in it): \"Amount\".");
    EXPECT_EQ(sheet::leftOutNotice(sheet::readPastedCells("2027-01-02\t1\n2027-01-03\t2", '.')),
              "2 cells were left out of the paste (dates, or no digit in them): \"2027-01-02\", \"2027-01-03\".");
    // Seven cells are left out and five are named, which gives "and 2 more".
    EXPECT_EQ(sheet::leftOutNotice(sheet::readPastedCells("a\nb\nc\nd\ne\nf\ng\n1", '.')),
              "7 cells were left out of the paste (dates, or no digit in them): \"a\", \"b\", \"c\", \"d\", \"e\" "
              "and 2 more.");
}

// ---- into the sheet -------------------------------------------------------------

class PasteAmounts : public sheet_test::SheetTest {
protected:
    // Goes through the clipboard and the control that has the focus, so a test that means the
    // input must have the focus there first.
    void paste(std::string_view text) {
        ui.setClipboardText(text);
        ui.paste(ui.getFocus());
    }
    // Gathers all notices shown so far, closed ones included, each with its caption in front. An
    // empty result therefore speaks for every paste made earlier in the test.
    std::vector<std::string> notices() const {
        std::vector<std::string> out;
        for (const auto& n : ui.shownNotices()) out.push_back(n.caption + ": " + n.text);
        return out;
    }
};

struct SheetRow {
    const char* name;
    std::string pasted;
    // Terms already in boxes stand before the bar, the term still in the input after it, and the
    // answer follows the equals sign. Each line of a paste becomes a term: one without a sign gets
    // a plus, while -12.50 keeps its minus and gets none.
    const char* view;  // the terms in their boxes and the input, the answer
    std::vector<std::string> notices;
};

void PrintTo(const SheetRow& r, std::ostream* os) { *os << r.name; }

// Takes the parameter through WithParamInterface because the sheet fixture is already a GoogleTest
// test class; TestWithParam would bring in that base a second time.
class PastedIntoTheEmptyInput : public PasteAmounts, public ::testing::WithParamInterface<SheetRow> {};

TEST_P(PastedIntoTheEmptyInput, GivesTheTermsAnswerAndNotice) {
    const SheetRow& r = GetParam();
    paste(r.pasted);
    EXPECT_EQ(view(), r.view);
    EXPECT_EQ(notices(), r.notices);
    // The loop alone would pass if there were no boxes, but the view compared above has already
    // settled which terms exist. The box's text goes into the message because a handle would not
    // tell which term failed.
    for (ui::Hwnd b : boxes()) EXPECT_FALSE(ui.mark(b).has_value()) << ui.getText(b);
    EXPECT_FALSE(ui.mark(input()).has_value());
    EXPECT_FALSE(ui.mark(result()).has_value());
}

// Starts with "Paste: " because notices() puts the caption before the text; the reader's own
// notice has no such prefix.
const char* const LEFT_OUT_AMOUNT = "Paste: 1 cell was left out of the paste (a date, or no digit in it): \"Amount\".";
const char* const LEFT_OUT_DATES =
    "Paste: 2 cells were left out of the paste (dates, or no digit in them): \"2027-01-02\", \"2027-01-03\".";

// These rows follow the amounts through to the sum, for example 12.50 + 3 + 4.25 + 2 = 21.75 for
// the currencies. In DatedRows the emptied date cells add no term, and in Expression the line is
// split at the plus while 3.75*2 stays one term, giving 12.50 + 7.50 = 20.00.
INSTANTIATE_TEST_SUITE_P(
    Sheet, PastedIntoTheEmptyInput,
    ::testing::Values(
        SheetRow{"Grouped", "1,234.56\n10.00", "1234.56@75 | +10.00@95 = 1244.56@117 Fixed-2 Degrees | clean 0 | h 190", {}},
        SheetRow{"Currencies", "$12.50\n" EURO "3\n4.25 USD\nEUR 2",
                 "12.50@35 +3@55 +4.25@75 | +2@95 = 21.75@117 Fixed-2 Degrees | clean 0 | h 190", {}},
        SheetRow{"AccountingNegative", "(45.00)\n10.00",
                 "-45.00@75 | +10.00@95 = -35.00@117 Fixed-2 Degrees | clean 0 | h 190", {}},
        SheetRow{"TrailingMinusFirst", "12.50-\n10.00",
                 "-12.50@75 | +10.00@95 = -2.50@117 Fixed-2 Degrees | clean 0 | h 190", {}},
        SheetRow{"TrailingMinusLast", "10.00\n12.50-",
                 "10.00@75 | -12.50@95 = -2.50@117 Fixed-2 Degrees | clean 0 | h 190", {}},
        SheetRow{"TypographicMinus", MINUS "12.50\n20",
                 "-12.50@75 | +20@95 = 7.50@117 Fixed-2 Degrees | clean 0 | h 190", {}},
        SheetRow{"BlankGroups", "1 234,56\n10,00",
                 "1234.56@75 | +10.00@95 = 1244.56@117 Fixed-2 Degrees | clean 0 | h 190", {}},
        SheetRow{"NoBreakSpaceGroups", "1" NBSP "234,56\n10,00",
                 "1234.56@75 | +10.00@95 = 1244.56@117 Fixed-2 Degrees | clean 0 | h 190", {}},
        SheetRow{"ThinSpaceGroups", "1" THIN "234,56\n10,00",
                 "1234.56@75 | +10.00@95 = 1244.56@117 Fixed-2 Degrees | clean 0 | h 190", {}},
        SheetRow{"PointGroups", "1.234,56\n2,5", "1234.56@75 | +2.5@95 = 1237.06@117 Fixed-2 Degrees | clean 0 | h 190",
                 {}},
        SheetRow{"Heading", "Amount\n12.50\n3.99", "12.50@75 | +3.99@95 = 16.49@117 Fixed-2 Degrees | clean 0 | h 190",
                 {LEFT_OUT_AMOUNT}},
        SheetRow{"DatedRows", "2027-01-02\t12.50\n2027-01-03\t3.00",
                 "12.50@75 | +3.00@95 = 15.50@117 Fixed-2 Degrees | clean 0 | h 190", {LEFT_OUT_DATES}},
        SheetRow{"Expression", "12.50+3.75*2", "12.50@75 | +3.75*2@95 = 20.00@117 Fixed-2 Degrees | clean 0 | h 190",
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The notice neither waits nor takes the keyboard: typing goes on into the input.
TEST_F(PasteAmounts, TheNoticeLeavesTheKeyboardToTheInput) {
    // The line end after the last amount must not open another term: the key typed below still
    // joins 3.99.
    paste("Amount\n12.50\n3.99\n");
    EXPECT_EQ(notices(), std::vector<std::string>{LEFT_OUT_AMOUNT});
    EXPECT_EQ(ui.getFocus(), input());
    // The sum is now 16.491, which still shows as 16.49 with two decimals, so it is the input's
    // text +3.991 that proves the key arrived.
    EXPECT_EQ(type("1"), "12.50@75 | +3.991@95 = 16.49@117 Fixed-2 Degrees | clean 0 | h 190");
}

// A paste of one cell that is no amount goes in exactly as typed text would, also
// where the input already holds text.
TEST_F(PasteAmounts, OneCellThatIsNoAmountGoesInAsItIs) {
    paste("2027-01-02");
    // Taken as typed text, the date is a subtraction: 2027 - 1 - 2 = 2024.
    EXPECT_EQ(view(), "2027@55 -01@75 | -02@95 = 2024.00@117 Fixed-2 Degrees | clean 0 | h 190");
    // Places the caret between the minus and 02, so that the word has to land inside existing text
    // and not at its end.
    ui.setCaret(input(), 1);
    paste("Amount");
    EXPECT_EQ(ui.getText(input()), "-Amount02");
    EXPECT_TRUE(notices().empty());
}

// The user's decimal point decides when the amounts leave it open, as it is at the
// moment of the paste.
#ifdef _WIN32
constexpr const char* COMMA_LOCALE = "German_Germany.1252";
#else
// Locale names belong to the platform, hence the two spellings. Both select German number
// conventions, with a comma as decimal mark, so one expected view serves both.
constexpr const char* COMMA_LOCALE = "de_DE.UTF-8";
#endif

TEST_F(PasteAmounts, TheLocaleDecidesAnOpenMarkAtTheTimeOfThePaste) {
    // Three digits after a single comma in both cells leave the mark open. The decimal point is
    // still a point here, so the commas group: 1250 + 1000 = 2250.
    paste("1,250\n1,000\n");
    EXPECT_EQ(view(), "1250@75 | +1000@95 = 2250.00@117 Fixed-2 Degrees | clean 0 | h 190");
    // Empties the sheet so that the second view holds the second paste alone.
    sheet.clearTerms();

    // setlocale returns null when the locale is not installed and changes nothing. The test must
    // stop there, or the next paste would be read with the point again. The sheet already exists
    // at this moment, so a decimal point remembered from its creation would fail the test.
    ASSERT_NE(std::setlocale(LC_NUMERIC, COMMA_LOCALE), nullptr)
        << "the " << COMMA_LOCALE << " locale is missing (scripts/setup.sh generates it)";
    paste("1,250\n1,000\n");
    // The locale belongs to the whole process, so it is put back right after the paste and before
    // the check; later tests would otherwise read and write numbers with a comma.
    std::setlocale(LC_NUMERIC, "C");
    // The same text now has decimal commas: 1.250 + 1.000 = 2.25.
    EXPECT_EQ(view(), "1.250@75 | +1.000@95 = 2.25@117 Fixed-2 Degrees | clean 0 | h 190");
}

}  // namespace
