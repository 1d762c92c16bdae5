// Evaluation takes nothing from the heap: every operator new of this program is
// counted (tests/support/counting_allocator.h).
#include <cmath>

#include "tests/engine/engine_test_support.h"
#include "tests/support/counting_allocator.h"

namespace {

// Counts messages without storing them.
class CountingSink : public engine::MessageSink {
public:
    // The text is dropped and only the number of calls is kept, so the sink adds no allocation of
    // its own to the measured loop.
    void showMessage(std::string_view, std::string_view) override { ++count; }
    int count = 0;
};

TEST(NoAllocation, TypicalTextsIncludingMessagesAndReports) {
    const std::string longSum = [] {
        std::string s;
        for (int i = 0; i < 100; ++i) s += (i ? "+" : "") + std::to_string(i) + ".125";
        return s;
    }();
    const std::string tooDeep = std::string(600, '(') + "1";  // stops one level past the limit, with its reason
    // More digits than a grouped number keeps for its rounding, and a nonzero one among
    // those left out.
    const std::string longGrouped = [] {
        std::string s = "1";
        for (int i = 0; i < 400; ++i) s += ",001";
        return s + ".5";
    }();
    const std::string_view texts[] = {
        "12+5-3",          "sin30*cos60+sqrt2", longSum,        "sn(1,0.5)+F(4,0.7)*ei(4,0.7)-K(0.9)+ec(0.5)",
        "2^3!'4\\5",       "7%3+1/0",           "asin(2)+ln0",  "171!+g(-3)+sn(1,2)",
        "g(1E+300)",       "1.2E+5*x-y/z",      "((((1+2",      "100000000000000000000000000000000000000000000000000000000000000000000000000000000001",
        "g(-1.5)+gamma5.5", "1,234.56",         "2pi+SIN30*(3,4)", "0.7+0.1-0.8",
        "-sqrt(-1)+2**3",  tooDeep,             "12,345,678+1,000-h(3,4)*ei(1,234)+1,234E2",
        "123,456,789,012,345,678,901,234.5", longGrouped, "1,234x",  "12.50+3.99+$4.00",
        "200*10%",         "1+2+cos",           "1+2+h(",       "2^+()+foo"};
    CountingSink sink;
    engine::ExprParser parser(&sink);
    double total = 0.0;
    std::size_t columns = 0;
    const long long before = test_support::allocationCount();
    for (std::string_view text : texts) {
        const engine::Evaluation e = engine::evaluate(parser, text, engine::Angle::Degrees, 1, 2, 3);
        total += e.value;
        columns += e.unusedColumn;
    }
    EXPECT_EQ(test_support::allocationCount() - before, 0);
    EXPECT_EQ(sink.count, 7);  // ei(1,234) as well
    // "2pi...", "-sqrt(-1)+2**3", tooDeep, "1,234x", "12.50+3.99+$4.00", "200*10%", "1+2+cos",
    // "1+2+h(", "2^+()+foo"
    EXPECT_EQ(columns, 2u + 13u + 501u + 6u + 12u + 8u + 8u + 7u + 5u);
    EXPECT_TRUE(std::isinf(total));  // g(1E+300) among finite values
}

// Guards the test above, whose zero would also come from a counter that sees nothing.
TEST(NoAllocation, CounterSeesAllocations) {
    struct alignas(64) OverAligned {
        char bytes[64];
    };
    const long long before = test_support::allocationCount();
    auto* text = new std::string(100, 'x');
    const long long afterPlain = test_support::allocationCount();
    // One array of two elements is one call, hence the exact 1 below.
    OverAligned* volatile block = new OverAligned[2];  // volatile: the pair may not be elided
    const long long afterAligned = test_support::allocationCount();
    delete text;
    delete[] block;
    EXPECT_GE(afterPlain - before, 1);
    EXPECT_EQ(afterAligned - afterPlain, 1) << "an over-aligned new is counted too";
}

}  // namespace
