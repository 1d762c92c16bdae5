#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "store_fixture.h"
#ifdef _WIN32
#include "windows_support.h"
#endif

namespace store_test {
namespace {

using Kind = ui::FileDialogRequest::Kind;

const std::string DATA = STORE_TEST_DATA;
const char* const TWO_STORED_TEXT =
    "Calculator by Quor 3\n\n"
    "12\n+7\n+3=22.00\nSaved: 10/29/2007 3:05 PM\n\n"
    "25/2.5=10.00\nSaved: 10/29/2007 3:07 PM\n\n"
    "100\n-1=99.00\nSaved: 10/29/2007 3:12 PM\n\n";

class CalcFileTest : public StoreTest {
protected:
    void saveAs(const std::string& path) {
        responder.expectFileDialog(Kind::Save, "Save File As", path);
        command(34);
        responder.verifyDone();
    }
    void open(const std::string& path) {
        expectOpenDialog(path);
        command(32);
    }
    // Open's dialog; work on screen that was not saved is let go first (No).
    void expectOpenDialog(const std::string& path) {
        if (!sheet.isClean()) responder.expectMessage("Reminder", ui::ScriptedResponder::anyText, ui::IDNO);
        responder.expectFileDialog(Kind::Open, "Open File", path);
    }
    // The example file's calculations typed at their times.
    void typeExample() {
        now.minute = 5;
        store("12+7+3");
        now.minute = 7;
        store("25/2.5");
        now.minute = 12;
        type("100-1");
    }
    std::vector<std::string> storedBlocks() const {
        return {calcs.blocks().begin(), calcs.blocks().end()};
    }

    TempFolder folder;
};

TEST_F(CalcFileTest, WritingGivesTheExactText) {
    typeExample();
    std::string path = folder.file("Saved.qor");
    saveAs(path);
    EXPECT_EQ(readFile(path), TWO_STORED_TEXT);
    EXPECT_EQ(file.currentFileName(), path);
    EXPECT_EQ(ui.getText(sheet.controls().fileNameBox), path);
    EXPECT_TRUE(sheet.isClean());
    EXPECT_EQ(folder.names(), std::vector<std::string>{"Saved.qor"});  // no temporary left
}

TEST_F(CalcFileTest, ReadingALiteralFileGivesStoreMenuAndSheet) {
    store("55");  // replaced by the file
    type("4");
    open(DATA + "/two_stored.qor");
    EXPECT_EQ(storedBlocks(), (std::vector<std::string>{"12\n+7\n+3=22.00\nSaved: 10/29/2007 3:05 PM",
                                                        "25/2.5=10.00\nSaved: 10/29/2007 3:07 PM"}));
    EXPECT_EQ(memoryItems(), memoryItemsWith(2));
    EXPECT_EQ(boxes(), std::vector<std::string>{"100"});
    EXPECT_EQ(input(), "-1");
    EXPECT_EQ(result(), "99.00");
    EXPECT_TRUE(sheet.isClean());
    EXPECT_EQ(ui.getFocus(), sheet.controls().inputBox);
    EXPECT_EQ(file.currentFileName(), DATA + "/two_stored.qor");
    EXPECT_EQ(responder.messageLines(), std::vector<std::string>{"Reminder: Do you want to save present calculation?"});
}

// Thirty stored calculations of many terms: far over 800 bytes, count written with two digits.
TEST_F(CalcFileTest, WriteThenReadGivesTheSameState) {
    for (int n = 1; n <= 30; ++n) {
        now.minute = n;
        std::string calc = std::to_string(n);
        for (int t = 1; t <= 7; ++t) calc += (t % 2 ? "+" : "-") + std::to_string(n * 10 + t) + ".25";
        store(calc);
    }
    type("3*4+5+6-7");
    std::vector<std::string> blocks = storedBlocks();
    std::vector<std::string> shownBoxes = boxes();
    std::string path = folder.file("Many.qor");
    saveAs(path);
    std::string written = readFile(path);
    ASSERT_GT(written.size(), 800u * 3);
    EXPECT_EQ(written.substr(0, 23), "Calculator by Quor 31\n\n");

    command(31);  // New Calculation
    ASSERT_EQ(calcs.count(), 0);
    open(path);
    EXPECT_EQ(storedBlocks(), blocks);
    EXPECT_EQ(memoryItems(), memoryItemsWith(30));
    EXPECT_EQ(boxes(), shownBoxes);
    EXPECT_EQ(input(), "-7");
    EXPECT_EQ(result(), "16.00");

    // Stored blocks keep their first time; the calculation on screen gets a new one.
    now.hour = 16;
    command(33);
    std::string again = readFile(path);
    EXPECT_EQ(again.substr(0, again.rfind("Saved: ")), written.substr(0, written.rfind("Saved: ")));
    EXPECT_EQ(again.substr(again.rfind("Saved: ")), "Saved: 10/29/2007 4:30 PM\n\n");
}

TEST_F(CalcFileTest, EmptyStoreWritesCountOneAndReadsBackNoClearItem) {
    type("5+6");
    std::string path = folder.file("One.qor");
    saveAs(path);
    EXPECT_EQ(readFile(path), "Calculator by Quor 1\n\n5\n+6=11.00\nSaved: 10/29/2007 3:05 PM\n\n");
    store("9");
    open(path);
    EXPECT_EQ(calcs.count(), 0);
    EXPECT_EQ(memoryItems(), fixedMemoryItems());
    EXPECT_EQ(boxes(), std::vector<std::string>{"5"});
    EXPECT_EQ(input(), "+6");
}

// An empty line would end its block early and shift every later one.
TEST_F(CalcFileTest, EmptiedTermBoxIsNotWritten) {
    type("12+5+3");
    ui.setText(sheet.box(2), "");
    clear();
    type("1+2+4");
    ui.setText(sheet.box(1), "");
    std::string path = folder.file("Gaps.qor");
    saveAs(path);
    EXPECT_EQ(readFile(path),
              "Calculator by Quor 2\n\n+5\n+3=8.00\nSaved: 10/29/2007 3:05 PM\n\n1\n+4=5.00\nSaved: 10/29/2007 3:05 PM\n\n");
    open(path);
    EXPECT_EQ(storedBlocks(), std::vector<std::string>{"+5\n+3=8.00\nSaved: 10/29/2007 3:05 PM"});
    EXPECT_EQ(boxes(), std::vector<std::string>{"1"});
    EXPECT_EQ(input(), "+4");
}

// Line feeds in a box (a paste the window did not join, as a back end might let one
// through), written as they are, would end the block early and shift every later one.
// They are written as the blanks the box shows.
TEST_F(CalcFileTest, LineFeedsInABoxDoNotSplitItsBlock) {
    type("2+");
    ui.setText(sheet.box(1), "7\n\n82");
    ui.setText(sheet.controls().inputBox, "+7\n\n8");
    ASSERT_EQ(input(), "+7\n\n8");
    const std::string shown = result();
    clear();
    type("5");
    std::string path = folder.file("Pasted.qor");
    saveAs(path);
    const std::string block = "7  82\n+7  8=" + shown + "\nSaved: 10/29/2007 3:05 PM";
    EXPECT_EQ(readFile(path), "Calculator by Quor 2\n\n" + block + "\n\n5=5.00\nSaved: 10/29/2007 3:05 PM\n\n");
    open(path);
    EXPECT_EQ(storedBlocks(), std::vector<std::string>{block});
    EXPECT_EQ(input(), "5");
}

// What Save writes opens to the sheet that was saved (its boxes but the emptied ones,
// its input as it stood), and saving that again writes the same bytes.
TEST_F(CalcFileTest, SavedFileOpensToTheSameSheet) {
    struct Row {
        const char* name;
        std::function<void(CalcFileTest&)> act;
    };
    const auto typeTerms = [](CalcFileTest& t, int terms) {
        for (int n = 0; n < terms; ++n) t.type("1+");
    };
    const Row rows[] = {
        {"a full column with its top box emptied keeps its input",
         [&](CalcFileTest& t) {
             typeTerms(t, 29);
             t.ui.setText(t.sheet.box(29), "");
             t.type("+");
         }},
        {"a column the screen kept short keeps its input on a taller screen",
         [&](CalcFileTest& t) {
             t.ui.setScreenSize({1024, 400});
             typeTerms(t, 12);
             t.ui.setScreenSize({1024, 768});
         }},
        {"an equals sign typed at the end stays in the input", [](CalcFileTest& t) { t.type("2+3="); }},
        {"an equals sign in a box stays in the box",
         [](CalcFileTest& t) {
             t.type("5+2");
             t.ui.setText(t.sheet.box(1), "5=3");
         }},
        {"an equals sign typed in the input pops with its term", [](CalcFileTest& t) { t.type("7-1=6-2"); }},
        {"notes keep their blanks, capitals and equals signs",
         [](CalcFileTest& t) { t.type("#Trip+12.50 #Lunch = 2 (tea)+3.75  #taxi-1 #tip=ok"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        calcs.clearCalculations();
        row.act(*this);
        std::vector<std::string> shown;
        for (const std::string& box : boxes())
            if (!box.empty()) shown.push_back(box);
        const std::string typed = input();
        const std::string first = folder.file("first.qor");
        const std::string second = folder.file("second.qor");
        saveAs(first);
        open(first);
        EXPECT_EQ(boxes(), shown);
        EXPECT_EQ(input(), typed);
        saveAs(second);
        EXPECT_EQ(readFile(second), readFile(first));
    }
}

// Opened with room in its column, an input that had none stays as it is while other
// boxes change, and pops as typing pops once the person types into it.
TEST_F(CalcFileTest, OpenedInputPopsOnlyWhenTypedInto) {
    const std::string path = folder.file("full.qor");
    std::string text = "Calculator by Quor 1\n\n";
    for (int n = 0; n < 28; ++n) text += "+1\n";
    writeFile(path, text + "++=28.00\nSaved: 10/29/2007 3:05 PM\n\n");
    open(path);
    ui.setText(sheet.box(1), "+2");
    EXPECT_EQ(sheet.boxCount(), 28);
    EXPECT_EQ(input(), "++");
    type("+");
    EXPECT_EQ(sheet.boxCount(), 29);
    EXPECT_EQ(ui.getText(sheet.box(1)), "++");
    EXPECT_EQ(input(), "+");
}

// A wrong magic is refused before anything changes.
TEST_F(CalcFileTest, WrongMagicIsABadFile) {
    struct Row {
        const char* name;
        std::optional<std::string> text;  // nothing: the literal file beside the test
    };
    const Row rows[] = {
        {"capital B fails", std::nullopt},
        {"shorter than the magic", std::string("Calculator by")},
        {"empty file", std::string()},
        {"lower-case c fails", std::string("calculator by Quor 1\n\n5=5.00\nSaved: x\n\n")},
    };
    store("55");
    type("4");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string path = DATA + "/capital_b.qor";
        if (row.text) {
            path = folder.file("bad.qor");
            writeFile(path, *row.text);
        }
        expectOpenDialog(path);
        expectMessage("Bad File", "Not a 'Calculator by Quor' File Type", ui::IDOK, ui::MB_OK);
        command(32);
        responder.verifyDone();
        EXPECT_EQ(storedBlocks(), std::vector<std::string>{"55=55.00\nSaved: 10/29/2007 3:05 PM"});
        EXPECT_EQ(memoryItems(), memoryItemsWith(1));
        EXPECT_EQ(input(), "4");
        EXPECT_EQ(file.currentFileName(), path);
    }
}

// The message names the file that failed; the name stays, so Save then creates it.
TEST_F(CalcFileTest, MissingFileNamesThePathAndKeepsTheName) {
    store("55");
    type("4");
    std::string path = folder.file("New.qor");
    expectOpenDialog(path);
    expectMessage("Error-Open File",
                             "Can't open the file " + path +
                                 ". It may be open,\n\nor may not exist.  Create the file by using File > Save.",
                             ui::IDOK, ui::MB_OK);
    command(32);
    responder.verifyDone();
    EXPECT_EQ(calcs.count(), 1);
    EXPECT_EQ(input(), "4");
    EXPECT_EQ(ui.getText(sheet.controls().fileNameBox), path);

    command(33);  // no dialog: the name is in use
    EXPECT_EQ(readFile(path), "Calculator by Quor 2\n\n55=55.00\nSaved: 10/29/2007 3:05 PM\n\n4=4.00\nSaved: 10/29/2007 3:05 PM\n\n");
}

#ifndef _WIN32  // named pipes in the file system are POSIX's
// A named pipe is no file to read: it is refused at once instead of waiting for a writer.
TEST_F(CalcFileTest, OpeningAPipeDoesNotWait) {
    std::string path = folder.file("pipe.qor");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Should the open wait all the same, a writer comes by and goes so that the test ends.
    std::atomic<bool> done{false};
    std::thread rescue([&] {
        for (int i = 0; i < 50 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (done) return;
        int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    });
    expectOpenDialog(path);
    expectMessage("Error-Open File", "Can't open the file " + path + ":\nit is a named pipe.", ui::IDOK, ui::MB_OK);
    auto started = std::chrono::steady_clock::now();
    command(32);
    done = true;
    rescue.join();
    responder.verifyDone();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}
#endif

// Counts that do not match the blocks: read what is there, say when less was there.
TEST_F(CalcFileTest, BadCountsReadWhatIsThere) {
    const std::string one = "1=1.00\nSaved: x";
    const std::string two = "2=2.00\nSaved: x";
    const std::string three = "3=3.00\nSaved: x";
    std::string manyBlocks;
    for (int n = 1; n <= 40; ++n) manyBlocks += std::to_string(n) + "=\n\n";
    std::string hundredBlocks = manyBlocks;
    for (int n = 41; n <= 100; ++n) hundredBlocks += std::to_string(n) + "=\n\n";
    const std::string longBlock = std::string(300, '1') + "\n+" + std::string(300, '2') + "=0";
    struct Row {
        const char* name;
        std::string text;
        int savedCount;
        std::string firstBlock;
        std::string input;
        std::optional<std::string> warning;
    };
    const Row rows[] = {
        {"missing count takes every block and says so", "Calculator by Quor\n\n" + one + "\n\n" + two + "\n\n", 1, one,
         "2", "The file @ does not say how many calculations it holds; it holds 2.\n\nEverything it holds was read."},
        {"zero count takes every block and says so", "Calculator by Quor 0\n\n" + one + "\n\n" + two + "\n\n", 1, one,
         "2", "The file @ does not say how many calculations it holds; it holds 2.\n\nEverything it holds was read."},
        {"a sign is no count", "Calculator by Quor -3\n\n" + one + "\n\n" + two + "\n\n" + three + "\n\n", 2, one,
         "3", "The file @ does not say how many calculations it holds; it holds 3.\n\nEverything it holds was read."},
        {"without a count blank lines between blocks are one gap",
         "Calculator by Quor\n\n\n\n" + one + "\n\n\n\n\n" + two + "\n\n\n\n", 1, one, "2",
         "The file @ does not say how many calculations it holds; it holds 2.\n\nEverything it holds was read."},
        {"count read at offset 19 whatever stands at 18", "Calculator by Quor_2\n\n" + one + "\n\n" + two + "\n\n",
         1, one, "2", std::nullopt},
        {"count past the blocks present warns",
         "Calculator by Quor 5\n\n" + one + "\n\n" + two + "\n\n", 1, one, "2",
         "The file @ promised 5 calculations but holds 2.\n\nEverything it holds was read."},
        {"cut-off last block is read as it stands",
         "Calculator by Quor 3\n\n" + one + "\n\n" + "2=2.00\nSav", 1, one, "2",
         "The file @ promised 3 calculations but holds 2.\n\nEverything it holds was read."},
        {"count below the blocks present reads only the counted and says what was left out",
         "Calculator by Quor 2\n\n" + one + "\n\n" + two + "\n\n" + three + "\n\n", 1, one, "2",
         "The file @ holds 3 calculations, but its count covers only the first 2.\n\n"
         "Read: 2 calculations (stored calculation 1 and the one on screen).\n"
         "Left out: 1 (the calculation after the first 2)."},
        {"line feeds after the counted blocks are nothing left out",
         "Calculator by Quor 2\n\n" + one + "\n\n" + two + "\n\n\n\n\n", 1, one, "2", std::nullopt},
        {"a count of three digits is read from its first two",
         "Calculator by Quor 100\n\n" + hundredBlocks, 9, "1=", "10",
         "The file @ holds 100 calculations, but its count covers only the first 10.\n\n"
         "Read: 10 calculations (stored calculations 1 to 9 and the one on screen).\n"
         "Left out: 90 (the calculations after the first 10)."},
        {"blocks past the count and past 30 stored are both left out",
         "Calculator by Quor 40\n\n" + hundredBlocks, 30, "1=", "40",
         "The file @ holds 100 calculations, but its count covers only the first 40.\n\n"
         "The first 40 hold 39 stored calculations; only 30 can be kept.\n\n"
         "Read: 31 calculations (stored calculations 1 to 30 and the one on screen).\n"
         "Left out: 69 (stored calculations 31 to 39, and the 60 calculations after the first 40)."},
        {"count past 31 keeps 30 and the last", "Calculator by Quor 40\n\n" + manyBlocks, 30, "1=", "40",
         "The file @ holds 39 stored calculations; only 30 can be kept.\n\n"
         "Read: 31 calculations (stored calculations 1 to 30 and the one on screen).\n"
         "Left out: 9 (stored calculations 31 to 39)."},
        {"fewer than a count past 31 does not claim all was read", "Calculator by Quor 45\n\n" + manyBlocks, 30, "1=",
         "40",
         "The file @ promised 45 calculations but holds 40.\n\nIt holds 39 stored calculations; only 30 can be "
         "kept.\n\nRead: 31 calculations (stored calculations 1 to 30 and the one on screen).\n"
         "Left out: 9 (stored calculations 31 to 39)."},
        {"missing count past 31 does not claim all was read", "Calculator by Quor\n\n" + manyBlocks, 30, "1=", "40",
         "The file @ does not say how many calculations it holds; it holds 40.\n\nIt holds 39 stored calculations; "
         "only 30 can be kept.\n\nRead: 31 calculations (stored calculations 1 to 30 and the one on screen).\n"
         "Left out: 9 (stored calculations 31 to 39)."},
        {"block longer than a store entry is kept whole",
         "Calculator by Quor 2\n\n" + longBlock + "\n\n" + two + "\n\n", 1, longBlock, "2", std::nullopt},
    };
    std::string path = folder.file("counts.qor");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeFile(path, row.text);
        expectOpenDialog(path);
        if (row.warning) {
            std::string text = *row.warning;
            text.replace(text.find('@'), 1, path);
            expectMessage("Warning-Open File", text, ui::IDOK, ui::MB_OK);
        }
        command(32);
        responder.verifyDone();
        EXPECT_EQ(calcs.count(), row.savedCount);
        EXPECT_EQ(memoryItems(), memoryItemsWith(row.savedCount));
        if (row.savedCount > 0) {
            EXPECT_EQ(calcs.blocks()[0], row.firstBlock);
        }
        EXPECT_EQ(input(), row.input);
        EXPECT_TRUE(sheet.isClean());
    }
}

TEST_F(CalcFileTest, DialogsProposeTheNameLastChosenInThem) {
    auto expectRequest = [this](Kind kind, const std::string& proposed) {
        return [this, kind, proposed](const ui::FileDialogRequest& r) {
            EXPECT_EQ(r.proposedName, proposed);
            ASSERT_EQ(r.filters.size(), 2u);
            EXPECT_EQ(r.filters[0].label, "CalcByQuor Files (*.qor)");
            EXPECT_EQ(r.filters[0].pattern, "*.qor");
            EXPECT_EQ(r.filters[1].label, "All Files (*.*)");
            EXPECT_EQ(r.filters[1].pattern, "*.*");
            EXPECT_EQ(r.filterIndex, 0);
            EXPECT_EQ(r.defaultExtension, "qor");
            EXPECT_EQ(r.createPrompt, kind == Kind::Open);
            EXPECT_EQ(r.overwritePrompt, kind == Kind::Save);
            EXPECT_EQ(r.owner, mainWindow);
        };
    };
    const std::string def = store::CalcFile::defaultFileName();
    const std::string saved = folder.file("a.qor");
    const std::string opened = DATA + "/two_stored.qor";

    responder.expectFileDialog(Kind::Save, "Save File As", std::nullopt, expectRequest(Kind::Save, def));
    command(33);  // first Save of the run asks; Cancel writes nothing
    EXPECT_EQ(file.currentFileName(), "");
    responder.expectFileDialog(Kind::Save, "Save File As", saved, expectRequest(Kind::Save, def));
    command(34);
    responder.expectFileDialog(Kind::Open, "Open File", opened, expectRequest(Kind::Open, def));
    command(32);
    responder.expectFileDialog(Kind::Save, "Save File As", std::nullopt, expectRequest(Kind::Save, saved));
    command(34);
    responder.expectFileDialog(Kind::Open, "Open File", std::nullopt, expectRequest(Kind::Open, opened));
    command(32);
    responder.verifyDone();
    EXPECT_EQ(file.currentFileName(), opened);
}

#ifdef _WIN32
TEST(CalcFileDefault, DefaultFileIsOnDriveC) {
    EXPECT_EQ(store::CalcFile::defaultFileName(), "C:\\CalcByQuor\\Saved.qor");
}
#else
TEST(CalcFileDefault, DefaultFileIsUnderHome) {
    const char* old = std::getenv("HOME");
    std::string saved = old ? old : "";
    ::setenv("HOME", "/home/quor", 1);
    EXPECT_EQ(store::CalcFile::defaultFileName(), "/home/quor/CalcByQuor/Saved.qor");
    if (old) ::setenv("HOME", saved.c_str(), 1); else ::unsetenv("HOME");
}
#endif

TEST_F(CalcFileTest, SaveWithNameInUseRewritesWithoutDialog) {
    std::string path = folder.file("deeper/still/In.qor");  // missing folders are created
    typeExample();
    saveAs(path);
    command(31);  // New Calculation keeps the name
    type("8");
    command(33);
    EXPECT_TRUE(responder.prompts().size() == 1);  // only the first Save As
    EXPECT_EQ(readFile(path), "Calculator by Quor 1\n\n8=8.00\nSaved: 10/29/2007 3:12 PM\n\n");
    EXPECT_TRUE(sheet.isClean());
}

// Close requests: ask only for unsaved work; quit only when nothing would be lost.
TEST_F(CalcFileTest, ClosePromptPaths) {
    const std::string underAFile = folder.file("plain/x.qor");
    writeFile(folder.file("plain"), "not a folder");
    struct Row {
        const char* name;
        bool dirty;
        std::string nameInUse;
        std::optional<int> answer;                 // nothing: no question
        std::optional<std::optional<std::string>> dialog;  // the Save File As answer, when shown
        bool saveError;
        bool quits;
        std::string written;                       // the file that must exist afterwards
    };
    const std::string named = folder.file("named.qor");
    const std::string chosen = folder.file("chosen.qor");
    const Row rows[] = {
        {"clean sheet quits without asking", false, "", std::nullopt, std::nullopt, false, true, ""},
        {"cancel stays", true, named, ui::IDCANCEL, std::nullopt, false, false, ""},
        {"no quits without writing", true, named, ui::IDNO, std::nullopt, false, true, ""},
        {"yes with a name writes and quits", true, named, ui::IDYES, std::nullopt, false, true, named},
        {"yes without a name and dialog cancelled stays", true, "", ui::IDYES, std::optional<std::string>(), false,
         false, ""},
        {"yes without a name writes the chosen file and quits", true, "", ui::IDYES, std::optional<std::string>(chosen),
         false, true, chosen},
        {"yes with a name that cannot be written stays", true, underAFile, ui::IDYES, std::nullopt, true, false, ""},
        {"yes with a chosen name that cannot be written stays", true, "", ui::IDYES,
         std::optional<std::string>(underAFile), true, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ui::HeadlessUi& u = ui;
        (void)u.runMessageLoop();  // forget an earlier quit
        std::error_code ec;
        std::filesystem::remove(named, ec);
        std::filesystem::remove(chosen, ec);
        file.takeChosenName(row.nameInUse);
        sheet.markClean();
        if (row.dirty) type("1");
        if (row.answer) {
            expectMessage("Reminder", "Do you want to save present calculation?", *row.answer,
                                     ui::MB_YESNOCANCEL | ui::MB_ICONERROR | ui::MB_DEFBUTTON2);
        }
        if (row.dialog) responder.expectFileDialog(Kind::Save, "Save File As", *row.dialog);
        if (row.saveError) responder.expectMessage("Error-Save File", ui::ScriptedResponder::anyText, ui::IDOK);
        ui.userClose(mainWindow);
        responder.verifyDone();
        EXPECT_EQ(ui.postedQuit().has_value(), row.quits);
        EXPECT_TRUE(ui.isWindow(mainWindow));  // never destroyed before the quit
        EXPECT_EQ(std::filesystem::exists(named), row.written == named);
        EXPECT_EQ(std::filesystem::exists(chosen), row.written == chosen);
        if (row.saveError) {
            EXPECT_FALSE(sheet.isClean());
        }
    }
}

// Clear Calculations empties the store and the sheet as New does, so it asks the close
// prompt's question first, as New does: only work that is saved goes unasked; Yes
// saves it (asking for a name when none is in use) and only a file really written
// lets it go; No lets it go unsaved; Cancel, or a save that did not happen, keeps all.
TEST_F(CalcFileTest, ClearCalculationsAsksAsNewDoes) {
    const std::string named = folder.file("named.qor");
    const std::string chosen = folder.file("chosen.qor");
    writeFile(folder.file("plain"), "not a folder");
    const std::string underAFile = folder.file("plain/x.qor");
    struct Row {
        const char* name;
        bool dirty;
        std::string nameInUse;
        std::optional<int> answer;                         // nothing: no question
        std::optional<std::optional<std::string>> dialog;  // the Save File As answer, when shown
        bool saveError;
        bool cleared;
        std::string written;  // the file that then holds the work as it was
    };
    const Row rows[] = {
        {"saved work goes unasked", false, named, std::nullopt, std::nullopt, false, true, ""},
        {"cancel keeps it all", true, named, ui::IDCANCEL, std::nullopt, false, false, ""},
        {"no lets it go unsaved", true, named, ui::IDNO, std::nullopt, false, true, ""},
        {"yes saves under the name in use, then clears", true, named, ui::IDYES, std::nullopt, false, true, named},
        {"yes without a name saves under the chosen one", true, "", ui::IDYES, std::optional<std::string>(chosen),
         false, true, chosen},
        {"yes without a name and the dialog cancelled keeps it", true, "", ui::IDYES, std::optional<std::string>(),
         false, false, ""},
        {"yes with a file that cannot be written keeps it", true, underAFile, ui::IDYES, std::nullopt, true, false,
         ""},
    };
    for (const sheet::CommandId command : {store::ID_CLEAR_CALCULATIONS, store::ID_NEW_CALCULATION}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", command " + std::to_string(sheet::toInt(command)));
            std::error_code ec;
            std::filesystem::remove(named, ec);
            std::filesystem::remove(chosen, ec);
            calcs.clearCalculations();
            for (int n = 1; n <= 5; ++n) store(std::to_string(n));
            type("6+7");
            file.takeChosenName(row.nameInUse);
            if (!row.dirty) sheet.markClean();
            const std::string work = file.fileText();
            if (row.answer) {
                expectMessage("Reminder", "Do you want to save present calculation?", *row.answer,
                              ui::MB_YESNOCANCEL | ui::MB_ICONERROR | ui::MB_DEFBUTTON2);
            }
            if (row.dialog) responder.expectFileDialog(Kind::Save, "Save File As", *row.dialog);
            if (row.saveError) responder.expectMessage("Error-Save File", ui::ScriptedResponder::anyText, ui::IDOK);
            this->command(command);
            responder.verifyDone();
            if (row.cleared) {
                EXPECT_EQ(calcs.count(), 0);
                EXPECT_EQ(memoryItems(), fixedMemoryItems());
                EXPECT_TRUE(boxes().empty());
                EXPECT_EQ(input(), "");
            } else {
                EXPECT_EQ(calcs.count(), 5);
                EXPECT_EQ(memoryItems(), memoryItemsWith(5));
                EXPECT_EQ(boxes(), std::vector<std::string>{"6"});
                EXPECT_EQ(input(), "+7");
                EXPECT_FALSE(sheet.isClean());
            }
            EXPECT_EQ(std::filesystem::exists(named), row.written == named);
            EXPECT_EQ(std::filesystem::exists(chosen), row.written == chosen);
            if (!row.written.empty()) {
                EXPECT_EQ(readFile(row.written), work);
            }
        }
    }
}

// A save that fails part-way leaves the old file as it was and the sheet unsaved.
TEST_F(CalcFileTest, FailedSaveKeepsTheOldFileWhole) {
    std::string path = folder.file("Kept.qor");
    typeExample();
    saveAs(path);
    const std::string before = readFile(path);
    for (int n = 0; n < 5; ++n) store("1+2+3+4+5+6+7+8+9");
    type("1");

#ifdef _WIN32
    // The old file held open by another program, which lets nobody delete or rename
    // it: the last step fails, after the new text was written and flushed.
    {
        HeldFile holder(path);
        ASSERT_TRUE(holder.held());
        responder.expectMessage("Error-Save File", ui::ScriptedResponder::anyText, ui::IDOK);
        command(33);
    }
    const char* const failure = "replacing the old file failed: ";
#else
    // A file-size limit makes the write itself fail, whoever runs the test.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = before.size() + 10;
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    responder.expectMessage("Error-Save File", ui::ScriptedResponder::anyText, ui::IDOK);
    command(33);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    const char* const failure = "writing failed: File too large";
#endif
    responder.verifyDone();

    EXPECT_EQ(readFile(path), before);
    EXPECT_FALSE(sheet.isClean());
    EXPECT_EQ(folder.names(), std::vector<std::string>{"Kept.qor"});
    ASSERT_EQ(responder.prompts().size(), 2u);
    const std::string& text = responder.prompts()[1].text;
    EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_NE(text.find(failure), std::string::npos) << text;
}

// The file chosen is replaced only when it is a file that could be written in its place.
TEST_F(CalcFileTest, SaveReplacesOnlyAWritableFile) {
    struct Row {
        const char* name;
        std::string file;
        std::function<void(const std::string&)> prepare;
        const char* reason;  // nothing: the file is written
        std::function<bool(const std::string&)> left;  // what stands at the path afterwards
    };
#ifndef _WIN32
    auto isPipe = [](const std::string& p) {
        struct stat info {};
        return ::lstat(p.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
    };
#endif
    namespace fs = std::filesystem;
    const std::string oldCalc = "Calculator by Quor 1\n\nold=0.00\nSaved: x\n\n";
    auto holdsOld = [oldCalc](const std::string& p) { return readFile(p) == oldCalc; };
    auto holdsNew = [](const std::string& p) { return readFile(p).starts_with("Calculator by Quor 1\n\n8=8.00"); };
    const Row rows[] = {
#ifndef _WIN32
        {"a named pipe stays a pipe", "pipe.qor", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); },
         "it is not a regular file", isPipe},
#endif
        {"a folder stays a folder", "folder.qor", [](const std::string& p) { fs::create_directory(p); },
         "it is not a regular file", [](const std::string& p) { return fs::is_directory(p); }},
        {"a read-only file is kept", "locked.qor",
         [oldCalc](const std::string& p) {
             writeFile(p, oldCalc);
             fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         "it is read-only", holdsOld},
        {"a name as long as a folder entry allows is written", std::string(250, 'n') + ".qor",
         [](const std::string&) {}, nullptr, holdsNew},
    };
    type("8");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string path = folder.file(row.file);
        row.prepare(path);
        responder.expectFileDialog(Kind::Save, "Save File As", path);
        if (row.reason) {
            expectMessage("Error-Save File",
                          "Can't save the file " + path + ":\n" + row.reason + ".\n\nThe calculation was not saved.",
                          ui::IDOK, ui::MB_OK | ui::MB_ICONERROR);
        }
        sheet.markDirty();
        command(34);
        responder.verifyDone();
        EXPECT_EQ(sheet.isClean(), row.reason == nullptr);
        EXPECT_TRUE(row.left(path));
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, ec);  // Windows deletes no read-only file
        fs::remove(path, ec);
        EXPECT_TRUE(folder.names().empty());  // no temporary left
    }
}

// Files edited on other systems: CR LF pairs and lone CRs are line ends.
TEST_F(CalcFileTest, LineEndsOfOtherSystemsReadAsLineFeeds) {
    auto replaced = [](std::string text, const std::string& lineEnd) {
        std::string out;
        for (char c : text) out += c == '\n' ? lineEnd : std::string(1, c);
        return out;
    };
    const std::string path = folder.file("edited.qor");
    for (const std::string lineEnd : {"\r\n", "\r"}) {
        SCOPED_TRACE(lineEnd == "\r" ? "lone CR" : "CR LF");
        writeFile(path, replaced(TWO_STORED_TEXT, lineEnd));
        type("4");
        open(path);
        responder.verifyDone();  // no warning: all three were read
        EXPECT_EQ(storedBlocks(), (std::vector<std::string>{"12\n+7\n+3=22.00\nSaved: 10/29/2007 3:05 PM",
                                                            "25/2.5=10.00\nSaved: 10/29/2007 3:07 PM"}));
        EXPECT_EQ(boxes(), std::vector<std::string>{"100"});
        EXPECT_EQ(input(), "-1");
        // Saved again, the file has line feeds only and keeps all three calculations.
        now.minute = 12;
        command(33);
        EXPECT_EQ(readFile(path), TWO_STORED_TEXT);
    }
}

// A calculation file that gives nothing to show is refused before anything changes, and
// its name does not become the one Save writes to.
TEST_F(CalcFileTest, FileWithNothingUsableIsRefused) {
    const std::string rows[] = {
        "Calculator by Quor 1\n\n",
        "Calculator by Quor 3\n\n\n\n\n\n",
        "Calculator by Quor\n\n" + std::string(5000, '\n'),
        "Calculator by Quor 3\r\n\r\n\r\n\r\n",
    };
    const std::string kept = folder.file("kept.qor");
    saveAs(kept);
    store("55");
    type("4");
    const std::string path = folder.file("empty.qor");
    for (const std::string& text : rows) {
        SCOPED_TRACE(testing::PrintToString(text.substr(0, 30)));
        writeFile(path, text);
        expectOpenDialog(path);
        expectMessage("Bad File", "The file " + path + " holds no calculation that could be read.", ui::IDOK,
                      ui::MB_OK);
        command(32);
        responder.verifyDone();
        EXPECT_EQ(storedBlocks(), std::vector<std::string>{"55=55.00\nSaved: 10/29/2007 3:05 PM"});
        EXPECT_EQ(input(), "4");
        EXPECT_FALSE(sheet.isClean());
        EXPECT_EQ(file.currentFileName(), kept);
        EXPECT_EQ(ui.getText(sheet.controls().fileNameBox), kept);
        EXPECT_EQ(readFile(path), text);
    }
}

// The message says what the open found instead of a file to read.
TEST_F(CalcFileTest, OpenSaysTheRealReason) {
    const std::string large = folder.file("large.qor");
    writeFile(large, "Calculator by Quor 1\n\n");
    std::filesystem::resize_file(large, (64 << 20) + 1);  // sparse where it can be: nothing is written
    struct Row {
        std::string path;
        const char* reason;
    };
#ifdef _WIN32
    const char* const device = "\\\\.\\NUL";
#else
    const char* const device = "/dev/null";
    const std::string loop = folder.file("loop.qor");
    ASSERT_EQ(::symlink("loop.qor", loop.c_str()), 0);
#endif
    const Row rows[] = {
        {folder.path().string(), "it is a folder"},
        {device, "it is a device"},
#ifndef _WIN32  // making a link needs a privilege on Windows
        {loop, "its links lead round in a loop"},
#endif
        {large, "it is too large to be a calculation file (more than 64 MiB)"},
    };
    const std::string kept = folder.file("kept.qor");
    saveAs(kept);
    store("55");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        expectOpenDialog(row.path);
        expectMessage("Error-Open File", "Can't open the file " + row.path + ":\n" + row.reason + ".", ui::IDOK,
                      ui::MB_OK);
        command(32);
        responder.verifyDone();
        EXPECT_EQ(calcs.count(), 1);
        // Save goes on writing the file in use: a file that could not be read, one that
        // starts like a calculation file among them, is never replaced unasked.
        EXPECT_EQ(file.currentFileName(), kept);
    }
    command(33);
    responder.verifyDone();
    struct stat info {};
    ASSERT_EQ(::stat(large.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, (64 << 20) + 1);
}

// Files near the size limit, each opened in a child process whose peak memory is its
// own. The shape fuzzing found, the magic and 60 MiB of line feeds, once made every pair
// of line feeds a string before 30 were kept (26 s and 1.1 GB); one line of 60 MiB went
// whole into the input box. Each takes about 0.1 to 0.3 s; an unoptimised build under
// AddressSanitizer reads every byte through its checks.
#ifdef __SANITIZE_ADDRESS__
constexpr auto TIME_ALLOWED = std::chrono::seconds(10);
#else
// Generous, so that a loaded two-core machine does not fail it: the fault took 26 s.
constexpr auto TIME_ALLOWED = std::chrono::seconds(5);
#endif
TEST_F(CalcFileTest, LargeFilesOpenQuicklyInBoundedMemory) {
    const std::size_t size = 60u << 20;
    struct Row {
        const char* name;
        std::function<std::string()> text;
        store::CalcFile::OpenOutcome outcome;
        const char* caption;
    };
    auto repeated = [size](std::string head, const std::string& piece) {
        head.reserve(size + piece.size() + head.size());
        while (head.size() < size) head += piece;
        return head;
    };
    const Row rows[] = {
        {"the magic and line feeds", [&] { return "Calculator by Quor\n\n" + std::string(size, '\n'); },
         store::CalcFile::OpenOutcome::NothingUsable, "Bad File"},
        {"one line", [&] { return repeated("Calculator by Quor 1\n\n", "1+") + "1"; },
         store::CalcFile::OpenOutcome::TooLong, "Error-Open File"},
        {"many small blocks", [&] { return repeated("Calculator by Quor\n\n", "1=1\nSaved: x\n\n"); },
         store::CalcFile::OpenOutcome::Opened, "Warning-Open File"},
        {"many small blocks past their count",
         [&] { return repeated("Calculator by Quor 1000000\n\n", "1=1\nSaved: x\n\n"); },
         store::CalcFile::OpenOutcome::Opened, "Warning-Open File"},
    };
    const std::string path = folder.file("large.qor");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeFile(path, row.text());
#ifdef _WIN32
        // No fork here: in this process, the peak may only grow past the one that
        // writing the file made, which 1.1 GB would.
        const std::size_t before = peakMemoryBytes();
        responder.expectMessage(row.caption, ui::ScriptedResponder::anyText, ui::IDOK);
        file.takeChosenName(path);
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(file.openCalcFile(), row.outcome);
        EXPECT_LT(std::chrono::steady_clock::now() - started, TIME_ALLOWED) << "too slow";
        responder.verifyDone();
        const std::size_t grew = peakMemoryBytes() - before;
        EXPECT_LT(grew, 3 * size) << "peak grew by " << grew / 1024 << " KiB";
#else
        struct rusage before {};
        ::getrusage(RUSAGE_SELF, &before);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            responder.expectMessage(row.caption, ui::ScriptedResponder::anyText, ui::IDOK);
            file.takeChosenName(path);
            auto started = std::chrono::steady_clock::now();
            bool expected = file.openCalcFile() == row.outcome;
            bool quick = std::chrono::steady_clock::now() - started < TIME_ALLOWED;
            // A failure of the responder's would stay in the child: the message is checked here.
            const std::vector<std::string> shown = responder.messageLines();
            bool told = shown.size() == 1 && shown[0].starts_with(std::string(row.caption) + ": ");
            _exit(!expected ? 1 : !quick ? 2 : !told ? 3 : 0);
        }
        int status = 0;
        struct rusage used {};
        ASSERT_EQ(::wait4(child, &status, 0, &used), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_NE(WEXITSTATUS(status), 1) << "another outcome";
        EXPECT_NE(WEXITSTATUS(status), 2) << "too slow";
        EXPECT_NE(WEXITSTATUS(status), 3) << "another message, or none";
        const long grewKiB = used.ru_maxrss - before.ru_maxrss;
        EXPECT_LT(grewKiB, static_cast<long>(3 * size / 1024)) << "peak grew by " << grewKiB << " KiB";
#endif
    }
}

// A text longer than a box holds could only be shown cut, and the next Save would write
// it cut: such a file is refused, and the name in use stays.
TEST_F(CalcFileTest, TextLongerThanABoxIsRefused) {
    const std::size_t limit = store::CalcFile::MAX_BOX_TEXT;
    std::string thirtyLines;
    for (int n = 0; n < 29; ++n) thirtyLines += "1\n";
    thirtyLines += std::string(limit / 2 + 1, '2') + "\n" + std::string(limit / 2 + 1, '3');  // joined in the input
    struct Row {
        const char* name;
        std::string text;
        std::string where;
        std::size_t length;
    };
    const Row rows[] = {
        {"input on screen", "Calculator by Quor 1\n\n" + std::string(limit + 1, '4') + "=0\nSaved: x\n\n",
         "the calculation on screen", limit + 1},
        {"a stored term", "Calculator by Quor 2\n\n" + std::string(limit + 5, '5') + "\n+1=0\nSaved: x\n\n1=1\n\n",
         "stored calculation 1", limit + 5},
        {"lines past the boxes joined in the input", "Calculator by Quor 1\n\n" + thirtyLines + "=0\n\n",
         "the calculation on screen", limit + 1},
        {"single bytes counted as the characters they show",
         "Calculator by Quor 1\n\n" + std::string(limit + 2, '\xB0') + "=0\n\n", "the calculation on screen",
         limit + 2},
    };
    const std::string kept = folder.file("kept.qor");
    saveAs(kept);
    store("55");
    const std::string path = folder.file("long.qor");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeFile(path, row.text);
        expectOpenDialog(path);
        expectMessage("Error-Open File",
                      "Can't open the file " + path + ":\n" + row.where + " holds a text of " +
                          std::to_string(row.length) + " characters; a box shows at most 32767.\n\nNothing was read.",
                      ui::IDOK, ui::MB_OK);
        command(32);
        responder.verifyDone();
        EXPECT_EQ(storedBlocks(), std::vector<std::string>{"55=55.00\nSaved: 10/29/2007 3:05 PM"});
        EXPECT_EQ(file.currentFileName(), kept);
    }
    // As long as a box holds: read.
    writeFile(path, "Calculator by Quor 1\n\n" + std::string(limit, '\xB0') + "=0\n\n");
    open(path);
    responder.verifyDone();
    EXPECT_EQ(input().size(), 2 * limit);
    command(33);
    EXPECT_EQ(readFile(path), "Calculator by Quor 1\n\n" + std::string(limit, '\xB0') + "=" + result() +
                                  "\nSaved: 10/29/2007 3:05 PM\n\n");
}

// Save and Save As, and the close prompt's save, ask before a file that is not a
// calculation file is written over; No writes nothing and leaves the sheet unsaved.
TEST_F(CalcFileTest, SaveAsksBeforeReplacingAFileThatIsNotACalculationFile) {
    const std::string notes = folder.file("notes.txt");
    const std::string notesText = "Buy milk\nCall Ann\n";
    auto question = [this](const std::string& path, int answer) {
        expectMessage("Save File", path + " is not a calculation file. Replace it?", answer,
                      ui::MB_YESNO | ui::MB_ICONWARNING | ui::MB_DEFBUTTON2);
    };

    // Opened by mistake: refused, its name stays, and the next Save asks.
    writeFile(notes, notesText);
    type("8");
    expectOpenDialog(notes);
    expectMessage("Bad File", "Not a 'Calculator by Quor' File Type", ui::IDOK, ui::MB_OK);
    command(32);
    question(notes, ui::IDNO);
    command(33);
    responder.verifyDone();
    EXPECT_EQ(readFile(notes), notesText);
    EXPECT_FALSE(sheet.isClean());

    // The close prompt's save: No keeps the window open.
    ui::HeadlessUi& u = ui;
    (void)u.runMessageLoop();
    expectMessage("Reminder", "Do you want to save present calculation?", ui::IDYES,
                  ui::MB_YESNOCANCEL | ui::MB_ICONERROR | ui::MB_DEFBUTTON2);
    question(notes, ui::IDNO);
    ui.userClose(mainWindow);
    responder.verifyDone();
    EXPECT_FALSE(ui.postedQuit().has_value());
    EXPECT_EQ(readFile(notes), notesText);

    // Save As onto it, answered Yes: replaced; an empty file is no calculation file either.
    responder.expectFileDialog(Kind::Save, "Save File As", notes);
    question(notes, ui::IDYES);
    command(34);
    responder.verifyDone();
    EXPECT_TRUE(readFile(notes).starts_with("Calculator by Quor 1\n\n8=8.00"));
    EXPECT_TRUE(sheet.isClean());
    const std::string empty = folder.file("empty.qor");
    writeFile(empty, "");
    responder.expectFileDialog(Kind::Save, "Save File As", empty);
    question(empty, ui::IDNO);
    command(34);
    responder.verifyDone();
    EXPECT_EQ(readFile(empty), "");

    // A calculation file is replaced as before, without a question.
    type("9");
    file.takeChosenName(notes);
    command(33);
    responder.verifyDone();
    EXPECT_TRUE(readFile(notes).starts_with("Calculator by Quor 1\n\n89=89.00"));
}

// A file made elsewhere with more than the program keeps (here a count of three digits,
// read from its first two): a save over it would lose what was left out, so every save
// onto it asks first, until it holds what was on screen: also a Save As from another
// file, and a save under its name by a run that never opened it (a restored crash).
TEST_F(CalcFileTest, SaveAsksBeforeReplacingAFileNotReadWhole) {
    std::string text = "Calculator by Quor 100\n\n";
    for (int n = 1; n <= 100; ++n) text += std::to_string(n) + "=\n\n";
    const std::string big = folder.file("big.qor");
    writeFile(big, text);
    const std::string other = folder.file("other.qor");
    auto openBig = [&] {
        expectOpenDialog(big);
        responder.expectMessage("Warning-Open File", ui::ScriptedResponder::anyText, ui::IDOK);
        command(32);
    };
    auto question = [this, &big](int answer) {
        expectMessage("Save File",
                      big + " holds 100 calculations, of which only 10 can be read; the other 90 would be lost. "
                            "Replace it?",
                      answer, ui::MB_YESNO | ui::MB_ICONWARNING | ui::MB_DEFBUTTON2);
    };

    // No, on every way a save comes: nothing is written, the work stays and stays unsaved.
    struct Row {
        const char* name;
        bool reminds;  // the close prompt's question comes first, answered Yes
        std::function<void(CalcFileTest&)> act;
    };
    const Row rows[] = {
        {"Save", false, [](CalcFileTest& t) { t.command(33); }},
        {"the close prompt", true, [](CalcFileTest& t) { t.ui.userClose(t.mainWindow); }},
        {"New Calculation", true, [](CalcFileTest& t) { t.command(31); }},
        {"Open", true, [](CalcFileTest& t) { t.command(32); }},  // no file dialog: the open does not go on
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ui::HeadlessUi& u = ui;
        (void)u.runMessageLoop();  // forget an earlier quit
        openBig();
        type("5");
        if (row.reminds)
            expectMessage("Reminder", "Do you want to save present calculation?", ui::IDYES,
                          ui::MB_YESNOCANCEL | ui::MB_ICONERROR | ui::MB_DEFBUTTON2);
        question(ui::IDNO);
        row.act(*this);
        responder.verifyDone();
        EXPECT_EQ(readFile(big), text);
        EXPECT_FALSE(sheet.isClean());
        EXPECT_EQ(input(), "105");
        EXPECT_EQ(calcs.count(), 9);
        EXPECT_FALSE(ui.postedQuit().has_value());
    }

    // Save As to another name does not ask; the file not read whole still would.
    saveAs(other);
    EXPECT_TRUE(readFile(other).starts_with("Calculator by Quor 10\n\n"));
    command(33);
    responder.expectFileDialog(Kind::Save, "Save File As", big);
    question(ui::IDYES);
    command(34);
    responder.verifyDone();
    EXPECT_TRUE(readFile(big).starts_with("Calculator by Quor 10\n\n"));
    EXPECT_TRUE(sheet.isClean());
    // Written, it holds what is on screen: the next save does not ask.
    type("1");
    command(33);
    responder.verifyDone();

    // The question comes from the file, not from having opened it.
    writeFile(big, text);
    open(other);
    responder.expectFileDialog(Kind::Save, "Save File As", big);
    question(ui::IDNO);
    command(34);
    responder.verifyDone();
    EXPECT_EQ(readFile(big), text);
    file.takeChosenName(big);
    question(ui::IDNO);
    command(33);
    responder.verifyDone();
    EXPECT_EQ(readFile(big), text);
}

// A byte that is not UTF-8 is shown as the Windows-1252 character it stands for and
// goes back as that byte; valid UTF-8 read from a file goes back as it was.
TEST_F(CalcFileTest, BytesAbove127ComeBackByteForByte) {
    const std::string stored = "90\xB0\n+5 \x80 \xE9t\xE9=95.00\nSaved: 10/29/2007 3:05 PM";
    const std::string utf8 = "2 \xCF\x80 \xC2\xB0=2.00\nSaved: 10/29/2007 3:05 PM";  // "π" and "°" in UTF-8
    const std::string onScreen = "7\xB0\n\x93q\x94\xC3\xA9=7.00";  // UTF-8 "é" beside single bytes
    const std::string text = "Calculator by Quor 3\n\n" + stored + "\n\n" + utf8 + "\n\n" + onScreen +
                             "\nSaved: 10/29/2007 3:05 PM\n\n";
    const std::string path = folder.file("bytes.qor");
    writeFile(path, text);
    open(path);
    EXPECT_EQ(calcs.blocks()[0], "90\u00B0\n+5 \u20AC \u00E9t\u00E9=95.00\nSaved: 10/29/2007 3:05 PM");
    EXPECT_EQ(calcs.blocks()[1], utf8);
    EXPECT_EQ(boxes(), std::vector<std::string>{"7\u00B0"});
    EXPECT_EQ(input(), "\u201Cq\u201D\u00E9");
    command(33);
    EXPECT_EQ(readFile(path), text);

    // Typed: single bytes where Windows-1252 has the character, UTF-8 where it has not.
    command(31);
    type("3\u00B0+\u20AC+\u03C0");
    command(33);
    EXPECT_EQ(readFile(path), "Calculator by Quor 1\n\n3\xB0\n+\x80\n+\xCF\x80=" + result() +
                                  "\nSaved: 10/29/2007 3:05 PM\n\n");
}

// The answer is worked out again on opening; an input holding an "=" goes back as it
// stood all the same, every byte of it.
TEST_F(CalcFileTest, InputWithAnEqualsSignKeepsItsBytesUnderANewAnswer) {
    const std::string typed = "2\xC2\xB0=\xC2\xB0";  // "°" in UTF-8 on both sides of the "="
    const std::string path = folder.file("equals.qor");
    writeFile(path, "Calculator by Quor 1\n\n1\n+" + typed + "=99.00\nSaved: 10/29/2007 3:05 PM\n\n");
    open(path);
    EXPECT_EQ(input(), "+2\u00B0=\u00B0");
    ASSERT_NE(result(), "99.00");
    command(33);
    EXPECT_EQ(readFile(path), "Calculator by Quor 1\n\n1\n+" + typed + "=" + result() +
                                  "\nSaved: 10/29/2007 3:05 PM\n\n");
}

TEST(CalcFileText, WindowsCodePageBothWays) {
    struct Row {
        const char* name;
        std::string bytes;
        std::string shown;
    };
    const Row rows[] = {
        {"ASCII as it is", "12+x=", "12+x="},
        {"Latin-1 range", "\xA0\xB0\xE9\xFF", "\u00A0\u00B0\u00E9\u00FF"},
        {"the 0x80 row", "\x80\x85\x8A\x99\x9F", "\u20AC\u2026\u0160\u2122\u0178"},
        {"undefined bytes stand for themselves", "\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
        {"a lead byte without its follower", "\xC3=", "\u00C3="},
        {"an overlong form is no UTF-8", "\xC0\xAF", "\u00C0\u00AF"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(store::FileSpelling::decode(row.bytes), row.shown);
        EXPECT_EQ(store::FileSpelling::encode(row.shown), row.bytes);
    }
    // UTF-8 stays UTF-8 when read; written as typing it becomes single bytes where it can.
    EXPECT_EQ(store::FileSpelling::decode("\xC2\xB0\xE2\x82\xAC\xCF\x80"), "\u00B0\u20AC\u03C0");
    EXPECT_EQ(store::FileSpelling::encode("\u00B0\u20AC\u03C0"), "\xB0\x80\xCF\x80");
}

TEST(CalcFileText, SubstringAt) {
    EXPECT_EQ(store::substringAt("Calculator by Quor 3\n\n", 2, 19), "3\n");
    EXPECT_EQ(store::substringAt("Calculator by Quor 31\n\n", 2, 19), "31");
    EXPECT_EQ(store::substringAt("abc", 5, 1), "bc");
    EXPECT_EQ(store::substringAt("abc", 2, 3), "");
    EXPECT_EQ(store::substringAt("abc", 2, 9), "");
}

}  // namespace
}  // namespace store_test
