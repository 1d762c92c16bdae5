// Work that survives a run that ends without the close prompt, on the in-memory back
// end and its clock: when the recovery file is written, its removal on each way out,
// restoring at start and what the question says, two runs at once, a removed lock
// file, an unreadable recovery file, a read-only folder and the end of the desktop
// session. Each run has a window system, a responder and a main window of its own;
// "killing" a run destroys it without the close prompt, which lets go of its lock as
// the end of a process would.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#endif

#include <algorithm>
#include <chrono>
#include <ctime>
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
using store::LocalTime;
using store::RECOVERY_DELAY_MS;
using test_support::readFile;
using test_support::writeFile;
using ui::ScriptedResponder;

// The restore question needs three buttons because its third answer means "not now": Escape and
// the close box then count as Cancel, which keeps the work, and not as No, which throws it away.
constexpr std::uint32_t QUESTION_FLAGS = ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION;
// Every block in these files ends with this same line, since each window gets the fixed clock:
// 15:07 on 5 March 2024 reads 3:07 PM in the file's twelve-hour form.
constexpr const char* STAMP = "Saved: 3/5/2024 3:07 PM";  // shell_test::fixedTime()
// Recovery files get their change time from the machine's own clock, so tests set this one by
// hand. Against the fixed 15:07 the question then reads "last changed 14:02 today" on whatever day
// the tests run.
constexpr LocalTime EARLIER_TODAY = {2024, 3, 5, 14, 2};  // before shell_test::fixedTime()

// The calculation file's text of one calculation on screen and the stored ones before it.
std::string fileText(std::vector<std::string> blocks) {
    // The header counts all blocks, the one on screen included, and that one comes last. One block
    // "12\n+5=17.00" gives "Calculator by Quor 1", an empty line, the two lines of the block, the
    // stamp and a closing empty line.
    std::string text = "Calculator by Quor " + std::to_string(blocks.size()) + "\n\n";
    for (const std::string& b : blocks) text += b + "\n" + STAMP + "\n\n";
    return text;
}

// A scratch folder of the test's own.
struct Folder : test_support::TempFolder {
    Folder() : test_support::TempFolder("recovery_test_") {}
    // The two filters leave out a run's .lock and .name files and anything set aside as
    // "unreadable-run-...", so the count is that of work still waiting to be offered.
    std::vector<std::string> recoveries() const { return names("run-", ".qor"); }
};

// One run of the program, with a window system, a responder and a main window of its own.
struct Program {
    // Members are destroyed in reverse order, so the window goes first, then the responder, and
    // last the window system that both the window and its controls depend on. Keep this order when
    // adding members.
    ui::HeadlessUi ui;
    ScriptedResponder responder;
    std::unique_ptr<shell::MainWindow> window;
    ui::Hwnd main = 0;

    // The responder is in place before any window exists, because start() can already put up the
    // restore question. Answers must therefore be queued between constructing a Program and
    // calling start().
    Program() { ui.setResponder(&responder); }
    void start(const std::string& folder) {
        window = std::make_unique<shell::MainWindow>(ui, shell_test::fixedTime);
        main = window->create();
        // Work left by ended runs is offered inside this call, before the window is shown. When
        // start() returns, the questions have been answered and the sheet holds whatever was
        // restored.
        window->startRecovery(folder);
        ui.showWindow(main);
    }
    // The process ends without a word.
    void kill() { window.reset(); }
    // Valid only between start() and kill(): before and after that the window pointer is null. The
    // helpers below that reach the sheet or the recovery go through the same pointer, so a path
    // needed after a kill has to be read before it.
    sheet::Sheet& sheet() { return window->sheet(); }
    void type(std::string_view keys) { ui.typeText(sheet().controls().inputBox, keys); }
    // Moves the back end's clock by exactly one delay, which is enough for a write that was
    // waiting when the call was made. No real time passes.
    void tick() { ui.advanceTime(RECOVERY_DELAY_MS); }
    std::string recoveryPath() { return window->recovery()->recoveryPath(); }
    std::string recoveryText() { return readFile(recoveryPath()); }
    std::vector<std::string> boxes() {
        std::vector<std::string> out;
        // Box 1 is the one nearest the input and the highest number is the top of the column, so
        // counting down gives the terms in the order they were typed: "12+5-3" yields "12", then
        // "+5", with "-3" still in the input.
        for (int i = sheet().boxCount(); i >= 1; --i) out.push_back(ui.getText(sheet().box(i)));
        return out;
    }
    std::string result() { return ui.getText(sheet().controls().resultBox); }
    std::string input() { return ui.getText(sheet().controls().inputBox); }
};

// The question when one session left work: what it left, when, with which file.
std::string onlyQuestion(const std::string& what) {
    // This wording has no "Session 1 of 2" and no "and the others". A test that expects it
    // therefore also checks that exactly one ended run was found.
    return "The last session ended before its work was saved: " + what +
           ".\n\nRestore it? No throws it away; Cancel keeps it for the next start.";
}

// The optional whileOpen is carried along for a test that needs something to happen while the
// question is still on screen, such as the end of the session.
ScriptedResponder::MessageExpectation restoreQuestion(int answer, std::string text,
                                                      std::function<void()> whileOpen = {}) {
    return {store::RESTORE_CAPTION, std::move(text), answer, QUESTION_FLAGS, std::move(whileOpen)};
}

// Makes the file at path look last changed at the local time t.
void changedAt(const fs::path& path, const LocalTime& t) {
    std::tm parts{};
    // std::tm counts years from 1900 and months from 0, so 5 March 2024 becomes year 124, month 2,
    // day 5.
    parts.tm_year = t.year - 1900;
    parts.tm_mon = t.month - 1;
    parts.tm_mday = t.day;
    parts.tm_hour = t.hour;
    parts.tm_min = t.minute;
    // A negative value lets mktime work out whether daylight saving was in force on that date. A
    // fixed 0 would move summer times by an hour in zones that have it.
    parts.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&parts));
    // File times run on file_clock, whose epoch need not be that of system_clock, so the time
    // point is converted and not just cast.
    fs::last_write_time(path, std::chrono::file_clock::from_sys(when));
}

// A run that typed keys, let the file catch up, and was killed; its work last changed
// at changed. Its recovery file's path.
std::string leaveWork(const std::string& folder, std::string_view keys, const LocalTime& changed = EARLIER_TODAY) {
    // The steps depend on their order: the tick must come before the kill, or there would be no
    // file to leave; the path is read while the window still exists; and the time is set last, so
    // that nothing the run does can move it.
    Program run;
    run.start(folder);
    run.type(keys);
    run.tick();
    EXPECT_TRUE(run.window->recovery()->holdsWork());
    const std::string path = run.recoveryPath();
    run.kill();
    changedAt(path, changed);
    return path;
}

// --- when it is written ---

TEST(RecoveryTiming, TheFileCatchesUpHalfASecondAfterTheFirstChangeItLacksNeverOnTheKeystroke) {
    // Walks the clock up to the last millisecond before the write and then over it, once for the
    // first change and once for two changes that share a single wait.
    Folder state;
    Program run;
    run.start(state.path().string());
    run.ui.advanceTime(5000);
    EXPECT_EQ(state.names(), std::vector<std::string>{}) << "a run that changed nothing leaves nothing";

    run.type("12+5");
    EXPECT_EQ(state.recoveries(), std::vector<std::string>{}) << "nothing is written on the keystroke";
    // One millisecond short of the delay nothing may be there yet; the single millisecond that
    // follows must bring the file. Together the two steps pin the delay exactly.
    run.ui.advanceTime(RECOVERY_DELAY_MS - 1);
    EXPECT_EQ(state.recoveries(), std::vector<std::string>{});
    run.ui.advanceTime(1);
    ASSERT_EQ(state.recoveries().size(), 1u);
    EXPECT_EQ(run.recoveryText(), fileText({"12\n+5=17.00"}));
    // The last four characters are ".qor"; what remains is the id that the run's three files
    // share.
    const std::string id = state.recoveries().front().substr(0, state.recoveries().front().size() - 4);
    EXPECT_EQ(state.names(), (std::vector<std::string>{id + ".lock", id + ".name", id + ".qor"}));
    EXPECT_EQ(readFile(state / (id + ".name")), "") << "no file in use yet";

    // Typing on does not put the writing off: the wait runs from the first change
    // the file lacks, so no change is ever more than the delay behind.
    run.ui.advanceTime(100);
    // This first "0" is the change the file lacks, so the wait is counted from here and not from
    // the second "0" 300 ms later.
    run.type("0");
    run.ui.advanceTime(300);
    run.type("0");
    // 300 ms have passed since the first "0", and this brings the total to one less than the
    // delay, so the old text still stands. If the second key had restarted the wait, the write
    // would come 300 ms too late for the check two lines down.
    run.ui.advanceTime(RECOVERY_DELAY_MS - 300 - 1);
    EXPECT_EQ(run.recoveryText(), fileText({"12\n+5=17.00"}));
    run.ui.advanceTime(1);
    // One write carries both keys: the input went from +5 to +50 to +500, and +50 never reached
    // the file.
    EXPECT_EQ(run.recoveryText(), fileText({"12\n+500=512.00"}));
}

// --- the ways out ---

struct WayOut {
    const char* name;
    // Queues the answers it needs and then takes the way out. The second folder is for files the
    // user saves, kept apart so that they do not count among the recovery files.
    std::function<void(Program&, const Folder& files)> act;
    bool workKept;  // the recovery file is still there afterwards
    // Whether the program was told to quit. It is separate from workKept because a run can go on
    // with or without anything left to recover.
    bool quits;
};

// The rule behind the rows: the recovery file goes when the work is saved, discarded or taken
// back, and stays when the way out was cancelled or the save failed. Each act starts from "12+5"
// typed and already written to the recovery file.
const WayOut WAYS_OUT[] = {
    {"close prompt, No",
     [](Program& r, const Folder&) {
         r.responder.expectMessage("Reminder", ScriptedResponder::anyText, ui::IDNO);
         r.ui.userClose(r.main);
     },
     false, true},
    {"close prompt, Yes, and the file is written",
     [](Program& r, const Folder& files) {
         // The expectations follow the order of events: the prompt first, then a file dialog,
         // because this calculation has never been given a file name.
         r.responder.expectMessage("Reminder", ScriptedResponder::anyText, ui::IDYES);
         r.responder.expectFileDialog(ui::FileDialogRequest::Kind::Save, "Save File As", (files / "kept.qor").string());
         r.ui.userClose(r.main);
     },
     false, true},
    {"close prompt, Yes, but the file cannot be written",
     [](Program& r, const Folder& files) {
         // A path that leads through a regular file cannot be created by any user, root included,
         // so the save fails the same way wherever the tests run.
         writeFile(files / "blocker", "a file, not a folder");
         r.responder.expectMessage("Reminder", ScriptedResponder::anyText, ui::IDYES);
         r.responder.expectFileDialog(ui::FileDialogRequest::Kind::Save, "Save File As",
                                      (files / "blocker" / "kept.qor").string());
         // The failed save is reported and the close is called off. The row therefore expects the
         // work kept and no quit, although the user answered Yes.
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
         r.ui.clickCommand(r.main, sheet::toInt(store::ID_NEW_CALCULATION));
         // The run is still alive, so it gets one full delay in which a pending write could fall
         // due; the file must be gone after it.
         r.tick();
     },
     false, false},
    {"everything typed taken back",
     [](Program& r, const Folder&) {
         // "12+5" stands as "12" in box 1 and "+5" in the input. Two backspaces empty the input
         // and the next line empties the box, which leaves nothing worth recovering.
         r.type("\b\b");
         r.ui.setText(r.sheet().box(1), "");
         r.tick();
     },
     false, false},
    {"Save As, the run goes on with nothing unsaved",
     [](Program& r, const Folder& files) {
         // No Reminder is queued here, since Save As goes straight to its dialog.
         r.responder.expectFileDialog(ui::FileDialogRequest::Kind::Save, "Save File As", (files / "kept.qor").string());
         r.ui.clickCommand(r.main, sheet::toInt(store::ID_SAVE_AS));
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
        // Without this check a row that expects no file could pass simply because none was ever
        // written.
        ASSERT_EQ(state.recoveries().size(), 1u);
        way.act(run, files);
        // Neither a late timer nor the end of the session brings it back.
        run.ui.endSession();
        // Five delays cover a timer that was set before the way out and one that might have been
        // set during it.
        run.ui.advanceTime(5 * RECOVERY_DELAY_MS);
        EXPECT_EQ(state.recoveries().size(), way.workKept ? 1u : 0u);
        EXPECT_EQ(run.ui.postedQuit().has_value(), way.quits);
        // Only a run that has quit must leave the folder empty. One that goes on may still have
        // its lock and name files there.
        if (way.quits) {
            EXPECT_EQ(state.names(), std::vector<std::string>{}) << "the lock goes too";
        }
    }
}

TEST(RecoveryWaysOut, ARunThatChangedNothingEndsWithoutAFileEvenAfterTheSessionEnds) {
    Folder state;
    Program run;
    run.start(state.path().string());
    // Looks change, the work does not.
    run.ui.clickCommand(run.main, sheet::toInt(sheet::DISPLAY_MODES.front().menuId));
    run.ui.endSession();
    run.ui.advanceTime(5 * RECOVERY_DELAY_MS);
    run.ui.userClose(run.main);
    // The value is the exit code, so this checks both that the program quit and that it did so
    // with 0. No Reminder was queued, as a change of display mode is not unsaved work.
    EXPECT_EQ(run.ui.postedQuit(), 0);
    EXPECT_EQ(state.names(), std::vector<std::string>{});
}

// --- at start ---

TEST(RecoveryAtStart, YesPutsTheWorkBackAsOpenWouldWithItsFileNameAndLeavesItUnsaved) {
    // Opens a file, types over its empty last calculation, ends without saving, and then follows
    // that work into a second run: the question, the boxes, the file name, the stored block and
    // the second run's own recovery file.
    Folder state, files;
    const std::string inUse = (files / "in use.qor").string();
    // A stored block spelled in a single-byte code page: the recovery file keeps the
    // file's own bytes, as saving it would.
    const std::string inUseText = fileText({"1\xB5\n+2=3.00", "=0.00"});
    // Two blocks, of which the last, "=0.00", is an empty calculation on screen. Opening the file
    // thus gives one stored calculation and a blank sheet, and typing fills that sheet without
    // changing the header's count of 2.
    writeFile(inUse, inUseText);
    {
        Program first;
        first.start(state.path().string());
        first.responder.expectFileDialog(ui::FileDialogRequest::Kind::Open, "Open File", inUse);
        first.ui.clickCommand(first.main, sheet::toInt(store::ID_OPEN));
        first.type("12+5");
        first.tick();
        // The byte 0xB5 must come through as it was. Written as UTF-8 it would take two bytes, and
        // the recovery file would no longer match what a save into the file in use would produce.
        EXPECT_EQ(first.recoveryText(), fileText({"1\xB5\n+2=3.00", "12\n+5=17.00"}));
        changedAt(first.recoveryPath(), EARLIER_TODAY);
    }
    const std::string left = state.recoveries().at(0);

    Program second;
    // The stored block and the sheet are counted apart: one block kept from the opened file, and
    // two terms, "12" and "+5".
    second.responder.expectMessage(restoreQuestion(
        ui::IDYES, onlyQuestion("1 stored calculation and a sheet of 2 terms, last changed 14:02 today, with the file " +
                                inUse + " in use")));
    second.start(state.path().string());
    EXPECT_EQ(second.boxes(), std::vector<std::string>{"12"});
    EXPECT_EQ(second.input(), "+5");
    EXPECT_EQ(second.result(), "17.00");
    EXPECT_FALSE(second.sheet().isClean()) << "the close prompt will ask";
    EXPECT_EQ(second.window->calcFile().currentFileName(), inUse);
    EXPECT_EQ(second.ui.getText(second.sheet().controls().fileNameBox), inUse);
    ASSERT_EQ(second.window->savedCalcs().count(), 1);
    // In memory the text is UTF-8, so the single byte 0xB5 of the file has become the two-byte
    // form of U+00B5. It turns back into one byte when the run writes its own recovery file.
    EXPECT_EQ(second.window->savedCalcs().blocks()[0], std::string("1\u00B5\n+2=3.00\n") + STAMP);
    EXPECT_EQ(readFile(inUse), inUseText) << "the file in use is never touched";

    // The work is this run's own now, and the old file has gone.
    ASSERT_EQ(state.recoveries().size(), 1u);
    // The restored work lives under the second run's own id. Taking over the old name would tie it
    // to a run that has ended.
    EXPECT_NE(state.recoveries().front(), left);
    // No time has been advanced since start(), so the new file is written during the restore and
    // does not wait for the delay. A run killed right after a Yes still leaves the work behind.
    EXPECT_EQ(second.recoveryText(), fileText({"1\xB5\n+2=3.00", "12\n+5=17.00"}));
}

// A note is part of its box's text: the recovery file keeps it, with its blanks, its
// capitals and an equals sign in it, and the work comes back as it was.
TEST(RecoveryAtStart, NotesComeBackWithTheirTerms) {
    Folder state;
    // The answer follows the last equals sign of a block. The one in "Rent = May" belongs to the
    // note and stands in an earlier line, so it must not be taken for the end of the calculation.
    const std::string kept = fileText({"5 #Deposit\n+2=7.00", "12 #Rent = May\n+5 #tip=17.00"});
    {
        Program first;
        first.start(state.path().string());
        // An operator ends the term even inside a note: "+" moves "5 #Deposit" up into a box and
        // starts "+2" in the input.
        first.type("5 #Deposit+2");
        // The button does not throw the calculation away but stores it as a block, which is why
        // the kept file has two blocks and the question speaks of one stored calculation.
        first.ui.clickCommand(first.main, sheet::toInt(sheet::ID_CLEAR_BUTTON));
        first.type("12 #Rent = May+5 #tip");
        first.tick();
        EXPECT_EQ(first.recoveryText(), kept);
        changedAt(first.recoveryPath(), EARLIER_TODAY);
    }
    Program second;
    second.responder.expectMessage(restoreQuestion(
        ui::IDYES, onlyQuestion("1 stored calculation and a sheet of 2 terms, last changed 14:02 today")));
    second.start(state.path().string());
    EXPECT_EQ(second.boxes(), std::vector<std::string>{"12 #Rent = May"});
    EXPECT_EQ(second.input(), "+5 #tip");
    EXPECT_EQ(second.result(), "17.00");
    // The text is the same after a full round trip from file to boxes to file, so repeated
    // restores do not wear the notes down.
    EXPECT_EQ(second.recoveryText(), kept);
}

TEST(RecoveryAtStart, NoRemovesItAndTheNextStartAsksNothing) {
    Folder state;
    leaveWork(state.path().string(), "12+5");
    // A safe write that the kill cut short leaves its temporary file.
    const std::string id = state.recoveries().at(0).substr(0, state.recoveries().at(0).size() - 4);
    // The name carries the run's id behind a leading dot, and the text breaks off inside the first
    // calculation. It must not lead to a question of its own, and it has to go with the rest when
    // the answer is No.
    writeFile(state / ("." + id + ".qor.tmp4242-0"), "Calculator by Quor 1\n\n12");
    {
        Program second;
        second.responder.expectMessage(restoreQuestion(ui::IDNO, onlyQuestion("a sheet of 2 terms, last changed 14:02 today")));
        second.start(state.path().string());
        EXPECT_EQ(second.result(), "0.00");
        EXPECT_TRUE(second.sheet().isClean());
        // The second run is still alive here, but it has no unsaved work and so has no files of
        // its own; the folder is empty because everything of the first run went.
        EXPECT_EQ(state.names(), std::vector<std::string>{});
    }
    Program third;
    third.start(state.path().string());
    EXPECT_TRUE(third.responder.prompts().empty());
}

TEST(RecoveryAtStart, EscapeOrClosingTheQuestionIsNotNowAndKeepsAllTheWorkForTheNextStart) {
    Folder state;
    {
        // Two runs at once, killed together.
        Program one, two;
        // Both must be running before either ends. A run started after the other was killed would
        // find that one's work and ask about it.
        for (Program* p : {&one, &two}) p->start(state.path().string());
        one.type("12+5");
        two.type("7+1");
        for (Program* p : {&one, &two}) p->tick();
        changedAt(one.recoveryPath(), {2024, 3, 5, 11, 0});
        changedAt(two.recoveryPath(), {2024, 3, 5, 12, 0});
    }
    const std::vector<std::string> left = state.names();
    {
        Program run;
        // Text and flags are left out of the expectation; the flags are read from the recorded
        // prompt below, where they show what Escape would answer.
        run.responder.expectMessage({store::RESTORE_CAPTION, ScriptedResponder::anyText, ui::IDCANCEL, std::nullopt, {}});
        run.start(state.path().string());
        // Two sessions left work, yet one Cancel puts off both; the second is not asked about.
        ASSERT_EQ(run.responder.prompts().size(), 1u) << "nothing more is asked";
        EXPECT_EQ(ui::dismissAnswer(run.responder.prompts()[0].flags), ui::IDCANCEL)
            << "Escape and the close box answer Cancel";
        EXPECT_EQ(run.result(), "0.00");
        EXPECT_TRUE(run.sheet().isClean());
        EXPECT_EQ(state.names(), left) << "every file as it was";
    }
    Program next;
    // The work of 12:00, "7+1", comes before that of 11:00, so a Yes to the first question gives
    // 8.00 and not 17.00.
    next.responder.expectMessage(restoreQuestion(
        ui::IDYES, "2 sessions ended before their work was saved. Session 1 of 2, the newest first, left a sheet of 2 "
                   "terms, last changed 12:00 today.\n\nRestore it? No throws it away; Cancel keeps it and the others "
                   "for the next start."));
    next.start(state.path().string());
    EXPECT_EQ(next.result(), "8.00");
}

TEST(RecoveryAtStart, TheQuestionSaysWhatIsThereAndFromWhen) {
    struct Row {
        const char* name;
        int stored, terms;
        LocalTime changed, now;
        const char* said;
    };
    // A part with a count of 0 is left out, and a count of 1 takes the singular. The day goes by
    // the calendar, not by hours: 23:59 to 00:10 is eleven minutes but "yesterday", while 09:30 on
    // the 3rd to 00:01 on the 5th is under 39 hours and gets the full date. A time later than now
    // gets its date too.
    const Row rows[] = {
        {"both, today", 3, 5, {2024, 3, 5, 19, 5}, {2024, 3, 5, 22, 0},
         "3 stored calculations and a sheet of 5 terms, last changed 19:05 today"},
        {"one of each", 1, 1, {2024, 3, 5, 0, 0}, {2024, 3, 5, 23, 59},
         "1 stored calculation and a sheet of 1 term, last changed 00:00 today"},
        {"a sheet only", 0, 2, {2024, 3, 5, 9, 7}, {2024, 3, 5, 9, 7}, "a sheet of 2 terms, last changed 09:07 today"},
        {"stored only", 4, 0, {2024, 3, 5, 9, 7}, {2024, 3, 5, 9, 8}, "4 stored calculations, last changed 09:07 today"},
        {"yesterday across a leap day", 0, 1, {2024, 2, 29, 23, 59}, {2024, 3, 1, 0, 10},
         "a sheet of 1 term, last changed 23:59 yesterday"},
        {"yesterday across the year", 0, 1, {2023, 12, 31, 8, 0}, {2024, 1, 1, 8, 0},
         "a sheet of 1 term, last changed 08:00 yesterday"},
        {"two days before", 0, 1, {2024, 3, 3, 9, 30}, {2024, 3, 5, 0, 1},
         "a sheet of 1 term, last changed 09:30 on 3 March 2024"},
        {"a year before, the same day", 0, 1, {2023, 3, 5, 15, 7}, {2024, 3, 5, 15, 7},
         "a sheet of 1 term, last changed 15:07 on 5 March 2023"},
        {"after the clock's now", 0, 1, {2024, 3, 6, 10, 0}, {2024, 3, 5, 15, 7},
         "a sheet of 1 term, last changed 10:00 on 6 March 2024"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(store::describeWork(row.stored, row.terms, row.changed, row.now), row.said);
    }
}

// --- two runs at once ---

TEST(RecoveryTwoRuns, EachKeepsItsOwnAndAStartOffersOnlyTheWorkOfRunsThatEnded) {
    Folder state;
    // Held by pointer so that this run can end in the middle of the test while b, an ordinary
    // local, lives on.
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
    // Done before the reset, because the path comes from the run itself. a's clock is not moved
    // again, so no later write of its own changes the time.
    changedAt(a->recoveryPath(), EARLIER_TODAY);
    a.reset();

    Program d;
    d.responder.expectMessage(restoreQuestion(ui::IDYES, onlyQuestion("a sheet of 2 terms, last changed 14:02 today")));
    d.start(state.path().string());
    EXPECT_EQ(d.input(), "+1");
    EXPECT_EQ(d.result(), "2.00");
    EXPECT_EQ(b.recoveryText(), bText) << "the living run's file is left alone";
    // The count stays at two because a's file went when d took its work over and d wrote one of
    // its own.
    EXPECT_EQ(state.recoveries().size(), 2u) << "b's, and d's own";
}

TEST(RecoveryTwoRuns, SeveralEndedRunsAreOfferedNewestFirstAndAfterAYesTheOthersWait) {
    Folder state, files;
    {
        // Three runs at once, killed together.
        Program one, two, three;
        for (Program* p : {&one, &two, &three}) p->start(state.path().string());
        // The save gives this run a file in use. Its recovery has to remember that name, so that
        // the question can state it after the run has ended.
        three.responder.expectFileDialog(ui::FileDialogRequest::Kind::Save, "Save File As",
                                         (files / "three.qor").string());
        three.ui.clickCommand(three.main, sheet::toInt(store::ID_SAVE_AS));
        one.type("1+1");
        two.type("2+2");
        three.type("3+3");
        for (Program* p : {&one, &two, &three}) p->tick();
        // The "3+3" run's work is the newest.
        changedAt(one.recoveryPath(), {2024, 3, 4, 23, 59});
        changedAt(two.recoveryPath(), {2024, 3, 5, 0, 1});
        changedAt(three.recoveryPath(), {2024, 3, 5, 9, 30});
    }

    Program next;
    // The wording for more than one session. The total is fixed when the questions begin: after
    // the No to the first, the next one still says "2 of 3".
    const std::string several = "3 sessions ended before their work was saved. Session ";
    const std::string others = ".\n\nRestore it? No throws it away; Cancel keeps it and the others for the next start.";
    next.responder.expectMessage(restoreQuestion(
        ui::IDNO, several + "1 of 3, the newest first, left a sheet of 2 terms, last changed 09:30 today, with the file " +
                      (files / "three.qor").string() + " in use" + others));
    next.responder.expectMessage(restoreQuestion(
        ui::IDYES, several + "2 of 3, the newest first, left a sheet of 2 terms, last changed 00:01 today" + others));
    next.start(state.path().string());
    EXPECT_EQ(next.input(), "+2");
    // The work restored had no file in use. The name belonging to the session just refused must
    // not stick to it, or a later save would go into the wrong file.
    EXPECT_EQ(next.window->calcFile().currentFileName(), "");
    next.responder.verifyDone();
    EXPECT_EQ(state.recoveries().size(), 2u) << "the oldest, and this run's own";

    // The run before this one is still alive and its file is in the folder as well, but only the
    // oldest session's work is offered, hence the wording for a single session.
    Program last;
    last.responder.expectMessage(
        restoreQuestion(ui::IDYES, onlyQuestion("a sheet of 2 terms, last changed 23:59 yesterday")));
    last.start(state.path().string());
    EXPECT_EQ(last.input(), "+1");
}

// --- the claim of a living run ---

TEST(RecoveryLivingRun, ARemovedLockFileDoesNotMakeALivingRunLookEnded) {
    // A living run is recognised by more than its lock file. The lock file is removed while the
    // run lives, and other runs then start both before and after it writes its recovery file
    // again.
    Folder state;
    Program a;
    a.start(state.path().string());
    a.type("1+1");
    a.tick();
    const std::string aPath = a.recoveryPath();
    const std::string aId = fs::path(aPath).stem().string();
    std::error_code ec;
    // The error code form keeps a refused removal from throwing. Where the system will not delete
    // a file that is held, the test goes on with the lock still there, and the expectations are
    // the same.
    fs::remove(state / (aId + ".lock"), ec);  // where the system allows it: a living run's is held
    const std::string aText = a.recoveryText();
    {
        Program b;
        b.start(state.path().string());
        EXPECT_TRUE(b.responder.prompts().empty()) << "a lives";
        EXPECT_EQ(readFile(aPath), aText) << "and its files stay";
        // With its lock file gone the name file could look like a leftover. It must stay, since
        // the living run still needs it to tell which file was in use.
        EXPECT_TRUE(fs::exists(state / (aId + ".name")));
        b.type("2+2");
        b.tick();
        changedAt(b.recoveryPath(), EARLIER_TODAY);
    }
    // Every new recovery file of a's is held as the old one was.
    a.type("0");
    // The new text has to be in place under the same path, as the next line checks. A claim that
    // covered only the earlier file would be lost at this write, and the start below would then
    // offer a's work as well.
    a.tick();
    ASSERT_EQ(a.recoveryPath(), aPath);
    {
        Program c;
        c.responder.expectMessage(restoreQuestion(ui::IDNO, onlyQuestion("a sheet of 2 terms, last changed 14:02 today")));
        c.start(state.path().string());
        EXPECT_EQ(c.result(), "0.00") << "only b's work, which ended, was offered";
        EXPECT_EQ(readFile(aPath), fileText({"1\n+10=11.00"}));
    }
    // Once a has ended, its work is offered, lock file or not.
    changedAt(aPath, EARLIER_TODAY);
    a.kill();
    Program d;
    d.responder.expectMessage(restoreQuestion(ui::IDYES, onlyQuestion("a sheet of 2 terms, last changed 14:02 today")));
    d.start(state.path().string());
    // The result comes from the last text a wrote: "1+1" with a further "0" is 1+10, so 11.00 and
    // not 2.00.
    EXPECT_EQ(d.result(), "11.00");
}

TEST(RecoveryLivingRun, ARunOfAnEarlierVersionHoldsOnlyItsLockFileAndItsWorkIsOfferedOnceItEnds) {
    Folder state;
    writeFile(state / "run-77-1.qor", fileText({"3\n+4=7.00"}));
    writeFile(state / "run-77-1.name", "");
    writeFile(state / "run-77-1.lock", "");
    changedAt(state / "run-77-1.qor", EARLIER_TODAY);
    {
        // The recovery path given here names nothing that exists, so only the lock file is
        // claimed, which is the state such a run leaves its files in. The object outlives the run
        // declared after it, so the claim holds for that run's whole life.
        store::RunLock earlier = store::RunLock::claimEnded((state / "none").string(), state.file("run-77-1.lock"));
        ASSERT_TRUE(earlier.held());
        Program run;
        run.start(state.path().string());
        EXPECT_TRUE(run.responder.prompts().empty()) << "its run lives";
        // The three files are all there is: the start left them alone, and the new run, having
        // changed nothing, added none.
        EXPECT_EQ(state.names(), (std::vector<std::string>{"run-77-1.lock", "run-77-1.name", "run-77-1.qor"}));
    }
    Program run;
    run.responder.expectMessage(restoreQuestion(ui::IDYES, onlyQuestion("a sheet of 2 terms, last changed 14:02 today")));
    run.start(state.path().string());
    EXPECT_EQ(run.result(), "7.00");
}

// --- a file that cannot be read ---

struct Unreadable {
    const char* name;
    std::function<void(const fs::path&)> make;  // puts it at the path
    // The wording expected in the report after "can't be read:", without the full stop, which the
    // expectation adds.
    const char* reason;
};

// What Open would refuse is found before anything is asked: a file that gave only a
// refusal after Yes would be offered again at every start.
const Unreadable UNREADABLE[] = {
    {"not a calculation file", [](const fs::path& p) { writeFile(p, "Calculator by\n"); },
     "it is not a calculation file that holds a calculation"},
    {"not a file at all", [](const fs::path& p) { fs::create_directory(p); }, "it is a folder"},
    {"a line longer than a box shows",
     [](const fs::path& p) {
         // One character more than a box can take, the smallest length that has to be refused:
         // 32768 against a limit of 32767.
         writeFile(p, "Calculator by Quor 1\n\n" + std::string(sheet::MAX_BOX_TEXT + 1, '7') + "=0.00\n" + STAMP + "\n\n");
     },
     "the calculation on screen holds a text of 32768 characters; a box shows at most 32767"},
};

TEST(RecoveryUnreadable, IsKeptAsideUnderAnotherNameAndReportedOnceBeforeAnythingIsAsked) {
    for (const Unreadable& row : UNREADABLE) {
        SCOPED_TRACE(row.name);
        Folder state;
        // Readable work stands beside the bad file, to show that the one does not keep the other
        // from being offered.
        leaveWork(state.path().string(), "4+4");
        const fs::path bad = state / "run-77-1.qor";
        row.make(bad);
        // The folder row has no text to compare, so an empty string stands in and the comparison
        // further down is skipped for it.
        const std::string badText = fs::is_regular_file(bad) ? readFile(bad) : "";
        writeFile(state / "run-77-1.name", "");
        // The plain name is already taken, so the file has to move to the one ending in "-2", and
        // the earlier one must keep its own text.
        writeFile(state / "unreadable-run-77-1.qor", "an earlier one");
        const std::string aside = (state / "unreadable-run-77-1-2.qor").string();
        {
            Program run;
            // Queued ahead of the question because the report comes first. The reason stands
            // between the path where the file was found and the name it was kept under.
            run.responder.expectMessage({store::RECOVERY_ERROR_CAPTION,
                                         "The work that an earlier session left in " + bad.string() +
                                             " can't be read:\n" + row.reason + ".\n\nIt was kept as " + aside + ".",
                                         ui::IDOK, ui::MB_OK | ui::MB_ICONWARNING, {}});
            // The questions count only work that can be read: the one question has no "1 of 2".
            run.responder.expectMessage(
                restoreQuestion(ui::IDNO, onlyQuestion("a sheet of 2 terms, last changed 14:02 today")));
            run.start(state.path().string());
        }
        EXPECT_TRUE(fs::exists(aside));
        if (fs::is_regular_file(aside)) {
            EXPECT_EQ(readFile(aside), badText);
        }
        EXPECT_EQ(readFile(state / "unreadable-run-77-1.qor"), "an earlier one");
        // Nothing is left under either run's id: the good work went with the No, the bad file was
        // moved, and its name file went too.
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
    // The folder would have to be made below a regular file, which fails for every user, so this
    // test needs no change of permissions.
    run.start((files / "blocker" / "CalcByQuor").string());
    // Two rounds of a change and a full delay give the run two chances to write. Both fail, and
    // the count below shows that only the first is reported.
    run.type("1+");
    run.tick();
    run.type("2");
    run.tick();
    EXPECT_EQ(run.result(), "3.00");
    EXPECT_EQ(run.ui.getFocus(), run.sheet().controls().inputBox) << "the keyboard stays in the sheet";
    EXPECT_FALSE(run.window->recovery()->holdsWork());
    // A notice does not wait for an answer, so nothing is queued for it; a message box here would
    // stop the typing.
    ASSERT_EQ(run.ui.shownNotices().size(), 1u);
    EXPECT_EQ(run.ui.shownNotices()[0].caption, store::RECOVERY_ERROR_CAPTION);
    EXPECT_EQ(run.ui.shownNotices()[0].flags, ui::MB_OK | ui::MB_ICONERROR);
    EXPECT_NE(run.ui.shownNotices()[0].text.find("blocker"), std::string::npos) << run.ui.shownNotices()[0].text;
}

#ifndef _WIN32
// Runs body where the folder and its files may be read but not changed: both made
// read-only, and for root, who may change anything, in a child process of the user
// nobody. Gives the folder back as it was afterwards.
void withReadOnlyFolder(const Folder& folder, const std::function<void()>& body) {
    constexpr fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // The files come first and the folder after them, with the folder's own permissions noted in
    // between so that they can be put back at the end.
    for (const std::string& name : folder.names()) fs::permissions(folder / name, readOnly);
    const fs::perms folderPerms = fs::status(folder.path()).permissions();
    // A folder needs its execute bits for the files in it to be reached at all. Without them the
    // work could not even be read, and there would be nothing to offer.
    fs::permissions(folder.path(), readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    // Permission bits do not hold back root, so under root the body has to run as another user.
    // The change of user cannot be undone, which is why it happens in a child process.
    if (::geteuid() != 0) {
        body();
    } else {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        // The child gets a copy of whatever is still buffered; without the flush that text would
        // be printed twice.
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0) {
            // The order matters: once the user id is given up, the process may no longer change
            // its groups. The exit code 2 tells a failed switch apart from a failed expectation,
            // which gives 1.
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) _exit(2);
            body();
            std::fflush(stdout);
            // _exit leaves without running destructors or exit handlers, so the child does not
            // tidy up objects that belong to the parent. It does not flush either, hence the line
            // before.
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // Failures recorded in the child stay in its copy of GoogleTest, so the exit code is the
        // one thing that makes them count here.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the read-only part failed (its output above)";
    }
    fs::permissions(folder.path(), folderPerms);
}

TEST(RecoveryReadOnlyFolder, OffersTheWorkAndSaysWhereItStaysWhenItCannotBeRemoved) {
    Folder state;
    const std::string left = leaveWork(state.path().string(), "12+5");
    const std::vector<std::string> names = state.names();
    const std::string question = onlyQuestion("a sheet of 2 terms, last changed 14:02 today");
    // The body may run in a forked child, so what it changes in memory does not reach the code
    // after it. Expectations about the runs therefore have to stand inside.
    withReadOnlyFolder(state, [&] {
        {
            Program run;
            run.responder.expectMessage(restoreQuestion(ui::IDNO, question));
            // Answering No leads to this second message, as the removal fails. It names the file
            // and says the work will be offered again, which the run further down confirms.
            run.responder.expectMessage({store::RECOVERY_ERROR_CAPTION,
                                         "The work that an earlier session left in " + left +
                                             " can't be removed:\nPermission denied.\n\nIt stays there, and the next "
                                             "start will offer it again.",
                                         ui::IDOK, ui::MB_OK | ui::MB_ICONWARNING, {}});
            run.start(state.path().string());
            EXPECT_TRUE(run.sheet().isClean());
            EXPECT_EQ(state.names(), names);
        }
        // Yes puts it back; this run cannot keep its own, and says so once.
        Program run;
        // The same question with the same text: the refused removal left the work and its change
        // time as they were.
        run.responder.expectMessage(restoreQuestion(ui::IDYES, question));
        run.start(state.path().string());
        EXPECT_EQ(run.result(), "17.00");
        EXPECT_FALSE(run.sheet().isClean());
        ASSERT_EQ(run.ui.shownNotices().size(), 1u);
        EXPECT_EQ(run.ui.shownNotices()[0].caption, store::RECOVERY_ERROR_CAPTION);
        // After a Yes the old file would normally go, but here this run could not write a copy of
        // its own, so the old one is the only copy on disk.
        EXPECT_EQ(state.names(), names) << "the old file holds the work still";
    });
}
#endif

// --- the end of the session ---

TEST(RecoverySessionEnd, WritesTheFileAtOnce) {
    Folder state;
    Program run;
    run.start(state.path().string());
    run.type("12+5");
    run.ui.endSession();
    // The clock was not moved between the typing and the end of the session, so the write cannot
    // have come from the timer.
    EXPECT_EQ(run.recoveryText(), fileText({"12\n+5=17.00"})) << "no time has passed";
}

TEST(RecoverySessionEnd, ASessionThatEndsWhileTheQuestionIsOpenLeavesTheWorkForTheNextStart) {
    Folder state;
    leaveWork(state.path().string(), "12+5");
    const std::vector<std::string> left = state.recoveries();
    {
        Program run;
        // The box goes with the session; whatever it answers, the person did not.
        run.responder.expectMessage(restoreQuestion(ui::IDNO, onlyQuestion("a sheet of 2 terms, last changed 14:02 today"),
                                                    [&run] { run.ui.endSession(); }));
        // While the question is open its callback ends the session, and only then does the
        // scripted No arrive. That No must not count, or the work would be thrown away without
        // anyone having chosen it.
        run.start(state.path().string());
        EXPECT_EQ(state.recoveries(), left);
    }
    Program next;
    next.responder.expectMessage(restoreQuestion(ui::IDYES, onlyQuestion("a sheet of 2 terms, last changed 14:02 today")));
    next.start(state.path().string());
    EXPECT_EQ(next.result(), "17.00");
}

// --- where it lives ---

TEST(RecoveryFolder, IsTheUsersStateFolder) {
    // A null pointer stands for a variable that is not set, which the rows keep apart from one set
    // to an empty text.
    struct Row {
        const char* xdgStateHome;
        const char* home;
        const char* folder;
    };
    // The state folder counts only when it is an absolute path; unset, empty or relative, it gives
    // way to .local/state in the home folder. A slash at the end is not doubled. With no home
    // folder either, the result is empty.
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
        // A std::string must not be built from a null pointer, so unset values get a text of their
        // own in the trace.
        SCOPED_TRACE(std::string(row.xdgStateHome ? row.xdgStateHome : "(unset)") + " " +
                     (row.home ? row.home : "(unset)"));
        EXPECT_EQ(store::recoveryFolderFor(row.xdgStateHome, row.home), row.folder);
    }
}

}  // namespace
