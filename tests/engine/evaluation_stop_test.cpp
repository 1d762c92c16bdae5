// Where an evaluation stops reading its text, as against text it passes over.
#include <gtest/gtest.h>

#include <string>

#include "engine/evaluation_stop.h"

namespace {

struct StopRow {
    std::string text;
    std::size_t stop;  // the column, 0 when the whole text was read
};

void PrintTo(const StopRow& row, std::ostream* os) { *os << '"' << row.text.substr(0, 40) << '"'; }

class StopColumn : public ::testing::TestWithParam<StopRow> {};

TEST_P(StopColumn, IsWhereNothingMoreWasRead) {
    engine::ExprParser parser;
    const std::string& text = GetParam().text;
    engine::evaluate(parser, text, engine::Angle::Degrees, 0, 0, 0);
    EXPECT_EQ(engine::stopColumn(parser, text), GetParam().stop);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, StopColumn,
    ::testing::Values(
        // Read to the end, also where text was not used as written on the way.
        StopRow{"", 0}, StopRow{"1+2", 0}, StopRow{"  1 + 2  ", 0}, StopRow{"2pi+3", 0}, StopRow{"foo5+3", 0},
        StopRow{"2**3", 0}, StopRow{"1+", 0}, StopRow{"sin(30", 0}, StopRow{"h(3,4)+1", 0},
        StopRow{"2$+1", 0},
        // A note is no text to read: the text ends where it begins.
        StopRow{"12.50 #lunch", 0}, StopRow{"1+#x", 0}, StopRow{"(1 #)", 0}, StopRow{"#1,5", 0},
        // Stopped: a token no level takes (the 4 after a comma taken as the closing
        // parenthesis), a character that starts none, the nesting limit, a NUL byte.
        StopRow{"1,5+2,5", 2}, StopRow{"$12.50+1", 1}, StopRow{"12+$4", 4}, StopRow{"2)+3", 2},
        StopRow{"2=3", 2}, StopRow{"(3,4)", 4}, StopRow{"foo1+2,5", 7},
        StopRow{std::string(501, '(') + "1", 501}, StopRow{std::string("1+2\0+3", 6), 4},
        StopRow{"1,5 #x", 2}, StopRow{std::string(501, '(') + "1 #x", 501}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
