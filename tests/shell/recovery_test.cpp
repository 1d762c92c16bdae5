// Work that survives a run that ends without the close prompt, on the in-memory back
// end and its clock: when the recovery file is written, its removal on each way out,
// restoring at start, two runs at once, an unreadable recovery file and the end of
// the desktop session. Each run has a window system, a responder and a main window of
// its own; "killing" a run destroys it without the close prompt, which lets go of its
// lock as the end of a process would.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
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

namespace fs = std::filesystem;
using store::RECOVERY_DELAY_MS;
using store::RESTORE_QUESTION;
using test_support::readFile;
using test_support::writeFile;
using ui::ScriptedResponder;

constexpr std::uint32_t QUESTION_FLAGS = ui::MB_YESNO | ui::MB_ICONQUESTION;
constexpr const char* STAMP = "Saved: 3/5/2024 3:07 PM";  // shell_test::fixedTime()

// The calculation file's text of one calculation on screen and the stored ones before it.
std::string fileText(std::vector<std::string> blocks) {
    std::string text = "Calculator by Quor " + std::to_string(blocks.size()) + "\n\n";
    for (const std::string& b : blocks) text += b + "\n" + STAMP + "\n\n";
    return text;
}

// A scratch folder of the test's own.
struct Folder : test_support::TempFolder {
    Folder() : test_support::TempFolder("recovery_test_") {}
    std::vector<std::string> recoveries() const { return names("run-", ".qor"); }
};

// One run of the program, with a window system, a responder and a main window of its own.
struct Program {
    ui::HeadlessUi ui;
    ScriptedResponder responder;
    std::unique_ptr<shell::MainWindow> window;
    ui::Hwnd main = 0;

    Program() { ui.setResponder(&responder); }
    void start(const std::string& folder) {
        window = std::make_unique<shell::MainWindow>(ui, shell_test::fixedTime);
        main = window->create();
        window->startRecovery(folder);
        ui.showWindow(main);
    }
    // The process ends without a word.
    void kill() { window.reset(); }
    sheet::Sheet& sheet() { return window->sheet(); }
    void type(std::string_view keys) { ui.typeText(sheet().controls().inputBox, keys); }
    void tick() { ui.advanceTime(RECOVERY_DELAY_MS); }
    std::string recoveryPath() { return window->recovery()->recoveryPath(); }
    std::string recoveryText() { return readFile(recoveryPath()); }
    std::vector<std::string> boxes() {
        std::vector<std::string> out;
        for (int i = sheet().boxCount(); i >= 1; --i) out.push_back(ui.getText(sheet().box(i)));
        return out;
    }
    std::string result() { return ui.getText(sheet().controls().resultBox); }
    std::string input() { return ui.getText(sheet().controls().inputBox); }
};

ScriptedResponder::MessageExpectation restoreQuestion(int answer, std::string text = RESTORE_QUESTION,
                                                      std::function<void()> whileOpen = {}) {
    return {store::RESTORE_CAPTION, std::move(text), answer, QUESTION_FLAGS, std::move(whileOpen)};
}

// A run that typed keys, let the file catch up, and was killed.
void leaveWork(const std::string& folder, std::string_view keys) {
    Program run;
    run.start(folder);
    run.type(keys);
    run.tick();
    ASSERT_TRUE(run.window->recovery()->holdsWork());
}

// --- when it is written ---

TEST(RecoveryTiming, TheFileCatchesUpHalfASecondAfterTheFirstChangeItLacksNeverOnTheKeystroke) {
    Folder state;
    Program run;
    run.start(state.path().string());
    run.ui.advanceTime(5000);
    EXPECT_EQ(state.names(), std::vector<std::string>{}) << "a run that changed nothing leaves nothing";

    run.type("12+5");
    EXPECT_EQ(state.recoveries(), std::vector<std::string>{}) << "nothing is written on the keystroke";
    run.ui.advanceTime(RECOVERY_DELAY_MS - 1);
    EXPECT_EQ(state.recoveries(), std::vector<std::string>{});
    run.ui.advanceTime(1);
    ASSERT_EQ(state.recoveries().size(), 1u);
    EXPECT_EQ(run.recoveryText(), fileText({"12\n+5=17.00"}));
    const std::string id = state.recoveries().front().substr(0, state.recoveries().front().size() - 4);
    EXPECT_EQ(state.names(), (std::vector<std::string>{id + ".lock", id + ".name", id + ".qor"}));
    EXPECT_EQ(readFile(state / (id + ".name")), "") << "no file in use yet";

    // Typing on does not put the writing off: the wait runs from the first change
    // the file lacks, so no change is ever more than the delay behind.
    run.ui.advanceTime(100);
    run.type("0");
    run.ui.advanceTime(300);
    run.type("0");
    run.ui.advanceTime(RECOVERY_DELAY_MS - 300 - 1);
    EXPECT_EQ(run.recoveryText(), fileText({"12\n+5=17.00"}));
    run.ui.advanceTime(1);
    EXPECT_EQ(run.recoveryText(), fileText({"12\n+500=512.00"}));
}

// --- the ways out ---

struct WayOut {
    const char* name;
    std::function<void(Program&, const Folder& files)> act;
    bool workKept;  // the recovery file is still there afterwards
    bool quits;
};

const WayOut WAYS_OUT[] = {
    {"close prompt, No",
     [](Program& r, const Folder&) {
         r.responder.expectMessage("Reminder", ScriptedResponder::anyText, ui::IDNO);
         r.ui.userClose(r.main);
     },
     false, true},
    {"close prompt, Yes, and the file is written",
     [](Program& r, const Folder& files) {
         r.responder.expectMessage("Reminder", ScriptedResponder::anyText, ui::IDYES);
         r.responder.expectFileDialog(ui::FileDialogRequest::Kind::Save, "Save File As", (files / "kept.qor").string());
         r.ui.userClose(r.main);
     },
     false, true},
    {"close prompt, Yes, but the file cannot be written",
     [](Program& r, const Folder& files) {
         writeFile(files / "blocker", "a file, not a folder");
         r.responder.expectMessage("Reminder", ScriptedResponder::anyText, ui::IDYES);
         r.responder.expectFileDialog(ui::FileDialogRequest::Kind::Save, "Save File As",
                                      (files / "blocker" / "kept.qor").string());
         r.responder.expectMessage("Error-Save File", ScriptedResponder::anyText, ui::IDOK);
         r.ui.userClose(r.main);
     },
     true, false},
    {"close prompt, Cancel",
     [](Program& r, const Folder&) {
         r.responder.expectMessage("Reminder", ScriptedResponder::anyText, ui::IDCANCEL);
         r.ui.userClose(r.main);
     },
     true, false},
    {"New Calculation with No, the run goes on with nothing to keep",
     [](Program& r, const Folder&) {
         r.responder.expectMessage("Reminder", ScriptedResponder::anyText, ui::IDNO);
         r.ui.clickCommand(r.main, store::ID_NEW_CALCULATION);
         r.tick();
     },
     false, false},
    {"everything typed taken back",
     [](Program& r, const Folder&) {
         r.type("\b\b");
         r.ui.setText(r.sheet().box(1), "");
         r.tick();
     },
     false, false},
    {"Save As, the run goes on with nothing unsaved",
     [](Program& r, const Folder& files) {
         r.responder.expectFileDialog(ui::FileDialogRequest::Kind::Save, "Save File As", (files / "kept.qor").string());
         r.ui.clickCommand(r.main, store::ID_SAVE_AS);
         r.tick();
     },
     false, false},
};

TEST(RecoveryWaysOut, TheFileGoesWithTheUnsavedWorkAndNothingBringsItBack) {
    for (const WayOut& way : WAYS_OUT) {
        SCOPED_TRACE(way.name);
        Folder state, files;
        Program run;
        run.start(state.path().string());
        run.type("12+5");
        run.tick();
        ASSERT_EQ(state.recoveries().size(), 1u);
        way.act(run, files);
        // Neither a late timer nor the end of the session brings it back.
        run.ui.endSession();
        run.ui.advanceTime(5 * RECOVERY_DELAY_MS);
        EXPECT_EQ(state.recoveries().size(), way.workKept ? 1u : 0u);
        EXPECT_EQ(run.ui.postedQuit().has_value(), way.quits);
        if (way.quits) {
            EXPECT_EQ(state.names(), std::vector<std::string>{}) << "the lock goes too";
        }
    }
}

TEST(RecoveryWaysOut, ARunThatChangedNothingEndsWithoutAFileEvenAfterTheSessionEnds) {
    Folder state;
    Program run;
    run.start(state.path().string());
    run.ui.clickCommand(run.main, sheet::DISPLAY_MODES.front().menuId);  // looks change, the work does not
    run.ui.endSession();
    run.ui.advanceTime(5 * RECOVERY_DELAY_MS);
    run.ui.userClose(run.main);
    EXPECT_EQ(run.ui.postedQuit(), 0);
    EXPECT_EQ(state.names(), std::vector<std::string>{});
}

// --- at start ---

TEST(RecoveryAtStart, YesPutsTheWorkBackAsOpenWouldWithItsFileNameAndLeavesItUnsaved) {
    Folder state, files;
    const std::string inUse = (files / "in use.qor").string();
    // A stored block spelled in a single-byte code page: the recovery file keeps the
    // file's own bytes, as saving it would.
    const std::string inUseText = fileText({"1\xB5\n+2=3.00", "=0.00"});
    writeFile(inUse, inUseText);
    {
        Program first;
        first.start(state.path().string());
        first.responder.expectFileDialog(ui::FileDialogRequest::Kind::Open, "Open File", inUse);
        first.ui.clickCommand(first.main, store::ID_OPEN);
        first.type("12+5");
        first.tick();
        EXPECT_EQ(first.recoveryText(), fileText({"1\xB5\n+2=3.00", "12\n+5=17.00"}));
    }
    const std::string left = state.recoveries().at(0);

    Program second;
    second.responder.expectMessage(restoreQuestion(ui::IDYES));
    second.start(state.path().string());
    EXPECT_EQ(second.boxes(), std::vector<std::string>{"12"});
    EXPECT_EQ(second.input(), "+5");
    EXPECT_EQ(second.result(), "17.00");
    EXPECT_FALSE(second.sheet().isClean()) << "the close prompt will ask";
    EXPECT_EQ(second.window->calcFile().currentFileName(), inUse);
    EXPECT_EQ(second.ui.getText(second.sheet().controls().fileNameBox), inUse);
    ASSERT_EQ(second.window->savedCalcs().count(), 1);
    EXPECT_EQ(second.window->savedCalcs().blocks()[0], std::string("1\u00B5\n+2=3.00\n") + STAMP);
    EXPECT_EQ(readFile(inUse), inUseText) << "the file in use is never touched";

    // The work is this run's own now, and the old file has gone.
    ASSERT_EQ(state.recoveries().size(), 1u);
    EXPECT_NE(state.recoveries().front(), left);
    EXPECT_EQ(second.recoveryText(), fileText({"1\xB5\n+2=3.00", "12\n+5=17.00"}));
}

TEST(RecoveryAtStart, NoRemovesItAndTheNextStartAsksNothing) {
    Folder state;
    leaveWork(state.path().string(), "12+5");
    // A safe write that the kill cut short leaves its temporary file.
    const std::string id = state.recoveries().at(0).substr(0, state.recoveries().at(0).size() - 4);
    writeFile(state / ("." + id + ".qor.tmp4242-0"), "Calculator by Quor 1\n\n12");
    {
        Program second;
        second.responder.expectMessage(restoreQuestion(ui::IDNO));
        second.start(state.path().string());
        EXPECT_EQ(second.result(), "0.00");
        EXPECT_TRUE(second.sheet().isClean());
        EXPECT_EQ(state.names(), std::vector<std::string>{});
    }
    Program third;
    third.start(state.path().string());
    EXPECT_TRUE(third.responder.prompts().empty());
}

// --- two runs at once ---

TEST(RecoveryTwoRuns, EachKeepsItsOwnAndAStartOffersOnlyTheWorkOfRunsThatEnded) {
    Folder state;
    auto a = std::make_unique<Program>();
    Program b;
    a->start(state.path().string());
    b.start(state.path().string());
    a->type("1+1");
    b.type("2+2");
    a->tick();
    b.tick();
    ASSERT_EQ(state.recoveries().size(), 2u);
    EXPECT_NE(a->recoveryPath(), b.recoveryPath());
    const std::string bText = b.recoveryText();
    {
        Program c;
        c.start(state.path().string());
        EXPECT_TRUE(c.responder.prompts().empty()) << "both runs are alive";
    }
    a.reset();

    Program d;
    d.responder.expectMessage(restoreQuestion(ui::IDYES));
    d.start(state.path().string());
    EXPECT_EQ(d.input(), "+1");
    EXPECT_EQ(d.result(), "2.00");
    EXPECT_EQ(b.recoveryText(), bText) << "the living run's file is left alone";
    EXPECT_EQ(state.recoveries().size(), 2u) << "b's, and d's own";
}

TEST(RecoveryTwoRuns, SeveralEndedRunsAreOfferedNewestFirstAndAfterAYesTheOthersWait) {
    Folder state, files;
    {
        // Three runs at once, killed together.
        Program one, two, three;
        for (Program* p : {&one, &two, &three}) p->start(state.path().string());
        three.responder.expectFileDialog(ui::FileDialogRequest::Kind::Save, "Save File As",
                                         (files / "three.qor").string());
        three.ui.clickCommand(three.main, store::ID_SAVE_AS);
        one.type("1+1");
        two.type("2+2");
        three.type("3+3");
        for (Program* p : {&one, &two, &three}) p->tick();
        // Ages of three hours, two and one: the "3+3" run's work is the newest.
        const auto now = fs::file_time_type::clock::now();
        fs::last_write_time(one.recoveryPath(), now - std::chrono::hours(3));
        fs::last_write_time(two.recoveryPath(), now - std::chrono::hours(2));
        fs::last_write_time(three.recoveryPath(), now - std::chrono::hours(1));
    }

    Program next;
    const std::string more = std::string(RESTORE_QUESTION) + "\n\nSession ";
    next.responder.expectMessage(
        restoreQuestion(ui::IDNO, more + "1 of 3, the newest first, with the file " + (files / "three.qor").string() + "."));
    next.responder.expectMessage(restoreQuestion(ui::IDYES, more + "2 of 3, the newest first."));
    next.start(state.path().string());
    EXPECT_EQ(next.input(), "+2");
    EXPECT_EQ(next.window->calcFile().currentFileName(), "");
    next.responder.verifyDone();
    EXPECT_EQ(state.recoveries().size(), 2u) << "the oldest, and this run's own";

    Program last;
    last.responder.expectMessage(restoreQuestion(ui::IDYES));
    last.start(state.path().string());
    EXPECT_EQ(last.input(), "+1");
}

// --- a file that cannot be read ---

struct Unreadable {
    const char* name;
    std::function<void(const fs::path&)> make;  // puts it at the path
    const char* reason;
};

const Unreadable UNREADABLE[] = {
    {"not a calculation file", [](const fs::path& p) { writeFile(p, "Calculator by\n"); },
     "it is not a calculation file that holds a calculation"},
    {"not a file at all", [](const fs::path& p) { fs::create_directory(p); }, "it is a folder"},
};

TEST(RecoveryUnreadable, IsKeptAsideUnderAnotherNameAndReportedNeverDeleted) {
    for (const Unreadable& row : UNREADABLE) {
        SCOPED_TRACE(row.name);
        Folder state;
        leaveWork(state.path().string(), "4+4");
        const fs::path bad = state / "run-77-1.qor";
        row.make(bad);
        // The newest. The Windows C++ library cannot set a folder's time; there the other
        // session's file is made older instead.
        std::error_code ec;
        fs::last_write_time(bad, fs::file_time_type::clock::now() + std::chrono::hours(1), ec);
        if (ec) {
            ASSERT_TRUE(fs::is_directory(bad)) << ec.message();
            for (const std::string& name : state.names("run-", ".qor"))
                if (state / name != bad) fs::last_write_time(state / name, fs::last_write_time(bad) - std::chrono::hours(1));
        }
        writeFile(state / "unreadable-run-77-1.qor", "an earlier one");
        const std::string aside = (state / "unreadable-run-77-1-2.qor").string();
        {
            Program run;
            run.responder.expectMessage({store::RECOVERY_ERROR_CAPTION,
                                         "The work that an earlier session left in " + bad.string() +
                                             " can't be read:\n" + row.reason + ".\n\nIt was kept as " + aside + ".",
                                         ui::IDOK, ui::MB_OK | ui::MB_ICONWARNING, {}});
            // The questions count only work that can be read: the one question has no "1 of 2".
            run.responder.expectMessage(restoreQuestion(ui::IDNO));
            run.start(state.path().string());
        }
        EXPECT_TRUE(fs::exists(aside));
        if (fs::is_regular_file(aside)) {
            EXPECT_EQ(readFile(aside), "Calculator by\n");
        }
        EXPECT_EQ(readFile(state / "unreadable-run-77-1.qor"), "an earlier one");
        EXPECT_EQ(state.names("run-"), std::vector<std::string>{});

        Program again;
        again.start(state.path().string());
        EXPECT_TRUE(again.responder.prompts().empty()) << "reported once";
    }
}

TEST(RecoveryUnreadable, AFolderThatCannotBeWrittenIsReportedOnceInANoticeAndTheWorkGoesOn) {
    Folder files;
    writeFile(files / "blocker", "a file, not a folder");
    Program run;
    run.start((files / "blocker" / "CalcByQuor").string());
    run.type("1+");
    run.tick();
    run.type("2");
    run.tick();
    EXPECT_EQ(run.result(), "3.00");
    EXPECT_EQ(run.ui.getFocus(), run.sheet().controls().inputBox) << "the keyboard stays in the sheet";
    EXPECT_FALSE(run.window->recovery()->holdsWork());
    ASSERT_EQ(run.ui.shownNotices().size(), 1u);
    EXPECT_EQ(run.ui.shownNotices()[0].caption, store::RECOVERY_ERROR_CAPTION);
    EXPECT_EQ(run.ui.shownNotices()[0].flags, ui::MB_OK | ui::MB_ICONERROR);
    EXPECT_NE(run.ui.shownNotices()[0].text.find("blocker"), std::string::npos) << run.ui.shownNotices()[0].text;
}

// --- the end of the session ---

TEST(RecoverySessionEnd, WritesTheFileAtOnce) {
    Folder state;
    Program run;
    run.start(state.path().string());
    run.type("12+5");
    run.ui.endSession();
    EXPECT_EQ(run.recoveryText(), fileText({"12\n+5=17.00"})) << "no time has passed";
}

TEST(RecoverySessionEnd, ASessionThatEndsWhileTheQuestionIsOpenLeavesTheWorkForTheNextStart) {
    Folder state;
    leaveWork(state.path().string(), "12+5");
    const std::vector<std::string> left = state.recoveries();
    {
        Program run;
        // The box goes with the session, and answers as if dismissed.
        run.responder.expectMessage(restoreQuestion(ui::IDNO, RESTORE_QUESTION, [&run] { run.ui.endSession(); }));
        run.start(state.path().string());
        EXPECT_EQ(state.recoveries(), left);
    }
    Program next;
    next.responder.expectMessage(restoreQuestion(ui::IDYES));
    next.start(state.path().string());
    EXPECT_EQ(next.result(), "17.00");
}

// --- where it lives ---

TEST(RecoveryFolder, IsTheUsersStateFolder) {
    struct Row {
        const char* xdgStateHome;
        const char* home;
        const char* folder;
    };
    const Row rows[] = {
        {"/data/state", "/home/ann", "/data/state/CalcByQuor"},
        {"/data/state/", "/home/ann", "/data/state/CalcByQuor"},
        {nullptr, "/home/ann", "/home/ann/.local/state/CalcByQuor"},
        {"", "/home/ann/", "/home/ann/.local/state/CalcByQuor"},
        {"relative/state", "/home/ann", "/home/ann/.local/state/CalcByQuor"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.xdgStateHome ? row.xdgStateHome : "(unset)") + " " +
                     (row.home ? row.home : "(unset)"));
        EXPECT_EQ(store::recoveryFolderFor(row.xdgStateHome, row.home), row.folder);
    }
}

}  // namespace
