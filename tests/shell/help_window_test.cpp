// The help texts and the help windows on the in-memory back end.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/headless/headless_ui.h"
#include "platform/testing/scripted_responder.h"
#include "shell/help_texts.h"
#include "shell/help_window.h"

namespace {

using shell::HelpKind;
using Table = const std::vector<std::string>& (*)();

// --- the texts ---

struct TableCase {
    const char* name;
    // A function pointer rather than the table itself, so the text is fetched only when a test
    // calls it.
    Table table;
    const char* heading;
    // The lines the window must show word for word, in the order they must come;
    // other lines may be added, changed or moved between them.
    std::vector<std::string> fixedLines;
};

// Built on the first call and kept, so every test iterates over the same cases and the returned
// reference stays valid.
const std::vector<TableCase>& tableCases() {
    static const std::vector<TableCase> cases = {
        {"Instructions",
         shell::instructionsText,
         "BASIC INSTRUCTIONS:",
         {"box. Subtraction works similarly to addition. If more than three boxes",
          "are popped up, the main window automatically grows as needed.",
          "(for example, 1.23e-3).",
          "Enter 'pi' for 3.14...",
          "ADVANCED FEATURES:",
          "! is the usual factorial operator. Fractional values okay.",
          "hyp(x,y) gives sqrt(x^2+y^2) i.e. hyp(3,4) gives 5.",
          "atwo(y,x) gives atan2(y,x) i.e  atwo(1,(-1)) gives 135 degrees.",
          "Scientific notation can be used for entry but you must use an upper case 'E',",
          "i.e. 1.23E+5.",
          "Results are rounded to 14 significant digits in 'Floating-14' display. The"}},
        {"Functions",
         shell::functionsText,
         "FUNCTION INSTRUCTIONS:",
         {"Enter or Enter\tFunction Description",
          "'sin'\t's'\tSine\t\tNote that function names must be lower case.",
          "'atan'\t'at'\tInverse-tangent\tas in sin(-45).",
          "'hyp(x,y)'\t\tsqrt(x^2+y^2)  'hy' or 'h' also work",
          "'F(x,k)'\t\tIncomplete elliptic integral of first kind, 'fi' works also",
          "If the second term of a two parameter function is an expression, unary minus",
          "is displayed."}},
        {"Menus",
         shell::menusText,
         "MENU INSTRUCTIONS:",
         {"File:",
          "Edit:\t\t\tCtrl+c, x, or v also activate copy, cut, or paste.",
          "Memory:",
          "\tThere are three memory areas. 'Save' saves the value in the result",
          "Display:",
          "\tFloating-14:\tDisplays results with up to 14 significant digits, using",
          "\t\t\tindicated by X.  Fixed-2 is the default setting.",
          "Trig:",
          "\t\t\tin degrees Degrees is the default setting.",
          "Variables:",
          "\tClear Variables:\t\tClears the values of x, y, z to zero.",
          "Help:"}},
    };
    return cases;
}

TEST(HelpTexts, EachOpensWithItsHeadingAndShowsNoDoubleGap) {
    for (const TableCase& c : tableCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string>& lines = c.table();
        // Fatal, because the next checks read lines[0] and lines[1].
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "");
        EXPECT_EQ(lines[1], c.heading);
        EXPECT_FALSE(lines.back().empty()) << "an empty last line";
        // Starts at 1 because each line is compared with the one before it. A single empty line
        // between paragraphs passes; two in a row fail.
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_FALSE(lines[i - 1].empty() && lines[i].empty()) << "two empty lines at " << i;
    }
}

TEST(HelpTexts, FixedLinesComeInTheirOrder) {
    for (const TableCase& c : tableCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string>& lines = c.table();
        auto from = lines.begin();
        for (const std::string& fixed : c.fixedLines) {
            // The search starts just past the previous match, so a line that exists only earlier
            // in the table counts as missing. With a match at index 4, the next search begins at
            // 5.
            const auto at = std::find(from, lines.end(), fixed);
            EXPECT_NE(at, lines.end()) << "missing, or before the fixed line above it: " << fixed;
            // After a miss the position stays where it was, so the remaining fixed lines are still
            // checked from the last good match.
            if (at != lines.end()) from = at + 1;
        }
    }
}

TEST(HelpTexts, NoLineIsLongerThan79CharactersOrHoldsALineBreak) {
    for (const TableCase& c : tableCases()) {
        const std::vector<std::string>& lines = c.table();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // size() counts a tab as one character, so a line with tabs can look wider on screen
            // than its length here.
            EXPECT_LE(lines[i].size(), shell::HELP_LINE_LIMIT) << c.name << " line " << i << ": " << lines[i];
            // Breaks are added when the table is joined; one inside an entry would show as two
            // lines but count as one.
            EXPECT_EQ(lines[i].find_first_of("\r\n"), std::string::npos) << c.name << " line " << i;
        }
    }
}

TEST(HelpTexts, MenusNameThisPlatformsDefaultFile) {
#ifdef _WIN32
    const std::string expected = "\t\t\tC:\\CalcByQuor\\Saved.qor, which can be changed using";
    const std::string foreign = "~/CalcByQuor";
#else
    const std::string expected = "\t\t\t~/CalcByQuor/Saved.qor, which can be changed using";
    const std::string foreign = "C:\\";
#endif
    // Counted because the loop alone would also pass if no line named the file.
    int naming = 0;
    for (const std::string& line : shell::menusText()) {
        if (line.find("Saved.qor") != std::string::npos) {
            ++naming;
            EXPECT_EQ(line, expected);
        }
        // Checked on every line, not just the one with the file name, so a path of the other
        // platform cannot slip in elsewhere.
        EXPECT_EQ(line.find(foreign), std::string::npos) << line;
    }
    EXPECT_EQ(naming, 1);
    for (const std::string& line : shell::instructionsText()) EXPECT_EQ(line.find(foreign), std::string::npos) << line;
}

TEST(HelpTexts, JoiningPutsALineBreakBeforeEveryLine) {
    EXPECT_EQ(shell::joinHelpText({}), "");
    // The break is a prefix, not a separator: the empty middle entry adds only its own "\r\n",
    // giving two breaks in a row before "b". A table that opens with "" therefore puts two breaks
    // before its heading.
    EXPECT_EQ(shell::joinHelpText({"a", "", "b"}), "\r\na\r\n\r\nb");
    // The window shows two empty lines above the heading.
    EXPECT_EQ(shell::joinHelpText(shell::functionsText()).rfind("\r\n\r\nFUNCTION INSTRUCTIONS:\r\n\r\nEnter", 0), 0u);
}

// --- the windows ---

constexpr const char* STAMP = "10/29/2007 3:20 PM";
// Compared for equality, so an extra style bit fails the test just as a missing one does.
constexpr std::uint32_t TEXT_BOX_STYLE = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::WS_VSCROLL |
                                         ui::WS_HSCROLL | ui::ES_MULTILINE | ui::ES_AUTOVSCROLL |
                                         ui::ES_AUTOHSCROLL | ui::ES_READONLY;

// Stands for the calculator's main window: ends the program when destroyed.
class OwnerProc : public ui::WindowProc {
public:
    explicit OwnerProc(ui::UiOps& ui) : ui_(ui) {}
    // Makes the owner's end observable: a posted quit tells a test that the owner was destroyed,
    // not merely a help window.
    void onDestroy() override { ui_.postQuit(0); }

private:
    ui::UiOps& ui_;
};

class HelpWindowTest : public ::testing::Test {
protected:
    // The body runs after all members are initialized, so ownerProc can be handed to the new
    // window although it is declared below.
    HelpWindowTest() {
        ui.setResponder(&responder);
        owner = ui.createWindow("Calculator by Quor-" CALC_VERSION, ui::WS_CAPTION | ui::WS_VISIBLE, {312, 20, 300, 190}, 0,
                                &ownerProc, {255, 255, 198});
    }
    // The responder is declared after ui and so is destroyed before it; clearing the pointer keeps
    // ui from holding a dead object.
    ~HelpWindowTest() override { ui.setResponder(nullptr); }

    ui::Hwnd open(HelpKind kind) {
        // The clock is a callable returning a fixed stamp, so the printed title line can be
        // compared exactly.
        return helpWindows.open(kind, owner, [] { return std::string(STAMP); });
    }
    // Looks up the id among the given window's children, so two help windows using the same id
    // still yield their own boxes.
    ui::Hwnd textBox(ui::Hwnd window) const { return ui.childById(window, sheet::toInt(shell::ID_HELP_TEXT_BOX)); }

    ui::HeadlessUi ui;
    ui::ScriptedResponder responder;
    OwnerProc ownerProc{ui};
    ui::Hwnd owner = 0;
    shell::HelpWindows helpWindows{ui};
};

struct WindowCase {
    const char* name;
    HelpKind kind;
    const char* caption;
    // Position, then size: {50, 215, 640, 150} is a window at 50,215 that is 640 wide and 150
    // high, frame included.
    ui::Rect outer;
    Table table;
};

// Captions are compared exactly, and those of Functions and Menus end in a space that must stay.
const WindowCase WINDOW_CASES[] = {
    {"Instructions", HelpKind::Instructions, "Instructions-Calculator by Quor-" CALC_VERSION, {50, 215, 640, 150},
     shell::instructionsText},
    {"Functions", HelpKind::Functions, "Function Instructions-Calculator by Quor-" CALC_VERSION " ", {100, 235, 640, 150},
     shell::functionsText},
    {"Menus", HelpKind::Menus, "Menu Instructions-Calculator by Quor-" CALC_VERSION " ", {120, 255, 640, 150},
     shell::menusText},
};

TEST_F(HelpWindowTest, OpensItsOwnWindowWithTheTextAndAPrintItem) {
    for (const WindowCase& c : WINDOW_CASES) {
        SCOPED_TRACE(c.name);
        const ui::Hwnd w = open(c.kind);
        ASSERT_NE(w, 0u);
        EXPECT_TRUE(ui.isTopLevel(w));
        EXPECT_TRUE(ui.isVisible(w));
        EXPECT_EQ(ui.getText(w), c.caption);
        EXPECT_EQ(ui.windowRect(w), c.outer);
        EXPECT_EQ(ui.style(w), ui::WS_OVERLAPPEDWINDOW | ui::WS_VISIBLE);
        EXPECT_EQ(ui.parent(w), owner);
        EXPECT_EQ(ui.background(w), (ui::Rgb{255, 255, 255}));

        // With exactly one child, the box found by id below is the window's whole content.
        ASSERT_EQ(ui.children(w).size(), 1u);
        const ui::Hwnd box = textBox(w);
        ASSERT_NE(box, 0u);
        EXPECT_EQ(ui.controlClass(box), ui::ControlClass::Edit);
        EXPECT_EQ(ui.style(box), TEXT_BOX_STYLE);
        EXPECT_EQ(ui.getText(box), shell::joinHelpText(c.table()));
        const ui::Size client = ui.clientSize(w);
        // The expected size comes from the client area, not from the outer rectangle, which also
        // covers frame and menu.
        EXPECT_EQ(ui.windowRect(box), (ui::Rect{0, 0, client.w, client.h}));
        EXPECT_EQ(ui.getFocus(), box);

        const ui::Hmenu bar = ui.getMenu(w);
        ASSERT_EQ(ui.menuItemCount(bar), 1);
        const ui::MenuItemInfo item = ui.menuItem(bar, 0);
        EXPECT_FALSE(item.separator);
        EXPECT_EQ(item.text, "&Print");
        EXPECT_EQ(item.id, sheet::toInt(shell::ID_HELP_PRINT));
        // No submenu: Print sits directly on the bar and acts as a command when clicked.
        EXPECT_EQ(item.submenu, 0u);

        // Read-only: typing changes nothing.
        ui.typeText(box, "abc\b\b");
        // Three letters and two backspaces do not cancel out: an editable box would be left with
        // one extra letter.
        EXPECT_EQ(ui.getText(box), shell::joinHelpText(c.table()));
    }
}

TEST_F(HelpWindowTest, TwoWindowsOfOneKindEachSizeAndFocusTheirOwnText) {
    const ui::Hwnd a = open(HelpKind::Instructions);
    const ui::Hwnd b = open(HelpKind::Instructions);
    ASSERT_NE(a, b);
    ASSERT_TRUE(ui.isWindow(a) && ui.isWindow(b));
    ASSERT_NE(textBox(a), textBox(b));
    EXPECT_EQ(ui.getText(textBox(a)), ui.getText(textBox(b)));

    // Both windows opened at the same size, so this one rectangle serves to show that a's box
    // changed and b's did not.
    const ui::Rect before = ui.windowRect(textBox(b));
    ui.resizeByUser(a, 800, 400);
    const ui::Size client = ui.clientSize(a);
    EXPECT_EQ(ui.windowRect(textBox(a)), (ui::Rect{0, 0, client.w, client.h}));
    EXPECT_NE(ui.windowRect(textBox(a)), before);
    EXPECT_EQ(ui.windowRect(textBox(b)), before);

    // b was opened last, so activating a first requires the focus to move back to the older
    // window's box.
    ui.activate(a);
    EXPECT_EQ(ui.getFocus(), textBox(a));
    ui.activate(b);
    EXPECT_EQ(ui.getFocus(), textBox(b));
}

TEST_F(HelpWindowTest, PrintPrintsTheWindowsOwnTableUnderTheTitle) {
    for (const WindowCase& c : WINDOW_CASES) {
        SCOPED_TRACE(c.name);
        const ui::Hwnd w = open(c.kind);
        // Opened after w, so printing that used the latest window of the kind instead of the
        // clicked one would show in the dialog's owner below.
        open(c.kind);  // another of the kind, not used
        responder.expectPrint(ui::PrintTarget{});
        // The count runs on across the loop's cases, so each case compares with its own starting
        // value.
        const int before = ui.printCount();
        ui.clickCommand(w, sheet::toInt(shell::ID_HELP_PRINT));
        ASSERT_EQ(ui.printCount(), before + 1);
        EXPECT_EQ(responder.prompts().back().owner, w);

        const ui::HeadlessUi::Page& page = ui.pages().back();
        const std::vector<std::string>& table = c.table();
        // One title line and then the table, so table[i] is expected at page line i + 1. The sizes
        // must match before the loop indexes the page.
        ASSERT_EQ(page.lines.size(), table.size() + 1);
        EXPECT_EQ(page.lines[0].text, std::string("Calculator By Quor-8.82  Printed: ") + STAMP);
        for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(page.lines[i + 1].text, table[i]) << i;
        EXPECT_TRUE(page.ended);
    }
}

TEST_F(HelpWindowTest, CancelledPrintAndOtherCommandsPrintNothing) {
    const ui::Hwnd w = open(HelpKind::Menus);
    // No target stands for a cancelled dialog.
    responder.expectPrint(std::nullopt);
    ui.clickCommand(w, sheet::toInt(shell::ID_HELP_PRINT));
    // 35 is Print in the main window's menu bar; a help window has its own print id and must not
    // react to this one.
    ui.clickCommand(w, 35);  // not a command of a help window
    EXPECT_EQ(ui.printCount(), 0);
    EXPECT_TRUE(ui.isWindow(w));
}

TEST_F(HelpWindowTest, ClosingHelpWindowsLeavesTheCalculatorRunning) {
    const ui::Hwnd a = open(HelpKind::Functions);
    const ui::Hwnd b = open(HelpKind::Menus);
    // Closed one at a time, to show that neither closing the first nor closing the last help
    // window ends the program.
    ui.userClose(a);
    EXPECT_FALSE(ui.isWindow(a));
    EXPECT_FALSE(ui.isWindow(textBox(a)));
    EXPECT_TRUE(ui.isWindow(b));
    ui.userClose(b);
    EXPECT_FALSE(ui.isWindow(b));
    EXPECT_TRUE(ui.isWindow(owner));
    // OwnerProc posts a quit when the owner is destroyed, so an empty value confirms that the
    // owner was left alone.
    EXPECT_FALSE(ui.postedQuit().has_value());
}

TEST_F(HelpWindowTest, HelpWindowsGoWithTheirOwner) {
    const ui::Hwnd a = open(HelpKind::Instructions);
    const ui::Hwnd b = open(HelpKind::Instructions);
    // Only the owner is destroyed here; both help windows must follow because they were opened
    // with it as owner.
    ui.destroyWindow(owner);
    EXPECT_FALSE(ui.isWindow(a));
    EXPECT_FALSE(ui.isWindow(b));
}

// The person closes the help window while its print dialog is open.
class ClosingResponder : public ui::Responder {
public:
    explicit ClosingResponder(ui::UiOps& ui) : ui_(ui) {}
    int messageBox(std::string_view, std::string_view, std::uint32_t) override { return ui::IDOK; }
    std::optional<std::string> fileDialog(const ui::FileDialogRequest&) override { return std::nullopt; }
    std::optional<ui::PrintTarget> printDialog(ui::Hwnd owner) override {
        // The window is closed before the answer is returned, so the caller resumes with a chosen
        // print target but without its window.
        ui_.close(owner);
        return ui::PrintTarget{};
    }

private:
    ui::UiOps& ui_;
};

TEST_F(HelpWindowTest, ClosedWhileItsPrintDialogIsOpen) {
    ClosingResponder closing(ui);
    // Replaces the fixture's scripted responder, which can answer a dialog but does not close the
    // window during it.
    ui.setResponder(&closing);
    const ui::Hwnd w = open(HelpKind::Functions);
    ui.clickCommand(w, sheet::toInt(shell::ID_HELP_PRINT));
    EXPECT_FALSE(ui.isWindow(w));
    // The page is still printed although its window is gone: once the dialog has returned,
    // printing may not rely on the window or its text box.
    ASSERT_EQ(ui.printCount(), 1);
    // Title line plus the whole table, so the text was not cut short by the closing.
    EXPECT_EQ(ui.pages().back().lines.size(), shell::functionsText().size() + 1);
    // The local responder dies at the end of this body, before the fixture's destructor runs, so
    // the fixture's own is put back first.
    ui.setResponder(&responder);
}

}  // namespace
