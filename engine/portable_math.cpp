// Replacements for C library functions whose results differ between builds (see
// portable_math.h).
#include "engine/portable_math.h"

namespace engine::math {

double wideAsin(double x) { return static_cast<double>(std::asin(static_cast<long double>(x))); }

// acos(x) = 2 atan(sqrt((1 - x) / (1 + x))): 1 - x and 1 + x are exact where they
// matter (near 1 and -1), so no digits cancel; mingw-w64's wide acos loses 7 ulp there.
double wideAcos(double x) {
    if (!(x >= -1.0 && x <= 1.0)) return std::acos(x);
    const long double w = x;
    return static_cast<double>(2.0L * std::atan2(std::sqrt(1.0L - w), std::sqrt(1.0L + w)));
}

double wideAtan(double x) { return static_cast<double>(std::atan(static_cast<long double>(x))); }

// |x|^y = 2^(y log2|x|) in long double: log2 carries 64 bits, so even a result near the
// ends of the double range keeps its error well under an ulp. The sign follows an odd y.
double powWholeExponent(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y) || x == 0.0 || y != std::trunc(y) || y == 0.0 || y == 1.0)
        return std::pow(x, y);
    const long double magnitude = std::exp2(static_cast<long double>(y) * std::log2(std::fabs(static_cast<long double>(x))));
    const bool odd = std::fmod(y, 2.0) != 0.0;
    return static_cast<double>(x < 0 && odd ? -magnitude : magnitude);
}

// x = m * 2^n with m in [1, 2) when x >= 1 and in [1/2, 1) otherwise, so ln(m) has the
// sign of n; log10(2) is split so that n times its leading part is exact.
double log10BySplit(double x) {
    if (!(x > 0.0) || !std::isfinite(x)) return std::log10(x);
    constexpr double kLog10TwoHi = 0x1.34413509f7p-2;       // leading 41 bits of log10(2)
    constexpr double kLog10TwoLo = 0x1.3fde623e2566bp-43;   // the rest, rounded
    constexpr double kInverseLn10 = 0x1.bcb7b1526e50ep-2;   // 1/ln(10), rounded
    int n = 0;
    double m = std::frexp(x, &n);
    if (n > 0) {
        m *= 2.0;
        n -= 1;
    }
    const double whole = n;
    return (whole * kLog10TwoLo + kInverseLn10 * std::log(m)) + whole * kLog10TwoHi;
}

}  // namespace engine::math
