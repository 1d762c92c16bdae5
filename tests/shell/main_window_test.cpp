// The main window on the in-memory back end: start-up, the menu bar, focus, the
// band, and the typing path through the window's own change handler.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/shell/expected_menu_bar.h"
#include "tests/shell/shell_fixture.h"

namespace shell_test {
namespace {

// As EXPECTED_MENU_BAR writes it.
MenuBar readMenuBar(const ui::HeadlessUi& ui, ui::Hmenu bar) {
    // Turns the live menu into the same nested list of texts as the expected table, so one
    // comparison covers order, wording, ids, shortcuts and check marks. A separator becomes "-"
    // and keeps its place in the list, so a moved separator fails too.
    MenuBar result;
    for (int m = 0; m < ui.menuItemCount(bar); ++m) {
        const ui::MenuItemInfo entry = ui.menuItem(bar, m);
        std::vector<std::string> items;
        const ui::Hmenu popup = ui.getSubMenu(bar, m);
        for (int i = 0; i < ui.menuItemCount(popup); ++i) {
            const ui::MenuItemInfo item = ui.menuItem(popup, i);
            items.push_back(item.separator ? "-" : shownItem(item.text, item.id, item.shortcut, item.checked));
        }
        result.emplace_back(entry.text, items);
    }
    return result;
}

TEST_F(ShellTest, MenuBarHasEveryMenuWithItsExactTextsIdsAndSeparators) {
    start();
    ASSERT_EQ(ui.getMenu(main), window->menuBar());
    EXPECT_EQ(readMenuBar(ui, ui.getMenu(main)), EXPECTED_MENU_BAR);
}

// The items of a drop-down of the bar that carry a check mark.
std::vector<std::string> checkedItems(const ui::HeadlessUi& ui, ui::Hmenu bar, int menu) {
    // Returns every checked item and not just the first, so a mark left behind on the previous
    // mode shows up as an extra entry.
    std::vector<std::string> out;
    const ui::Hmenu popup = ui.getSubMenu(bar, menu);
    for (int i = 0; i < ui.menuItemCount(popup); ++i)
        if (ui.menuItem(popup, i).checked) out.push_back(ui.menuItem(popup, i).text);
    return out;
}

// Exactly the display mode and the angle mode in force carry a check mark, whichever
// command set them.
TEST_F(ShellTest, TheModesInForceCarryTheCheckMarks) {
    start();
    constexpr int DISPLAY = 3, TRIG = 4;
    for (const sheet::DisplayModeRow& mode : sheet::DISPLAY_MODES) {
        command(mode.menuId);
        EXPECT_EQ(checkedItems(ui, window->menuBar(), DISPLAY), std::vector<std::string>{mode.menuText});
        EXPECT_EQ(checkedItems(ui, window->menuBar(), TRIG), std::vector<std::string>{"&Degrees"});
    }
    command(shell::ID_RADIANS);
    command(shell::ID_RADIANS);
    EXPECT_EQ(checkedItems(ui, window->menuBar(), TRIG), std::vector<std::string>{"&Radians"});
    EXPECT_EQ(checkedItems(ui, window->menuBar(), DISPLAY), std::vector<std::string>{"Fixed-&14"});
    command(shell::ID_DEGREES);
    EXPECT_EQ(checkedItems(ui, window->menuBar(), TRIG), std::vector<std::string>{"&Degrees"});
}

// The keys every desktop program has reach the same commands as the menu items.
TEST_F(ShellTest, TheUsualKeysChooseTheirCommands) {
    start();
    type("12+5");
    const std::string path = ::testing::TempDir() + "shortcut_save_" + std::to_string(::getpid()) + ".qor";
    std::remove(path.c_str());
    // Ctrl+S with no file named yet asks for a name, and writes the file.
    responder.expectFileDialog(ui::FileDialogRequest::Kind::Save, "Save File As", path);
    EXPECT_TRUE(ui.pressShortcut(main, "Ctrl+S"));
    responder.verifyDone();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(sheet().isClean());
    // Named now, Ctrl+S saves without asking; Ctrl+Shift+S asks again.
    type("-3");
    EXPECT_TRUE(ui.pressShortcut(main, "Ctrl+S"));
    EXPECT_TRUE(sheet().isClean());
    responder.expectFileDialog(ui::FileDialogRequest::Kind::Save, "Save File As", std::nullopt);
    EXPECT_TRUE(ui.pressShortcut(main, "Ctrl+Shift+S"));
    responder.expectFileDialog(ui::FileDialogRequest::Kind::Open, "Open File", std::nullopt);
    EXPECT_TRUE(ui.pressShortcut(main, "Ctrl+O"));
    responder.expectPrint(std::nullopt);
    EXPECT_TRUE(ui.pressShortcut(main, "Ctrl+P"));
    responder.verifyDone();

    EXPECT_TRUE(ui.pressShortcut(main, "F1"));
    ASSERT_EQ(ui.windows().size(), 2u);
    EXPECT_EQ(ui.getText(ui.windows()[1]), "Instructions-Calculator by Quor-" CALC_VERSION);

    // Ctrl+N empties the sheet; Ctrl+Q goes through the close prompt.
    EXPECT_TRUE(ui.pressShortcut(main, "Ctrl+N"));
    EXPECT_EQ(visible().input, "");
    type("7");
    responder.expectMessage("Reminder", ui::ScriptedResponder::anyText, ui::IDCANCEL);
    EXPECT_TRUE(ui.pressShortcut(main, "Ctrl+Q"));
    responder.verifyDone();
    EXPECT_FALSE(ui.postedQuit().has_value());
    std::remove(path.c_str());
}

// The term commands reach the sheet from their keys, the Edit menu and a box's own menu,
// each on the box that has the focus (the box pointed at, for its own menu).
TEST_F(ShellTest, TermCommandsWorkFromTheirKeysTheMenuAndTheBoxsOwnMenu) {
    start();
    type("1+2+3+4");
    ASSERT_EQ(visible().boxes, (std::vector<std::string>{"1", "+2", "+3"}));
    ui.setFocus(sheet().box(2));  // +2
    EXPECT_TRUE(ui.pressShortcut(main, "Alt+Del"));
    EXPECT_EQ(visible().boxes, (std::vector<std::string>{"1", "+3"}));
    EXPECT_EQ(visible().result, "8.00");

    ui.setFocus(input());
    EXPECT_TRUE(ui.chooseContextItem(sheet().box(1), sheet::toInt(sheet::ID_INSERT_TERM)));
    EXPECT_EQ(visible().boxes, (std::vector<std::string>{"1", "", "+3"}));
    EXPECT_EQ(ui.getFocus(), sheet().box(2));
    ui.typeText(sheet().box(2), "+20");
    EXPECT_EQ(visible().result, "28.00");

    EXPECT_TRUE(ui.pressShortcut(main, "Alt+Ins"));
    EXPECT_EQ(visible().boxes, (std::vector<std::string>{"1", "", "+20", "+3"}));
    ui.setFocus(sheet().box(1));
    command(sheet::ID_DELETE_TERM);
    EXPECT_EQ(visible().boxes, (std::vector<std::string>{"1", "", "+20"}));
    EXPECT_EQ(visible().result, "25.00");
    EXPECT_EQ(ui.getFocus(), input());
    EXPECT_FALSE(ui.chooseContextItem(input(), sheet::toInt(sheet::ID_DELETE_TERM))) << "the input has no term items";
    EXPECT_FALSE(sheet().isClean());
}

TEST_F(ShellTest, StartUpShowsTheEmptyCalculationWithFocusInTheInput) {
    start();
    EXPECT_EQ(visible(), (Visible{{}, "", "0.00", "Fixed-2", "Degrees", 1, 190}));
    EXPECT_EQ(ui.getText(main), "Calculator by Quor-" CALC_VERSION);
    EXPECT_EQ(ui.style(main), 0x00CA0000u);
    EXPECT_EQ(ui.background(main), (ui::Rgb{255, 255, 198}));
    EXPECT_EQ(ui.getText(controls().fileNameBox), "");
    EXPECT_EQ(ui.getFocus(), input());
    EXPECT_EQ(sheet().displayMode(), sheet::DisplayMode::Fixed2);
    EXPECT_EQ(sheet().angle(), engine::Angle::Degrees);
}

// The title, the help windows' captions and the About box name the version the build
// states (CALC_VERSION), whatever it is: none of them may keep a version of its own.
TEST_F(ShellTest, TitleHelpCaptionsAndAboutNameTheBuildsVersion) {
    const std::string version = CALC_VERSION;
    start();
    EXPECT_EQ(ui.getText(main), "Calculator by Quor-" + version);
    const struct {
        sheet::CommandId command;
        std::string caption;
    } helps[] = {
        {shell::ID_INSTRUCTIONS, "Instructions-Calculator by Quor-" + version},
        {shell::ID_FUNCTIONS, "Function Instructions-Calculator by Quor-" + version + " "},
        {shell::ID_MENUS, "Menu Instructions-Calculator by Quor-" + version + " "},
    };
    for (const auto& help : helps) {
        command(help.command);
        EXPECT_EQ(ui.getText(ui.windows().back()), help.caption);
    }
    const std::string about = shell::aboutText();
    EXPECT_EQ(about.substr(0, about.find('\n')), "CalculatorByQuor- Version " + version);
}

TEST_F(ShellTest, WindowCarriesAThirtyTwoPixelIconOfAtMostSixteenColours) {
    start();
    const ui::Icon* icon = ui.icon(main);
    ASSERT_NE(icon, nullptr);
    EXPECT_LE(icon->palette.size(), 16u);
    ASSERT_EQ(icon->pixels.size(), 32u * 32u);
    // Each pixel is an index into the palette, so it must be smaller than the palette's size. The
    // ASSERT stops at the first bad pixel instead of reporting up to 1024 of them.
    for (std::uint8_t p : icon->pixels) ASSERT_LT(p, icon->palette.size());
}

// The left edge is half the screen width (rounded down) less 200; the client area
// is 146 pixels high whatever caption, menu bar and frame take.
struct Placement {
    const char* name;
    int screenWidth;
    int nonClientHeight;
    int expectedX;
    // The pixels by which the non-client height differs from 44: 63 gives 19 and 30 gives -14.
    int expectedCorrection;
};

class PlacementTest : public ShellTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(PlacementTest, WindowSitsAtItsPlaceWithAClientAreaOf146) {
    const Placement& p = GetParam();
    start({p.screenWidth, 768}, p.nonClientHeight);
    // Traced for a 1280 wide screen with a 63 pixel frame: x is 640 - 200 = 440 and the height is
    // 190 + 19 = 209, which leaves 209 - 63 = 146 for the client area. For a width of 1023, half
    // is 511 and x is 311.
    EXPECT_EQ(ui.windowRect(main), (ui::Rect{p.expectedX, 20, 300, 190 + p.expectedCorrection}));
    EXPECT_EQ(ui.clientSize(main).h, 146);
    EXPECT_EQ(sheet().frameCorrection(), p.expectedCorrection);
}

// The lambda makes each row's name part of the test name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Screens, PlacementTest,
    ::testing::Values(Placement{"EvenWidthAndA44PixelFrameNeedNoCorrection", 1024, 44, 312, 0},
                      Placement{"OddWidthRoundsDown", 1023, 44, 311, 0},
                      Placement{"TallerFrameGrowsTheWindow", 1280, 63, 440, 19},
                      Placement{"ShorterFrameShrinksTheWindow", 800, 30, 200, -14}),
    [](const auto& info) { return std::string(info.param.name); });

// Each operator pops the term before it, so five boxes appear and "+" stays in the input. Three
// fit without growing and the other two add 20 pixels each: 190 + 19 + 40 = 249, less the 63 pixel
// frame gives 186, which is 146 + 40.
TEST_F(ShellTest, EveryLaterHeightCarriesTheFrameCorrection) {
    start({1024, 768}, 63);
    type("1+2+3+4+5+");
    EXPECT_EQ(visible().windowHeight, 19 + 190 + 2 * 20);
    EXPECT_EQ(ui.clientSize(main).h, 146 + 2 * 20);
}

// The "+" pops "12" and the "-" pops "+5". An operator stays with the term it opens, so "-3" is
// left in the input, and it already counts in the result: 12 + 5 - 3 = 14.
TEST_F(ShellTest, TypingTwelvePlusFiveMinusThreePopsTwoTerms) {
    start();
    type("12+5-3");
    EXPECT_EQ(visible(), (Visible{{"12", "+5"}, "-3", "14.00", "Fixed-2", "Degrees", 0, 190}));
}

TEST_F(ShellTest, OnlyMenuAndButtonCodesReachTheCommands) {
    start();
    type("12+5");
    const Visible before = visible();
    window->onCommand(sheet::toInt(sheet::ID_CLEAR_BUTTON), 0x100, 0);  // a focus notification, not a click
    window->onCommand(sheet::toInt(sheet::ID_CLEAR_BUTTON), 0x200, 0);
    EXPECT_EQ(visible(), before);
    EXPECT_EQ(window->savedCalcs().count(), 0);
}

// Coming back to the window puts the caret into the input, wherever it was.
TEST_F(ShellTest, ActivationGivesTheFocusBackToTheInput) {
    start();
    // The "+" pops "12" into a box, which must exist before the list below asks for its handle.
    type("12+");
    const std::vector<std::pair<const char*, ui::Hwnd>> elsewhere = {
        {"a pop-up box", sheet().box(1)},
        {"the result box", controls().resultBox},
        {"nothing", 0},
    };
    for (const auto& [name, control] : elsewhere) {
        ui.setFocus(control);
        ui.activate(main);
        EXPECT_EQ(ui.getFocus(), input()) << "activated after the focus was in " << name;
        // Moved away again because the activation has just put the focus into the input; without
        // this the check after deactivate() would pass even if deactivating did nothing.
        ui.setFocus(control);
        ui.deactivate();
        EXPECT_EQ(ui.getFocus(), input()) << "deactivated after the focus was in " << name;
    }
}

// Stands in for a real drawing surface: it keeps the fills in the order they were made, so onPaint
// can be called directly and its rectangles compared as numbers.
class RecordingPaint : public ui::PaintContext {
public:
    void fillRect(ui::Rect r, ui::Rgb colour) override { fills.emplace_back(r, colour); }
    std::vector<std::pair<ui::Rect, ui::Rgb>> fills;
};

TEST_F(ShellTest, PaintFillsTheLightBlueBandFromX187ToTheScreenBottom) {
    start({1024, 600});
    RecordingPaint paint;
    window->onPaint(paint);
    ASSERT_EQ(paint.fills.size(), 1u);
    // The band runs from 187 to the window's right edge, 187 + 113 = 300, and from 20 down to the
    // screen height given above, 20 + 580 = 600. Its height follows the screen, not the window.
    EXPECT_EQ(paint.fills[0].first, (ui::Rect{187, 20, 113, 580}));
    EXPECT_EQ(paint.fills[0].second, (ui::Rgb{203, 232, 255}));
}

TEST_F(ShellTest, CloseBoxWithUnsavedWorkAsksAndCancelKeepsTheWindow) {
    start();
    type("5");
    // Typing alone makes the work unsaved. Cancel must stop the close completely, so the window
    // still exists and no quit has been posted.
    responder.expectMessage("Reminder", "Do you want to save present calculation?", ui::IDCANCEL);
    ui.userClose(main);
    EXPECT_TRUE(ui.isWindow(main));
    EXPECT_FALSE(ui.postedQuit().has_value());
}

}  // namespace
}  // namespace shell_test
