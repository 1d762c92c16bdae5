// Rounding as a till rounds: every display mode rounds the value's shortest decimal
// text half away from zero, the form follows the exponent of the rounded digits, the
// mode label is still decided on the value, and a negative zero shows as zero.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "engine/expr_parser.h"
#include "sheet/display_format.h"
#include "tests/sheet/sheet_fixture.h"

namespace {

using Mode = sheet::DisplayMode;

struct RoundingCase {
    const char* name;
    double value;
    Mode mode;
    const char* text;
    const char* label;
};

void PrintTo(const RoundingCase& c, std::ostream* os) { *os << c.name; }

const RoundingCase ROUNDING_CASES[] = {
    // The amounts of a till: the binary value lies below the typed tie, the display
    // rounds what was typed.
    {"TieBelowInBinaryRoundsUp", 2.675, Mode::Fixed2, "2.68", "Fixed-2"},
    {"TieBelowInBinaryAfterZero", 1.005, Mode::Fixed2, "1.01", "Fixed-2"},
    {"ExactTieAfterAnEvenDigit", 0.125, Mode::Fixed2, "0.13", "Fixed-2"},
    {"NegativeTieRoundsAwayFromZero", -2.675, Mode::Fixed2, "-2.68", "Fixed-2"},
    {"CarryIntoANewDigit", 9.995, Mode::Fixed2, "10.00", "Fixed-2"},
    {"NegativeCarryIntoANewDigit", -99.995, Mode::Fixed2, "-100.00", "Fixed-2"},
    {"Fixed0Tie", 2.5, Mode::Fixed0, "3", "Fixed-0"},
    {"Fixed0NegativeTie", -2.5, Mode::Fixed0, "-3", "Fixed-0"},
    {"Fixed4Tie", 0.00015, Mode::Fixed4, "0.0002", "Fixed-4"},
    {"Fixed14Tie", 1.000000000000005, Mode::Fixed14, "1.00000000000001", "Fixed-14"},

    // No tie in the shortest text: the text is today's.
    {"BelowATieStays", 2.674999, Mode::Fixed2, "2.67", "Fixed-2"},
    {"AboveATieStays", 2.675001, Mode::Fixed2, "2.68", "Fixed-2"},
    {"SumWithBinaryTailStays", 0.1 + 0.2, Mode::Fixed2, "0.30", "Fixed-2"},
    {"ThirdStays", 1.0 / 3, Mode::Floating14, "0.33333333333333", "Floating-14"},
    {"TwoThirdsStays", 2.0 / 3, Mode::Floating14, "0.66666666666667", "Floating-14"},
    {"WholeNumberStays", 14, Mode::Fixed2, "14.00", "Fixed-2"},

    // Digits past the shortest text are zeros, not the binary fraction's.
    {"Fixed14PadsWithZeros", 707.6864, Mode::Fixed14, "707.68640000000000", "Fixed-14"},
    {"Fixed10PadsWithZeros", 9876543.21, Mode::Fixed10, "9876543.2100000000", "Fixed-10"},
    {"LargeFixedPadsWithZeros", 899999999999999872.0, Mode::Fixed2, "899999999999999900.00", "Fixed-2"},

    // The G forms round to significant digits, and choose their form on the exponent
    // of the rounded digits.
    {"Extended2ExactTie", 2.45e20, Mode::Fixed2, "2.5E+020", "Extended-2"},
    {"Extended2RoundsUpIntoPlainForm", 9.95e-05, Mode::Fixed2, "0.0001", "Extended-2"},
    {"Extended2StaysScientificBelow", 9.94e-05, Mode::Fixed2, "9.9E-005", "Extended-2"},
    {"Extended2CarryChangesTheExponent", 0.000995, Mode::Fixed2, "0.001", "Extended-2"},
    {"Extended4Tie", 0.000012345, Mode::Fixed4, "1.235E-005", "Extended-4"},
    {"Floating14Tie", 12345678901234.5, Mode::Floating14, "12345678901235", "Floating-14"},
    {"Floating14CarryIntoScientificForm", 99999999999999.5, Mode::Floating14, "1E+014", "Floating-14"},
    {"Floating14FifteenDigitsRoundUp", 999999999999995.0, Mode::Floating14, "1E+015", "Floating-14"},
    {"Floating14ThreeExponentDigits", 1e15, Mode::Floating14, "1E+015", "Floating-14"},
    {"Floating14CarryIntoPlainForm", 9.99999999999995e-05, Mode::Floating14, "0.0001", "Floating-14"},
    {"Floating14SmallStaysScientific", 0.00001, Mode::Floating14, "1E-005", "Floating-14"},
    {"LargeExponent", 1.5e300, Mode::Fixed2, "1.5E+300", "Extended-2"},
    {"LargeExponentTie", 1.25e300, Mode::Fixed2, "1.3E+300", "Extended-2"},
    {"SmallExponentTie", -2.65e-300, Mode::Fixed2, "-2.7E-300", "Extended-2"},
    {"SmallestSubnormalIsItsShortestText", 5e-324, Mode::Floating14, "5E-324", "Floating-14"},
    {"Fixed0ExtendedTieKeepsOneDigit", 0.25, Mode::Fixed0, "0.3", "Extended-0"},

    // The label is decided on the value, before rounding.
    {"BelowTheFixed2BoundKeepsItsDigits", 0.005, Mode::Fixed2, "0.005", "Extended-2"},
    {"BelowTheFixed2BoundRoundsToItsBound", 0.00995, Mode::Fixed2, "0.01", "Extended-2"},
    {"Fixed2ExtendedFourthDecimal", 0.0005, Mode::Fixed2, "0.0005", "Extended-2"},
    {"AtTheFixed4BoundIsFixed", 0.0005, Mode::Fixed4, "0.0005", "Fixed-4"},
    {"BelowTheFixed4BoundIsExtended", 0.00005, Mode::Fixed4, "5E-005", "Extended-4"},
    {"BelowTheFixed4BoundRoundsUpToIt", 0.000099995, Mode::Fixed4, "0.0001", "Extended-4"},
    {"JustBelowOneInFixed4", 0.99995, Mode::Fixed4, "1.0000", "Fixed-4"},
    {"Fixed2UpperBoundStillExtended", 9e17, Mode::Fixed2, "9E+017", "Extended-2"},

    // A negative zero shows as zero in every mode.
    {"NegativeZeroFixed2", -0.0, Mode::Fixed2, "0.00", "Fixed-2"},
    {"NegativeZeroFixed0", -0.0, Mode::Fixed0, "0", "Fixed-0"},
    {"NegativeZeroFixed14", -0.0, Mode::Fixed14, "0.00000000000000", "Fixed-14"},
    {"NegativeZeroFloating14", -0.0, Mode::Floating14, "0", "Floating-14"},

    // The error and infinity keep their texts.
    {"ErrorKeepsItsText", engine::ERROR_VALUE, Mode::Fixed2, "ERROR", "Extended-2"},
    {"NotANumberIsAnError", std::numeric_limits<double>::quiet_NaN(), Mode::Floating14, "ERROR", "Floating-14"},
    {"InfinityKeepsItsText", std::numeric_limits<double>::infinity(), Mode::Fixed2, "INF", "Extended-2"},
    {"NegativeInfinityKeepsItsText", -std::numeric_limits<double>::infinity(), Mode::Floating14, "-INF",
     "Floating-14"},
};

class Rounding : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(Rounding, ShowsTheShortestTextRoundedHalfAwayFromZero) {
    const RoundingCase& c = GetParam();
    const sheet::FormattedResult f = sheet::formatResult(c.value, c.mode);
    EXPECT_EQ(f.text, c.text);
    EXPECT_EQ(f.label, c.label);
}

INSTANTIATE_TEST_SUITE_P(DisplayModes, Rounding, ::testing::ValuesIn(ROUNDING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- generated ties and texts shorter than the display ----------------------------
//
// Numbers of at most 15 significant digits read back as themselves, so their text is
// the shortest one. A tie written as such must round up in magnitude, whatever side of
// it the binary value lies; the expected texts are made with integer arithmetic and,
// for the G form, by printf on a value without a tie.

std::string readBackValue(double v) {
    std::array<char, 400> buf;
    return std::string(buf.data(),
                       std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed).ptr);
}

double parse(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// digits as a fixed text with decimals places after the point ("1234", 2 -> "12.34").
std::string withPoint(std::string digits, int decimals) {
    if (decimals == 0) return digits;
    if (static_cast<int>(digits.size()) <= decimals)
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
    return digits;
}

TEST(RoundingGenerated, FixedTiesRoundAwayFromZero) {
    std::mt19937_64 gen(18);
    for (int i = 0; i < 20000; ++i) {
        const int decimals = static_cast<int>(gen() % 11);               // the modes' 0..14 and between
        const int digits = 1 + static_cast<int>(gen() % (14 - decimals));  // with the 5: at most 15 digits
        std::uint64_t kept = gen() % static_cast<std::uint64_t>(std::pow(10.0, digits));
        if (kept == 0) kept = 1;
        const bool negative = gen() % 2;
        const std::string sign = negative ? "-" : "";
        const std::string tie = sign + withPoint(std::to_string(kept) + "5", decimals + 1);
        const std::string expected = sign + withPoint(std::to_string(kept + 1), decimals);
        const double v = parse(tie);
        ASSERT_EQ(readBackValue(v), tie);
        ASSERT_EQ(sheet::formatFixed(v, decimals), expected) << tie << " to " << decimals << " decimals";
    }
}

TEST(RoundingGenerated, SignificantDigitTiesRoundAwayFromZeroInPrintfsForm) {
    std::mt19937_64 gen(1005);
    for (int i = 0; i < 20000; ++i) {
        const int precision = 1 + static_cast<int>(gen() % 14);
        const std::uint64_t low = static_cast<std::uint64_t>(std::pow(10.0, precision - 1));
        const std::uint64_t kept = low + gen() % (9 * low);  // exactly precision digits
        const int exponent = static_cast<int>(gen() % 580) - 300;  // 1E-300 to 1E+295
        const std::string sign = gen() % 2 ? "-" : "";
        const double v = parse(sign + std::to_string(kept) + "5e" + std::to_string(exponent));
        const double up = parse(sign + std::to_string(kept + 1) + "0e" + std::to_string(exponent));
        std::array<char, 64> buf;
        std::snprintf(buf.data(), buf.size(), "%.*G", precision, up);
        std::string expected = buf.data();
        const auto e = expected.find('E');
        if (e != std::string::npos && expected.size() - (e + 2) < 3)
            expected.insert(e + 2, 3 - (expected.size() - (e + 2)), '0');
        ASSERT_EQ(sheet::formatG(v, precision), expected) << readBackValue(v) << " to " << precision << " digits";
    }
}

TEST(RoundingGenerated, DigitsPastTheShortestTextAreZeros) {
    std::mt19937_64 gen(7076864);
    for (int i = 0; i < 20000; ++i) {
        const int decimals = static_cast<int>(gen() % 8);
        const int digits = 1 + static_cast<int>(gen() % 15);
        const std::uint64_t value = gen() % static_cast<std::uint64_t>(std::pow(10.0, digits));
        const std::string text = withPoint(std::to_string(value), decimals);
        const double v = parse(text);
        const std::string padded = withPoint(std::to_string(value) + "000000", decimals + 6);
        EXPECT_EQ(sheet::formatFixed(v, decimals + 6), padded) << text;
        EXPECT_EQ(sheet::formatFixed(v, 14), withPoint(std::to_string(value) + std::string(14 - decimals, '0'), 14))
            << text;
    }
}

// ---- on the sheet ------------------------------------------------------------------

class RoundingOnTheSheet : public sheet_test::SheetTest {};

// What the result box shows is what Clear/Save carries on and a memory holds.
TEST_F(RoundingOnTheSheet, ClearSaveAndTheMemoriesCarryTheRoundedText) {
    EXPECT_EQ(type("2.675"), "| 2.675@95 = 2.68@117 Fixed-2 Degrees | clean 0 | h 190");
    sheet.saveMemory(1);
    sheet.clearSaveCommand(saver);
    EXPECT_EQ(view(), "| 2.68@95 = 2.68@117 Fixed-2 Degrees | clean 0 | h 190");
    EXPECT_EQ(sheet.memories()[0], "2.68");
    selectAll(input());
    EXPECT_EQ(type("-0"), "| -0@95 = 0.00@117 Fixed-2 Degrees | clean 0 | h 190");
}

}  // namespace
