// Insert Term and Delete Term: a box added above the focused one, or the focused box
// gone with its term. The sheet that follows is the one a person would get by typing
// (or opening) those terms: the same places, the same answer, the same marks.
#include <string>
#include <vector>

#include "tests/sheet/sheet_fixture.h"

namespace sheet_test {
namespace {

// A second sheet that shows terms as a restore shows them: what the commands must give.
struct Restored {
    explicit Restored(const std::vector<std::string>& terms, const std::string& input) {
        ui.setResponder(&responder);
        window = main.create();
        sheet.restore(terms, input);
    }
    ui::ScriptedResponder responder;
    ui::HeadlessUi ui;
    sheet::Sheet sheet{ui};
    RecordingSaver saver{[] { return std::string(); }};
    test_support::ReducedMainWindow main{ui, sheet, saver};
    ui::Hwnd window = 0;
};

constexpr int INPUT = -1;

struct TermRow {
    const char* name;
    const char* keys;
    int focus;  // the box counted from the top, or INPUT
    sheet::CommandId command;
    std::vector<std::string> terms;  // the boxes after it, top to bottom
    const char* input;
    int focusAfter;
};

void PrintTo(const TermRow& row, std::ostream* os) { *os << row.name; }

class TermCommand : public SheetTest, public ::testing::WithParamInterface<TermRow> {};

TEST_P(TermCommand, LeavesTheSheetThatTheTermsShow) {
    const TermRow& row = GetParam();
    type(row.keys);
    ui.setFocus(row.focus == INPUT ? input() : box(row.focus));
    command(row.command);

    EXPECT_EQ(visible().boxes, row.terms);
    EXPECT_EQ(ui.getText(input()), row.input);
    EXPECT_EQ(ui.getFocus(), row.focusAfter == INPUT ? input() : box(row.focusAfter));
    EXPECT_FALSE(sheet.isClean());

    Restored expected(row.terms, row.input);
    expected.sheet.markDirty();
    EXPECT_EQ(visible(), test_support::visibleSheet(expected.ui, expected.sheet));
    const std::vector<ui::Hwnd> wantBoxes = test_support::popupBoxes(expected.ui, expected.window);
    ASSERT_EQ(boxes().size(), wantBoxes.size());
    for (std::size_t i = 0; i < wantBoxes.size(); ++i) {
        EXPECT_EQ(ui.windowRect(boxes()[i]), expected.ui.windowRect(wantBoxes[i])) << "box " << i;
        EXPECT_EQ(ui.mark(boxes()[i]), expected.ui.mark(wantBoxes[i])) << "box " << i;
    }
    EXPECT_EQ(ui.windowRect(input()), expected.ui.windowRect(expected.sheet.controls().inputBox));
    EXPECT_EQ(ui.windowRect(result()), expected.ui.windowRect(expected.sheet.controls().resultBox));
}

using sheet::ID_DELETE_TERM;
using sheet::ID_INSERT_TERM;

INSTANTIATE_TEST_SUITE_P(
    Sheet, TermCommand,
    ::testing::Values(
        // The new box stands above the focused one and takes the focus.
        TermRow{"InsertAboveAMiddleBox", "1+2+3+4", 1, ID_INSERT_TERM, {"1", "", "+2", "+3"}, "+4", 1},
        TermRow{"InsertAboveTheTopBox", "1+2+4", 0, ID_INSERT_TERM, {"", "1", "+2"}, "+4", 0},
        TermRow{"InsertAboveTheInputIsTheNewestBox", "1+2+3+4", INPUT, ID_INSERT_TERM, {"1", "+2", "+3", ""}, "+4", 3},
        TermRow{"InsertIntoAnEmptyColumn", "5", INPUT, ID_INSERT_TERM, {""}, "5", 0},
        TermRow{"InsertAboveANoteKeepsIt", "7 #Rent+1", 0, ID_INSERT_TERM, {"", "7 #Rent"}, "+1", 0},
        // The boxes below move up; the one that takes the place, or the input, has the focus.
        TermRow{"DeleteAMiddleBox", "1+2+3+4+5", 2, ID_DELETE_TERM, {"1", "+2", "+4"}, "+5", 2},
        TermRow{"DeleteTheTopBox", "1+2+3+4+5", 0, ID_DELETE_TERM, {"+2", "+3", "+4"}, "+5", 0},
        TermRow{"DeleteTheLowestBox", "1+2+3+4+5", 3, ID_DELETE_TERM, {"1", "+2", "+3"}, "+5", INPUT},
        TermRow{"DeleteTheOnlyBox", "1+5", 0, ID_DELETE_TERM, {}, "+5", INPUT},
        TermRow{"DeleteAStopTakesItsMarksAway", "1+2,5+3+4", 1, ID_DELETE_TERM, {"1", "+3"}, "+4", 1},
        // The focus in the input, or a box in a short column, is no box to delete.
        TermRow{"DeleteWithTheInputFocusedDoesNothing", "1+2+3", INPUT, ID_DELETE_TERM, {"1", "+2"}, "+3", INPUT}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SheetTest, DeleteTermTakesTheTextTheBoxShowsNow) {
    type("1+2+3");
    ui.setText(box(0), "10");
    ui.setFocus(box(1));
    command(sheet::ID_DELETE_TERM);
    EXPECT_EQ(visible().boxes, std::vector<std::string>{"10"});
    EXPECT_EQ(visible().result, "13.00");
}

// A full column takes no more boxes: the warning of a full column, and nothing else.
TEST_F(SheetTest, InsertTermIntoAFullColumnOnlyWarns) {
    for (int i = 0; i < 29; ++i) type("1+");
    for (const ui::HeadlessUi::OpenNotice& n : ui.openNotices()) ui.closeNotice(n.handle);
    const std::string before = view();
    ui.setFocus(box(3));
    command(sheet::ID_INSERT_TERM);
    EXPECT_EQ(view(), before);
    ASSERT_EQ(ui.openNotices().size(), 1u);
    EXPECT_EQ(ui.openNotices()[0].message.text, "Popup list at maximum length!");
    EXPECT_EQ(ui.getFocus(), box(3));
}

// Deleted and inserted again, a term comes back where it was; a box typed into after
// an insert is an ordinary term.
TEST_F(SheetTest, AnInsertedBoxTakesATermAsTyped) {
    type("1+2+3");
    ui.setFocus(box(1));
    command(sheet::ID_INSERT_TERM);
    type("+40");
    EXPECT_EQ(visible().boxes, (std::vector<std::string>{"1", "+40", "+2"}));
    EXPECT_EQ(visible().result, "46.00");
    EXPECT_TRUE(ui.mark(box(1)) == std::nullopt);
}

}  // namespace
}  // namespace sheet_test
