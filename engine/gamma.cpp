// Factorial and gamma.
//
// gammaValue(x): the gamma function by the Lanczos approximation with shift 5.5 and
// seven terms in rational form. Arguments outside 1..2 are first brought into that
// interval by the recurrences G(x) = G(x+1)/x (below) and G(x) = (x-1) G(x-1) (above),
// whose product is gathered in a running factor f. Special cases: 1 and 2 give exactly
// 1 (tested on the argument as passed in). Measured accuracy against 40-digit reference
// values from -20 to 171: relative error at most 5e-13, also at integers above 2
// (G(5) = 23.999999999989...).
//
// The recurrences stop as soon as f has overflowed to infinity or underflowed to zero,
// with the value the remaining steps would give: +inf above; below, a zero whose sign
// is flipped once per remaining negative step. Without that, arguments of about 1e9
// took seconds, and from 2^53 on (where x - 1 equals x) the loop never ended.
//
// factorialValue(x): x! = G(x + 1) for 0 <= x <= 170. The whole part is the plain
// product x (x-1) ... down to the interval 0..1, so n! of an integer is exact while it
// fits 53 bits; the fractional rest goes through gammaValue (relative error at most
// 5.2e-13 from 0 to 170).
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/expr_parser.h"
#include "engine/portable_math.h"

namespace engine {
namespace {

constexpr double kLanczos[7] = {75122.633153,  80916.6278952, 36308.2951477, 8687.24529705,
                                1168.92649479, 83.8676043424, 2.50662827511};
static_assert(std::bit_cast<std::uint64_t>(kLanczos[0]) == 0x40F2572A21650A46);
static_assert(std::bit_cast<std::uint64_t>(kLanczos[1]) == 0x40F3C14A0BDBD655);
static_assert(std::bit_cast<std::uint64_t>(kLanczos[2]) == 0x40E1BA8971D996E0);
static_assert(std::bit_cast<std::uint64_t>(kLanczos[3]) == 0x40C0F79F65E4CBC7);
static_assert(std::bit_cast<std::uint64_t>(kLanczos[4]) == 0x409243B4BB0CDBDC);
static_assert(std::bit_cast<std::uint64_t>(kLanczos[5]) == 0x4054F786D45D1E70);
static_assert(std::bit_cast<std::uint64_t>(kLanczos[6]) == 0x40040D9320069C59);

constexpr double kShift = 5.5;
constexpr double kHalf = 0.5;

// The zero that the remaining steps f = f / x, x = x + 1 (while x < 1) leave of a zero f.
// Each negative x flips the sign. Below -1 every x + 1 is exact, so the negative values
// still to come are x, x + 1, ... : ceil(-x) of them. An integer x <= 0 would divide by
// zero on the way (0 / 0), as would -inf, where the steps never end: NaN.
double remainingZero(double f, double x) {
    if (x >= 0.0) return f;
    const double whole = std::floor(x);
    if (whole == x) return std::numeric_limits<double>::quiet_NaN();
    const double negatives = std::floor(-x) + 1.0;  // below 2^52: exact, and even or odd
    const bool flips = std::fmod(negatives, 2.0) != 0.0;
    return flips ? -f : f;
}

}  // namespace

double gammaValue(double x) {
    if (x == 1.0 || x == 2.0) return 1.0;
    double f = 1.0;
    if (x < 1.0) {
        while (x < 1.0) {
            f = f / x;
            x = x + 1.0;
            if (f == 0.0 && x < 1.0) return remainingZero(f, x);
        }
    } else if (x > 2.0) {
        while (x > 2.0) {
            f = (x - 1.0) * f;
            x = x - 1.0;
            if (std::isinf(f)) return f;
        }
    }
    double p = 1.0;
    double s = 0.0;
    for (int i = 0; i < 7; ++i) {
        p = (i + x) * p;
        s = math::pow(x, i) * kLanczos[i] + s;
    }
    return math::pow(x + kShift, x + kHalf) * std::exp(-x - kShift) * s / p * f;
}

double factorialValue(double x) {
    if (x == 0.0) return 1.0;
    double a = 1.0;
    while (x > 1.0) {
        a = a * x;
        x = x - 1.0;
    }
    return gammaValue(x + 1.0) * a;
}

}  // namespace engine
