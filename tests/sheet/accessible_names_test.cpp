// What a screen reader hears of the sheet: every control's name as the column pops,
// goes and comes back, the marks' texts as descriptions, and the answer's changes as
// they happen (the in-memory back end records what it was told).
#include <string>
#include <vector>

#include "tests/sheet/sheet_fixture.h"

namespace sheet_test {
namespace {

using Event = ui::HeadlessUi::AccessibleEvent;

class AccessibleNames : public SheetTest {
protected:
    // The names top to bottom: the boxes, then the input and the answer.
    std::string names() const {
        std::string out;
        for (ui::Hwnd b : boxes()) out += ui.accessibleName(b) + ", ";
        return out + ui.accessibleName(input()) + ", " + ui.accessibleName(result());
    }
    // Every control of the window in the order it was made, as "name" (what a person
    // hears; decorative lines hear nothing and are left out).
    std::string everyName() const {
        std::string out;
        for (ui::Hwnd c : ui.children(window)) {
            if (ui.controlId(c) == sheet::toInt(sheet::ID_PANEL_LINE) && ui.getText(c).empty()) continue;
            out += "[" + ui.accessibleName(c) + "]";
        }
        return out;
    }
    std::vector<Event> answerEvents() const {
        std::vector<Event> out;
        for (const Event& e : ui.accessibleEvents())
            if (e.control == result()) out.push_back(e);
        return out;
    }
};

// The number of every box counts from the top, where the oldest term stands, and says
// how many there are: a box that pops renames the others.
TEST_F(AccessibleNames, TermsAreNumberedFromTheTopAndRenamedAsBoxesPopGoAndComeBack) {
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* names;
    };
    const std::vector<Step> steps = {
        {"at start", [] {}, "Input, Answer"},
        {"one term pops", [this] { type("12+"); }, "Term 1 of 1, Input, Answer"},
        {"two more pop", [this] { type("5-3+"); },
         "Term 1 of 3, Term 2 of 3, Term 3 of 3, Input, Answer"},
        {"a pasted column pops several at once",
         [this] {
             ui.setClipboardText("1\n2\n");
             ui.paste(input());
         },
         "Term 1 of 4, Term 2 of 4, Term 3 of 4, Term 4 of 4, Input, Answer"},
        {"Clear takes every box", [this] { command(sheet::ID_CLEAR_BUTTON); }, "Input, Answer"},
        {"a restored calculation", [this] { sheet.restore({"7", "+8"}, "+1"); },
         "Term 1 of 2, Term 2 of 2, Input, Answer"},
        {"restored again with fewer", [this] { sheet.restore({"4"}, ""); },
         "Term 1 of 1, Input, Answer"},
        {"Clear/Save carries the answer on", [this] { command(sheet::ID_CLEAR_SAVE_BUTTON); },
         "Input, Answer"},
        {"and it pops as typed", [this] { type("+"); }, "Term 1 of 1, Input, Answer"},
        {"a term inserted from the input",
         [this] {
             ui.setFocus(input());
             command(sheet::ID_INSERT_TERM);
         },
         "Term 1 of 2, Term 2 of 2, Input, Answer"},
        {"the top term deleted",
         [this] {
             ui.setFocus(boxes().front());
             command(sheet::ID_DELETE_TERM);
         },
         "Term 1 of 1, Input, Answer"},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(names(), s.names) << s.what;
    }
}

// A running total is named after the term it stands beside, and follows it when the
// terms above it go.
TEST_F(AccessibleNames, RunningTotalsAreNamedAfterTheirTerms) {
    const auto totalNames = [this] {
        std::string out;
        for (int i = sheet.boxCount(); i >= 1; --i) out += ui.accessibleName(sheet.totalBox(i)) + ", ";
        return out;
    };
    type("12+5-3+");
    sheet.setRunningTotals(true);
    EXPECT_EQ(totalNames(), "Total after term 1, Total after term 2, Total after term 3, ");
    ui.setFocus(boxes().front());
    command(sheet::ID_DELETE_TERM);
    EXPECT_EQ(totalNames(), "Total after term 1, Total after term 2, ");
    ui.setFocus(input());
    type("4+");
    EXPECT_EQ(totalNames(), "Total after term 1, Total after term 2, Total after term 3, ");
}

// Buttons say their captions, labels their texts as they change, and the panel's
// boxes which variable they hold.
TEST_F(AccessibleNames, EveryControlHasANameAPersonUnderstands) {
    EXPECT_EQ(everyName(), "[Clear/Save (Ctrl+Enter)][Clear (Ctrl+L)][Degrees][Fixed-2][][Input][Answer]");
    command(sheet::ID_RADIANS);
    command(sheet::ID_SHOW_VARIABLES);
    EXPECT_EQ(everyName(),
              "[Clear/Save (Ctrl+Enter)][Clear (Ctrl+L)][Radians][Fixed-2][][Input][Answer]"
              "[Variable x][x][Variable y][y][Variable z][z][Save to X][Save to Y][Save to Z]");
}

// A person who cannot see a mark hears its text; once the mark goes, so does the text.
TEST_F(AccessibleNames, AMarkedBoxAndTheAnswerCarryTheMarksTextAsTheirDescription) {
    type("12+5,5");
    ASSERT_TRUE(ui.mark(input()) && ui.mark(result()));
    EXPECT_EQ(ui.accessibleDescription(input()), *ui.mark(input()));
    EXPECT_EQ(ui.accessibleDescription(result()), *ui.mark(result()));
    EXPECT_EQ(ui.accessibleDescription(box(0)), "");

    type("\b\b");
    EXPECT_FALSE(ui.mark(input()));
    EXPECT_EQ(ui.accessibleDescription(input()), "");
    EXPECT_EQ(ui.accessibleDescription(result()), "");

    // A hint is read too, on the box that carries it.
    type("+\b*3+");
    ASSERT_TRUE(ui.mark(box(2)));
    EXPECT_EQ(ui.accessibleDescription(box(2)), *ui.mark(box(2)));
}

// Each change is told once, after the answer is written, so that what is read is the
// new answer and never the one before it; an answer that stays says nothing.
TEST_F(AccessibleNames, TheAnswersChangesAreToldWithTheNewAnswerOnly) {
    ui.forgetAccessibleEvents();
    type("12+5");
    const std::vector<Event> typed = {
        {Event::ValueChanged, result(), "1.00"},
        {Event::ValueChanged, result(), "12.00"},
        {Event::ValueChanged, result(), "17.00"},
    };
    EXPECT_EQ(answerEvents(), typed);

    ui.forgetAccessibleEvents();
    command(sheet::ID_RADIANS);  // the same answer
    EXPECT_EQ(answerEvents(), std::vector<Event>{});
    command(sheet::displayModeRow(sheet::DisplayMode::Fixed4).menuId);
    EXPECT_EQ(answerEvents(), std::vector<Event>({{Event::ValueChanged, result(), ui.getText(result())}}));
}

}  // namespace
}  // namespace sheet_test
