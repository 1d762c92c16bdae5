// Result formatting: the display-mode table at and around its bounds, the error and
// infinity texts, agreement with printf in the C locale, and independence of the locale.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <vector>

#include "engine/expr_parser.h"
#include "sheet/display_format.h"

namespace {

using Mode = sheet::DisplayMode;
constexpr Mode FLOATING_14 = Mode::Floating14, FIXED_0 = Mode::Fixed0, FIXED_2 = Mode::Fixed2, FIXED_4 = Mode::Fixed4,
               FIXED_6 = Mode::Fixed6, FIXED_8 = Mode::Fixed8, FIXED_10 = Mode::Fixed10, FIXED_14 = Mode::Fixed14;

constexpr double INF = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

double below(double v) { return std::nextafter(v, 0.0); }

struct FormatCase {
    const char* name;
    double value;
    Mode mode;
    const char* text;
    const char* label;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// A Fixed-N mode shows the fixed form for 10^-N <= abs(r) < 9*10^(19-N) and for 0,
// the Extended form (%.NG, one digit for Fixed-0) otherwise. Exponents are signed and
// three digits wide. An error value (ERROR_VALUE, its negation, NaN) shows "ERROR".
const FormatCase FORMAT_CASES[] = {
    {"Fixed2_InsideRange", 14, FIXED_2, "14.00", "Fixed-2"},
    {"Fixed2_NegativeInsideRange", -14, FIXED_2, "-14.00", "Fixed-2"},
    {"Fixed2_AtLowerBoundIsFixed", 0.01, FIXED_2, "0.01", "Fixed-2"},
    {"Fixed2_JustBelowLowerBoundIsExtended", below(0.01), FIXED_2, "0.01", "Extended-2"},
    {"Fixed2_BelowLowerBoundKeepsSignificantDigits", 0.005, FIXED_2, "0.005", "Extended-2"},
    {"Fixed2_NegativeBelowLowerBoundComparesMagnitude", -0.005, FIXED_2, "-0.005", "Extended-2"},
    {"Fixed2_LargeValueStaysFixed", 1e17, FIXED_2, "100000000000000000.00", "Fixed-2"},
    {"Fixed2_JustBelowUpperBoundIsFixed", below(9e17), FIXED_2, "899999999999999900.00", "Fixed-2"},
    {"Fixed2_AtUpperBoundIsExtended", 9e17, FIXED_2, "9E+017", "Extended-2"},
    {"Fixed2_NegativeAtUpperBoundIsExtended", -9e17, FIXED_2, "-9E+017", "Extended-2"},
    {"Fixed2_AboveUpperBound", 1e18, FIXED_2, "1E+018", "Extended-2"},
    {"Fixed2_ExponentPaddedToThreeDigits", 1.5e20, FIXED_2, "1.5E+020", "Extended-2"},
    {"Fixed2_NegativeExponentPadded", 0.00001234, FIXED_2, "1.2E-005", "Extended-2"},
    {"Fixed2_ThreeDigitExponentUnchanged", 1e300, FIXED_2, "1E+300", "Extended-2"},
    {"Fixed2_ZeroIsFixed", 0.0, FIXED_2, "0.00", "Fixed-2"},
    {"Fixed2_NegativeZeroShowsAsZero", -0.0, FIXED_2, "0.00", "Fixed-2"},
    {"Fixed2_TieAfterAnEvenDigitRoundsUp", 0.125, FIXED_2, "0.13", "Fixed-2"},
    {"Fixed2_TieAfterAnOddDigitRoundsUp", 0.375, FIXED_2, "0.38", "Fixed-2"},

    {"Fixed0_BelowOneIsExtendedWithOneDigit", 0.5, FIXED_0, "0.5", "Extended-0"},
    {"Fixed0_ExtendedRoundsToOneDigit", 0.96, FIXED_0, "1", "Extended-0"},
    {"Fixed0_AtLowerBoundIsFixed", 1.0, FIXED_0, "1", "Fixed-0"},
    {"Fixed0_WholeNumber", 12345, FIXED_0, "12345", "Fixed-0"},
    {"Fixed0_TieRoundsAwayFromZero", 2.5, FIXED_0, "3", "Fixed-0"},
    {"Fixed0_JustBelowUpperBoundIsFixed", below(9e19), FIXED_0, "89999999999999980000", "Fixed-0"},
    {"Fixed0_AtUpperBoundIsExtended", 9e19, FIXED_0, "9E+019", "Extended-0"},

    {"Fixed4_AtLowerBoundIsFixed", 1e-4, FIXED_4, "0.0001", "Fixed-4"},
    {"Fixed4_JustBelowLowerBoundIsExtended", below(1e-4), FIXED_4, "0.0001", "Extended-4"},
    {"Fixed4_AtUpperBoundIsExtended", 9e15, FIXED_4, "9E+015", "Extended-4"},
    {"Fixed6_AtLowerBoundIsFixed", 1e-6, FIXED_6, "0.000001", "Fixed-6"},
    {"Fixed6_AtUpperBoundIsExtended", 9e13, FIXED_6, "9E+013", "Extended-6"},
    {"Fixed8_AtLowerBoundIsFixed", 1e-8, FIXED_8, "0.00000001", "Fixed-8"},
    {"Fixed8_AtUpperBoundIsExtended", 9e11, FIXED_8, "9E+011", "Extended-8"},
    {"Fixed10_AtLowerBoundIsFixed", 1e-10, FIXED_10, "0.0000000001", "Fixed-10"},
    {"Fixed10_AtUpperBoundExtendedStillPlain", 9e9, FIXED_10, "9000000000", "Extended-10"},

    {"Fixed14_AtUpperBoundIsExtended", 900000, FIXED_14, "900000", "Extended-14"},
    {"Fixed14_JustBelowUpperBoundIsFixed", below(900000), FIXED_14, "899999.99999999990000", "Fixed-14"},
    {"Fixed14_HalfBelowUpperBound", 899999.5, FIXED_14, "899999.50000000000000", "Fixed-14"},
    {"Fixed14_AtLowerBoundIsFixed", 1e-14, FIXED_14, "0.00000000000001", "Fixed-14"},
    {"Fixed14_JustBelowLowerBoundIsExtended", below(1e-14), FIXED_14, "1E-014", "Extended-14"},
    {"Fixed14_BelowLowerBound", 5e-15, FIXED_14, "5E-015", "Extended-14"},

    {"Floating14_OneThird", 1.0 / 3, FLOATING_14, "0.33333333333333", "Floating-14"},
    {"Floating14_TwoThirdsRounds", 2.0 / 3, FLOATING_14, "0.66666666666667", "Floating-14"},
    {"Floating14_ExponentAtPrecisionIsScientific", 1e15, FLOATING_14, "1E+015", "Floating-14"},
    {"Floating14_ExponentBelowPrecisionIsPlain", 1e13, FLOATING_14, "10000000000000", "Floating-14"},
    {"Floating14_TieRoundsAwayFromZero", 123456789012345, FLOATING_14, "1.2345678901235E+014", "Floating-14"},
    {"Floating14_ExponentMinusFourIsPlain", 0.0001, FLOATING_14, "0.0001", "Floating-14"},
    {"Floating14_ExponentMinusFiveIsScientific", 0.00001, FLOATING_14, "1E-005", "Floating-14"},
    {"Floating14_TrailingZerosDropped", 2.5, FLOATING_14, "2.5", "Floating-14"},
    {"Floating14_Zero", 0.0, FLOATING_14, "0", "Floating-14"},
    {"Floating14_SmallestSubnormal", 5e-324, FLOATING_14, "5E-324", "Floating-14"},

    {"Error_Fixed2ShowsExtendedLabel", engine::ERROR_VALUE, FIXED_2, "ERROR", "Extended-2"},
    {"Error_Fixed0ShowsExtendedLabel", engine::ERROR_VALUE, FIXED_0, "ERROR", "Extended-0"},
    {"Error_Floating14KeepsLabel", engine::ERROR_VALUE, FLOATING_14, "ERROR", "Floating-14"},
    {"Error_NegatedErrorValueShowsExtendedLabel", -engine::ERROR_VALUE, FIXED_2, "ERROR", "Extended-2"},
    {"Error_NaNShowsFixedLabel", NaN, FIXED_2, "ERROR", "Fixed-2"},
    {"Error_NegativeNaNShowsFixedLabel", -NaN, FIXED_14, "ERROR", "Fixed-14"},
    {"Error_NaNInFloating14", NaN, FLOATING_14, "ERROR", "Floating-14"},

    {"Infinity_Fixed2IsExtended", INF, FIXED_2, "INF", "Extended-2"},
    {"Infinity_NegativeFixed2IsExtended", -INF, FIXED_2, "-INF", "Extended-2"},
    {"Infinity_Floating14", INF, FLOATING_14, "INF", "Floating-14"},
};

class FormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, TextAndLabel) {
    const FormatCase& c = GetParam();
    const sheet::FormattedResult f = sheet::formatResult(c.value, c.mode);
    EXPECT_EQ(f.text, c.text);
    EXPECT_EQ(f.label, c.label);
}

INSTANTIATE_TEST_SUITE_P(DisplayModes, FormatTable, ::testing::ValuesIn(FORMAT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// printf in the C locale, with its exponent widened to three digits and no sign on a
// zero, is the reference for both conversions at every precision the display can ask
// for and beyond, wherever rounding the shortest decimal text gives what rounding the
// binary value gives (the rounding rule's own cases are in tests/sheet/rounding_test.cpp).
std::string printfReference(const char* format, int precision, double v) {
    std::array<char, 512> buf;
    std::snprintf(buf.data(), buf.size(), format, precision, v);
    std::string s = buf.data();
    const auto e = s.find('E');
    if (e != std::string::npos && s.size() - (e + 2) < 3) s.insert(e + 2, 3 - (s.size() - (e + 2)), '0');
    const bool zero = s.find_first_of("123456789") == std::string::npos && s.find('0') != std::string::npos;
    if (s[0] == '-' && zero) s.erase(0, 1);
    return s;
}

// The two roundings can part only where the cut falls past the shortest text (printf
// goes on with the binary digits, the display with zeros) or just before its last
// digit when that is a 5 (a tie in the text, which printf decides by the binary
// value). Elsewhere a number with fewer digits than the shortest text would lie
// between the value and that text, and would read back as the value.
bool roundingsMayPart(double v, int keptDigits) {
    if (!std::isfinite(v) || v == 0) return false;
    std::array<char, 40> buf;
    const char* end = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific).ptr;
    std::string digits;
    for (const char* p = buf.data(); p != end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits.push_back(*p);
    const int shortest = static_cast<int>(digits.size());
    return keptDigits >= shortest || (keptDigits == shortest - 1 && digits.back() == '5');
}

int decimalExponent(double v) {
    std::array<char, 40> buf;
    const char* end = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific).ptr;
    const char* e = std::find(static_cast<const char*>(buf.data()), end, 'e');
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
    return exponent;
}

TEST(PrintfAgreement, GAndFixedMatchPrintfInTheCLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    std::vector<double> values{0.0,     -0.0,    0.5,    0.125,  0.375,  2.5,      1e15,     1e16,
                               9.5e-5,  9.95e-5, 1e-5,   0.0001, 1e22,   1e23,     5e-324,   2.2250738585072014e-308,
                               1.7976931348623157e308, 0.15, 0.25, 0.35, 999999.5, 99999999999999.5,
                               engine::ERROR_VALUE, INF, -INF};
    std::mt19937_64 gen(20261222);
    for (int i = 0; i < 3000; ++i) {
        const double mantissa = static_cast<double>(gen() >> 11);  // 53 random bits
        const int exponent = static_cast<int>(gen() % 160) - 100;
        values.push_back(std::ldexp(mantissa, exponent) * ((i & 1) ? -1 : 1));
    }
    int compared = 0;
    for (double v : values) {
        for (int p = 0; p <= 17; ++p) {
            if (!roundingsMayPart(v, p < 1 ? 1 : p)) {
                ASSERT_EQ(sheet::formatG(v, p), printfReference("%.*G", p, v)) << "%." << p << "G of " << v;
                ++compared;
            }
            if (!roundingsMayPart(v, decimalExponent(v) + 1 + p)) {
                ASSERT_EQ(sheet::formatFixed(v, p), printfReference("%1.*f", p, v)) << "%1." << p << "f of " << v;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 3000 * 18) << "most texts are compared";
}

// A desktop with a comma-decimal locale must not change the texts. On Linux the locale
// is generated by the setup script; without it this test cannot prove anything, so it
// fails. The Windows C library names its locales differently, and there the C++
// library knows only the "C" locale, so only the C one is switched.
#ifdef _WIN32
constexpr const char* COMMA_LOCALE = "German_Germany.1252";
#else
constexpr const char* COMMA_LOCALE = "de_DE.UTF-8";
#endif

TEST(LocaleIndependence, CommaDecimalLocaleKeepsThePoint) {
    const char* set = std::setlocale(LC_ALL, COMMA_LOCALE);
    ASSERT_NE(set, nullptr) << "the " << COMMA_LOCALE << " locale is missing (scripts/setup.sh generates it)";
#ifndef _WIN32
    const std::locale previous = std::locale::global(std::locale(COMMA_LOCALE));
#endif

    std::array<char, 32> buf;
    std::snprintf(buf.data(), buf.size(), "%.2f", 1.5);
    EXPECT_STREQ(buf.data(), "1,50") << "the locale is active, so printf would write a comma";

    const sheet::FormattedResult fixed = sheet::formatResult(1.5, FIXED_2);
    const sheet::FormattedResult floating = sheet::formatResult(1234567.25, FLOATING_14);
    const sheet::FormattedResult extended = sheet::formatResult(1.5e20, FIXED_2);

#ifndef _WIN32
    std::locale::global(previous);
#endif
    std::setlocale(LC_ALL, "C");

    EXPECT_EQ(fixed.text, "1.50");
    EXPECT_EQ(floating.text, "1234567.25");
    EXPECT_EQ(extended.text, "1.5E+020");
}

}  // namespace
