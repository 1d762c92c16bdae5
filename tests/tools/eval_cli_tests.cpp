// calcbyquor-eval run as a program: arguments and standard input in, result lines on
// standard output, messages on standard error, exit status.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/tools/run_program.h"

namespace {

using testing_programs::RunResult;

// Runs the evaluator as a separate process and returns its exit status with the text of both
// output streams. input becomes its standard input, and env carries NAME=value entries, as in the
// locale test below. The path is the macro CALC_EVAL_PATH, which the build has to define.
RunResult runEval(const std::vector<std::string>& args, const std::string& input = "",
                  const std::vector<std::string>& env = {}) {
    return testing_programs::runProgram(CALC_EVAL_PATH, args, input, env);
}

// One row of CLI_CASES: args and input go in, and out and err must match to the byte, tabs and
// line feeds included. There is no status member because the test expects 0 for the whole table.
struct CliCase {
    // Becomes part of the GoogleTest name, so it must be unique in the table and hold nothing but
    // letters, digits and underscores.
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string out;
    // Empty means that standard error must stay empty, so a row also fails on a message it does
    // not list.
    std::string err;
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the namespace of
// CliCase. Failure messages then show the row's name, where they would otherwise dump the bytes of
// the struct.
void PrintTo(const CliCase& c, std::ostream* os) { *os << c.name; }

// Builds "+0.1" a hundred times over, then "-10". 0.1 has no exact binary form, so adding it up in
// doubles just misses 10 and leaves about -2e-14 in place of 0; the noise row expects "0.00" for
// it. It must stand above CLI_CASES, whose initializer calls it.
std::string hundredTenthsMinusTen() {
    std::string t;
    for (int i = 0; i < 100; ++i) t += "+0.1";
    return t + "-10";
}

std::string repeated(std::string_view piece, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += piece;
    return s;
}

const std::string TOO_DEEP = std::string(501, '(') + "1";
const std::string NESTED = " (nested deeper than 500 parentheses)";

// Results in the chosen display mode (Fixed-2 and degrees unless told), one line per
// expression; messages as "Caption: text" lines with line breaks turned into spaces.
const std::vector<CliCase> CLI_CASES = {
    {"Stdin_RawLinesInDegrees", {"--raw"}, "sin45\natwo(1,(-1))\n2^3!\n1.2e+5\n7%0\n",
     "0.7071067811865475\n135\n40320\n6.2\n3.26964e-317\n", "Not used: column 4: \"e+5\"\n"},
    {"Stdin_LastLineWithoutLineFeed", {}, "1\n2", "1.00\tFixed-2\n2.00\tFixed-2\n", ""},
    {"Stdin_EmptyLineEvaluatesToZero", {}, "1\n\n2\n", "1.00\tFixed-2\n0.00\tFixed-2\n2.00\tFixed-2\n", ""},
    {"Stdin_SplitsAtLineFeedOnlyCarriageReturnIsBlank", {"--raw"}, "2+2\r\n3\r\n", "4\n3\n", ""},
    {"Stdin_IgnoredWhenArgumentsGiven", {"7"}, "8\n", "7.00\tFixed-2\n", ""},
    {"Args_OneLinePerExpressionInOrder", {"14", "0.005", "1e17"},
     "", "14.00\tFixed-2\n0.005\tExtended-2\n100000000000000000.00\tFixed-2\n", ""},
    {"Args_DoubleDashEndsOptions", {"--", "-5", "-x"}, "", "-5.00\tFixed-2\n0.00\tFixed-2\n", ""},
    {"Args_MinusThenDigitPointOrParenthesisIsAnExpression", {"-5+3", "-.5", "-(2*3)"},
     "", "-2.00\tFixed-2\n-0.50\tFixed-2\n-6.00\tFixed-2\n", ""},
    {"Args_OptionsBeforeANegativeExpression", {"--raw", "-x", "-3", "-2*x"}, "", "6\n", ""},
    {"Display_ValueAfterEqualsSign", {"--display=fixed-4", "1/8"}, "", "0.1250\tFixed-4\n", ""},
    {"Display_Fixed2LargeIsExtended", {"--display", "fixed-2", "1e18"}, "", "1E+018\tExtended-2\n", ""},
    {"Display_Floating14", {"--display", "floating-14", "1/3", "1E15"},
     "", "0.33333333333333\tFloating-14\n1E+015\tFloating-14\n", ""},
    {"Display_Fixed0", {"--display", "fixed-0", "0.5", "12345"}, "", "0.5\tExtended-0\n12345\tFixed-0\n", ""},
    {"Display_Fixed4", {"--display", "fixed-4", "1/8"}, "", "0.1250\tFixed-4\n", ""},
    {"Display_Fixed6", {"--display", "fixed-6", "1/8"}, "", "0.125000\tFixed-6\n", ""},
    {"Display_Fixed8", {"--display", "fixed-8", "1/8"}, "", "0.12500000\tFixed-8\n", ""},
    {"Display_Fixed10", {"--display", "fixed-10", "1/8"}, "", "0.1250000000\tFixed-10\n", ""},
    {"Display_Fixed14", {"--display", "fixed-14", "899999.5", "900000"},
     "", "899999.50000000000000\tFixed-14\n900000\tExtended-14\n", ""},
    {"Angle_RadiansOption", {"--radians", "--raw", "atwo(1,(-1))"}, "", "2.356194490192345\n", ""},
    {"Raw_NotANumber", {"--raw", "(-8)^(1/3)"}, "", "nan\n", ""},
    {"Raw_Infinities", {"--raw", "10^400", "0-10^400"}, "", "inf\n-inf\n", ""},
    {"Result_NotANumberShowsErrorUnderFixedLabel", {"(-8)^(1/3)"}, "", "ERROR\tFixed-2\n", ""},
    {"Result_InfinityShowsInf", {"0-10^400"}, "", "-INF\tExtended-2\n", ""},
    {"Message_DomainErrorOnStderr", {"asin(2)"}, "", "ERROR\tExtended-2\n",
     "Inverse sine Error: The argument must be between -1 and +1 for inverse sine.\n"},
    {"Message_EachLineBreakBecomesOneSpace", {"171!"}, "", "ERROR\tExtended-2\n",
     "Factorial Error: The input to the factorial function must  be positive and not greater than 170.\n"},
    {"Message_ErrorsInOrderOfOccurrence", {"ln0+sqrt(-1)"}, "", "ERROR\tExtended-2\n",
     "Natural Log Error: The argument must be positive.\nSquare Root Error: The argument must be positive.\n"},
    {"Variables_EvaluatedWithXYZZero", {"-x", "2", "-y", "x+1", "-z", "y+5", "x*100+y*10+z"},
     "", "215.00\tFixed-2\n", ""},
    {"Variables_DefaultToZero", {"--raw", "x+y+z+1"}, "", "1\n", ""},
    {"Variables_EvaluatedOnceMessagesFirst", {"-x", "asin(2)", "-y", "ln0", "x", "1", "y"},
     "", "ERROR\tExtended-2\n1.00\tFixed-2\nERROR\tExtended-2\n",
     "Inverse sine Error: The argument must be between -1 and +1 for inverse sine.\n"
     "Natural Log Error: The argument must be positive.\n"},
    {"Variables_UsedByStdinLines", {"-z", "3", "--raw"}, "z*2\nz+1\n", "6\n4\n", ""},
    // An error value poisons every operation that uses it.
    {"Poison_EveryOperation", {"1/0+1", "100+1/0+20", "50%0*200", "(1/0)^0", "ln(1/0)"}, "",
     "ERROR\tExtended-2\nERROR\tExtended-2\nERROR\tExtended-2\nERROR\tExtended-2\nERROR\tExtended-2\n", ""},
    {"Poison_SignAfterItsMessage", {"--", "-sqrt(-1)"}, "", "ERROR\tExtended-2\n",
     "Square Root Error: The argument must be positive.\n"},
    {"Poison_FailedVariableWhereUsed", {"-x", "1/0", "--", "-x", "5"}, "", "ERROR\tExtended-2\n5.00\tFixed-2\n", ""},
    {"Poison_NaNAloneShowsUnderFixedLabel", {"sin(e1000)"}, "", "ERROR\tFixed-2\n", ""},
    // A product that lands on the error value's bits, of either sign, is that error: it
    // shows as one, as it poisons what uses it (6617825 * 2^-1074 is ERROR_VALUE).
    {"Poison_ComputedErrorValueOfEitherSign", {"--", "6617825*5E-324", "-6617825*5E-324", "-6617825*5E-324*1"}, "",
     "ERROR\tExtended-2\nERROR\tExtended-2\nERROR\tExtended-2\n", ""},
    // Rounding noise of the top-level sum shows as 0; the value is kept.
    {"Noise_ShowsWhatZeroShows", {"0.7+0.1-0.8", "12.30+45.60-57.90", hundredTenthsMinusTen()},
     "", "0.00\tFixed-2\n0.00\tFixed-2\n0.00\tFixed-2\n", ""},
    {"Noise_Floating14ShowsZero", {"--display", "floating-14", "0.7+0.1-0.8"}, "", "0\tFloating-14\n", ""},
    {"Noise_RawKeepsTheValue", {"--raw", "0.7+0.1-0.8"}, "", "-1.1102230246251565e-16\n", ""},
    {"Noise_OtherResultsUnchanged", {"1-0.999", "1E-20", "0.1+0.2"}, "",
     "0.001\tExtended-2\n1E-020\tExtended-2\n0.30\tFixed-2\n", ""},
    // Shown as a till rounds: the shortest text, half away from zero, and no sign on a
    // zero; the value itself is kept.
    {"Rounding_HalfAwayFromZeroAndNoNegativeZero", {"--", "2.675", "1.005", "0.125", "-2.675", "-0", "0*-1"}, "",
     "2.68\tFixed-2\n1.01\tFixed-2\n0.13\tFixed-2\n-2.68\tFixed-2\n0.00\tFixed-2\n0.00\tFixed-2\n", ""},
    {"Rounding_RawKeepsTheValue", {"--raw", "--", "2.675", "-0", "0*-1"}, "", "2.675\n-0\n-0\n", ""},
    {"Rounding_ZerosPastTheShortestText", {"--display", "fixed-14", "707.6864"}, "",
     "707.68640000000000\tFixed-14\n", ""},
    // Text not used as written: one line after the expression's own messages.
    {"Unused_StopsAndSkips", {"1,5+100", "$12.50+1", "3(4)", "SIN30", "foo30", "(3,4)"}, "",
     "1.00\tFixed-2\n0.00\tFixed-2\n3.00\tFixed-2\n30.00\tFixed-2\n30.00\tFixed-2\n3.00\tFixed-2\n",
     "Not used: column 2: \",5+100\"\nNot used: column 1: \"$12.50+1\"\nNot used: column 2: \"(4)\"\n"
     "Not used: column 1: \"SIN30\"\nNot used: column 1: \"foo30\"\nNot used: column 3: \",4)\"\n"},
    {"Unused_NumberTailsAndMissingOperands", {"--", "2pi", "1.2e+5", "2**3", "--2", "1+2+"}, "",
     "2.00\tFixed-2\n6.20\tFixed-2\n6.00\tFixed-2\n-2.00\tFixed-2\n3.00\tFixed-2\n",
     "Not used: column 2: \"pi\"\nNot used: column 4: \"e+5\"\nNot used: column 3: \"*3\"\n"
     "Not used: column 2: \"-2\"\nNot used: column 5: \"\"\n"},
    {"Unused_AfterTheMessages", {"asin(2)?"}, "", "ERROR\tExtended-2\n",
     "Inverse sine Error: The argument must be between -1 and +1 for inverse sine.\nNot used: column 8: \"?\"\n"},
    {"Unused_RawToo", {"--raw"}, "7 8\n", "7\n", "Not used: column 3: \"8\"\n"},
    // "#" to the end of the line is a note: the line is evaluated as if it ended there.
    {"Note_IsNeitherEvaluatedNorReported", {}, "12.50 #lunch\n2+3 #+4 (x\n#\n", "12.50\tFixed-2\n5.00\tFixed-2\n0.00\tFixed-2\n",
     ""},
    {"Note_MissingOperandAtTheNotesColumn", {"-x", "1,5 #y", "1+#", "12.50 lunch #x", "x"}, "",
     "1.00\tFixed-2\n12.50\tFixed-2\n1.00\tFixed-2\n",
     "Not used in x: column 2: \",5 #y\"\nNot used: column 3: \"#\"\nNot used: column 7: \"lunch #x\"\n"},
    {"Unused_InAVariableNamesIt", {"-y", "1,5", "y"}, "", "1.00\tFixed-2\n", "Not used in y: column 2: \",5\"\n"},
    // The line quotes at most 60 characters (UTF-8 characters, none cut) and says how
    // many more; where the evaluator stopped at its nesting limit, it says that too.
    {"Unused_SixtyCharactersQuotedInFull", {"1," + std::string(59, '5')}, "", "1.00\tFixed-2\n",
     "Not used: column 2: \"," + std::string(59, '5') + "\"\n"},
    {"Unused_OneMoreCharacterIsCounted", {"1," + std::string(60, '5')}, "", "1.00\tFixed-2\n",
     "Not used: column 2: \"," + std::string(59, '5') + "\" and 1 more character\n"},
    {"Unused_MebibyteLineQuotesSixtyCharacters", {}, "1," + std::string(1 << 20, '5') + "\n", "1.00\tFixed-2\n",
     "Not used: column 2: \"," + std::string(59, '5') + "\" and 1048517 more characters\n"},
    {"Unused_CountsCharactersNotBytes", {}, "1," + repeated("\u00e9", 70) + "\n", "1.00\tFixed-2\n",
     "Not used: column 2: \"," + repeated("\u00e9", 59) + "\" and 11 more characters\n"},
    {"Unused_NestedTooDeepSaysSo", {TOO_DEEP, "5+" + std::string(600, '(') + "1"}, "", "0.00\tFixed-2\n5.00\tFixed-2\n",
     "Not used: column 501: \"(1\"" + NESTED + "\nNot used: column 503: \"" + std::string(60, '(') +
         "\" and 41 more characters" + NESTED + "\n"},
    {"Unused_NestedTooDeepInAVariable", {"-x", TOO_DEEP, "x"}, "", "0.00\tFixed-2\n",
     "Not used in x: column 501: \"(1\"" + NESTED + "\n"},
    // An operator or sign whose operand is missing is not applied; where the operand's
    // value is needed (the left side of * or cos's argument), it is 0. The Not used line
    // names where the operand was missing.
    {"MissingOperand_IsNotApplied", {"200*10%", "12.50+3.99+$4.00", "1+2+$", "1+2+*3", "1+2+cos", "2^"}, "",
     "2000.00\tFixed-2\n16.49\tFixed-2\n3.00\tFixed-2\n3.00\tFixed-2\n4.00\tFixed-2\n2.00\tFixed-2\n",
     "Not used: column 8: \"\"\nNot used: column 12: \"$4.00\"\nNot used: column 5: \"$\"\n"
     "Not used: column 5: \"*3\"\nNot used: column 8: \"\"\nNot used: column 3: \"\"\n"},
    // A comma before exactly three digits groups a number's integer digits, except in a
    // two-argument function's argument list; every other comma is as it was.
    {"DigitGrouping_CommasGroupThousands",
     {"1,234.56+100", "12,345,678", "1,234+1,000", "h(3,4)+1,000", "1,234,56", "1,234x", "ei(1,234)", "1,2345"}, "",
     "1334.56\tFixed-2\n12345678.00\tFixed-2\n2234.00\tFixed-2\n1005.00\tFixed-2\n1234.00\tFixed-2\n"
     "1234.00\tFixed-2\n1.00\tFixed-2\n1.00\tFixed-2\n",
     "Not used: column 6: \",56\"\nNot used: column 6: \"x\"\n"
     "Incomplete Elliptical Integral of Second Kind: k (second parameter) must be greater or equal to zero and less "
     "or equal to one.\nNot used: column 2: \",2345\"\n"},
    {"DigitGrouping_RawValue", {"--raw", "1,234.56"}, "", "1234.56\n", ""},
    // The elliptic integrals at k = 1.
    {"Elliptic_UnitModulus", {"ei(5,1)", "fi(2,1)", "fi(1.5,1)"}, "",
     "3.04\tFixed-2\nERROR\tExtended-2\n3.34\tFixed-2\n", ""},
};

class CliTable : public ::testing::TestWithParam<CliCase> {};

// Every row runs in a new process, so variables and display mode set by one row cannot reach the
// next.
TEST_P(CliTable, OutputErrorsAndStatus) {
    const CliCase& c = GetParam();
    const RunResult r = runEval(c.args, c.input);
    // A failed expression is still a normal run: "asin(2)" prints ERROR and a message, yet the
    // status is 0. Status 2 is for bad options, as UsageTable checks.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
    // The two streams are compared apart, so a row fixes the order of lines within one stream but
    // not how the two interleave.
    EXPECT_EQ(r.err, c.err);
}

// The lambda puts the row's name in place of an index, which gives test names such as
// Evaluator/CliTable.OutputErrorsAndStatus/Angle_RadiansOption.
INSTANTIATE_TEST_SUITE_P(Evaluator, CliTable, ::testing::ValuesIn(CLI_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// One row of USAGE_CASES. The test demands an empty standard output and builds the whole error
// text around problem, which therefore leaves out the program's name and the line feed.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string problem;  // the first line on standard error
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

// Both the error text and the start of the help are compared with this, so a change to the
// program's synopsis has to be made here too. The final line feed counts: the error text needs it
// before its last line, and the width check in the help test compares with it.
const std::string USAGE_LINE =
    "usage: calcbyquor-eval [--radians] [--raw] [--display MODE] [-x TEXT] [-y TEXT] [-z TEXT] [--] [EXPR ...]\n";
// MODES and OPTIONS must stay above USAGE_CASES, which joins them into its rows while it is
// initialized; such objects in one file are initialized in the order of their definitions. The
// order of the words matters too, since the messages are compared whole.
const std::string MODES = "floating-14, fixed-0, fixed-2, fixed-4, fixed-6, fixed-8, fixed-10, fixed-14";
const std::string OPTIONS = "--radians, --raw, --display, -x, -y, -z, --help, --version, --";

// A bad option writes nothing on standard output and evaluates nothing; standard error
// says what is wrong, with the valid choices, then the usage line and where to read
// more; the exit status is 2.
const std::vector<UsageCase> USAGE_CASES = {
    {"UnknownLongOption", {"--bogus", "1"}, "unknown option '--bogus'; the options are " + OPTIONS},
    {"UnknownShortOption", {"-w", "1"}, "unknown option '-w'; the options are " + OPTIONS},
    {"MinusLetterIsAnOptionEvenForAFunction", {"-sin30"}, "unknown option '-sin30'; the options are " + OPTIONS},
    {"OptionsAreCaseSensitive", {"--RAW", "1"}, "unknown option '--RAW'; the options are " + OPTIONS},
    {"DisplayWithoutMode", {"--display"}, "option '--display' needs a MODE: " + MODES},
    {"DisplayWithUnknownMode", {"--display", "fixed-3", "1"}, "unknown display mode 'fixed-3'; MODE is one of " + MODES},
    {"DisplayModeNamesAreLowerCase", {"--display", "Fixed-2", "1"},
     "unknown display mode 'Fixed-2'; MODE is one of " + MODES},
    {"DisplayWithEmptyModeAfterEqualsSign", {"--display=", "1"}, "unknown display mode ''; MODE is one of " + MODES},
    {"VariableOptionWithoutText", {"-y"}, "option '-y' needs the variable's expression TEXT"},
};

class UsageTable : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageTable, BadOptionSaysWhichAndExitsWithTwo) {
    // The input line is a valid expression. If the evaluator went on after the bad option, a row
    // without an expression, such as {"-y"}, could print a result for it and fail the check for
    // empty output.
    const RunResult r = runEval(GetParam().args, "1\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "calcbyquor-eval: " + GetParam().problem + "\n" + USAGE_LINE +
                         "Try 'calcbyquor-eval --help' for more.\n");
}

INSTANTIATE_TEST_SUITE_P(Evaluator, UsageTable, ::testing::ValuesIn(USAGE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// --help and --version answer on standard output and exit 0, wherever they stand among
// the options, and evaluate nothing. The help names every option and display mode, the
// output format and the exit status.
TEST(EvaluatorHelp, FullUsageOnStandardOutput) {
    // The first list names its type and so sets the element type for the loop; bare braces alone
    // could not be deduced. The second list puts an option before --help and an expression after
    // it.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"--raw", "--help", "1"}}) {
        const RunResult r = runEval(args, "2\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // rfind with position 0 is a prefix test: it looks at the start alone, giving 0 on a match
        // and npos otherwise.
        EXPECT_EQ(r.out.rfind(USAGE_LINE, 0), 0u) << r.out;
        for (const char* word : {"--radians", "--raw", "--display MODE", "-x TEXT", "--version", "floating-14",
                                 "fixed-0", "fixed-2", "fixed-4", "fixed-6", "fixed-8", "fixed-10", "fixed-14",
                                 "Output:", "Exit status:", "-5+3"})
            EXPECT_NE(r.out.find(word), std::string::npos) << word;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            // The usage line is 105 characters long and is exempt from the width limit below.
            // getline has removed its line feed, so it is put back before comparing.
            if (line + '\n' == USAGE_LINE) continue;
            EXPECT_LE(line.size(), 79u) << line;
        }
    }
}

// CALC_VERSION is a string literal from the build, joined to its neighbours at compile time, so
// the expected line follows the version the tests are built with.
TEST(EvaluatorHelp, VersionLine) {
    const RunResult r = runEval({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "calcbyquor-eval " CALC_VERSION "\n");
    EXPECT_EQ(r.err, "");
}

// Under a comma-decimal locale the evaluator still reads "1.5" as one and a half and
// writes a point.
TEST(EvaluatorLocale, CommaDecimalEnvironmentKeepsThePoint) {
    // LC_ALL outranks LANG and the single LC_ settings, so the caller's environment cannot undo
    // the choice. A reader that wanted a comma would stop after the 1 in both expressions and
    // report the rest on standard error, which must stay empty.
    const RunResult r = runEval({"1.5", "1.25*2"}, "", {"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "1.50\tFixed-2\n2.50\tFixed-2\n");
    EXPECT_EQ(r.err, "");
}

}  // namespace
