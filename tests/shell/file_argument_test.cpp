// The file named on the command line (calcbyquor FILE, a .qor opened from the desktop):
// it opens as File > Open opens the file chosen in its dialog, with the same reports,
// and after the Restore question when an ended run left work.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_ui.h"
#include "platform/testing/scripted_responder.h"
#include "shell/main_window.h"
#include "store/recovery.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using test_support::writeFile;
using ui::ScriptedResponder;

constexpr const char* TWO_CALCULATIONS =
    "Calculator by Quor 2\n\n7\n+8=15.00\nSaved: 3/5/2024 3:07 PM\n\n12\n+5\n-3=14.00\nSaved: 3/5/2024 3:07 PM\n\n";

// One run of the program: a window system, a responder and a main window of its own,
// started as main() starts it.
struct Program {
    ui::HeadlessUi ui;
    ScriptedResponder responder;
    std::unique_ptr<shell::MainWindow> window;
    ui::Hwnd main = 0;

    Program() { ui.setResponder(&responder); }
    void start(const std::string& stateFolder, const std::string& file = "") {
        window = std::make_unique<shell::MainWindow>(ui, shell_test::fixedTime);
        main = window->create();
        window->startRecovery(stateFolder);
        if (!file.empty()) window->openFileArgument(file);
        ui.showWindow(main);
    }
    sheet::Sheet& sheet() { return window->sheet(); }
    std::vector<std::string> boxes() {
        std::vector<std::string> out;
        for (int i = sheet().boxCount(); i >= 1; --i) out.push_back(ui.getText(sheet().box(i)));
        return out;
    }
    std::string input() { return ui.getText(sheet().controls().inputBox); }
    std::string fileNameBox() { return ui.getText(sheet().controls().fileNameBox); }
    int stored() { return window->savedCalcs().count(); }
};

TEST(FileArgument, OpensTheCalculationAndItsStoreWithNothingToSave) {
    test_support::TempFolder files("file_argument_");
    const std::string file = files.file("two.qor");
    writeFile(file, TWO_CALCULATIONS);
    Program run;
    run.start(files.file("state"), file);
    EXPECT_EQ(run.boxes(), (std::vector<std::string>{"12", "+5"}));
    EXPECT_EQ(run.input(), "-3");
    EXPECT_EQ(run.stored(), 1);
    EXPECT_EQ(run.fileNameBox(), file);
    EXPECT_TRUE(run.responder.prompts().empty());
    // What is on screen is all in the file: closing asks nothing and ends the run.
    run.ui.userClose(run.main);
    EXPECT_TRUE(run.ui.postedQuit().has_value());
    run.responder.verifyDone();
}

// A file that cannot be opened is reported as Open reports it, and the window starts
// empty; the name stays in use where Open keeps it (Save then creates or asks).
struct Refusal {
    const char* name;
    void (*make)(const test_support::TempFolder& files, const std::string& file);
    const char* caption;
    const char* textStart;
    bool nameKept;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

const Refusal REFUSALS[] = {
    {"Missing", [](const test_support::TempFolder&, const std::string&) {}, "Error-Open File",
     "Can't open the file ", true},
    {"NotACalculationFile", [](const test_support::TempFolder&, const std::string& f) { writeFile(f, "a letter\n"); },
     "Bad File", "Not a 'Calculator by Quor' File Type", true},
    {"AFolder", [](const test_support::TempFolder&, const std::string& f) { std::filesystem::create_directory(f); },
     "Error-Open File", "Can't open the file ", false},
};

class FileArgumentRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(FileArgumentRefused, ReportedAsOpenReportsItAndTheWindowStartsEmpty) {
    const Refusal& r = GetParam();
    test_support::TempFolder files("file_argument_");
    const std::string file = files.file("x.qor");
    r.make(files, file);
    Program run;
    run.responder.expectMessage(r.caption, ScriptedResponder::anyText, ui::IDOK);
    run.start(files.file("state"), file);
    run.responder.verifyDone();
    ASSERT_EQ(run.responder.prompts().size(), 1u);
    EXPECT_EQ(run.responder.prompts()[0].text.rfind(r.textStart, 0), 0u) << run.responder.prompts()[0].text;
    EXPECT_EQ(run.boxes(), std::vector<std::string>{});
    EXPECT_EQ(run.input(), "");
    EXPECT_EQ(run.stored(), 0);
    EXPECT_EQ(run.fileNameBox(), r.nameKept ? file : "");
}

INSTANTIATE_TEST_SUITE_P(FileArgument, FileArgumentRefused, ::testing::ValuesIn(REFUSALS),
                         [](const auto& info) { return std::string(info.param.name); });

// An ended run's work is offered first; once it is back on screen, the file replaces
// it only as Open would: after the question whether to save it.
TEST(FileArgument, ComesAfterTheRestoreQuestionAndAsksBeforeReplacingTheRestoredWork) {
    struct Case {
        int reminderAnswer;
        std::vector<std::string> boxes;
        std::string input;
    };
    for (const Case& c : {Case{ui::IDNO, {"12", "+5"}, "-3"}, Case{ui::IDCANCEL, {"40"}, "+2"}}) {
        SCOPED_TRACE(c.reminderAnswer);
        test_support::TempFolder files("file_argument_");
        const std::string state = files.file("state");
        const std::string file = files.file("two.qor");
        writeFile(file, TWO_CALCULATIONS);
        {
            Program killed;
            killed.start(state);
            killed.ui.typeText(killed.sheet().controls().inputBox, "40+2");
            killed.ui.advanceTime(store::RECOVERY_DELAY_MS);
        }  // ends without the close prompt, as a crash would

        Program run;
        run.responder.expectMessage(store::RESTORE_CAPTION, ScriptedResponder::anyText, ui::IDYES);
        run.responder.expectMessage("Reminder", ScriptedResponder::anyText, c.reminderAnswer);
        run.start(state, file);
        run.responder.verifyDone();
        EXPECT_EQ(run.boxes(), c.boxes);
        EXPECT_EQ(run.input(), c.input);
        if (c.reminderAnswer == ui::IDNO) {
            EXPECT_EQ(run.fileNameBox(), file);
        }
    }
}

}  // namespace
