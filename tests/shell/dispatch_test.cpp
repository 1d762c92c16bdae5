// Every command id of the main window reaches its action, and no other.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/shell/shell_fixture.h"

namespace shell_test {
namespace {

using FileKind = ui::FileDialogRequest::Kind;

// One row for one command. The id is written as a plain number, so the table also pins the numbers
// themselves, whatever constants stand for them elsewhere. before may be null for a command that
// needs no preparation; check is called without a test for null, so each row must have one.
struct CommandCase {
    const char* name;
    int id;
    std::function<void(ShellTest&)> before;  // what the person did first; prompts to expect
    std::function<void(ShellTest&)> check;   // what the command must have done
};

// GoogleTest finds this overload by argument-dependent lookup and prints a case by its name;
// without it, a failure would dump the struct as bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class DispatchTest : public ShellTest, public ::testing::WithParamInterface<CommandCase> {};

// The window exists before the preparation runs, since that types into it, and the prompts a
// command will raise are scripted before the click that raises them. An empty std::function throws
// when called, hence the test on before.
TEST_P(DispatchTest, CommandReachesItsAction) {
    const CommandCase& c = GetParam();
    start();
    if (c.before) c.before(*this);
    ui.clickCommand(main, c.id);
    c.check(*this);
}

// The caption is captured by value, because the row keeps the lambda long after this call has
// returned. The count is asserted first, so that windows[1], the window opened after the main one,
// is known to exist; a failed ASSERT leaves just the lambda.
CommandCase helpCase(const char* name, int id, std::string caption) {
    return {name, id, nullptr, [caption](ShellTest& t) {
                std::vector<ui::Hwnd> windows = t.ui.windows();
                ASSERT_EQ(windows.size(), 2u);
                EXPECT_EQ(t.ui.getText(windows[1]), caption);
                EXPECT_EQ(t.ui.parent(windows[1]), t.main);
            }};
}

// 20/3 has no finite decimal form, so each mode shows a text of its own, such as 7 in Fixed-0 and
// 6.67 in Fixed-2. It is typed before the command, so the answer already on show must follow the
// mode. The captured pointers must outlive the call, as string literals do.
CommandCase displayCase(const char* name, int id, sheet::DisplayMode mode, const char* result, const char* label) {
    return {name, id, [](ShellTest& t) { t.type("20/3"); }, [mode, result, label](ShellTest& t) {
                EXPECT_EQ(t.sheet().displayMode(), mode);
                EXPECT_EQ(t.visible().result, result);
                EXPECT_EQ(t.visible().modeLabel, label);
            }};
}

CommandCase saveToCase(const char* name, int id, int variable) {
    return {name, id,
            [](ShellTest& t) {
                t.command(shell::ID_SHOW_VARIABLES);
                t.type("1/3");
            },
            [variable](ShellTest& t) {
                // What is stored is the answer as shown: 1/3 in Fixed-2 arrives as 0.33, both in
                // the sheet's texts and in the panel's box. The index counts from 0, which is x.
                EXPECT_EQ(t.sheet().variableTexts()[variable], "0.33");
                EXPECT_EQ(t.ui.getText(t.controls().variableBoxes[variable]), "0.33");
            }};
}

CommandCase saveMemoryCase(const char* name, int id, int memory) {
    return {name, id, [](ShellTest& t) { t.type("12+5"); },
            [memory](ShellTest& t) {
                // All three memories are looked at, so an answer that lands in the wrong one, or
                // in more than one, fails as well. They count from 1 here and from 0 in the list.
                for (int m = 1; m <= 3; ++m)
                    EXPECT_EQ(t.sheet().memories()[m - 1], m == memory ? "17.00" : "") << "memory " << m;
            }};
}

// The memory goes where the focus was when the command came: here the top box.
CommandCase recallMemoryCase(const char* name, int id, int memory) {
    return {name, id,
            [memory](ShellTest& t) {
                // The answer 3.00 goes into the memory under test through its own save command,
                // the save ids being two apart: 70, 72, 74. The input is then emptied, and 12+
                // puts 12 into the only box, with the caret after its second digit. Recalling
                // there gives 123.00, and the lone + in the input adds nothing.
                t.type("3");
                t.ui.clickCommand(t.main, sheet::toInt(sheet::ID_SAVE_1) + 2 * (memory - 1));
                t.ui.setText(t.input(), "");
                t.type("12+");
                const ui::Hwnd box = t.sheet().box(1);
                t.ui.setFocus(box);
                t.ui.setCaret(box, 2);
            },
            [](ShellTest& t) {
                EXPECT_EQ(t.visible(), (Visible{{"123.00"}, "+", "123.00", "Fixed-2", "Degrees", 0, 190}));
                EXPECT_EQ(t.ui.clipboardText(), "3.00");
            }};
}

// Two finished calculations in the store, an empty input.
void twoStoredCalculations(ShellTest& t) {
    // Clear stores the calculation that stood on the sheet, so 12+5 becomes number 1 and 7 number
    // 2, the order the Recall Calc rows rely on.
    t.type("12+5");
    t.command(sheet::ID_CLEAR_BUTTON);
    t.type("7");
    t.command(sheet::ID_CLEAR_BUTTON);
}

// The 0 and 190 that close a Visible are the clean flag and the window's height. postedQuit() is
// an optional, so comparing it with 0 also demands that a quit was posted at all.
const CommandCase COMMAND_CASES[] = {
    helpCase("Instructions1OpensAnInstructionsWindow", 1, "Instructions-Calculator by Quor-" CALC_VERSION),
    helpCase("Functions16OpensAFunctionsWindow", 16, "Function Instructions-Calculator by Quor-" CALC_VERSION " "),
    helpCase("Menus17OpensAMenusWindow", 17, "Menu Instructions-Calculator by Quor-" CALC_VERSION " "),
    {"Exit2WithACleanSheetEndsTheProgram", 2, nullptr,
     [](ShellTest& t) { EXPECT_EQ(t.ui.postedQuit(), 0); }},
    {"Exit2WithUnsavedWorkAsksFirst", 2,
     [](ShellTest& t) {
         t.type("5");
         t.responder.expectMessage("Reminder", ui::ScriptedResponder::anyText, ui::IDNO);
     },
     [](ShellTest& t) { EXPECT_EQ(t.ui.postedQuit(), 0); }},
    {"Clear3StoresTheCalculationAndEmptiesTheSheet", 3, [](ShellTest& t) { t.type("12+5"); },
     [](ShellTest& t) {
         EXPECT_EQ(t.visible(), (Visible{{}, "", "0.00", "Fixed-2", "Degrees", 0, 190}));
         EXPECT_EQ(t.window->savedCalcs().count(), 1);
     }},
    {"ClearSave6CarriesTheAnswerIntoTheInput", 6, [](ShellTest& t) { t.type("12+5"); },
     [](ShellTest& t) {
         EXPECT_EQ(t.visible(), (Visible{{}, "17.00", "17.00", "Fixed-2", "Degrees", 0, 190}));
         EXPECT_EQ(t.window->savedCalcs().count(), 1);
     }},
    {"Radians4SwitchesTheAngleMode", 4, [](ShellTest& t) { t.type("asin1"); },
     [](ShellTest& t) {
         EXPECT_EQ(t.visible().angleLabel, "Radians");
         EXPECT_EQ(t.visible().result, "1.57");
     }},
    {"Degrees5SwitchesBack", 5,
     [](ShellTest& t) {
         t.type("asin1");
         // The sheet starts in Degrees, so it is put in Radians first; otherwise the check would
         // pass even if the command did nothing. The answer to asin1 goes from 1.57 back to 90.00.
         t.command(shell::ID_RADIANS);
     },
     [](ShellTest& t) {
         EXPECT_EQ(t.visible().angleLabel, "Degrees");
         EXPECT_EQ(t.visible().result, "90.00");
     }},
    {"About19ShowsTheAboutBox", 19,
     [](ShellTest& t) {
         t.responder.expectMessage({"About-CalculatorByQuor", ui::ScriptedResponder::anyText, ui::IDOK,
                                       ui::MB_OK, {}});
     },
     [](ShellTest& t) {
         ASSERT_EQ(t.responder.prompts().size(), 1u);
         EXPECT_EQ(t.responder.prompts()[0].text.rfind("CalculatorByQuor- Version " CALC_VERSION "\n\n", 0), 0u);
     }},
    {"NewCalculation31EmptiesStoreAndSheet", 31,
     [](ShellTest& t) {
         twoStoredCalculations(t);
         t.type("9");
         t.responder.expectMessage("Reminder", ui::ScriptedResponder::anyText, ui::IDNO);
     },
     [](ShellTest& t) {
         EXPECT_EQ(t.window->savedCalcs().count(), 0);
         EXPECT_EQ(t.visible().input, "");
     }},
    {"Open32AsksForAFileToOpen", 32,
     [](ShellTest& t) { t.responder.expectFileDialog(FileKind::Open, "Open File", std::nullopt); },
     [](ShellTest& t) { EXPECT_EQ(t.responder.pending(), 0); }},
    {"Save33WithoutANameAsksForOne", 33,
     [](ShellTest& t) { t.responder.expectFileDialog(FileKind::Save, "Save File As", std::nullopt); },
     [](ShellTest& t) { EXPECT_EQ(t.responder.pending(), 0); }},
    {"SaveAs34AsksForAName", 34,
     [](ShellTest& t) { t.responder.expectFileDialog(FileKind::Save, "Save File As", std::nullopt); },
     [](ShellTest& t) { EXPECT_EQ(t.responder.pending(), 0); }},
    {"Print35AsksForAPrinterOwnedByTheMainWindow", 35,
     [](ShellTest& t) { t.responder.expectPrint(std::nullopt); },
     [](ShellTest& t) {
         // The script names no printer, so the row stops at the prompt itself, which is recorded
         // together with its owner.
         ASSERT_EQ(t.responder.prompts().size(), 1u);
         EXPECT_EQ(t.responder.prompts()[0].owner, t.main);
     }},
    {"ShowVariables40ShowsThePanel", 40, nullptr,
     [](ShellTest& t) {
         EXPECT_TRUE(t.sheet().variablesShown());
         EXPECT_EQ(t.visible().windowHeight, 190 + 89);
     }},
    {"HideVariables41HidesIt", 41, [](ShellTest& t) { t.command(shell::ID_SHOW_VARIABLES); },
     [](ShellTest& t) {
         EXPECT_FALSE(t.sheet().variablesShown());
         EXPECT_EQ(t.visible().windowHeight, 190);
     }},
    {"ClearVariables42SetsXYZTo0", 42,
     [](ShellTest& t) {
         t.command(shell::ID_SHOW_VARIABLES);
         // x is changed first and then used in the input, so the check can tell that the command
         // resets the text and works the answer out again.
         t.ui.typeText(t.controls().variableBoxes[0], "7");
         t.type("x");
     },
     [](ShellTest& t) {
         EXPECT_EQ(t.sheet().variableTexts()[0], "0.0");
         EXPECT_EQ(t.visible().result, "0.00");
     }},
    saveToCase("SaveToX45TakesTheShownAnswer", 45, 0),
    saveToCase("SaveToY46TakesTheShownAnswer", 46, 1),
    saveToCase("SaveToZ47TakesTheShownAnswer", 47, 2),
    {"Copy60CopiesTheFocusedSelection", 60,
     [](ShellTest& t) {
         t.type("123");
         t.ui.setFocus(t.input());
         t.ui.setSelection(t.input(), 0, 2);
     },
     [](ShellTest& t) {
         EXPECT_EQ(t.ui.clipboardText(), "12");
         EXPECT_EQ(t.visible().input, "123");
     }},
    {"Cut61CutsTheFocusedSelection", 61,
     [](ShellTest& t) {
         t.type("123");
         t.ui.setFocus(t.input());
         t.ui.setSelection(t.input(), 0, 2);
     },
     [](ShellTest& t) {
         EXPECT_EQ(t.ui.clipboardText(), "12");
         EXPECT_EQ(t.visible().input, "3");
         EXPECT_EQ(t.visible().result, "3.00");
     }},
    {"Paste62PastesIntoTheFocusedControl", 62,
     [](ShellTest& t) {
         t.ui.setClipboardText("1+2+");
         t.ui.setFocus(t.input());
     },
     [](ShellTest& t) { EXPECT_EQ(t.visible(), (Visible{{"1", "+2"}, "+", "3.00", "Fixed-2", "Degrees", 0, 190})); }},
    saveMemoryCase("Save70FillsMemory1", 70, 1),
    saveMemoryCase("Save72FillsMemory2", 72, 2),
    saveMemoryCase("Save74FillsMemory3", 74, 3),
    recallMemoryCase("Recall71PastesMemory1WhereTheFocusWas", 71, 1),
    recallMemoryCase("Recall73PastesMemory2WhereTheFocusWas", 73, 2),
    recallMemoryCase("Recall75PastesMemory3WhereTheFocusWas", 75, 3),
    displayCase("Floating14Is99", 99, sheet::DisplayMode::Floating14, "6.6666666666667", "Floating-14"),
    displayCase("Fixed0Is100", 100, sheet::DisplayMode::Fixed0, "7", "Fixed-0"),
    displayCase("Fixed2Is102", 102, sheet::DisplayMode::Fixed2, "6.67", "Fixed-2"),
    displayCase("Fixed4Is104", 104, sheet::DisplayMode::Fixed4, "6.6667", "Fixed-4"),
    displayCase("Fixed6Is106", 106, sheet::DisplayMode::Fixed6, "6.666667", "Fixed-6"),
    displayCase("Fixed8Is108", 108, sheet::DisplayMode::Fixed8, "6.66666667", "Fixed-8"),
    displayCase("Fixed10Is110", 110, sheet::DisplayMode::Fixed10, "6.6666666667", "Fixed-10"),
    displayCase("Fixed14Is114", 114, sheet::DisplayMode::Fixed14, "6.66666666666667", "Fixed-14"),
    {"ClearCalculations120EmptiesStoreAndMenu", 120,
     [](ShellTest& t) {
         twoStoredCalculations(t);
         t.responder.expectMessage("Reminder", ui::ScriptedResponder::anyText, ui::IDNO);
     },
     [](ShellTest& t) {
         EXPECT_EQ(t.window->savedCalcs().count(), 0);
         // With no calculation stored, the menu at position 2 is down to 8 items.
         const ui::Hmenu memory = t.ui.getSubMenu(t.window->menuBar(), 2);
         EXPECT_EQ(t.ui.menuItemCount(memory), 8);
     }},
    {"RecallCalc121RecallsCalculation1", 121, twoStoredCalculations,
     [](ShellTest& t) { EXPECT_EQ(t.visible(), (Visible{{"12"}, "+5", "17.00", "Fixed-2", "Degrees", 0, 190})); }},
    {"RecallCalc122RecallsCalculation2", 122, twoStoredCalculations,
     [](ShellTest& t) { EXPECT_EQ(t.visible(), (Visible{{}, "7", "7.00", "Fixed-2", "Degrees", 0, 190})); }},
};

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Commands, DispatchTest, ::testing::ValuesIn(COMMAND_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Ids no menu item or button carries, and Recall Calc items of calculations that
// were never stored, change nothing and ask nothing.
TEST_F(ShellTest, UnknownIdsDoNothing) {
    start();
    type("12+5");
    const Visible before = visible();
    // The list takes gaps between ids in use, such as 101 between the modes 100 and 102. 121 would
    // recall the first calculation, but 12+5 has only been typed, not stored. The sheet is
    // compared after each id, so a failure names the one that changed it.
    for (int id : {0, 7, 12, 18, 20, 36, 43, 63, 76, 98, 101, 113, 115, 119, 121, 150, 301}) {
        ui.clickCommand(main, id);
        EXPECT_EQ(visible(), before) << "id " << id;
    }
    EXPECT_TRUE(responder.prompts().empty());
    EXPECT_EQ(ui.windows().size(), 1u);
    EXPECT_FALSE(ui.postedQuit().has_value());
}

// The window joins the layers' tables: an id in two of them would run the first
// layer's action only.
TEST(CommandTables, NoIdBelongsToTwoLayers) {
    std::vector<sheet::CommandId> ids;
    for (const sheet::SheetCommand& c : sheet::sheetCommands()) ids.push_back(c.id);
    for (const sheet::DisplayModeRow& m : sheet::DISPLAY_MODES) ids.push_back(m.menuId);
    for (const store::StoreCommand& c : store::storeCommands()) ids.push_back(c.id);
    // Recall ids go in up to the store's limit, not just for calculations present, so the whole
    // range is kept clear of other commands.
    for (int n = 1; n <= store::MAX_SAVED; ++n) ids.push_back(store::recallCalcId(n));
    ids.insert(ids.end(), {shell::ID_INSTRUCTIONS, shell::ID_EXIT, shell::ID_FUNCTIONS, shell::ID_MENUS, shell::ID_ABOUT});
    // adjacent_find sees equal neighbours only, so the ids are sorted to bring duplicates
    // together.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

TEST_F(ShellTest, EachHelpCommandOpensANewWindowEveryTime) {
    start();
    for (int id : {1, 1, 16, 16, 17, 17}) ui.clickCommand(main, id);
    // Six help windows and the main one: asking for the same text twice does not reuse the first
    // window.
    EXPECT_EQ(ui.windows().size(), 7u);
}

TEST_F(ShellTest, AboutTextSeparatesItsLinesByBlankLines) {
    const std::string text = shell::aboutText();
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
        lines.push_back(text.substr(from, nl - from));
    lines.push_back(text.substr(from));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "CalculatorByQuor- Version " CALC_VERSION);
    // Text stands at even indexes and blanks at odd ones: a, two newlines and b split into a, an
    // empty line and b.
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].empty(), i % 2 == 1) << "line " << i << ": " << lines[i];
}

}  // namespace
}  // namespace shell_test
