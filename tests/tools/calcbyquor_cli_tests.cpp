// The window program's command line: --help, --version and a bad argument are answered
// before any window exists, so they work without a display; Qt's own options pass on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/run_program.h"

namespace {

using testing_programs::RunResult;

// No display of any kind: a Qt program would abort here if it tried to open one.
const std::vector<std::string> NO_DISPLAY = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

RunResult runWindowProgram(const std::vector<std::string>& args, std::vector<std::string> env = NO_DISPLAY) {
    return testing_programs::runProgram(CALCBYQUOR_PATH, args, "", env);
}

TEST(WindowProgramCommandLine, HelpAndVersionNeedNoDisplay) {
    const RunResult help = runWindowProgram({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("usage: calcbyquor [--help] [--version]", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("-platform NAME"), std::string::npos) << help.out;

    const RunResult version = runWindowProgram({"-style", "fusion", "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "calcbyquor " CALC_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

struct BadCase {
    const char* name;
    std::vector<std::string> args;
    std::string problem;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

const std::vector<BadCase> BAD_CASES = {
    {"UnknownLongOption", {"--bogus"}, "unknown option '--bogus'"},
    {"UnknownShortOption", {"-w"}, "unknown option '-w'"},
    {"UnknownAfterQtOption", {"-platform", "offscreen", "--nope"}, "unknown option '--nope'"},
    {"QtOptionNameIsNotAPrefix", {"-platformx"}, "unknown option '-platformx'"},
    {"TwoFiles", {"a.qor", "b.qor"}, "one FILE only, not also 'b.qor'"},
    {"TwoFilesAroundAQtOption", {"a.qor", "-platform", "offscreen", "b.qor"}, "one FILE only, not also 'b.qor'"},
};

class WindowProgramBadArgument : public ::testing::TestWithParam<BadCase> {};

TEST_P(WindowProgramBadArgument, NamedWithoutDisplayExitTwo) {
    const RunResult r = runWindowProgram(GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "calcbyquor: " + GetParam().problem + "\nTry 'calcbyquor --help' for more.\n");
}

INSTANTIATE_TEST_SUITE_P(WindowProgramCommandLine, WindowProgramBadArgument, ::testing::ValuesIn(BAD_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Qt's options, with their values, reach Qt: the window opens on the offscreen platform
// named by -platform (and the geometry and style options do not stop it).
TEST(WindowProgramCommandLine, QtOptionsPassToQt) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-platform", "offscreen"},
          {"--platform", "offscreen", "-style=fusion", "-qwindowgeometry", "300x200+10+10", "-reverse"}}) {
        std::vector<std::string> env = NO_DISPLAY;
        env.push_back("CALCBYQUOR_QUIT_AFTER_SHOW=1");
        // A state folder with no work left in it, so that no Restore question waits.
        env.push_back("XDG_STATE_HOME=" + ::testing::TempDir() + "calcbyquor_cli_no_state");
        const RunResult r = runWindowProgram(args, env);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("startup_us "), std::string::npos) << r.err;
    }
}

// A file argument stands anywhere among Qt's options and is not given to Qt: the
// window opens it and starts (a file Open could not read would wait on its report).
TEST(WindowProgramCommandLine, AFileArgumentOpensBesideQtOptions) {
    const std::string folder = ::testing::TempDir() + "calcbyquor_cli_file";
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/sum.qor";
    std::ofstream(file, std::ios::binary) << "Calculator by Quor 1\n\n12\n+5\n-3=14.00\nSaved: 3/5/2024 3:07 PM\n\n";
    for (const std::vector<std::string>& args : {std::vector<std::string>{file, "-platform", "offscreen"},
                                                 {"-platform", "offscreen", "--", file}}) {
        std::vector<std::string> env = NO_DISPLAY;
        env.push_back("CALCBYQUOR_QUIT_AFTER_SHOW=1");
        env.push_back("XDG_STATE_HOME=" + folder + "/state");
        const RunResult r = runWindowProgram(args, env);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("startup_us "), std::string::npos) << r.err;
    }
}

}  // namespace
