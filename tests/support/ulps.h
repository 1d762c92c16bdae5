// How far apart two doubles are, in units in the last place: the number of doubles
// between them (0 for equal values, for +0 and -0, and for two NaNs).
#pragma once

#include <cstdint>
#include <cstring>

namespace test_support {

inline std::int64_t ulpsApart(double a, double b) {
    if (a != a && b != b) return 0;
    if (a == b) return 0;
    // The bit patterns, laid out so that neighbouring doubles are neighbouring integers.
    auto ordered = [](double v) {
        std::int64_t i = 0;
        std::memcpy(&i, &v, sizeof i);
        return i < 0 ? INT64_MIN - i : i;
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

}  // namespace test_support
