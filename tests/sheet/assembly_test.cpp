// Assembly and the change path: the input filter, pop-ups, the column's layout,
// read-back of edited boxes, the trailing-character rule and the change flags.
#include <string>

#include "tests/sheet/sheet_fixture.h"

namespace sheet_test {
namespace {

using Assembly = SheetTest;

TEST_F(Assembly, StartsWithTheEmptyCalculation) {
    EXPECT_EQ(view(), "| @95 = 0.00@117 Fixed-2 Degrees | clean 1 | h 190");
    EXPECT_EQ(ui.clientSize(window).h, sheet::BASE_CLIENT_HEIGHT);
}

TEST_F(Assembly, FixedControlsInTheirOrderAndPlaces) {
    sheet::Sheet fresh(ui);
    const ui::Hwnd w = ui.createWindow("second", ui::WS_CAPTION, {0, 20, 300, 190}, 0, nullptr, {});
    fresh.createControls(w);
    const std::uint32_t bordered = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER;
    const std::uint32_t edit = bordered | ui::ES_AUTOHSCROLL | ui::ES_RIGHT;
    const std::vector<std::string> expected = {
        row("BUTTON", "Clear/Save", bordered, "195,80 90x25", 6),
        row("BUTTON", "Clear", bordered, "195,110 90x25", 3),
        row("STATIC", "Degrees", bordered | ui::SS_CENTER, "195,30 90x20", 5),
        row("STATIC", "Floating-14", bordered | ui::SS_CENTER, "195,55 90x20", 4),
        row("STATIC", "", bordered, "0,0 300x20", 16),
        row("EDIT", "", edit, "15,95 165x20", 16),
        row("EDIT", "", edit | ui::ES_READONLY, "15,117 165x20", 18),
    };
    std::vector<std::string> actual;
    for (ui::Hwnd h : ui.children(w)) actual.push_back(describe(h));
    EXPECT_EQ(actual, expected);
    const sheet::SheetControls& c = fresh.controls();
    EXPECT_EQ((std::vector<ui::Hwnd>{c.clearSaveButton, c.clearButton, c.angleLabel, c.modeLabel, c.fileNameBox,
                                     c.inputBox, c.resultBox}),
              ui.children(w));
    EXPECT_EQ(c.mainWindow, w);
}

// The adding-machine tape: each finished term moves up into a box of its own.
TEST_F(Assembly, TwelvePlusFiveMinusThreeRowByRow) {
    struct Row {
        const char* key;
        const char* view;
        const char* expression;
    };
    const Row rows[] = {
        {"1", "| 1@95 = 1.00@117 Fixed-2 Degrees | clean 0 | h 190", "1"},
        {"2", "| 12@95 = 12.00@117 Fixed-2 Degrees | clean 0 | h 190", "12"},
        {"+", "12@75 | +@95 = 12.00@117 Fixed-2 Degrees | clean 0 | h 190", "12"},
        {"5", "12@75 | +5@95 = 17.00@117 Fixed-2 Degrees | clean 0 | h 190", "12+5"},
        {"-", "12@55 +5@75 | -@95 = 17.00@117 Fixed-2 Degrees | clean 0 | h 190", "12+5"},
        {"3", "12@55 +5@75 | -3@95 = 14.00@117 Fixed-2 Degrees | clean 0 | h 190", "12+5-3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(type(row.key), row.view);
        EXPECT_EQ(sheet.expressionText(), row.expression);
    }
    EXPECT_EQ(std::vector<std::string>(sheet.terms().begin(), sheet.terms().end()),
              (std::vector<std::string>{"12", "+5"}));
    EXPECT_EQ(sheet.boxCount(), 2);
}

// Whether a trailing operator pops the term before it, and what the sheet shows then.
struct PopRow {
    const char* name;
    const char* keys;
    const char* view;
};

class PopRule : public SheetTest, public ::testing::WithParamInterface<PopRow> {};

TEST_P(PopRule, Shows) { EXPECT_EQ(type(GetParam().keys), GetParam().view); }

const PopRow popRows[] = {
    {"UpperCaseExponentStaysInTheInput", "1.5E+", "| 1.5E+@95 = 1.50@117 Fixed-2 Degrees | clean 0 | h 190"},
    {"LowerCaseEPops", "1.5e+", "1.5e@75 | +@95 = 1.50@117 Fixed-2 Degrees | clean 0 | h 190"},
    {"BalancedParenthesesPop", "(2+3)+", "(2+3)@75 | +@95 = 5.00@117 Fixed-2 Degrees | clean 0 | h 190"},
    {"OpenParenthesisDoesNotPop", "(2+", "| (2+@95 = 2.00@117 Fixed-2 Degrees | clean 0 | h 190"},
    {"NegativeBalanceDoesNotPop", "(2+3))+", "| (2+3))+@95 = 5.00@117 Fixed-2 Degrees | clean 0 | h 190"},
    {"LoneOperatorNeverPops", "-", "| -@95 = 0.00@117 Fixed-2 Degrees | clean 0 | h 190"},
    {"SecondOperatorPopsTheFirst", "1++", "1@55 +@75 | +@95 = 1.00@117 Fixed-2 Degrees | clean 0 | h 190"},
    {"CaretStandsAfterTheOperator", "7-2-", "7@55 -2@75 | -@95 = 5.00@117 Fixed-2 Degrees | clean 0 | h 190"},
    {"FilteredSpaceStaysVisible", "1 2", "| 1 2@95 = 12.00@117 Fixed-2 Degrees | clean 0 | h 190"},
    {"FilteredLettersStayVisible", "1Sj2uv", "| 1Sj2uv@95 = 12.00@117 Fixed-2 Degrees | clean 0 | h 190"},
    {"FilteredCharacterBeforeOperatorStillPops", "4 +", "4@75 | +@95 = 4.00@117 Fixed-2 Degrees | clean 0 | h 190"},
};

INSTANTIATE_TEST_SUITE_P(Rows, PopRule, ::testing::ValuesIn(popRows),
                         [](const ::testing::TestParamInfo<PopRow>& info) { return std::string(info.param.name); });

// The trailing-character rule: an unfinished input is evaluated without its last
// character, unless that character can end a value; only one is ever removed.
TEST_F(Assembly, TrailingCharacterRule) {
    struct Row {
        const char* input;
        const char* expression;
    };
    const Row rows[] = {
        {"12*", "12"},  {"2*(", "2*"}, {"2*((", "2*("}, {"pi", "pi"}, {"3!", "3!"}, {"2.", "2."},
        {"x", "x"},     {"(1)", "(1)"}, {"Y", "Y"},     {"2^", "2"},  {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        ui.setText(input(), row.input);
        EXPECT_EQ(sheet.expressionText(), row.expression);
    }
}

TEST_F(Assembly, PastingSeveralTermsPopsEachAsTypingWould) {
    ui.setClipboardText("1+2+3+");
    ui.paste(input());
    EXPECT_EQ(view(), "1@35 +2@55 +3@75 | +@95 = 6.00@117 Fixed-2 Degrees | clean 0 | h 190");
}

TEST_F(Assembly, EditingTheTopBoxChangesTheResult) {
    type("12+5-3");
    selectAll(box(0));
    EXPECT_EQ(type("20"), "20@55 +5@75 | -3@95 = 22.00@117 Fixed-2 Degrees | clean 0 | h 190");
}

TEST_F(Assembly, OperatorTypedIntoABoxPopsNothing) {
    type("12+5-3");
    ui.setFocus(box(1));
    ui.setCaret(box(1), 2);
    EXPECT_EQ(type("+"), "12@55 +5+@75 | -3@95 = 14.00@117 Fixed-2 Degrees | clean 0 | h 190");
    EXPECT_EQ(sheet.expressionText(), "12+5+-3");
}

TEST_F(Assembly, PopupBoxIsAnEditControlOfTheMainWindow) {
    type("12+");
    const ui::Hwnd b = box(0);
    EXPECT_EQ(ui.controlClass(b), ui::ControlClass::Edit);
    EXPECT_EQ(ui.style(b), ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::ES_AUTOHSCROLL | ui::ES_RIGHT);
    EXPECT_EQ(ui.windowRect(b), (ui::Rect{15, 75, 165, 20}));
    EXPECT_EQ(ui.parent(b), window);
    EXPECT_EQ(ui.controlId(b), sheet::toInt(sheet::ID_POPUP_BOX));
    EXPECT_EQ(sheet.box(1), b);
}

// Up to three boxes fit; from the fourth on the window grows a row per box and all
// but the labels move down, the newest box taking the top row.
TEST_F(Assembly, LayoutWithZeroThreeFourAndTwentyNineBoxes) {
    struct Row {
        int boxes;
        const char* layout;
        int topBoxY;
    };
    const Row rows[] = {
        {0, "input 95 result 117 clearSave 80 clear 110 h 190", 0},
        {3, "input 95 result 117 clearSave 80 clear 110 h 190", 35},
        {4, "input 115 result 137 clearSave 100 clear 130 h 210", 35},
        {29, "input 615 result 637 clearSave 600 clear 630 h 710", 35},
    };
    int made = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.boxes);
        for (; made < row.boxes; ++made) {
            type("1+");
        }
        EXPECT_EQ(layout(), row.layout);
        const std::vector<ui::Hwnd> b = boxes();
        ASSERT_EQ(static_cast<int>(b.size()), row.boxes);
        for (int i = 0; i < row.boxes; ++i) {
            EXPECT_EQ(y(b[i]), row.topBoxY + 20 * i);
            EXPECT_EQ(b[i], sheet.box(row.boxes - i));
        }
        EXPECT_EQ(y(controls().angleLabel), 30);
        EXPECT_EQ(y(controls().modeLabel), 55);
    }
}

// The warning is a notice: the keys typed after it go on into the input, and it stays
// until the person closes it, shown once however often the full column is met.
TEST_F(Assembly, TwentyNinthBoxWarnsAndTheKeysAfterItStayInTheInput) {
    for (int i = 0; i < 28; ++i) type("1+");
    EXPECT_TRUE(ui.shownNotices().empty());
    type("1+");
    EXPECT_EQ(sheet.boxCount(), sheet::MAX_TERMS);
    ASSERT_EQ(ui.openNotices().size(), 1u);
    EXPECT_EQ(ui.openNotices()[0].message.caption, "Warning");
    EXPECT_EQ(ui.openNotices()[0].message.text, "Popup list at maximum length!");
    EXPECT_EQ(ui.openNotices()[0].message.flags, ui::MB_OK);
    EXPECT_EQ(ui.getFocus(), input());

    std::string expected;
    for (int i = 0; i < 29; ++i) expected += std::string(i == 0 ? "1" : "+1") + "@" + std::to_string(35 + 20 * i) + " ";
    EXPECT_EQ(type("30+31+"), expected + "| +30+31+@615 = 90.00@637 Fixed-2 Degrees | clean 0 | h 710");
    EXPECT_EQ(ui.openNotices().size(), 1u) << "the refreshes after it leave the warning open";
    EXPECT_EQ(ui.shownNotices().size(), 1u);
    EXPECT_TRUE(responder.prompts().empty());
}

// A new box also needs nextPopup * 20 below the screen height minus 160.
TEST_F(Assembly, ScreenHeightLimitsTheColumnSilently) {
    struct Row {
        int screenHeight;
        int boxes;
    };
    for (const Row row : {Row{300, 6}, Row{301, 7}}) {
        SCOPED_TRACE(row.screenHeight);
        ui.setScreenSize({1024, row.screenHeight});
        for (int i = 0; i < 8; ++i) type("1+");
        EXPECT_EQ(sheet.boxCount(), row.boxes);
        EXPECT_EQ(ui.getText(input()), "+1+" + std::string(row.boxes == 6 ? "1+" : ""));
        EXPECT_EQ(ui.getText(result()), "8.00");
        // Start the next row from an empty sheet.
        sheet.restore({}, "");
    }
}

// Nothing the boxes show is left out of the calculation.
TEST_F(Assembly, LongTextsAreHeldWhole) {
    std::string longTerm = "(";
    for (int i = 0; i < 30; ++i) longTerm += "1+";
    longTerm += "1)";  // 63 characters, worth 31
    type(longTerm + "+1");
    EXPECT_EQ(view(), longTerm + "@75 | +1@95 = 32.00@117 Fixed-2 Degrees | clean 0 | h 190");

    std::string longInput = "+(";
    for (int i = 0; i < 400; ++i) longInput += "1+";
    longInput += "1)";  // 804 characters, worth 401
    ui.setText(input(), longInput);
    EXPECT_EQ(ui.getText(result()), "432.00");
    EXPECT_EQ(sheet.expressionText(), longTerm + longInput);
}

TEST_F(Assembly, SuppressedChangeNeitherAssemblesNorMarksTheSheet) {
    {
        const sheet::Sheet::SuppressChange outer(sheet);
        { const sheet::Sheet::SuppressChange inner(sheet); }
        ui.setText(input(), "5");  // the inner guard gave back the outer one's state
    }
    EXPECT_EQ(view(), "| 5@95 = 0.00@117 Fixed-2 Degrees | clean 1 | h 190");
    EXPECT_EQ(sheet.inputText(), "");

    ui.setText(input(), "5");  // unchanged text: still a change
    EXPECT_EQ(view(), "| 5@95 = 5.00@117 Fixed-2 Degrees | clean 0 | h 190");
}

}  // namespace
}  // namespace sheet_test
