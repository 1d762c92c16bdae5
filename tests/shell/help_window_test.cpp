// The help texts and the help windows on the in-memory back end.

#include <gtest/gtest.h>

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
    Table table;
    std::size_t lineCount;
    std::vector<int> emptyLines;  // every other line has text
};

const std::vector<TableCase>& tableCases() {
    static const std::vector<TableCase> cases = {
        {"Instructions", shell::instructionsText, 65, {0, 2, 8, 16, 21, 27, 32, 35, 40, 42, 52, 55, 59}},
        {"Functions", shell::functionsText, 39, {0, 2, 4, 32}},
        {"Menus", shell::menusText, 69, {0, 6, 25, 31, 37, 43, 51, 57, 63}},
    };
    return cases;
}

TEST(HelpTexts, EachTableHasItsLineCountAndItsParagraphPlaces) {
    for (const TableCase& c : tableCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string>& lines = c.table();
        ASSERT_EQ(lines.size(), c.lineCount);
        std::vector<int> empty;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].empty()) empty.push_back(static_cast<int>(i));
        EXPECT_EQ(empty, c.emptyLines);
    }
}

TEST(HelpTexts, NoLineIsLongerThan79CharactersOrHoldsALineBreak) {
    for (const TableCase& c : tableCases()) {
        const std::vector<std::string>& lines = c.table();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(lines[i].size(), shell::HELP_LINE_LIMIT) << c.name << " line " << i << ": " << lines[i];
            EXPECT_EQ(lines[i].find_first_of("\r\n"), std::string::npos) << c.name << " line " << i;
        }
    }
}

// The headings and the lines the windows must show word for word.
struct FixedLine {
    const char* name;
    Table table;
    int line;
    const char* text;
};

const FixedLine FIXED_LINES[] = {
    {"InstructionsHeading", shell::instructionsText, 1, "BASIC INSTRUCTIONS:"},
    {"InstructionsLowestBoxSentence", shell::instructionsText, 14,
     "box. Subtraction works similarly to addition. If more than three boxes"},
    {"InstructionsWindowGrows", shell::instructionsText, 15,
     "are popped up, the main window automatically grows as needed."},
    {"InstructionsScientificExample", shell::instructionsText, 34, "(for example, 1.23e-3)."},
    {"InstructionsPi", shell::instructionsText, 39, "Enter 'pi' for 3.14..."},
    {"InstructionsAdvancedHeading", shell::instructionsText, 41, "ADVANCED FEATURES:"},
    {"InstructionsFactorial", shell::instructionsText, 47, "! is the usual factorial operator. Fractional values okay."},
    {"InstructionsHyp", shell::instructionsText, 48, "hyp(x,y) gives sqrt(x^2+y^2) i.e. hyp(3,4) gives 5."},
    {"InstructionsAtwo", shell::instructionsText, 49, "atwo(y,x) gives atan2(y,x) i.e  atwo(1,(-1)) gives 135 degrees."},
    {"InstructionsUpperCaseE", shell::instructionsText, 50,
     "Scientific notation can be used for entry but you must use an upper case 'E',"},
    {"InstructionsUpperCaseEExample", shell::instructionsText, 51, "i.e. 1.23E+5."},
    {"InstructionsFloating14", shell::instructionsText, 60,
     "Results are rounded to 14 significant digits in 'Floating-14' display. The"},
    {"FunctionsHeading", shell::functionsText, 1, "FUNCTION INSTRUCTIONS:"},
    {"FunctionsColumns", shell::functionsText, 3, "Enter or Enter\tFunction Description"},
    {"FunctionsSine", shell::functionsText, 5, "'sin'\t's'\tSine\t\tNote that function names must be lower case."},
    {"FunctionsAtan", shell::functionsText, 10, "'atan'\t'at'\tInverse-tangent\tas in sin(-45)."},
    {"FunctionsHyp", shell::functionsText, 21, "'hyp(x,y)'\t\tsqrt(x^2+y^2)  'hy' or 'h' also work"},
    {"FunctionsEllipticF", shell::functionsText, 26,
     "'F(x,k)'\t\tIncomplete elliptic integral of first kind, 'fi' works also"},
    {"FunctionsSecondArgument", shell::functionsText, 30,
     "If the second term of a two parameter function is an expression, unary minus"},
    {"FunctionsLastLine", shell::functionsText, 38, "is displayed."},
    {"MenusHeading", shell::menusText, 1, "MENU INSTRUCTIONS:"},
    {"MenusFile", shell::menusText, 7, "File:"},
    {"MenusEdit", shell::menusText, 26, "Edit:\t\t\tCtrl+c, x, or v also activate copy, cut, or paste."},
    {"MenusMemory", shell::menusText, 32, "Memory:"},
    {"MenusMemoryAreas", shell::menusText, 33, "\tThere are three memory areas. 'Save' saves the value in the result"},
    {"MenusDisplay", shell::menusText, 44, "Display:"},
    {"MenusFloating14", shell::menusText, 45,
     "\tFloating-14:\tDisplays results with up to 14 significant digits, using"},
    {"MenusFixedDefault", shell::menusText, 48, "\t\t\tindicated by X.  Fixed-2 is the default setting."},
    {"MenusTrig", shell::menusText, 52, "Trig:"},
    {"MenusDegreesDefault", shell::menusText, 54, "\t\t\tin degrees Degrees is the default setting."},
    {"MenusVariables", shell::menusText, 58, "Variables:"},
    {"MenusClearVariables", shell::menusText, 62, "\tClear Variables:\t\tClears the values of x, y, z to zero."},
    {"MenusHelp", shell::menusText, 64, "Help:"},
};

TEST(HelpTexts, FixedLinesStandInTheirPlaces) {
    for (const FixedLine& f : FIXED_LINES) {
        const std::vector<std::string>& lines = f.table();
        ASSERT_LT(static_cast<std::size_t>(f.line), lines.size()) << f.name;
        EXPECT_EQ(lines[static_cast<std::size_t>(f.line)], f.text) << f.name;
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
    int naming = 0;
    for (const std::string& line : shell::menusText()) {
        if (line.find("Saved.qor") != std::string::npos) {
            ++naming;
            EXPECT_EQ(line, expected);
        }
        EXPECT_EQ(line.find(foreign), std::string::npos) << line;
    }
    EXPECT_EQ(naming, 1);
    for (const std::string& line : shell::instructionsText()) EXPECT_EQ(line.find(foreign), std::string::npos) << line;
}

TEST(HelpTexts, JoiningPutsALineBreakBeforeEveryLine) {
    EXPECT_EQ(shell::joinHelpText({}), "");
    EXPECT_EQ(shell::joinHelpText({"a", "", "b"}), "\r\na\r\n\r\nb");
    // The window shows two empty lines above the heading.
    EXPECT_EQ(shell::joinHelpText(shell::functionsText()).rfind("\r\n\r\nFUNCTION INSTRUCTIONS:\r\n\r\nEnter", 0), 0u);
}

// --- the windows ---

constexpr const char* STAMP = "10/29/2007 3:20 PM";
constexpr std::uint32_t TEXT_BOX_STYLE = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::WS_VSCROLL |
                                         ui::WS_HSCROLL | ui::ES_MULTILINE | ui::ES_AUTOVSCROLL |
                                         ui::ES_AUTOHSCROLL | ui::ES_READONLY;

// Stands for the calculator's main window: ends the program when destroyed.
class OwnerProc : public ui::WindowProc {
public:
    explicit OwnerProc(ui::UiOps& ui) : ui_(ui) {}
    void onDestroy() override { ui_.postQuit(0); }

private:
    ui::UiOps& ui_;
};

class HelpWindowTest : public ::testing::Test {
protected:
    HelpWindowTest() {
        ui.setResponder(&responder);
        owner = ui.createWindow("Calculator by Quor-9.0", ui::WS_CAPTION | ui::WS_VISIBLE, {312, 20, 300, 190}, 0,
                                &ownerProc, {255, 255, 198});
    }
    ~HelpWindowTest() override { ui.setResponder(nullptr); }

    ui::Hwnd open(HelpKind kind) {
        return helpWindows.open(kind, owner, [] { return std::string(STAMP); });
    }
    ui::Hwnd textBox(ui::Hwnd window) const { return ui.childById(window, shell::ID_HELP_TEXT_BOX); }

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
    ui::Rect outer;
    Table table;
};

const WindowCase WINDOW_CASES[] = {
    {"Instructions", HelpKind::Instructions, "Instructions-Calculator by Quor-9.0", {50, 215, 640, 150},
     shell::instructionsText},
    {"Functions", HelpKind::Functions, "Function Instructions-Calculator by Quor-9.0 ", {100, 235, 640, 150},
     shell::functionsText},
    {"Menus", HelpKind::Menus, "Menu Instructions-Calculator by Quor-9.0 ", {120, 255, 640, 150},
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

        ASSERT_EQ(ui.children(w).size(), 1u);
        const ui::Hwnd box = textBox(w);
        ASSERT_NE(box, 0u);
        EXPECT_EQ(ui.controlClass(box), ui::ControlClass::Edit);
        EXPECT_EQ(ui.style(box), TEXT_BOX_STYLE);
        EXPECT_EQ(ui.getText(box), shell::joinHelpText(c.table()));
        const ui::Size client = ui.clientSize(w);
        EXPECT_EQ(ui.windowRect(box), (ui::Rect{0, 0, client.w, client.h}));
        EXPECT_EQ(ui.getFocus(), box);

        const ui::Hmenu bar = ui.getMenu(w);
        ASSERT_EQ(ui.menuItemCount(bar), 1);
        const ui::MenuItemInfo item = ui.menuItem(bar, 0);
        EXPECT_FALSE(item.separator);
        EXPECT_EQ(item.text, "&Print");
        EXPECT_EQ(item.id, shell::ID_HELP_PRINT);
        EXPECT_EQ(item.submenu, 0u);

        // Read-only: typing changes nothing.
        ui.typeText(box, "abc\b\b");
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

    const ui::Rect before = ui.windowRect(textBox(b));
    ui.resizeByUser(a, 800, 400);
    const ui::Size client = ui.clientSize(a);
    EXPECT_EQ(ui.windowRect(textBox(a)), (ui::Rect{0, 0, client.w, client.h}));
    EXPECT_NE(ui.windowRect(textBox(a)), before);
    EXPECT_EQ(ui.windowRect(textBox(b)), before);

    ui.activate(a);
    EXPECT_EQ(ui.getFocus(), textBox(a));
    ui.activate(b);
    EXPECT_EQ(ui.getFocus(), textBox(b));
}

TEST_F(HelpWindowTest, PrintPrintsTheWindowsOwnTableUnderTheTitle) {
    for (const WindowCase& c : WINDOW_CASES) {
        SCOPED_TRACE(c.name);
        const ui::Hwnd w = open(c.kind);
        open(c.kind);  // another of the kind, not used
        responder.expectPrint(ui::PrintTarget{});
        const int before = ui.printCount();
        ui.clickCommand(w, shell::ID_HELP_PRINT);
        ASSERT_EQ(ui.printCount(), before + 1);
        EXPECT_EQ(responder.prompts().back().owner, w);

        const ui::HeadlessUi::Page& page = ui.pages().back();
        const std::vector<std::string>& table = c.table();
        ASSERT_EQ(page.lines.size(), table.size() + 1);
        EXPECT_EQ(page.lines[0].text, std::string("Calculator By Quor-8.82  Printed: ") + STAMP);
        for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(page.lines[i + 1].text, table[i]) << i;
        EXPECT_TRUE(page.ended);
    }
}

TEST_F(HelpWindowTest, CancelledPrintAndOtherCommandsPrintNothing) {
    const ui::Hwnd w = open(HelpKind::Menus);
    responder.expectPrint(std::nullopt);
    ui.clickCommand(w, shell::ID_HELP_PRINT);
    ui.clickCommand(w, 35);  // not a command of a help window
    EXPECT_EQ(ui.printCount(), 0);
    EXPECT_TRUE(ui.isWindow(w));
}

TEST_F(HelpWindowTest, ClosingHelpWindowsLeavesTheCalculatorRunning) {
    const ui::Hwnd a = open(HelpKind::Functions);
    const ui::Hwnd b = open(HelpKind::Menus);
    ui.userClose(a);
    EXPECT_FALSE(ui.isWindow(a));
    EXPECT_FALSE(ui.isWindow(textBox(a)));
    EXPECT_TRUE(ui.isWindow(b));
    ui.userClose(b);
    EXPECT_FALSE(ui.isWindow(b));
    EXPECT_TRUE(ui.isWindow(owner));
    EXPECT_FALSE(ui.postedQuit().has_value());
}

TEST_F(HelpWindowTest, HelpWindowsGoWithTheirOwner) {
    const ui::Hwnd a = open(HelpKind::Instructions);
    const ui::Hwnd b = open(HelpKind::Instructions);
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
        ui_.close(owner);
        return ui::PrintTarget{};
    }

private:
    ui::UiOps& ui_;
};

TEST_F(HelpWindowTest, ClosedWhileItsPrintDialogIsOpen) {
    ClosingResponder closing(ui);
    ui.setResponder(&closing);
    const ui::Hwnd w = open(HelpKind::Functions);
    ui.clickCommand(w, shell::ID_HELP_PRINT);
    EXPECT_FALSE(ui.isWindow(w));
    ASSERT_EQ(ui.printCount(), 1);
    EXPECT_EQ(ui.pages().back().lines.size(), shell::functionsText().size() + 1);
    ui.setResponder(&responder);
}

}  // namespace
