#include <functional>
#include <string>
#include <vector>

#include "store_fixture.h"

namespace store_test {
namespace {


// Month/day/year without leading zeros; hours 0-11 AM as they are, 12 PM, 13-23 as 1-11 PM.
TEST(TimestampText, TwelveHourClockWithPaddedMinute) {
    struct Row {
        const char* name;
        store::LocalTime time;
        const char* expected;
    };
    const Row rows[] = {
        {"minutes past midnight stay hour 0 AM", {2007, 10, 29, 0, 7}, "10/29/2007 0:07 AM"},
        {"noon is 12 PM", {2007, 10, 29, 12, 0}, "10/29/2007 12:00 PM"},
        {"afternoon hours drop 12", {2007, 10, 29, 13, 30}, "10/29/2007 1:30 PM"},
        {"morning minute padded", {2007, 10, 29, 9, 5}, "10/29/2007 9:05 AM"},
        {"single-digit month and day unpadded", {2008, 1, 2, 23, 59}, "1/2/2008 11:59 PM"},
        {"longest text has 19 characters", {2007, 12, 31, 12, 59}, "12/31/2007 12:59 PM"},
    };
    for (const Row& row : rows) EXPECT_EQ(store::timestampText(row.time), row.expected) << row.name;
}

class SavedCalcsTest : public StoreTest {};

// A block is the terms oldest first, "input=result" and the "Saved:" line, line feeds between.
TEST_F(SavedCalcsTest, BlockIsBuiltToTheByte) {
    struct Row {
        const char* name;
        std::function<void(SavedCalcsTest&)> act;
        const char* block;
    };
    const Row rows[] = {
        {"terms then input line then saved line", [](SavedCalcsTest& t) { t.type("12+7+3"); },
         "12\n+7\n+3=22.00\nSaved: 10/29/2007 3:05 PM"},
        {"no terms gives two lines", [](SavedCalcsTest& t) { t.type("25/2.5"); },
         "25/2.5=10.00\nSaved: 10/29/2007 3:05 PM"},
        {"an emptied input leaves = and the result",
         [](SavedCalcsTest& t) {
             t.type("7+");
             t.ui.setText(t.sheet.controls().inputBox, "");
         },
         "7\n=7.00\nSaved: 10/29/2007 3:05 PM"},
        {"emptied term box adds no empty line",
         [](SavedCalcsTest& t) {
             t.type("12+5+3");
             t.ui.setText(t.sheet.box(2), "");  // the person empties the top box
         },
         "+5\n+3=8.00\nSaved: 10/29/2007 3:05 PM"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        calcs.clearCalculations();
        row.act(*this);
        clear();
        ASSERT_EQ(calcs.count(), 1);
        EXPECT_EQ(calcs.blocks()[0], row.block);
    }
}

TEST_F(SavedCalcsTest, LongBlockIsKeptAndRestoredWhole) {
    // Six terms of 80 characters: far past 499 characters, each line past 59.
    std::vector<std::string> terms;
    for (int k = 0; k < 6; ++k) terms.push_back((k ? "+" : "") + std::string(40, '1') + "." + std::string(39 - (k > 0), '0'));
    std::string typed;
    for (const std::string& t : terms) typed += t;
    type(typed + "+1");
    ASSERT_EQ(boxes(), terms);
    std::string shown = result();
    clear();

    std::string expected;
    for (const std::string& t : terms) expected += t + "\n";
    expected += "+1=" + shown + "\nSaved: 10/29/2007 3:05 PM";
    ASSERT_GT(expected.size(), 499u);
    EXPECT_EQ(calcs.blocks()[0], expected);

    command(121);
    EXPECT_EQ(boxes(), terms);
    EXPECT_EQ(input(), "+1");
    EXPECT_EQ(result(), shown);
}

TEST_F(SavedCalcsTest, MemoryMenuFollowsTheStore) {
    store("1");
    EXPECT_EQ(memoryItems(), memoryItemsWith(1));
    for (int n = 2; n <= 10; ++n) store(std::to_string(n));
    EXPECT_EQ(memoryItems(), memoryItemsWith(10));
    EXPECT_EQ(memoryItems().back(), "Recall Calc &10 #130");
    for (int n = 11; n <= 30; ++n) store(std::to_string(n));
    EXPECT_EQ(memoryItems(), memoryItemsWith(30));
    EXPECT_EQ(memoryItems().back(), "Recall Calc &30 #150");
    EXPECT_EQ(calcs.blocks()[29], "30=30.00\nSaved: 10/29/2007 3:05 PM");

    // The 31st is refused with the limit message, and the sheet keeps it.
    expectMessage("At Limit",
                             "You have saved the maximum number of calculations, 30,\n"
                             "Use clear calculations to start over",
                             ui::IDOK, ui::MB_OK);
    type("31+1");
    clear();
    responder.verifyDone();
    EXPECT_EQ(calcs.count(), 30);
    EXPECT_EQ(memoryItems(), memoryItemsWith(30));
    EXPECT_EQ(boxes(), std::vector<std::string>{"31"});
    EXPECT_EQ(input(), "+1");
    EXPECT_EQ(result(), "32.00");

    expectMessage("Reminder", "Do you want to save present calculation?", ui::IDNO,
                  ui::MB_YESNOCANCEL | ui::MB_ICONERROR | ui::MB_DEFBUTTON2);
    command(store::ID_CLEAR_CALCULATIONS);
    responder.verifyDone();
    EXPECT_EQ(memoryItems(), fixedMemoryItems());
    EXPECT_EQ(calcs.count(), 0);

    // Numbering starts over.
    store("7");
    EXPECT_EQ(memoryItems(), memoryItemsWith(1));
    EXPECT_EQ(calcs.blocks()[0], "7=7.00\nSaved: 10/29/2007 3:05 PM");
}

TEST_F(SavedCalcsTest, ClearCalculationsEmptiesSheetEvenWithEmptyStore) {
    type("4+5+6");
    int grownTo = windowHeight();
    responder.expectMessage("Reminder", ui::ScriptedResponder::anyText, ui::IDNO);
    command(store::ID_CLEAR_CALCULATIONS);
    responder.verifyDone();
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(input(), "");
    EXPECT_EQ(result(), "0.00");
    EXPECT_EQ(memoryItems(), fixedMemoryItems());
    EXPECT_EQ(ui.getFocus(), sheet.controls().inputBox);
    EXPECT_FALSE(sheet.isClean());
    EXPECT_EQ(windowHeight(), grownTo);  // no base layout here
}

// A sheet with no calculation on it gives the store nothing, so neither button takes
// a slot, nor meets the limit and says so when 30 are stored. The work stays as saved
// as it was: closing afterwards asks nothing.
TEST_F(SavedCalcsTest, EmptySheetTakesNoSlot) {
    for (const int stored : {0, 5, store::MAX_SAVED}) {
        SCOPED_TRACE(std::to_string(stored) + " stored");
        calcs.clearCalculations();
        for (int n = 1; n <= stored; ++n) store(std::to_string(n));
        sheet.markClean();  // as just saved
        for (const sheet::CommandId button : {sheet::ID_CLEAR_BUTTON, sheet::ID_CLEAR_SAVE_BUTTON}) {
            command(button);
            EXPECT_EQ(calcs.count(), stored);
            EXPECT_EQ(memoryItems(), memoryItemsWith(stored));
            EXPECT_TRUE(boxes().empty());
            EXPECT_EQ(input(), "");
            EXPECT_EQ(result(), "0.00");
        }
        EXPECT_TRUE(sheet.isClean());
        (void)ui.runMessageLoop();  // forget an earlier quit
        ui.userClose(mainWindow);
        EXPECT_EQ(ui.postedQuit(), 0);
        EXPECT_TRUE(responder.prompts().empty());
    }
}

// Each Recall Calc item shows its calculation's answer where a menu shows keys, as the
// sheet showed it when it was stored (in the display mode then); the texts stay. The
// answers of blocks put back whole (a file opened) come from the blocks.
TEST_F(SavedCalcsTest, RecallItemsShowTheirAnswersBeside) {
    const auto besides = [this] {
        std::vector<std::string> out;
        for (int pos = store::MEMORY_MENU_FIXED_ITEMS + 3; pos < ui.menuItemCount(memoryMenu); ++pos)
            out.push_back(ui.menuItem(memoryMenu, pos).beside);
        return out;
    };
    store("12.50 #lunch+3.75");
    command(99);  // Floating-14
    store("10/4");
    store("1/0");
    EXPECT_EQ(memoryItems(), memoryItemsWith(3));
    EXPECT_EQ(besides(), (std::vector<std::string>{"16.25", "2.5", "ERROR"}));
    for (int pos = 0; pos < store::MEMORY_MENU_FIXED_ITEMS + 3; ++pos)
        EXPECT_EQ(ui.menuItem(memoryMenu, pos).beside, "") << pos;

    calcs.replaceAll({"1\n+2=3.00\nSaved: 10/29/2007 3:05 PM", "a=b\n+2=7,5\nSaved: 10/29/2007 3:05 PM",
                      "no answer", "9=" + std::string(29, '9') + "\u00e9" + std::string(10, '9')});
    EXPECT_EQ(memoryItems(), memoryItemsWith(4));
    EXPECT_EQ(besides(), (std::vector<std::string>{"3.00", "7,5", "", std::string(29, '9') + "..."}));
}

// Only a sheet that shows nothing, no box and an empty input, is replaced without a question.
TEST_F(SavedCalcsTest, RecallIntoAnEmptySheetAsksNothing) {
    store("1+2+3");
    ASSERT_TRUE(boxes().empty());
    ASSERT_EQ(input(), "");
    sheet.markClean();

    command(121);
    EXPECT_TRUE(responder.prompts().empty());
    EXPECT_EQ(boxes(), (std::vector<std::string>{"1", "+2"}));
    EXPECT_EQ(input(), "+3");
    EXPECT_EQ(result(), "6.00");
    EXPECT_FALSE(sheet.isClean());
    EXPECT_EQ(calcs.count(), 1);  // the block stays for another recall
    EXPECT_EQ(ui.children(mainWindow, sheet::toInt(sheet::ID_POPUP_BOX)).size(), 2u);
}

TEST_F(SavedCalcsTest, RecallOverASheetThatShowsAnythingAsks) {
    const std::string question =
        "Do you want to overwrite present calculation?\nUse Clear or Clear/Save button to save present calculation.";
    struct Row {
        const char* name;
        const char* typed;  // what the sheet shows when Recall comes
        int answer;
        std::vector<std::string> boxes;
        const char* input;
    };
    const Row rows[] = {
        {"no keeps boxes and input", "8+9", ui::IDNO, {"8"}, "+9"},
        {"yes recalls over them", "8+9", ui::IDYES, {"1"}, "+2"},
        {"boxes alone ask too", "8+9+\b", ui::IDNO, {"8", "+9"}, ""},
        {"an input alone asks too", "8", ui::IDNO, {}, "8"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this the next "1+2" would land in slot 2 and be typed after the previous row's
        // leftovers, while 121 recalls slot 1.
        calcs.clearCalculations();
        store("1+2");
        // In the "8+9+\b" row the second "+" moves "+9" into a box and the backspace removes that
        // "+", leaving two boxes and an empty input.
        type(row.typed);
        expectMessage("Overwrite?", question, row.answer,
                                 ui::MB_YESNO | ui::MB_ICONHAND | ui::MB_DEFBUTTON2);
        command(121);
        responder.verifyDone();
        EXPECT_EQ(boxes(), row.boxes);
        EXPECT_EQ(input(), row.input);
    }
}

// Five terms: the window grows by two rows, box 1 shows the newest term, caret at the end.
TEST_F(SavedCalcsTest, RecallOfFiveTermsRebuildsTheColumn) {
    store("1+2+3+4+5+60");
    // The base height after Clear makes the growth checked below the work of the recall alone.
    ASSERT_EQ(windowHeight(), sheet::BASE_WINDOW_HEIGHT);
    command(121);

    EXPECT_EQ(windowHeight(), sheet::BASE_WINDOW_HEIGHT + 40);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"1", "+2", "+3", "+4", "+5"}));
    EXPECT_EQ(ui.getText(sheet.box(1)), "+5");
    // Box 1 sits right above the input, at 135 - 20 = 115, and each older term 20 higher, up to
    // box 5 at 35.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(ui.windowRect(sheet.box(i)), (ui::Rect{15, 135 - 20 * i, 165, 20})) << "box " << i;
    EXPECT_EQ(ui.windowRect(sheet.controls().inputBox), (ui::Rect{15, 135, 165, 20}));
    EXPECT_EQ(ui.windowRect(sheet.controls().resultBox), (ui::Rect{15, 157, 165, 20}));
    EXPECT_EQ(ui.windowRect(sheet.controls().clearSaveButton), (ui::Rect{195, 120, 90, 25}));
    EXPECT_EQ(ui.windowRect(sheet.controls().clearButton), (ui::Rect{195, 150, 90, 25}));
    EXPECT_EQ(input(), "+60");
    // Position 3 is just past the last character of "+60".
    EXPECT_EQ(ui.caret(sheet.controls().inputBox), 3);
    EXPECT_EQ(result(), "75.00");
    EXPECT_EQ(ui.getFocus(), sheet.controls().inputBox);
}

// A recall shows the calculation as it was stored: its boxes but the emptied ones, and
// its input as it stood, even where the column now has room for it to pop.
TEST_F(SavedCalcsTest, RecallShowsTheCalculationAsStored) {
    struct Row {
        const char* name;
        std::function<void(SavedCalcsTest&)> act;
    };
    const Row rows[] = {
        {"a full column with its top box emptied",
         [](SavedCalcsTest& t) {
             for (int n = 0; n < 29; ++n) t.type("1+");
             t.ui.setText(t.sheet.box(29), "");
             t.type("+");
         }},
        {"an equals sign at the end of the input", [](SavedCalcsTest& t) { t.type("2+3="); }},
        {"notes, one with an equals sign in the input",
         [](SavedCalcsTest& t) { t.type("#May+12 #Rent (half)+5 #tip=ok"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        calcs.clearCalculations();
        row.act(*this);
        std::vector<std::string> shown;
        for (const std::string& box : boxes())
            if (!box.empty()) shown.push_back(box);
        const std::string typed = input();
        clear();
        command(121);
        EXPECT_EQ(boxes(), shown);
        EXPECT_EQ(input(), typed);
    }
}

// The restore reads up to the "=" of the answer: the last one before the "Saved:" line,
// else the first; lines past the last box join the input.
TEST_F(SavedCalcsTest, RestoreSplitsBlockAtTheAnswersEquals) {
    struct Row {
        const char* name;
        std::string block;
        std::vector<std::string> boxes;
        std::string input;
        const char* result;
    };
    std::string thirtyOneLines = "1";
    for (int i = 0; i < 30; ++i) thirtyOneLines += "\n+1";
    std::vector<std::string> twentyNine{"1"};
    for (int i = 0; i < 28; ++i) twentyNine.push_back("+1");
    const Row rows[] = {
        {"stored answer and saved line unused", "7\n+2=99\nSaved: 1/1/2000 0:00 AM", {"7"}, "+2", "9.00"},
        {"without a saved line the first equals cuts the restore there", "12\n+3=4\n+5=17", {"12"}, "+3", "15.00"},
        {"an equals sign before the answer stays in the input", "2\n+3==5.00\nSaved: x", {"2"}, "+3=", "5.00"},
        {"an equals sign in a term stays in its box", "5=3\n+2=5.00\nSaved: x", {"5=3"}, "+2", "5.00"},
        {"no terms", "6*7=\nSaved: x", {}, "6*7", "42.00"},
        {"no equals takes the whole text", "2\n+3", {"2"}, "+3", "5.00"},
        {"lines past 29 boxes join the input", thirtyOneLines + "=", twentyNine, "+1+1", "31.00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        calcs.restoreSheetFromBlock(row.block);
        EXPECT_EQ(boxes(), row.boxes);
        EXPECT_EQ(input(), row.input);
        EXPECT_EQ(result(), row.result);
    }
}

}  // namespace
}  // namespace store_test
