// The result refresh, the angle and display-mode commands, and the engine's messages
// raised while a person types.
#include <string>
#include <string_view>
#include <vector>

#include "tests/sheet/sheet_fixture.h"

namespace sheet_test {
namespace {

using Refresh = SheetTest;

TEST_F(Refresh, ErrorKeepsTheLabelOfTheFormChosen) {
    EXPECT_EQ(type("1/0"), "| 1/0@95 = ERROR@117 Extended-2 Degrees | clean 0 | h 190");
    command(99);
    EXPECT_EQ(view(), "| 1/0@95 = ERROR@117 Floating-14 Degrees | clean 0 | h 190");
}

// Each variable's own text sees x, y and z as 0.
TEST_F(Refresh, VariablesAreEvaluatedWithZeroes) {
    setVariables({"y+1", "5", "x+y+2"});
    ui.setText(input(), "x*100+y*10+z");
    EXPECT_EQ(ui.getText(result()), "152.00");
}

TEST_F(Refresh, AngleCommandMovesTheCaretAndReevaluates) {
    type("sin(30)");
    EXPECT_EQ(ui.getText(result()), "0.50");
    ui.setCaret(input(), 0);
    ui.setFocus(result());
    sheet.markClean();

    command(4);
    EXPECT_EQ(view(), "| sin(30)@95 = -0.99@117 Fixed-2 Radians | clean 1 | h 190");
    EXPECT_EQ(sheet.angle(), engine::Angle::Radians);
    EXPECT_EQ(ui.caret(input()), 4);  // the length of "0.50"
    EXPECT_EQ(ui.getFocus(), input());

    ui.setCaret(input(), 0);
    command(5);
    EXPECT_EQ(view(), "| sin(30)@95 = 0.50@117 Fixed-2 Degrees | clean 1 | h 190");
    EXPECT_EQ(ui.caret(input()), 5);  // the length of "-0.99"
}

TEST_F(Refresh, DisplayModeCommandsReformatWithoutReassembling) {
    const std::string typed = "1/3                    ";  // the blanks are filtered
    type(typed);
    sheet.markClean();
    struct Row {
        sheet::DisplayMode mode;
        const char* result;
        const char* label;
        int caretSteps;  // the result text's length before the command
    };
    const Row rows[] = {
        {sheet::DisplayMode::Floating14, "0.33333333333333", "Floating-14", 4},
        {sheet::DisplayMode::Fixed4, "0.3333", "Fixed-4", 16},
        {sheet::DisplayMode::Fixed0, "0.3", "Extended-0", 6},
        {sheet::DisplayMode::Fixed14, "0.33333333333333", "Fixed-14", 3},
        {sheet::DisplayMode::Fixed2, "0.33", "Fixed-2", 16},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        ui.setCaret(input(), 0);
        command(sheet::displayModeRow(row.mode).menuId);
        EXPECT_EQ(view(), "| " + typed + "@95 = " + row.result + "@117 " + row.label + " Degrees | clean 1 | h 190");
        EXPECT_EQ(ui.caret(input()), row.caretSteps);
        EXPECT_EQ(sheet.displayMode(), row.mode);
    }
}

// Engine messages raised while a person types are notices: they wait for nobody (the
// responder would fail the test on a prompt) and leave the focus in the box.
class RefreshNotices : public SheetTest {
protected:
    // The open notices as "Caption: text" lines, oldest first.
    std::vector<std::string> open() const {
        std::vector<std::string> lines;
        for (const auto& n : ui.openNotices()) lines.push_back(n.message.caption + ": " + n.message.text);
        return lines;
    }
    int shown() const { return static_cast<int>(ui.shownNotices().size()); }
    // Types each key and writes down the notices open after it.
    std::vector<std::string> typeEach(std::string_view keys) {
        std::vector<std::string> after;
        for (char c : keys) {
            type(std::string(1, c));
            std::string line = std::string(1, c) + ":";
            for (const std::string& n : open()) line += " [" + n + "]";
            after.push_back(line);
        }
        return after;
    }
};

constexpr const char* ASIN = "Inverse sine Error: The argument must be between\n-1 and +1 for inverse sine.";

TEST_F(RefreshNotices, TypingLogOf1000InOneGoRaisesNothingAndKeepsEveryKey) {
    typeEach("log(1000)");
    EXPECT_EQ(view(), "| log(1000)@95 = 3.00@117 Fixed-2 Degrees | clean 0 | h 190");
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(ui.getFocus(), input());
}

// Shown once while the fault lasts, closed by the refresh that no longer raises it;
// a message that the person closed comes back when the fault is met again.
TEST_F(RefreshNotices, AMessageShowsOnceWhileItsFaultLastsAndClosesWhenMended) {
    // "asin(" leaves its argument missing; "asin(2" is out of the domain until
    // Backspace takes the 2 away.
    const std::string asin = std::string(" [") + ASIN + "]";
    EXPECT_EQ(typeEach("asin(20)\b\b\b-"),
              (std::vector<std::string>{"a:", "s:", "i:", "n:", "(:", "2:" + asin, "0:" + asin, "):" + asin,
                                        "\b:" + asin, "\b:" + asin, "\b:", "-:"}));
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(view(), "| asin(-@95 = 0.00@117 Fixed-2 Degrees | clean 0 | h 190");

    type("2");
    ASSERT_EQ(ui.openNotices().size(), 1u);
    ui.userClose(ui.openNotices()[0].handle);
    EXPECT_EQ(ui.getFocus(), input());
    type("0");
    EXPECT_EQ(open(), std::vector<std::string>{ASIN}) << "closed by hand, shown again by the next refresh";
    EXPECT_EQ(shown(), 3);
    EXPECT_TRUE(responder.prompts().empty());
}

// A faulty variable raises its message on every refresh; it is shown once, beside the
// input's own, and goes when the variable is mended.
TEST_F(RefreshNotices, AFaultyVariablesMessageStaysOneNoticeUntilTheVariableIsMended) {
    setVariables({"sqrt(-4)", "0.0", "0.0"});
    type("x+ln0");
    EXPECT_EQ(open(), (std::vector<std::string>{"Square Root Error: The argument must be positive.",
                                                "Natural Log Error: The argument must be positive."}));
    const int before = shown();
    type("\b5");
    EXPECT_EQ(open(), std::vector<std::string>{"Square Root Error: The argument must be positive."});
    EXPECT_EQ(shown(), before);
    setVariables({"4", "0.0", "0.0"});
    EXPECT_TRUE(open().empty());
    EXPECT_EQ(view(), "x@75 | +ln5@95 = 5.61@117 Fixed-2 Degrees | clean 0 | h 190");
}

}  // namespace
}  // namespace sheet_test
