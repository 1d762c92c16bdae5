// Evaluation takes nothing from the heap: every operator new of this program is
// counted while a flag is up.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "tests/engine/engine_test_support.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Counts messages without storing them.
class CountingSink : public engine::MessageSink {
public:
    void showMessage(std::string_view, std::string_view) override { ++count; }
    int count = 0;
};

TEST(NoAllocation, TypicalTextsIncludingMessages) {
    const std::string longSum = [] {
        std::string s;
        for (int i = 0; i < 100; ++i) s += (i ? "+" : "") + std::to_string(i) + ".125";
        return s;
    }();
    const std::string_view texts[] = {
        "12+5-3",          "sin30*cos60+sqrt2", longSum,        "sn(1,0.5)+F(4,0.7)*ei(4,0.7)-K(0.9)+ec(0.5)",
        "2^3!'4\\5",       "7%3+1/0",           "asin(2)+ln0",  "171!+g(-3)+sn(1,2)",
        "g(1E+300)",       "1.2E+5*x-y/z",      "((((1+2",      "100000000000000000000000000000000000000000000000000000000000000000000000000000000001",
        "g(-1.5)+gamma5.5"};
    CountingSink sink;
    engine::ExprParser parser(&sink);
    double total = 0.0;
    allocations = 0;
    counting = true;
    for (std::string_view text : texts) total += engine::evaluateExpression(parser, text, engine::DEGREES, 1, 2, 3);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(sink.count, 5);
    EXPECT_TRUE(std::isinf(total));  // g(1E+300) among finite values
}

TEST(NoAllocation, CounterSeesAllocations) {
    counting = true;
    allocations = 0;
    auto* p = new std::string(100, 'x');
    counting = false;
    delete p;
    EXPECT_GE(allocations.load(), 1);
}

}  // namespace
