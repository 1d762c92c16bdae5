// calcbyquor-eval run as a program: arguments and standard input in, result lines on
// standard output, messages on standard error, exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when the program did not exit normally
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the evaluator with args, feeding input on standard input; extraEnv entries
// ("NAME=value") are added to the environment. Output goes through files, so that
// no pipe can fill up and stall either side.
RunResult runEval(const std::vector<std::string>& args, const std::string& input = "",
                  const std::vector<std::string>& extraEnv = {}) {
    const std::string dir = ::testing::TempDir();
    const std::string base = dir + "eval_cli_" + std::to_string(::getpid());
    const std::string inPath = base + ".in", outPath = base + ".out", errPath = base + ".err";
    {
        std::ofstream in(inPath, std::ios::binary | std::ios::trunc);
        in << input;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<char*> argv;
    std::string program = CALC_EVAL_PATH;
    argv.push_back(program.data());
    std::vector<std::string> argsCopy = args;
    for (std::string& a : argsCopy) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The given variables replace inherited ones of the same name (getenv finds the first).
    std::vector<std::string> envCopy;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& x : extraEnv)
            replaced = replaced || entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
        if (!replaced) envCopy.push_back(entry);
    }
    for (const std::string& e : extraEnv) envCopy.push_back(e);
    std::vector<char*> envp;
    for (std::string& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);

    RunResult r;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return r;
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    r.out = readFile(outPath);
    r.err = readFile(errPath);
    std::remove(inPath.c_str());
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return r;
}

struct CliCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string out;
    std::string err;
};

void PrintTo(const CliCase& c, std::ostream* os) { *os << c.name; }

// Results in the chosen display mode (Fixed-2 and degrees unless told), one line per
// expression; messages as "Caption: text" lines with line breaks turned into spaces.
const std::vector<CliCase> CLI_CASES = {
    {"Stdin_RawLinesInDegrees", {"--raw"}, "sin45\natwo(1,(-1))\n2^3!\n1.2e+5\n7%0\n",
     "0.7071067811865475\n135\n40320\n6.2\n3.26964e-317\n", ""},
    {"Stdin_LastLineWithoutLineFeed", {}, "1\n2", "1.00\tFixed-2\n2.00\tFixed-2\n", ""},
    {"Stdin_EmptyLineEvaluatesToZero", {}, "1\n\n2\n", "1.00\tFixed-2\n0.00\tFixed-2\n2.00\tFixed-2\n", ""},
    {"Stdin_SplitsAtLineFeedOnlyCarriageReturnIsBlank", {"--raw"}, "2+2\r\n3\r\n", "4\n3\n", ""},
    {"Stdin_IgnoredWhenArgumentsGiven", {"7"}, "8\n", "7.00\tFixed-2\n", ""},
    {"Args_OneLinePerExpressionInOrder", {"14", "0.005", "1e17"},
     "", "14.00\tFixed-2\n0.005\tExtended-2\n100000000000000000.00\tFixed-2\n", ""},
    {"Args_DoubleDashEndsOptions", {"--", "-5", "-x"}, "", "-5.00\tFixed-2\n-0.00\tFixed-2\n", ""},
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
    {"Message_ErrorsInOrderOfOccurrence", {"ln0+sqrt(-1)"}, "", "6.5E-317\tExtended-2\n",
     "Natural Log Error: The argument must be positive.\nSquare Root Error: The argument must be positive.\n"},
    {"Variables_EvaluatedWithXYZZero", {"-x", "2", "-y", "x+1", "-z", "y+5", "x*100+y*10+z"},
     "", "215.00\tFixed-2\n", ""},
    {"Variables_DefaultToZero", {"--raw", "x+y+z+1"}, "", "1\n", ""},
    {"Variables_EvaluatedOnceMessagesFirst", {"-x", "asin(2)", "-y", "ln0", "x", "1", "y"},
     "", "ERROR\tExtended-2\n1.00\tFixed-2\nERROR\tExtended-2\n",
     "Inverse sine Error: The argument must be between -1 and +1 for inverse sine.\n"
     "Natural Log Error: The argument must be positive.\n"},
    {"Variables_UsedByStdinLines", {"-z", "3", "--raw"}, "z*2\nz+1\n", "6\n4\n", ""},
};

class CliTable : public ::testing::TestWithParam<CliCase> {};

TEST_P(CliTable, OutputErrorsAndStatus) {
    const CliCase& c = GetParam();
    const RunResult r = runEval(c.args, c.input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Evaluator, CliTable, ::testing::ValuesIn(CLI_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

// A bad option writes nothing on standard output, one usage line on standard error,
// evaluates nothing, and exits with 2.
const std::vector<UsageCase> USAGE_CASES = {
    {"UnknownLongOption", {"--bogus", "1"}},
    {"UnknownShortOption", {"-w", "1"}},
    {"ExpressionThatLooksLikeAnOption", {"-5"}},
    {"DisplayWithoutMode", {"--display"}},
    {"DisplayWithUnknownMode", {"--display", "fixed-3", "1"}},
    {"DisplayModeNamesAreLowerCase", {"--display", "Fixed-2", "1"}},
    {"VariableOptionWithoutText", {"-y"}},
};

class UsageTable : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageTable, BadOptionExitsWithUsage) {
    const RunResult r = runEval(GetParam().args, "1\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("usage: calcbyquor-eval ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
}

INSTANTIATE_TEST_SUITE_P(Evaluator, UsageTable, ::testing::ValuesIn(USAGE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Under a comma-decimal locale the evaluator still reads "1.5" as one and a half and
// writes a point.
TEST(EvaluatorLocale, CommaDecimalEnvironmentKeepsThePoint) {
    const RunResult r = runEval({"1.5", "1.25*2"}, "", {"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "1.50\tFixed-2\n2.50\tFixed-2\n");
    EXPECT_EQ(r.err, "");
}

}  // namespace
