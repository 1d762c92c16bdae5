// Feeds arbitrary bytes to the evaluator in both angle modes. Any crash, hang or
// sanitizer report is a fault: the evaluator must accept every text.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "engine/expr_parser.h"

namespace {

class DropSink final : public engine::MessageSink {
public:
    void showMessage(std::string_view caption, std::string_view text) override {
        // Touch the texts so that a view into freed or foreign memory is noticed.
        volatile std::size_t n = caption.size() + text.size();
        if (!caption.empty()) n = n + static_cast<unsigned char>(caption.front());
        if (!text.empty()) n = n + static_cast<unsigned char>(text.back());
        (void)n;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    DropSink sink;
    engine::ExprParser parser(&sink);
    // The same parser is reused, as the sheet reuses its own; x, y and z come from
    // an evaluation too, so odd values (NaN, infinities, ERROR_VALUE) reach them.
    const engine::Evaluation first = engine::evaluate(parser, text, engine::Angle::Degrees, 0.0, 0.0, 0.0);
    const double x = first.value;
    const engine::Evaluation second = engine::evaluate(parser, text, engine::Angle::Radians, x, -x, engine::ERROR_VALUE);
    // The unused column lies in the text or one past its end, and has a reason exactly
    // when there is one; noise is never claimed for zero or for an error.
    for (const engine::Evaluation& e : {first, second}) {
        if (e.unusedColumn > size + 1) __builtin_trap();
        if (e.usedInFull() != (e.unusedReason == engine::UnusedReason::None)) __builtin_trap();
        if (e.noise && (e.value == 0.0 || engine::isErrorValue(e.value))) __builtin_trap();
    }
    return 0;
}
