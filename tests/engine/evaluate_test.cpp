// The evaluator and the function table: values, equivalences, errors and messages,
// text not used as written, and rounding noise.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>
#include <vector>

#include "tests/engine/engine_test_support.h"

namespace {

using engine::ERROR_VALUE;
using engine_test::RecordingSink;
using engine_test::sameBits;

// Every table row evaluates with these variables.
constexpr double kX = 3.0, kY = 4.0, kZ = -2.0;
// What a literal too large for a double reads as. The rows write it as 1E999, and get a NaN inside
// an expression from 1E999-1E999.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Evaluates with a new parser on each call, so no row depends on the one before it. Without a sink
// the messages are dropped and only the value can be checked.
double eval(std::string_view text, engine::Angle angle = engine::Angle::Degrees, engine::MessageSink* sink = nullptr) {
    engine::ExprParser p(sink);
    return engine::evaluateExpression(p, text, angle, kX, kY, kZ);
}

// ---- Values, bit for bit ----

struct ValueRow {
    // rowName turns this into the test's name, with "_" for whatever is no ASCII letter or digit.
    // GoogleTest wants the names within one instantiation to differ after that change too.
    std::string_view name;
    std::string_view text;
    // Compared by its bits, so the last digit counts and 0.0 does not match -0.0.
    double expected;
    engine::Angle angle = engine::Angle::Degrees;
};

// One fixture serves several tables: each instantiation below adds its rows to the same check
// under its own prefix, and those prefixes have to differ.
class Value : public ::testing::TestWithParam<ValueRow> {};

TEST_P(Value, IsExact) {
    const ValueRow& row = GetParam();
    EXPECT_TRUE(sameBits(eval(row.text, row.angle), row.expected)) << row.text;
}

constexpr engine::Angle RAD = engine::Angle::Radians;

// Rows that are worth tracing: "2^2!'7\1" goes left to right through 2^2 = 4, 4! = 24, the
// hypotenuse of 24 and 7 = 25 and the angle of 25 over 1, about 87.7 degrees. "(2 3*4" takes the 3
// as its closing token and goes on with 2*4 = 8. "1.2e+5" splits at the sign into 1.2 + 5.
// "sin-45" is the sine of a missing operand, 0, minus 45. "4294967295%7" has low 32 bits that read
// as -1, and -1 % 7 is -1.
INSTANTIATE_TEST_SUITE_P(
    Grammar, Value,
    ::testing::Values(
        // Empty and unusable texts give 0; unused rest is ignored.
        ValueRow{"EmptyTextIsZero", "", 0.0}, ValueRow{"TextOfUnknownCharacterIsZero", "#1", 0.0},
        ValueRow{"OperandsSideBySideKeepTheFirst", "2 3", 2.0},
        ValueRow{"NoteIsNotEvaluated", "2+3 #+4", 5.0},
        ValueRow{"CloseParenthesisWithoutOpenEnds", "2)+3", 2.0},
        ValueRow{"MissingCloseParenthesisAccepted", "(2+3", 5.0},
        ValueRow{"GroupTakesAnyTokenAsItsClose", "(2 3*4", 8.0},
        // Left-to-right levels and their binding.
        ValueRow{"ProductBindsTighterThanSum", "2+3*4", 14.0}, ValueRow{"SumAfterProduct", "2*3+4", 10.0},
        ValueRow{"SubtractionIsLeftToRight", "10-4-3", 3.0},
        ValueRow{"SignBindsTighterThanPower", "-2^2", 4.0},
        ValueRow{"SecondPowerIsLeftOver", "2^3^2", 8.0},
        ValueRow{"NegativeExponentThroughPrefixed", "2^-1", 0.5},
        ValueRow{"PowerByStandardPow", "2^0.5", 1.4142135623730951},
        ValueRow{"ZeroExponentGivesOne", "0^0", 1.0},
        ValueRow{"ZeroExponentEndsPowerLevel", "2^0'3", 1.0},
        ValueRow{"FactorialAppliesToPower", "2^3!", 40320.0},
        ValueRow{"PowerAfterFactorialIsLeftOver", "3!^2", 6.0},
        ValueRow{"FactorialThenSum", "5!+1", 121.0}, ValueRow{"FactorialThenProduct", "5!*2", 240.0},
        ValueRow{"ZeroFactorial", "0!", 1.0},
        ValueRow{"ApostropheIsHypotenuse", "3'4", 5.0},
        ValueRow{"BackslashIsAtanInDegrees", "1\\1", 45.0},
        ValueRow{"BackslashIsAtanInRadians", "1\\1", 0.7853981633974483, RAD},
        ValueRow{"PowerOperatorsInOrderAllApply", "2^2!'7\\1", 87.70938995736147},
        // Signs: one per operand; doubled signs become infix operator plus sign.
        ValueRow{"DoubleMinusInsideExpression", "5--3", 8.0}, ValueRow{"PlusMinus", "5+-3", 2.0},
        ValueRow{"MinusPlus", "5-+3", 2.0}, ValueRow{"PlusPlus", "5++3", 8.0},
        ValueRow{"LeadingDoubleMinusHasMissingOperand", "--2", -2.0},
        ValueRow{"LeadingPlusMinusHasMissingOperand", "+-2", -2.0},
        ValueRow{"TrailingOperatorIsNotApplied", "1+2+", 3.0},
        ValueRow{"TrailingProductIsNotApplied", "2*3*", 6.0},
        ValueRow{"PowerLevelOperatorWithoutOperandIsNotApplied", "2^3'", 8.0},
        ValueRow{"MissingFirstOperandIsZero", "*5+1", 1.0},
        // Atoms: numbers, pi, variables.
        ValueRow{"UpperExponentIsOneNumber", "1.2E+5", 120000.0},
        ValueRow{"LowerExponentWithSignSplits", "1.2e+5", 6.2},
        ValueRow{"LowerExponentUnsigned", "1.2e5", 120000.0},
        ValueRow{"NumberReadsLongestDecimalPrefix", "2x", 2.0},
        ValueRow{"IncompleteExponentReadsMantissa", "2E*3", 2.0},
        ValueRow{"PointWithoutDigitsIsZero", ".", 0.0}, ValueRow{"TrailingPoint", "5.", 5.0},
        ValueRow{"LeadingPoint", ".5", 0.5}, ValueRow{"BareExponentIsZero", "E5", 0.0},
        ValueRow{"NoHexadecimal", "0x10", 0.0},
        ValueRow{"NumberBeyondRangeIsInfinity", "1E999", kInf},
        ValueRow{"NumberBelowRangeIsZero", "1E-999", 0.0},
        ValueRow{"SubnormalNumberReadExactly", "4.9406564584124654E-324", 4.9406564584124654E-324},
        ValueRow{"RunLongerThan79HeldWhole", "100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
                 1e101},
        ValueRow{"Pi", "pi", 3.141592653589793}, ValueRow{"PiFollowedByDigitsIsZero", "pi2", 0.0},
        ValueRow{"MixedCasePiIsWord", "Pi", 0.0},
        ValueRow{"VariablesEitherCase", "x*Y-z", 14.0}, ValueRow{"NegatedVariable", "-x", -3.0},
        ValueRow{"VariableFollowedByDigitIsNoVariable", "x2", 0.0},
        // Remainder: truncation to 64 bits, low 32 bits signed.
        ValueRow{"RemainderOfIntegers", "7%3", 1.0}, ValueRow{"RemainderHasDividendSign", "-7%3", -1.0},
        ValueRow{"RemainderTruncatesOperands", "7.9%2.9", 1.0},
        ValueRow{"RemainderKeepsLow32Bits", "4294967297%3", 1.0},
        ValueRow{"RemainderLow32BitsAreSigned", "4294967295%7", -1.0},
        ValueRow{"RemainderOfNegativeLow32Bits", "-4294967297%3", -1.0},
        ValueRow{"RemainderOfMinimumByMinusOne", "-2147483648%-1", 0.0},
        ValueRow{"RemainderOfWrappedMinimumByMinusOne", "2147483648%(-1)", 0.0},
        ValueRow{"RemainderDividendBeyond64BitsIsZero", "1E19%7", 0.0},
        ValueRow{"RemainderInfiniteDividendIsZero", "1E999%7", 0.0},
        // Degrees and radians.
        ValueRow{"SineInDegrees", "sin45", 0.7071067811865475},
        ValueRow{"SineOfThirtyDegrees", "sin30", 0.49999999999999994},
        ValueRow{"SpaceBeforeOperand", "sin 30", 0.49999999999999994},
        ValueRow{"SignNegatesFunctionValue", "-sin30", -0.49999999999999994},
        ValueRow{"NegativeArgumentNeedsParentheses", "sin(-45)", -0.7071067811865475},
        ValueRow{"SignAfterNameIsNoOperand", "sin-45", -45.0},
        ValueRow{"CosineOfNinetyDegreesIsNotZero", "cos90", 6.123233995736766e-17},
        ValueRow{"TangentInDegrees", "tan45", 0.9999999999999999},
        ValueRow{"InverseSineInDegrees", "asin(0.5)", 30.000000000000004},
        ValueRow{"InverseCosineInDegrees", "acos(0.5)", 60.00000000000001},
        ValueRow{"InverseTangentInDegrees", "atan1", 45.0},
        ValueRow{"SineInRadians", "sin1", 0.8414709848078965, RAD},
        ValueRow{"AtwoInDegrees", "atwo(1,(-1))", 135.0},
        ValueRow{"AtwoInRadians", "atwo(1,(-1))", 2.356194490192345, RAD},
        ValueRow{"AtwoWithZeroSecond", "atwo(1,0)", 90.0},
        ValueRow{"UnparenthesisedSignedSecondIsMissing", "atwo(1,-1)", 90.0},
        ValueRow{"EllipticTakesRadiansInDegreeMode", "F(1,0)", 1.0},
        // The other functions.
        ValueRow{"Hypotenuse", "hyp(3,4)", 5.0},
        ValueRow{"SecondArgumentIsOneAtom", "hyp(3,4+1)", 5.0},
        ValueRow{"SecondArgumentFromVariables", "h(x,y)", 5.0},
        ValueRow{"BaseTenLog", "log100", 2.0}, ValueRow{"Exp", "e1", 2.718281828459045},
        ValueRow{"Abs", "abs(-3)", 3.0}, ValueRow{"SquareRootOfZero", "sqrt0", 0.0},
        ValueRow{"HyperbolicSine", "sinh1", 1.1752011936438014},
        ValueRow{"HyperbolicCosine", "cosh1", 1.5430806348152437},
        ValueRow{"InverseHyperbolicSine", "isinh1", 0.8813735870195429},
        ValueRow{"InverseHyperbolicCosine", "icosh2", 1.3169578969248166},
        ValueRow{"InverseHyperbolicCosineOfOne", "icosh1", 0.0},
        ValueRow{"JacobiSineAtModulusOneIsTanh", "sn(1,1)", 0.7615941559557649},
        ValueRow{"CompleteSecondKindAtOne", "ec(1)", 1.0},
        ValueRow{"UpperCaseNameIsNoFunction", "SIN30", 30.0},
        ValueRow{"WordWithLettersIsNoFunction", "sinx", 0.0},
        ValueRow{"SixCharacterWordIsNoFunction", "gammaa5", 5.0},
        ValueRow{"NameWithSecondWordAppliesToMissingOperand", "sin cos 0", 0.0}),
    engine_test::rowName<ValueRow>);

// An operator or sign whose operand is missing (no number, no call and no applied
// operator, only signs, parentheses or words that name no function around nothing) is
// not applied: the value is that of the text before it.
INSTANTIATE_TEST_SUITE_P(
    MissingOperand, Value,
    ::testing::Values(
        ValueRow{"UnknownCharacterAfterOperator", "1+2+$", 3.0},
        ValueRow{"CurrencySignOnTheLastAmount", "12.50+3.99+$4.00", 12.50 + 3.99},
        ValueRow{"TrailingRemainderSign", "200*10%", 2000.0},
        ValueRow{"SignAroundNothing", "1+-", 1.0}, ValueRow{"EmptyParentheses", "1+()", 1.0},
        ValueRow{"WordThatNamesNoFunction", "1+foo", 1.0},
        ValueRow{"LoneSignIsNotApplied", "-", 0.0},  // +0, where a negation would give -0
        ValueRow{"DoubleOperator", "2**3", 6.0}, ValueRow{"RemainderBeforeAnotherOperator", "50%*200", 10000.0},
        ValueRow{"TrailingAngleOperator", "3\\", 3.0}, ValueRow{"EveryPowerOperatorMissing", "2'\\", 2.0},
        ValueRow{"MissingExponent", "2^", 2.0},
        ValueRow{"MissingExponentEndsThePowerLevel", "3^!", 3.0},
        // An operand that applies an operator has a value.
        ValueRow{"ZeroExponentApplies", "2+^0", 3.0}, ValueRow{"FactorialStillApplies", "1+!", 2.0},
        // Where a missing operand's value is needed, it counts as 0, never as the
        // operand before it.
        ValueRow{"MissingLeftOperandIsZero", "*3", 0.0},
        ValueRow{"MissingLeftOperandAfterTermsIsZero", "1+2+*3", 3.0},
        ValueRow{"MissingLeftOfHypotenuseIsZero", "1+2+'4", 7.0},
        ValueRow{"MissingArgumentIsZero", "1+2+cos", 4.0},
        ValueRow{"MissingArgumentsOfTwoArgumentCall", "1+2+h(", 3.0},
        // A number run without a number is a value, 0, as it always was.
        ValueRow{"BarePointIsAValue", "2*.", 0.0}, ValueRow{"RunWithoutNumberIsAValue", "2*x2", 0.0}),
    engine_test::rowName<ValueRow>);

// A comma between a digit and exactly three digits that no further digit follows, in a
// number's integer part and outside the argument list of a two-argument function, groups
// digits. Every other comma does what it always did.
INSTANTIATE_TEST_SUITE_P(
    DigitGrouping, Value,
    ::testing::Values(
        ValueRow{"ThousandsWithFraction", "1,234.56", 1234.56}, ValueRow{"SeveralGroups", "12,345,678", 12345678.0},
        ValueRow{"GroupedTerms", "1,234+1,000", 2234.0}, ValueRow{"LongFirstGroup", "1234,567", 1234567.0},
        ValueRow{"GroupedNumberWithExponent", "1,234E2", 123400.0}, ValueRow{"SignedGroupedNumber", "-1,234", -1234.0},
        ValueRow{"InsideParentheses", "(1,234)", 1234.0}, ValueRow{"NotAfterALeadingZero", "0,123", 0.0},
        ValueRow{"AgainAfterTwoArgumentCall", "h(3,4)+1,000", 1005.0},
        ValueRow{"OnlyTheCommaBeforeThreeDigits", "1,234,56", 1234.0},
        ValueRow{"NotInTheFraction", "1.234,567", 1.234}, ValueRow{"NotInTheExponent", "1E1,234", 10.0},
        ValueRow{"NotAfterLetters", "2x,234", 2.0},
        ValueRow{"NotInTwoArgumentList", "h(1,234)", std::sqrt(1.0 + 234.0 * 234.0)},
        ValueRow{"NotInParenthesesOfTwoArgumentList", "h((1,234),5)", 1.0},
        ValueRow{"NotInEllipticArguments", "ei(1,234)", 1.0},
        ValueRow{"NotBeforeOneDigit", "(3,4)", 3.0}, ValueRow{"NotBeforeTwoDigits", "1,23", 1.0},
        ValueRow{"NotBeforeFourDigits", "1,2345", 1.0}, ValueRow{"NotBeforeOneDigitAlone", "1,5", 1.0},
        ValueRow{"NotAcrossABlank", "1, 234", 1.0}, ValueRow{"NotAfterABlank", "1 ,234", 1.0}),
    engine_test::rowName<ValueRow>);

// ---- Values given to fewer digits ----

TEST(ValueDigits, GammaThroughTheFunctionTable) {
    // The reference shows 15 significant digits, so both numbers are rounded to 15 before they are
    // compared. The argument needs its parentheses, because a sign right after a function name is
    // not read as part of the operand.
    EXPECT_TRUE(engine_test::sameDigits(eval("g(-1.5)"), "2.36327180120626"));
    // Gamma of 5 is 4! = 24 in mathematics. The reference holds the approximation's own last
    // digits, so a gamma that returned exactly 24 would fail here: at 15 digits the two still
    // differ.
    EXPECT_TRUE(engine_test::sameDigits(eval("g5"), "23.9999999999893"));
}

// ---- Equivalences: two texts, one value ----

struct SameRow {
    // Two texts that must give one value. No number is written down, so a row shows only that both
    // take the same way to their result; what that result should be belongs in a ValueRow.
    std::string_view name;
    std::string_view text;
    std::string_view same;
};

class Equivalent : public ::testing::TestWithParam<SameRow> {};

// Both texts are evaluated in degrees and with the same x, y and z, each with its own parser.
TEST_P(Equivalent, GivesTheSameBits) {
    const SameRow& row = GetParam();
    EXPECT_TRUE(sameBits(eval(row.text), eval(row.same))) << row.text << " vs " << row.same;
}

// Every short name is the long name's function.
INSTANTIATE_TEST_SUITE_P(
    Names, Equivalent,
    ::testing::Values(SameRow{"s", "s30", "sin30"}, SameRow{"as", "as(0.3)", "asin(0.3)"},
                      SameRow{"c", "c30", "cos30"}, SameRow{"ac", "ac(0.3)", "acos(0.3)"},
                      SameRow{"t", "t30", "tan30"}, SameRow{"at", "at(0.3)", "atan(0.3)"},
                      SameRow{"l", "l3", "ln3"}, SameRow{"sq", "sq3", "sqrt3"}, SameRow{"e", "e3", "exp3"},
                      SameRow{"hy", "hy(2,3)", "hyp(2,3)"}, SameRow{"h", "h(2,3)", "hyp(2,3)"},
                      SameRow{"aT", "aT(2,3)", "atwo(2,3)"}, SameRow{"fi", "fi(2,0.3)", "F(2,0.3)"},
                      SameRow{"k", "k(0.3)", "K(0.3)"}, SameRow{"sh", "sh3", "sinh3"}, SameRow{"ch", "ch3", "cosh3"},
                      SameRow{"ish", "ish3", "isinh3"}, SameRow{"ich", "ich3", "icosh3"},
                      SameRow{"g", "g3.5", "gamma3.5"}),
    engine_test::rowName<SameRow>);

// In "(2+3,*4" the comma is taken as the token that closes the group, which leaves 5*4 = 20. "1E
// 5" gives 1 and not 100000, since the 5 after the blank is not read as the exponent.
INSTANTIATE_TEST_SUITE_P(
    Grammar, Equivalent,
    ::testing::Values(
        SameRow{"ParenthesesGroupASum", "(2+3)*4", "20"},
        SameRow{"CommaClosesAGroupLikeAParenthesis", "(2+3,*4", "20"},
        SameRow{"TwoArgumentCallLeavesRestOver", "hyp(3,4+1)", "hyp(3,4)"},
        SameRow{"SpacedUpperExponentIsOneNumber", "1E 5", "1"},
        SameRow{"PlusSignIsIgnored", "+sin30", "sin30"}),
    engine_test::rowName<SameRow>);

// Whether a comma groups digits depends on the call around it. sin takes one argument, so "1,234"
// inside it is 1234; within the list of a two-argument function grouping is off at every depth,
// even inside a nested sin.
INSTANTIATE_TEST_SUITE_P(
    DigitGrouping, Equivalent,
    ::testing::Values(
        SameRow{"OneArgumentFunctionGroups", "sin(1,234)", "sin1234"},
        SameRow{"GroupedWithFractionAndExponent", "1,234,567.891E-3", "1234567.891E-3"},
        SameRow{"BeyondTheShortDecimals", "123,456,789,012,345,678,901,234", "123456789012345678901234"},
        // sin(1 closed by the comma, 234 taken as the closing token, no second argument.
        SameRow{"NotInAFunctionInsideTwoArgumentList", "h(sin(1,234),5)", "h(sin(1"}),
    engine_test::rowName<SameRow>);

// A grouped number reads as the same number without its commas, to the last bit, and the
// text after it starts as many columns later as it has commas.
TEST(GroupedNumber, ReadsAsTheDigitsWithoutTheirCommas) {
    // A fixed start value gives the same cases on each run, so a failure can be repeated.
    std::uint64_t state = 20270101;
    // A linear congruential generator; the unsigned product wraps modulo 2^64 by design. The shift
    // drops the low 33 bits, whose periods are short in such a generator, and leaves numbers of 31
    // bits.
    auto next = [&state] { return (state = state * 6364136223846793005u + 1442695040888963407u) >> 33; };
    // Returns n random digits, with leading zeros possible and an empty text for n = 0. The
    // callers below deal with both.
    auto digits = [&next](std::size_t n) {
        std::string d;
        for (std::size_t i = 0; i < n; ++i) d += static_cast<char>('0' + next() % 10);
        return d;
    };
    // The midpoint between 2^53 and 2^53 + 2, and beyond the kept digits a nonzero one or not.
    const std::string zeros(900, '0');
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, and a tie goes to the even one,
    // 9007199254740992. With a 1 after 900 zeros the number lies just above the midpoint and must
    // round up to 9007199254740994, so a reader that drops far digits without noting that one was
    // nonzero fails here. The other pairs reach overflow, underflow and exponents that are cut
    // short.
    const std::vector<std::pair<std::string, std::string>> fixed = {
        {"9,007,199,254,740,993", "9007199254740993"},
        {"9,007,199,254,740,993." + zeros, "9007199254740993." + zeros},
        {"9,007,199,254,740,993." + zeros + "1", "9007199254740993." + zeros + "1"},
        {"1,797,693,134,862,315,807E292", "1797693134862315807E292"},
        {"1,000E-330", "1000E-330"}, {"2,470E-327", "2470E-327"}, {"1,000E99999999999", "1000E99999999999"},
        {"10,000E99999", "10000E99999"}, {"10,000.000001E-5", "10000.000001E-5"}, {"1,234e", "1234e"},
        {"1,234E+", "1234E+"}, {"1,234.5e-3x", "1234.5e-3x"}, {"1,234E,5", "1234E,5"},
    };
    std::vector<std::pair<std::string, std::string>> cases = fixed;
    for (int i = 0; i < 3000; ++i) {
        // About one case in twenty is huge, with up to 300 digits before the first comma and up to
        // 400 groups after it. The rest stay short, with up to 6 digits and 8 groups.
        const bool huge = next() % 20 == 0;
        std::string grouped = digits(1 + next() % (huge ? 300 : 6));
        if (grouped[0] == '0') grouped[0] = '1';  // a whole part that begins with 0 does not group
        std::string plain = grouped;
        // At least one group is added, so every generated text holds a comma and tests grouping.
        // The same three digits go to both texts, which keeps them equal but for the commas.
        for (std::size_t groups = 1 + next() % (huge ? 400 : 8); groups > 0; --groups) {
            const std::string three = digits(3);
            grouped += "," + three;
            plain += three;
        }
        // Whatever the tail holds, it begins with ".", "E", "e" or "x" and never with a digit. A
        // digit there would make the last group four digits long, and its comma would no longer
        // group.
        std::string tail;
        // The fraction may have no digits at all, so a number such as "1,234." occurs too.
        if (next() % 2) tail += "." + digits(next() % (huge ? 500 : 12));
        if (next() % 3 == 0) tail += (next() % 2 ? "E" : "e") + std::string(next() % 2 ? "-" : "") + std::to_string(next() % 400);
        // An "x" right after a number is not used, which gives the column check below something to
        // find. Without such endings many cases would compare only 0 with 0.
        if (next() % 4 == 0) tail += "x";
        cases.emplace_back(grouped + tail, plain + tail);
    }
    // One parser takes all the cases in turn, so anything it carried from one text to the next
    // would show as a difference as well.
    engine::ExprParser p;
    for (const auto& [grouped, plain] : cases) {
        const engine::Evaluation g = engine::evaluate(p, grouped, engine::Angle::Degrees, 0, 0, 0);
        const engine::Evaluation u = engine::evaluate(p, plain, engine::Angle::Degrees, 0, 0, 0);
        // The text is cut for the failure output, since a huge case runs to well over a thousand
        // characters. ASSERT ends the test at the first case that differs.
        ASSERT_TRUE(sameBits(g.value, u.value)) << grouped.substr(0, 80);
        // The texts differ in nothing but the commas, so the difference in length is their number.
        const std::size_t commas = grouped.size() - plain.size();
        // Column 0 means that the whole text was used, and must not be shifted. Otherwise the
        // column moves by the commas before it: in "1234.5e-3x" the unused "e" is column 7, and in
        // "1,234.5e-3x" column 8.
        ASSERT_EQ(g.unusedColumn, u.unusedColumn == 0 ? 0 : u.unusedColumn + commas) << grouped.substr(0, 80);
    }
}

TEST(Equivalent, RadianModeMatchesConversionByPi) {
    // sin a in degrees is sin((a * pi) / 180) in radians, not sin(a * (pi / 180)).
    for (double a : {1.0, 30.0, 45.0, 89.0, 123.456, -300.0}) {
        // The parentheses are needed for -300, as "sin-300" would be the sine of nothing minus
        // 300. shortest writes text that reads back as the same double, but it would give a very
        // large number a signed lower case exponent such as "1e+25", which the engine splits at
        // the sign. Angles added here must print without one.
        const std::string text = "sin(" + engine_test::shortest(a) + ")";
        // The expected value is computed in the same order as the engine's: multiply first, then
        // divide. The other order can round differently in the last bit, and the comparison is by
        // bits.
        EXPECT_TRUE(sameBits(eval(text), std::sin((a * engine::PI) / 180.0))) << text;
    }
}

// ---- Errors: the result is ERROR_VALUE ----

struct ErrorRow {
    std::string_view name;
    std::string_view text;
};

class Error : public ::testing::TestWithParam<ErrorRow> {};

// ERROR_VALUE is an ordinary double that stands for a failure, so it is recognised by its exact
// bits. A comparison with a tolerance could accept another tiny result in its place.
TEST_P(Error, GivesErrorValue) {
    EXPECT_TRUE(sameBits(eval(GetParam().text), ERROR_VALUE)) << GetParam().text;
}

// The remainder rows fail for different reasons that end in the same zero divisor: 0.5 is
// truncated to 0, and 4294967296 is 2^32, whose low 32 bits are all zero. "171!'3" shows that a
// failed factorial ends its power level, so the hypotenuse with 3 is not taken.
INSTANTIATE_TEST_SUITE_P(
    Failures, Error,
    ::testing::Values(ErrorRow{"DivisionByZero", "1/0"}, ErrorRow{"DivisionByNaN", "1/(1E999-1E999)"},
                      ErrorRow{"RemainderByZero", "7%0"}, ErrorRow{"RemainderByFractionBelowOne", "7%0.5"},
                      ErrorRow{"RemainderByNaN", "7%(1E999-1E999)"},
                      ErrorRow{"RemainderByDivisorBeyond64Bits", "7%1E19"},
                      ErrorRow{"RemainderByDivisorWithZeroLow32Bits", "7%4294967296"},
                      ErrorRow{"FactorialAbove170", "171!"}, ErrorRow{"FactorialBelowZero", "(-1)!"},
                      ErrorRow{"FactorialOfNaN", "(1E999-1E999)!"},
                      ErrorRow{"FactorialErrorSkipsRestOfPowerLevel", "171!'3"},
                      ErrorRow{"InverseSineOutOfRange", "asin(2)"}, ErrorRow{"InverseCosineOfNaN", "acos(1E999-1E999)"},
                      ErrorRow{"LogOfZero", "ln0"}, ErrorRow{"BaseTenLogOfNegative", "log(-1)"},
                      ErrorRow{"SquareRootOfNegative", "sqrt(-4)"}, ErrorRow{"ErrorInsideGroupSurvives", "(1/0)"},
                      ErrorRow{"FirstKindAtModulusOneFromHalfPiOn", "fi(2,1)"}),
    engine_test::rowName<ErrorRow>);

// ---- An error value poisons every operation that uses it ----

// ERROR_VALUE, its negation or a NaN as an operand gives ERROR_VALUE, with no message and
// none of the operation's own checks; only the messages of the first failures are shown.
struct PoisonRow {
    std::string_view name;
    std::string_view text;
    // Left out of a row, this means that no message at all may be shown, which is itself part of
    // the check.
    std::vector<std::string> captions = {};  // the messages shown, in order
    // Set by the rows that bring the error in through a variable, where no operation of the text
    // has failed yet. y and z keep their usual values.
    double x = kX;
};

class Poison : public ::testing::TestWithParam<PoisonRow> {};

// A NaN operand has to come out as ERROR_VALUE here, not as a NaN: sameBits tells the two apart.
TEST_P(Poison, GivesErrorValueWithoutFurtherMessages) {
    const PoisonRow& row = GetParam();
    RecordingSink sink;
    engine::ExprParser p(&sink);
    EXPECT_TRUE(sameBits(engine::evaluateExpression(p, row.text, engine::Angle::Degrees, row.x, kY, kZ), ERROR_VALUE))
        << row.text;
    std::vector<std::string> captions;
    for (const auto& m : sink.messages) captions.push_back(m.first);
    // Comparing the whole list checks the number and the order of the messages at once. A check
    // that ran on a poisoned operand would show up as one caption too many.
    EXPECT_EQ(captions, row.captions) << row.text;
}

// Given to a row as its x, to bring a NaN in without an operation that makes one.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const std::string kSqrt = "Square Root Error";

// Several rows would have an ordinary value if the error did not win: "0*(1/0)" could be 0, and
// "(1/0)^0" could be 1 as "0^0" is. In "sqrt(-1)+sqrt(-2)*ln(1/0)" the two square roots report
// their own failures, while ln gets an error as its argument and skips its check, so there are two
// messages and not three.
INSTANTIATE_TEST_SUITE_P(
    Operations, Poison,
    ::testing::Values(
        PoisonRow{"SumAfterError", "1/0+1"}, PoisonRow{"SumBeforeError", "100+1/0+20"},
        PoisonRow{"DifferenceOfError", "1-1/0"},
        PoisonRow{"ProductOfFailedRemainder", "50%0*200"}, PoisonRow{"ProductByZero", "0*(1/0)"},
        PoisonRow{"DivisionByError", "1/(1/0)"}, PoisonRow{"DivisionOfErrorByZero", "(1/0)/0"},
        PoisonRow{"RemainderOfError", "(1/0)%7"}, PoisonRow{"RemainderByError", "7%(1/0)"},
        PoisonRow{"ZeroExponentOfError", "(1/0)^0"}, PoisonRow{"ErrorExponent", "2^(1/0)"},
        PoisonRow{"NaNExponent", "2^(1E999-1E999)"},
        PoisonRow{"FactorialOfErrorWithoutMessage", "(1/0)!"},
        PoisonRow{"FactorialOfNaNWithoutMessage", "(1E999-1E999)!"},
        PoisonRow{"HypotenuseOfError", "(1/0)'3"}, PoisonRow{"HypotenuseByError", "3'(1/0)"},
        PoisonRow{"AngleOfError", "(1/0)\\1"}, PoisonRow{"AngleByError", "1\\(1/0)"},
        PoisonRow{"SignAfterItsMessage", "-sqrt(-1)", {kSqrt}}, PoisonRow{"SignOfError", "-(1/0)"},
        PoisonRow{"SignOfNaN", "-(1E999-1E999)"},
        PoisonRow{"FunctionSkipsItsDomainCheck", "ln(1/0)"}, PoisonRow{"FunctionWithoutCheck", "sin(1/0)"},
        PoisonRow{"FunctionOfNaNWithoutMessage", "acos(1E999-1E999)"},
        PoisonRow{"GammaOfNaNWithoutMessage", "g(1E999-1E999)"},
        PoisonRow{"FunctionKeepingItsArgumentOnFailure", "icosh(1/0)"},
        PoisonRow{"FirstOfTwoArguments", "hyp(1/0,1)"}, PoisonRow{"SecondOfTwoArguments", "hyp(1,(1/0))"},
        PoisonRow{"ErrorModulusPassesNoCheck", "sn(1,(1/0))"}, PoisonRow{"ErrorAmplitudeSkipsCheck", "sn(1/0,2)"},
        PoisonRow{"NaNFromAFunctionUsed", "sin(e1000)+1"},
        PoisonRow{"MessagesOfBothFailuresOnly", "sqrt(-1)+sqrt(-2)*ln(1/0)", {kSqrt, kSqrt}},
        PoisonRow{"NegatedFailedVariable", "-x", {}, ERROR_VALUE},
        PoisonRow{"NegatedNaNVariable", "-x", {}, kNaN}, PoisonRow{"FailedVariableInSum", "1+x", {}, ERROR_VALUE}),
    engine_test::rowName<PoisonRow>);

// x holds ERROR_VALUE in the first two evaluations, but neither text reads it, so the results are
// the plain 5 and 1.5*2 = 3. An error in a variable must not spoil a text that leaves that
// variable out.
TEST(Poison, OnlyWhereTheErrorIsUsed) {
    engine::ExprParser p;
    EXPECT_TRUE(sameBits(engine::evaluateExpression(p, "5", engine::Angle::Degrees, ERROR_VALUE, 0, 0), 5.0));
    EXPECT_TRUE(sameBits(engine::evaluateExpression(p, "y*2", engine::Angle::Degrees, ERROR_VALUE, 1.5, 0), 3.0));
    // A NaN that no operation uses stays the NaN (shown as an error under the Fixed label).
    EXPECT_TRUE(std::isnan(eval("sin(e1000)")));
    // Infinity minus infinity makes a NaN out of operands that are no errors themselves, so the
    // NaN is the result. Only a further operation on it would turn it into ERROR_VALUE, as in the
    // Poison row "2^(1E999-1E999)".
    EXPECT_TRUE(std::isnan(eval("1E999-1E999")));
}

// ---- Messages: caption, text, order; and the value after each ----

struct MessageRow {
    std::string_view name;
    std::string_view text;
    std::string_view caption;
    std::string_view message;
    // A failed check does not always give ERROR_VALUE: some functions return their first argument
    // instead, and the row says which of the two applies.
    double value;  // the result of the whole text
};

class Message : public ::testing::TestWithParam<MessageRow> {};

TEST_P(Message, ShownOnceWithValueAfterIt) {
    const MessageRow& row = GetParam();
    RecordingSink sink;
    const double v = eval(row.text, engine::Angle::Degrees, &sink);
    // ASSERT and not EXPECT, because the lines below read messages[0], which must not be done on
    // an empty list.
    ASSERT_EQ(sink.messages.size(), 1u) << row.text;
    EXPECT_EQ(sink.messages[0].first, row.caption);
    EXPECT_EQ(sink.messages[0].second, row.message);
    EXPECT_TRUE(sameBits(v, row.value)) << row.text;
}

// The messages are compared as whole texts, so the line feeds inside them count too.
constexpr std::string_view kPositive = "The argument must be positive.";
constexpr std::string_view kLessThanOne = "k (second parameter) must be greater\nthan zero and less than one.";
constexpr std::string_view kAtMostOne = "k (second parameter) must be greater\nthan zero and less or equal to one.";

// In "sn(1,2)+1" the modulus 2 is refused, the call gives its first argument 1, and the sum goes
// on to 2: the result of such a refusal is an ordinary number and poisons nothing. The factorial,
// logarithm, square root and inverse sine and cosine rows end in ERROR_VALUE. "-sqrt(-1)" shows
// that a sign in front leaves ERROR_VALUE as it is.
INSTANTIATE_TEST_SUITE_P(
    DomainChecks, Message,
    ::testing::Values(
        MessageRow{"Factorial", "171!", "Factorial Error",
                   "The input to the factorial function must\n be positive and not greater than 170.", ERROR_VALUE},
        MessageRow{"InverseSine", "asin(2)", "Inverse sine Error",
                   "The argument must be between\n-1 and +1 for inverse sine.", ERROR_VALUE},
        MessageRow{"InverseCosine", "ac(-1.5)", "Inverse cosine Error",
                   "The argument must be between\n-1 and +1 for inverse cosine.", ERROR_VALUE},
        MessageRow{"NaturalLog", "ln0", "Natural Log Error", kPositive, ERROR_VALUE},
        MessageRow{"BaseTenLog", "log(-1)", "Base 10 Log Error", kPositive, ERROR_VALUE},
        MessageRow{"SquareRoot", "sqrt(-4)", "Square Root Error", kPositive, ERROR_VALUE},
        MessageRow{"NegatedSquareRoot", "-sqrt(-1)", "Square Root Error", kPositive, ERROR_VALUE},
        MessageRow{"JacobiSineKeepsFirstAndConsumesCall", "sn(1,2)+1", "Elliptical Sine", kLessThanOne, 2.0},
        MessageRow{"JacobiCosine", "cn(2,(-0.5))", "Elliptical Cosine", kAtMostOne, 2.0},
        MessageRow{"JacobiDelta", "dn(2,1.5)", "Elliptical Delta", kAtMostOne, 2.0},
        MessageRow{"FirstKindIncomplete", "F(2,1.5)", "Incomplete Elliptical Integral of First Kind", kLessThanOne,
                   2.0},
        MessageRow{"FirstKindCompleteRejectsOne", "K(1)", "Complete Elliptic Integral of first kind",
                   "The argument must be less than 1\nand >= zero.", 1.0},
        MessageRow{"SecondKindIncomplete", "ei(2,(-1))", "Incomplete Elliptical Integral of Second Kind",
                   "k (second parameter) must be greater\nor equal to zero and less or equal to one.", 2.0},
        MessageRow{"SecondKindComplete", "ec(1.5)", "Complete Elliptic Integral of second kind",
                   "The argument must be <= 1\nand >= zero.", 1.5},
        MessageRow{"InverseHyperbolicCosine", "icosh(0.5)", "Inverse hyperbolic cosine",
                   "The argument of inverse cosh must be >= 1", 0.5},
        MessageRow{"GammaAtZero", "gamma(0)", "GammaFunction", "The argument cannot be zero or a negative integer",
                   0.0},
        MessageRow{"GammaAtNegativeInteger", "g(-3)", "GammaFunction",
                   "The argument cannot be zero or a negative integer", -3.0},
        MessageRow{"GammaAtMinusInfinity", "g(-1E999)", "GammaFunction",
                   "The argument cannot be zero or a negative integer", -kInf}),
    engine_test::rowName<MessageRow>);

// The operands on the right are still evaluated after ln(-1) has failed, so their own failures are
// reported too. An evaluator that stopped at the first error would show one message here instead
// of three.
TEST(Message, ShownInTheOrderMet) {
    RecordingSink sink;
    eval("ln(-1)+asin(2)*(171!)", engine::Angle::Degrees, &sink);
    ASSERT_EQ(sink.messages.size(), 3u);
    EXPECT_EQ(sink.messages[0].first, "Natural Log Error");
    EXPECT_EQ(sink.messages[1].first, "Inverse sine Error");
    EXPECT_EQ(sink.messages[2].first, "Factorial Error");
}

TEST(Message, NoneForAcceptedEdgesOfTheDomains) {
    // The checks, not the wording of the messages, decide: k = 0 and k = 1 pass where the
    // functions accept them, and so do the exact bounds.
    RecordingSink sink;
    // Besides the bounds of the domains the list holds "1/0" and "7%0", which fail with
    // ERROR_VALUE but have no message to show.
    for (std::string_view text : {"sn(1,1)", "sn(1,0)", "F(1,1)", "cn(1,0)", "dn(1,1)", "ei(1,1)", "ei(1,0)", "K(0)",
                                  "ec(0)", "ec(1)", "asin(-1)", "acos1", "sqrt0", "icosh1", "g(-0.5)", "1/0", "7%0"}) {
        eval(text, engine::Angle::Degrees, &sink);
        EXPECT_TRUE(sink.messages.empty()) << text;
        // Emptied after each text, so that one unexpected message is counted against its own text
        // and not against all those after it.
        sink.messages.clear();
    }
}

// A function whose arguments miss an operand (the text ends, or an operator, a ")"
// or a "," comes where one should be) is still being typed: no message, and the
// value of the call with each missing operand counting as 0.
TEST(Message, NoneWhileAnArgumentIsMissingAndTheValueStays) {
    struct Row {
        const char* text;
        double value;
    };
    // The values follow from putting 0 in each gap. The logarithms of 0 are ERROR_VALUE, "-sqrt(-"
    // is the negated root of 0 and so -0.0, "K(" is pi/2, and "sn(1," has modulus 0, where sn is
    // the sine: sin 1 = 0.841... in radians.
    const Row rows[] = {
        {"l", ERROR_VALUE},     {"log", ERROR_VALUE},       {"log(", ERROR_VALUE},
        {"log()", ERROR_VALUE}, {"ln(0*", ERROR_VALUE},     {"log(sqrt", ERROR_VALUE},
        {"-sqrt(-", -0.0},      {"gamma(-", 0.0},           {"K(", 1.5707963267948966},
        {"sn(1,", 0.8414709848078965},
    };
    for (const Row& r : rows) {
        RecordingSink sink;
        EXPECT_TRUE(sameBits(eval(r.text, engine::Angle::Radians, &sink), r.value)) << r.text;
        // What is streamed after an expectation is evaluated only when it fails, so front() is
        // reached only with a message in the list.
        EXPECT_TRUE(sink.messages.empty()) << r.text << ": " << sink.messages.front().first;
    }
    // Here the operand is missing in the middle of a text as well: an operator or a comma stands
    // where it should be. One sink collects for all five texts, since none of them may show
    // anything.
    RecordingSink sink;
    for (std::string_view text : {"2+log", "log+5", "log-", "ln,", "3*ln/2"}) eval(text, engine::Angle::Degrees, &sink);
    EXPECT_TRUE(sink.messages.empty()) << sink.messages.front().first;
    // Once the operands are there, a value outside the domain is reported as before.
    eval("log(0", engine::Angle::Degrees, &sink);
    // The counterpart of "log(sqrt" above: sqrt now has its operand, so log gets a real 0 and
    // reports it. Together with "log(0" that makes two messages.
    eval("log(sqrt0", engine::Angle::Degrees, &sink);
    EXPECT_EQ(sink.messages.size(), 2u);
}

TEST(Message, NullSinkDropsMessagesAndEvaluationGoesOn) {
    // sn(1,2) is refused and gives its first argument 1, g(-3) is refused and gives -3, and 1 - 3
    // + 1 = -1. The result is the same as with a sink.
    EXPECT_TRUE(sameBits(eval("sn(1,2)+g(-3)+1"), -1.0));
}

// The parser is kept between the rounds on purpose: it must not remember that it has already
// reported this failure.
TEST(Message, ShownAgainOnEveryEvaluation) {
    RecordingSink sink;
    engine::ExprParser p(&sink);
    for (int i = 0; i < 3; ++i) engine::evaluateExpression(p, "sqrt(-1)", engine::Angle::Degrees, 0, 0, 0);
    EXPECT_EQ(sink.messages.size(), 3u);
}

// ---- The first column not used as written ----

using Reason = engine::UnusedReason;

struct UnusedRow {
    std::string_view name;
    std::string_view text;
    // Columns count characters from 1, blanks and commas included. A missing operand at the end of
    // a text is reported one past its last character, so "1+2+" gives 5.
    std::size_t column;  // 1-based; 0 for a text used in full
};

class Unused : public ::testing::TestWithParam<UnusedRow> {};

// The expected reason follows from the column alone, so a text that nests too deep does not fit in
// this table. UnusedNesting has its own rows, which name the reason.
TEST_P(Unused, ReportsTheFirstColumn) {
    const UnusedRow& row = GetParam();
    engine::ExprParser p;
    const engine::Evaluation e = engine::evaluate(p, row.text, engine::Angle::Degrees, kX, kY, kZ);
    EXPECT_EQ(e.unusedColumn, row.column) << row.text;
    EXPECT_EQ(e.usedInFull(), row.column == 0);
    EXPECT_EQ(e.unusedReason, row.column == 0 ? Reason::None : Reason::NotAsWritten) << row.text;
    // Reporting changes no value.
    EXPECT_TRUE(sameBits(e.value, eval(row.text))) << row.text;
}

// Texts used in full, with every accepted way of closing a group.
INSTANTIATE_TEST_SUITE_P(
    UsedInFull, Unused,
    ::testing::Values(UnusedRow{"Empty", "", 0}, UnusedRow{"Blank", " \t\r\n", 0},
                      UnusedRow{"SumWithBlanks", " 12 + 5 - 3 ", 0}, UnusedRow{"EveryOperator", "2^3!'4\\5*6/7%8", 0},
                      UnusedRow{"SignsAsOperatorAndSign", "5--3+-x", 0}, UnusedRow{"Numbers", "1.2E+5+1.2e5+5.+.5+1E999", 0},
                      UnusedRow{"PiAndVariables", "pi*x*Y-z", 0}, UnusedRow{"FunctionOfPlainNumber", "sin30+sqrt 2", 0},
                      UnusedRow{"TwoArguments", "hyp(3,4)+atwo(1,(-1))", 0},
                      UnusedRow{"MissingCloseParenthesesAtTheEnd", "((1+2", 0},
                      UnusedRow{"SecondArgumentWithoutClose", "hyp(3,4", 0},
                      UnusedRow{"FailedOperationsUseTheirText", "1/0+asin(2)+171!", 0},
                      UnusedRow{"CarriageReturnIsBlank", "2+2\r", 0},
                      UnusedRow{"CommasThatGroupDigits", "1,234.56+12,345,678-1234,567", 0},
                      UnusedRow{"GroupingAgainAfterTwoArgumentCall", "h(3,4)+1,000", 0},
                      UnusedRow{"TwoArgumentListKeepsItsComma", "ei(1,234)", 0}),
    engine_test::rowName<UnusedRow>);

// The column names the first character that was not used as written, even when evaluation goes on
// after it. In "hyp(3,4+1)" that is the "+" in column 8, taken as the closing token of the call.
// "2+^0" does have a value, 2 + 0^0 = 3, but the operand missing before "^" is still reported in
// column 3. The row with a NUL gives its length, because a string_view made from the literal alone
// would end before the NUL.
INSTANTIATE_TEST_SUITE_P(
    NotUsed, Unused,
    ::testing::Values(
        // The evaluation stops before the end.
        UnusedRow{"StopsAtComma", "1,5", 2}, UnusedRow{"StopsAtCommaAfterALeadingZero", "0,125", 2}, UnusedRow{"StopsAtUnknownCharacter", "$12.50", 1},
        UnusedRow{"StopsAtCommaAfterGroupedNumber", "1,234,56", 6},
        UnusedRow{"StopsAtCommaInFraction", "1.234,567", 6}, UnusedRow{"StopsAtCommaInExponent", "1E1,234", 4},
        UnusedRow{"StopsAtParenthesisAfterOperand", "3(4)", 2}, UnusedRow{"StopsAfterFunction", "asin(2)?", 8},
        UnusedRow{"OperandsSideBySide", "2 3", 3}, UnusedRow{"CloseWithoutOpen", "2)+3", 2},
        UnusedRow{"SecondPower", "2^3^2", 4}, UnusedRow{"ZeroExponentEndsPowerLevel", "2^0'3", 4},
        UnusedRow{"FailedFactorialEndsPowerLevel", "171!'3", 5}, UnusedRow{"Equals", "1=1", 2},
        UnusedRow{"AtFirstNul", std::string_view("1+2\0+3", 6), 4},
        // A word that names no function.
        UnusedRow{"UnknownWord", "foo30", 1}, UnusedRow{"UpperCaseName", "SIN30", 1},
        UnusedRow{"MixedCasePi", "2*Pi", 3}, UnusedRow{"SixCharacterWord", "gammaa5", 1},
        // A token taken as a closing parenthesis that is no ")".
        UnusedRow{"CommaClosingAGroup", "(3,4)", 3}, UnusedRow{"CommaAfterOneArgument", "sin(30,5)", 7},
        UnusedRow{"CommaInsideSecondArgument", "hyp(3,(4,5))", 9}, UnusedRow{"OperandClosingAGroup", "(2 3*4", 4},
        UnusedRow{"OperatorClosingTwoArguments", "hyp(3,4+1)", 8},
        // The rest of a number run after its number.
        UnusedRow{"LettersAfterDigits", "2pi", 2}, UnusedRow{"LowerExponentWithSign", "1.2e+5", 4},
        UnusedRow{"IncompleteExponent", "2E*3", 2}, UnusedRow{"SpacedExponent", "1E 5", 2},
        UnusedRow{"NoNumberAtAll", "x2", 1}, UnusedRow{"BarePoint", "1+.", 3},
        UnusedRow{"NoHexadecimal", "0x10", 2}, UnusedRow{"LongRunAfterItsNumber", "123456789012345678901234X", 25},
        UnusedRow{"TailOfGroupedNumberCountsItsCommas", "1,234x", 6},
        UnusedRow{"TailOfLongGroupedNumber", "123,456,789,012,345,678,901,234.5x", 34},
        // A missing operand: where it was expected, or one past the end.
        UnusedRow{"DoubleOperator", "2**3", 3}, UnusedRow{"DoubleSignAtStart", "--2", 2},
        UnusedRow{"TrailingOperator", "1+2+", 5}, UnusedRow{"LeadingOperator", "*5+1", 1},
        UnusedRow{"RemainderWithoutDivisor", "50%*200", 4}, UnusedRow{"FunctionWithoutOperand", "sin", 4},
        UnusedRow{"SignedUnparenthesisedSecondArgument", "atwo(1,-1)", 8},
        UnusedRow{"SecondArgumentMissing", "hyp(3)", 7}, UnusedRow{"NameBeforeName", "sin cos 0", 5},
        UnusedRow{"CommaInParenthesesOfTwoArgumentList", "h((1,234),5)", 5},
        // A missing operand that is not applied is reported where it was before.
        UnusedRow{"OperatorBeforeUnknownCharacter", "1+2+$", 5},
        UnusedRow{"OperatorBeforeCurrencySign", "12.50+3.99+$4.00", 12},
        UnusedRow{"TrailingRemainderSign", "200*10%", 8}, UnusedRow{"SignAroundNothing", "1+-", 4},
        UnusedRow{"EmptyParentheses", "1+()", 4}, UnusedRow{"WordBeforeNothing", "1+foo", 3},
        UnusedRow{"OperatorBeforeAppliedExponent", "2+^0", 3}, UnusedRow{"MissingLeftOperand", "*3", 1},
        UnusedRow{"MissingLeftOperandAfterTerms", "1+2+*3", 5}, UnusedRow{"MissingArgument", "1+2+cos", 8},
        UnusedRow{"FactorialOfNothing", "1+!", 3}, UnusedRow{"MissingExponent", "2^", 3},
        UnusedRow{"MissingExponentBeforeFactorial", "3^!", 3}),
    engine_test::rowName<UnusedRow>);

// A note runs from "#" to the end of the text: the text evaluates as if it ended
// there, so what comes before the note is reported as it would be without it, and the
// note itself never is.
struct NoteRow {
    std::string_view name;
    std::string_view text;
    double value;
    std::size_t column;  // 1-based; 0 for a text used in full
};

class Note : public ::testing::TestWithParam<NoteRow> {};

// Each row is checked twice: against the values written in it, and against the same text cut off
// before its "#". The second check catches a note that changes the evaluation in a way the row
// does not mention, such as the noise flag.
TEST_P(Note, TextEndsWhereTheNoteBegins) {
    const NoteRow& row = GetParam();
    engine::ExprParser p;
    const engine::Evaluation e = engine::evaluate(p, row.text, engine::Angle::Degrees, kX, kY, kZ);
    EXPECT_TRUE(sameBits(e.value, row.value)) << e.value;
    EXPECT_EQ(e.unusedColumn, row.column);
    // Bit for bit what the text before the note gives.
    const std::string_view before = row.text.substr(0, row.text.find('#'));
    // A second parser, so that the result for the cut text owes nothing to the first evaluation.
    engine::ExprParser q;
    const engine::Evaluation cut = engine::evaluate(q, before, engine::Angle::Degrees, kX, kY, kZ);
    EXPECT_TRUE(sameBits(e.value, cut.value));
    EXPECT_EQ(e.noise, cut.noise);
    // When the cut text is used in full there is no column to carry over, and the row's own column
    // above has already said what to expect.
    if (cut.unusedColumn != 0) {
        EXPECT_EQ(e.unusedColumn, cut.unusedColumn);
    }
}

// "2+cos#x" has no operand for cos, so it is cos 0 = 1 and the sum is 3, with the gap reported in
// column 6, where the "#" stands. In "12.50 lunch #x" the word before the note is ordinary unused
// text and is reported in column 7.
INSTANTIATE_TEST_SUITE_P(
    Engine, Note,
    ::testing::Values(
        NoteRow{"AmountWithNote", "12.50 #lunch", 12.5, 0}, NoteRow{"NoteOnly", "#lunch", 0.0, 0},
        NoteRow{"NoteHoldsOperatorsAndParentheses", "2+3 #+4*(5,6", 5.0, 0},
        NoteRow{"OpenParenthesisBeforeNote", "(1+2 #x", 3.0, 0},
        NoteRow{"SecondHashIsPartOfTheNote", "1#2#3", 1.0, 0},
        NoteRow{"NoiseBeforeNote", "0.7+0.1-0.8 #round", 0.7 + 0.1 - 0.8, 0},
        // A missing operand right before the note is reported at the note's column.
        NoteRow{"MissingOperandBeforeNote", "1+#", 1.0, 3}, NoteRow{"MissingOperandBlankBeforeNote", "1+ #x", 1.0, 4},
        NoteRow{"MissingArgumentBeforeNote", "2+cos#x", 3.0, 6},
        // Text not used before the note is reported as without it.
        NoteRow{"WordBeforeNote", "12.50 lunch #x", 12.5, 7}, NoteRow{"StopBeforeNote", "1,5 #x", 1.0, 2},
        NoteRow{"UnknownCharacterBeforeNote", "$4 #x", 0.0, 1},
        NoteRow{"NulBeforeNote", std::string_view("1\0#x", 4), 1.0, 2}),
    engine_test::rowName<NoteRow>);

// 501 parentheses go one level beyond the limit. The number is written out here, unlike kTooDeep,
// which is built from MAX_NESTING, so a change of the limit has to be carried over to this test by
// hand.
TEST(Note, NestingTooDeepBeforeNoteKeepsItsReason) {
    const std::string text = std::string(501, '(') + "1 #x";
    engine::ExprParser p;
    // x, y and z play no part in this text; what counts is that the note after it does not replace
    // the reason with another one.
    const engine::Evaluation e = engine::evaluate(p, text, engine::Angle::Degrees, kX, kY, kZ);
    EXPECT_EQ(e.unusedColumn, 501u);
    EXPECT_EQ(e.unusedReason, Reason::NestedTooDeep);
}

// Nesting beyond the limit is the evaluator's own limit, and the evaluation says so;
// text not used as written before it is still the first column, for its own reason.
struct NestingRow {
    std::string_view name;
    // A string that owns its characters, because the rows build their texts at run time and a view
    // of such a temporary would dangle.
    std::string text;
    std::size_t column;
    Reason reason;
};

// GoogleTest calls this to print a row and finds it by argument-dependent lookup, so it must stay
// in the namespace of NestingRow. It keeps texts of hundreds of parentheses out of the test
// output.
void PrintTo(const NestingRow& row, std::ostream* os) { *os << row.name; }

class UnusedNesting : public ::testing::TestWithParam<NestingRow> {};

TEST_P(UnusedNesting, NamesTheParenthesisOneLevelTooDeep) {
    const NestingRow& row = GetParam();
    engine::ExprParser p;
    const engine::Evaluation e = engine::evaluate(p, row.text, engine::Angle::Degrees, 0, 0, 0);
    EXPECT_EQ(e.unusedColumn, row.column);
    EXPECT_EQ(e.unusedReason, row.reason);
}

constexpr std::size_t kLimit = engine::ExprParser::MAX_NESTING;
// One parenthesis more than the limit and never closed. Leaving the closing ones out is accepted
// at the end of a text, so the depth is the only thing to report.
const std::string kTooDeep = std::string(kLimit + 1, '(') + "1";

// In the second row the "5+" takes two columns, so the parenthesis that is one level too deep,
// number kLimit + 1, stands in column kLimit + 3. In the last row the "p" of "2pi" comes earlier,
// in column 2, and is reported with its own reason although the nesting is too deep as well.
INSTANTIATE_TEST_SUITE_P(
    Limit, UnusedNesting,
    ::testing::Values(NestingRow{"OneLevelTooDeep", kTooDeep, kLimit + 1, Reason::NestedTooDeep},
                      NestingRow{"FarTooDeepAfterATerm", "5+" + std::string(1000, '(') + "1)", kLimit + 3,
                                 Reason::NestedTooDeep},
                      NestingRow{"AtTheLimitIsUsed", std::string(kLimit, '(') + "1", 0, Reason::None},
                      NestingRow{"EarlierTextComesFirst", "2pi+" + kTooDeep, 2, Reason::NotAsWritten}),
    engine_test::rowName<NestingRow>);

// The order of the texts matters: each one would show something left behind by the one before.
// First the nesting reason would stay in place of NotAsWritten, then column 2 would stay for a
// text that is used in full.
TEST(Unused, ReusedParserStartsAfresh) {
    engine::ExprParser p;
    EXPECT_EQ(engine::evaluate(p, kTooDeep, engine::Angle::Degrees, 0, 0, 0).unusedReason, Reason::NestedTooDeep);
    const engine::Evaluation e = engine::evaluate(p, "2pi", engine::Angle::Degrees, 0, 0, 0);
    EXPECT_EQ(e.unusedColumn, 2u);
    EXPECT_EQ(e.unusedReason, Reason::NotAsWritten);
    const engine::Evaluation f = engine::evaluate(p, "2*pi", engine::Angle::Degrees, 0, 0, 0);
    EXPECT_TRUE(f.usedInFull());
    EXPECT_EQ(f.unusedReason, Reason::None);
}

// ---- Rounding noise of the top-level sum ----

// A value that is not zero but within n * 2^-53 * sum |t| of the n >= 2 terms of the
// top-level sum is noise: displayed as 0, kept as computed.
struct NoiseRow {
    std::string_view name;
    // A string that owns its text, since one of the rows is put together by a function.
    std::string text;
    bool noise;
};

class Noise : public ::testing::TestWithParam<NoiseRow> {};

// The flag must not touch the value itself: e.value stays bit for bit what a plain evaluation
// gives, and only displayedValue() turns noise into 0. Any other value is displayed as it is.
TEST_P(Noise, FlagsOnlyTheRoundingErrorOfTheSum) {
    const NoiseRow& row = GetParam();
    engine::ExprParser p;
    const engine::Evaluation e = engine::evaluate(p, row.text, engine::Angle::Degrees, kX, kY, kZ);
    EXPECT_EQ(e.noise, row.noise) << row.text << " = " << engine_test::shortest(e.value);
    EXPECT_TRUE(sameBits(e.value, eval(row.text)));
    EXPECT_TRUE(sameBits(e.displayedValue(), row.noise ? 0.0 : e.value));
}

// The first "+" is a sign and the others are operators, so the text has 101 terms: a hundred
// tenths and the 10. 0.1 has no exact double, and the errors add up to a small remainder where the
// true sum is 0.
std::string hundredTenthsMinusTen() {
    std::string s;
    for (int i = 0; i < 100; ++i) s += "+0.1";
    return s + "-10";
}

// For "0.7+0.1-0.8" the computed sum is about -1.1E-16. The bound is 3 * 2^-53 * (0.7 + 0.1 +
// 0.8), about 5.3E-16, so it is noise. "1-0.999" is far above its bound, and "0.5-0.5" is exactly
// 0, with nothing to hide. A sum in parentheses is one term of the top level, so its remainder is
// not judged.
INSTANTIATE_TEST_SUITE_P(
    Sums, Noise,
    ::testing::Values(
        NoiseRow{"TenthsThatCancel", "0.7+0.1-0.8", true}, NoiseRow{"CentsThatCancel", "12.30+45.60-57.90", true},
        NoiseRow{"HundredTenthsMinusTen", hundredTenthsMinusTen(), true},
        NoiseRow{"NegativeTermsToo", "-0.7-0.1+0.8", true}, NoiseRow{"ProductsAsTerms", "0.7*1+0.1*1-0.8*1", true},
        NoiseRow{"SmallDifferenceIsNoNoise", "1-0.999", false}, NoiseRow{"OneTermIsNoSum", "1E-20", false},
        NoiseRow{"RoundedSumIsNoNoise", "0.1+0.2", false}, NoiseRow{"ExactZeroIsNoNoise", "0.5-0.5", false},
        NoiseRow{"SumInsideParenthesesIsOneTerm", "(0.7+0.1-0.8)", false},
        NoiseRow{"SumInsideAProduct", "(0.7+0.1-0.8)*1", false},
        NoiseRow{"TinyTermsAddUpExactly", "1E-300+1E-300", false},
        NoiseRow{"ErrorIsNoNoise", "0.7+0.1-0.8+1/0", false}, NoiseRow{"InfinityIsNoNoise", "1E999+1", false},
        NoiseRow{"NaNIsNoNoise", "1E999-1E999+0", false},
        // 1.2000000000000006 - 1.2 is 2.5 times 2^-53 * (|t1| + |t2|): within the bound of
        // three terms, not of two. A term that was left out is no term.
        NoiseRow{"TwoTermsBeyondTheirBound", "1.2000000000000006-1.2", false},
        NoiseRow{"WrittenZeroIsATerm", "1.2000000000000006-1.2+0", true},
        NoiseRow{"LeftOutTermIsNoTerm", "1.2000000000000006-1.2+-", false},
        NoiseRow{"LeftOutFirstTermIsNoTerm", "()+1.2000000000000006-1.2", false},
        NoiseRow{"NoiseBeforeALeftOutTerm", "0.7+0.1-0.8+$", true}),
    engine_test::rowName<NoiseRow>);

// ---- Number literals read as the C library does in the C locale ----

TEST(NumberLiteral, MatchesStrtodInTheCLocale) {
    // Several texts stand on either side of a limit. 2.4703282292062328E-324 is just above half
    // the smallest subnormal and rounds up to it, while the same number ending in 7 is just below
    // and gives 0. 1.7976931348623157E308 is the largest double, and with a 9 at the end it is
    // infinity. Complete signed exponents are written with "E" here, because the engine splits a
    // number at the sign after "e" and strtod does not.
    for (const char* text : {"0", "12.5", "5.", ".5", "5.e3", "1.2E+5", "1.2E-5", "1e", "1e+", "007", "0.1",
                             "123456789012345678901234567890", "1.7976931348623157E308", "1.7976931348623159E308",
                             "1E309", "99999999999999999999E300", "2.2250738585072011E-308", "4.9406564584124654E-324",
                             "2.4703282292062328E-324", "2.4703282292062327E-324", "1E-400", "0.000001E-319",
                             "1E99999999999999999999", "1E-99999999999999999999", "0E99999", "9007199254740991",
                             "9007199254740993", "0.9007199254740993", "1234567890123456789", "12345678901234567890",
                             "0.0000000000000000000001", "1E22", "1E23", "8.5E-22", "123.456E-20", "0.1E-22",
                             "00000000000000000000000012.5"}) {
        const double expected = engine_test::strtodInCLocale(text);
        EXPECT_TRUE(sameBits(eval(text), expected)) << text;
    }
    // Generated decimals of every length and scale that short numbers have.
    std::uint64_t state = 12345;
    // The same generator as in the GroupedNumber test, with its own start value, so these cases
    // too are the same on each run.
    auto next = [&state] { return (state = state * 6364136223846793005u + 1442695040888963407u) >> 33; };
    for (int i = 0; i < 5000; ++i) {
        std::string text;
        // Up to 11 digits on each side of the point, and either side may be empty.
        const int whole = static_cast<int>(next() % 12), fraction = static_cast<int>(next() % 12);
        for (int d = 0; d < whole; ++d) text += static_cast<char>('0' + next() % 10);
        // Without a fraction the point is left out, so whole numbers are tested too. An empty text
        // gets one in any case, and the next loop then gives it a digit.
        if (fraction > 0 || text.empty()) text += '.';
        // The second condition covers whole = 0 and fraction = 0: the text is then a bare ".",
        // which holds no number, and the loop runs once more to make it something like ".7".
        for (int d = 0; d < fraction || text == "."; ++d) text += static_cast<char>('0' + next() % 10);
        // The exponent carries a sign and a capital "E", the form that the engine reads as one
        // number. It runs from -29 to 29, far from overflow and underflow.
        if (next() % 3 == 0) text += "E" + std::string(next() % 2 ? "-" : "+") + std::to_string(next() % 30);
        const double expected = engine_test::strtodInCLocale(text.c_str());
        ASSERT_TRUE(sameBits(eval(text), expected)) << text;
    }
}

// ---- Parser objects are reusable and independent ----

TEST(Parser, ReusedObjectCarriesNothingOver) {
    engine::ExprParser p;
    // Left unfinished on purpose, with three open parentheses and an operator without its operand.
    // The value is not looked at; only what it might leave behind in the parser matters.
    engine::evaluateExpression(p, "(((1+", engine::Angle::Degrees, 0, 0, 0);
    // The angle mode and x differ from the call before, so the result 1.5*2 = 3 also shows that
    // the variables are taken anew for each evaluation.
    EXPECT_TRUE(sameBits(engine::evaluateExpression(p, "x*2", engine::Angle::Radians, 1.5, 0, 0), 3.0));
    EXPECT_TRUE(sameBits(engine::evaluateExpression(p, "sin(pi/2)", engine::Angle::Radians, 0, 0, 0), 1.0));
}

// Nesting up to the limit still works: the group gives 1+1 = 2, and 2*3 = 6 shows that the text
// after all its closing parentheses is read. Beyond the limit the group counts as a missing
// operand, so "5+" keeps its 5. A million parentheses would overflow the call stack if the parser
// went one call deeper for each of them.
TEST(Parser, DeepNestingEndsQuietlyInsteadOfExhaustingTheStack) {
    const int limit = engine::ExprParser::MAX_NESTING;
    const std::string atLimit = std::string(limit, '(') + "1+1" + std::string(limit, ')') + "*3";
    EXPECT_TRUE(sameBits(eval(atLimit), 6.0));
    const std::string beyond = "5+" + std::string(1000000, '(') + "1)+1";
    EXPECT_TRUE(sameBits(eval(beyond), 5.0));
}

// A message lets the user edit while it is shown, so a nested evaluation with its own
// parser, angle mode and variables may run inside it; the suspended one must go on
// with its own values.
class NestedEvaluationSink : public engine::MessageSink {
public:
    // The inner parser has no sink, so nothing in here can call showMessage again. Its mode and
    // variables all differ from those of the outer evaluation, and its result is 100 + sin(pi/2) =
    // 101, with the "#" starting an empty note.
    void showMessage(std::string_view, std::string_view) override {
        engine::ExprParser inner;
        nestedResult = engine::evaluateExpression(inner, "x+sin(pi/2)#", engine::Angle::Radians, 100.0, 200.0, 300.0);
    }
    double nestedResult = 0.0;
};

// The refused modulus in sn(1,2) shows the message in the very first term, so everything after it
// is evaluated once the inner evaluation has run. The sum is 1+1+2+3+1+90+2 = 100. An inner x of
// 100 left behind would change it, and so would radian mode, in which atwo(1,0) is about 1.57 and
// not 90.
TEST(Parser, NestedEvaluationInsideMessageLeavesOuterUntouched) {
    NestedEvaluationSink sink;
    engine::ExprParser outer(&sink);
    const engine::Evaluation v = engine::evaluate(outer, "sn(1,2)+x+y+z+sin90+atwo(1,0)+2pi", engine::Angle::Degrees, 1.0, 2.0, 3.0);
    EXPECT_TRUE(sameBits(sink.nestedResult, 101.0));
    EXPECT_TRUE(sameBits(v.value, 1.0 + 1.0 + 2.0 + 3.0 + 1.0 + 90.0 + 2.0));
    // The "p" of "2pi", the last term: the inner text, which is used in full, must not reset the
    // column or shift the outer position.
    EXPECT_EQ(v.unusedColumn, 32u);
}

}  // namespace
