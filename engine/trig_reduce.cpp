// Exact argument reduction by pi/2 for sin, cos and tan (see trig_reduce.h).
//
// Method
//   |x| <= pi/4         no reduction.
//   |x| <  2^19         Cody and Waite: q = round(x * 2/pi), r = x - q*P1 - q*P2 - q*P3
//                       - q*P4 with pi/2 = P1 + P2 + P3 + P4 + O(2^-156); P1 to P3 carry
//                       33 bits each, so q*Pi is exact for q < 2^20 and x - q*P1 is
//                       exact (the two lie within a factor of two); the last steps are
//                       summed with their rounding errors kept (a double-double).
//   larger              Payne and Hanek: x = m * 2^e with m a 53-bit integer; the bits of
//                       2/pi that give multiples of 4 in m * 2^e * 2/pi are skipped, the
//                       next 256 bits are multiplied by m exactly in integers, and the
//                       product's fraction (192 bits of it) becomes r / (pi/2).
//   The worst case over all doubles, x = 6381956970095103 * 2^797, lies 4.7e-19 from a
//   multiple of pi/2; both paths keep well over 64 correct bits of r there.
// The reduced argument hi + lo goes to the library in long double (64-bit significand
// with mingw-w64 and glibc on x86-64), and the result is rounded to double once.
//
// Constants: pi/2 and 2/pi were computed here to 1600 bits (Machin's formula in integer
// arithmetic); P1 to P4 are the leading 33, 33, 33 and 53 bits of pi/2 in turn.
// Accuracy, measured against glibc over generated arguments in both angle modes: see
// tests/engine/portable_math_test.cpp, and scripts/windows.sh over whole expressions.
#include "engine/trig_reduce.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine::trig {
namespace {

constexpr double kPio4 = 0x1.921fb54442d18p-1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kP1 = 0x1.921fb544p+0;
constexpr double kP2 = 0x1.0b4611a6p-34;
constexpr double kP3 = 0x1.3198a2ep-69;
constexpr double kP4 = 0x1.b839a252049c1p-104;
constexpr double kPio2Hi = 0x1.921fb54442d18p+0;
constexpr double kPio2Lo = 0x1.1a62633145c06p-54;
constexpr double kCodyWaiteLimit = 0x1p19;

// 2/pi = 0.a2f9836e 4e441529 ... in hexadecimal: 1280 bits, enough for the largest
// exponent (the window starts at most 971 bits in and is 256 bits long).
constexpr std::uint32_t kTwoOverPiBits[] = {
    0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041, 0xfe5163ab, 0xdebbc561,
    0xb7246e3a, 0x424dd2e0, 0x06492eea, 0x09d1921c, 0xfe1deb1c, 0xb129a73e, 0xe88235f5, 0x2ebb4484,
    0xe99c7026, 0xb45f7e41, 0x3991d639, 0x835339f4, 0x9c845f8b, 0xbdf9283b, 0x1ff897ff, 0xde05980f,
    0xef2f118b, 0x5a0a6d1f, 0x6d367ecf, 0x27cb09b7, 0x4f463f66, 0x9e5fea2d, 0x7527bac7, 0xebe5f17b,
    0x3d0739f7, 0x8a5292ea, 0x6bfb5fb1, 0x1f8d5d08, 0x56033046, 0xfc7b6bab, 0xf0cfbc20, 0x9af4361d,
};

struct DoubleDouble {
    double hi;
    double lo;
};

// a + b exactly, as the rounded sum and its error.
DoubleDouble twoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// a + b exactly when |a| >= |b|.
DoubleDouble fastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a * b exactly (Dekker's product; the engine is built without contraction to fma).
DoubleDouble twoProduct(double a, double b) {
    auto split = [](double v) {
        const double c = 134217729.0 * v;  // 2^27 + 1
        const double high = c - (c - v);
        return DoubleDouble{high, v - high};
    };
    const double p = a * b;
    const DoubleDouble x = split(a), y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

Reduced codyWaite(double ax) {
    const double q = std::floor(ax * kTwoOverPi + 0.5);
    const double t = ax - q * kP1;
    const DoubleDouble s1 = twoSum(t, -(q * kP2));
    const DoubleDouble s2 = twoSum(s1.hi, -(q * kP3));
    const DoubleDouble r = fastTwoSum(s2.hi, (s1.lo + s2.lo) - q * kP4);
    return {static_cast<int>(static_cast<std::int64_t>(q) & 3), r.hi, r.lo};
}

// Bits [pos, pos + count) of a little-endian integer of 32-bit limbs, count <= 32.
std::uint32_t bitsAt(const std::uint32_t* limbs, int size, int pos, int count) {
    const int limb = pos / 32, offset = pos % 32;
    std::uint64_t window = limbs[limb];
    if (limb + 1 < size) window |= static_cast<std::uint64_t>(limbs[limb + 1]) << 32;
    return static_cast<std::uint32_t>((window >> offset) & ((std::uint64_t{1} << count) - 1));
}

Reduced payneHanek(double ax) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &ax, sizeof bits);
    const int e = static_cast<int>((bits >> 52) & 0x7ff) - 1075;  // ax = m * 2^e, ax is normal
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);

    // Bit i of 2/pi (i = 1 is the first after the point) weighs m * 2^(e - i); with
    // i < e - 2 that is a multiple of 8, so the window may start at the word holding
    // bit e - 2. Earlier bits in that word add only multiples of 4 as well.
    const int firstBit = e - 2 > 1 ? e - 2 : 1;
    const int word0 = (firstBit - 1) / 32;
    constexpr int kWindowWords = 8;
    std::uint32_t window[kWindowWords];  // little-endian: window[0] is the last word
    for (int t = 0; t < kWindowWords; ++t) window[kWindowWords - 1 - t] = kTwoOverPiBits[word0 + t];

    // product = m * window, exactly.
    constexpr int kProductWords = kWindowWords + 2;
    std::uint32_t product[kProductWords] = {};
    const std::uint32_t mWords[2] = {static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(m >> 32)};
    for (int i = 0; i < 2; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < kWindowWords; ++j) {
            const std::uint64_t v = static_cast<std::uint64_t>(mWords[i]) * window[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
        for (int k = i + kWindowWords; carry != 0 && k < kProductWords; ++k) {
            const std::uint64_t v = static_cast<std::uint64_t>(product[k]) + carry;
            product[k] = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
    }

    // ax * 2/pi = product * 2^-point (mod 4), point between 222 and 289.
    const int point = 32 * word0 + 32 * kWindowWords - e;
    int quadrant = static_cast<int>(bitsAt(product, kProductWords, point, 2));
    // The fraction in eight 24-bit pieces, each exact as a double, summed smallest first.
    DoubleDouble f{0.0, 0.0};
    for (int piece = 8; piece >= 1; --piece) {
        const double value = std::ldexp(static_cast<double>(bitsAt(product, kProductWords, point - 24 * piece, 24)),
                                        -24 * piece);
        const DoubleDouble s = twoSum(f.hi, value);
        f = fastTwoSum(s.hi, s.lo + f.lo);
    }
    // Centre the fraction on zero: r in [-pi/4, pi/4].
    if (f.hi >= 0.5) {
        f = fastTwoSum(f.hi - 1.0, f.lo);
        quadrant = (quadrant + 1) & 3;
    }
    const DoubleDouble p = twoProduct(f.hi, kPio2Hi);
    const DoubleDouble r = fastTwoSum(p.hi, p.lo + (f.hi * kPio2Lo + f.lo * kPio2Hi));
    return {quadrant, r.hi, r.lo};
}

long double wide(const Reduced& r) { return static_cast<long double>(r.hi) + static_cast<long double>(r.lo); }

}  // namespace

Reduced reduceHalfPi(double x) {
    const double ax = std::fabs(x);
    if (ax <= kPio4) return {0, x, 0.0};
    Reduced r = ax < kCodyWaiteLimit ? codyWaite(ax) : payneHanek(ax);
    if (x < 0) r = {(4 - r.quadrant) & 3, -r.hi, -r.lo};
    return r;
}

double reducedSin(double x) {
    if (!std::isfinite(x)) return std::sin(x);
    const Reduced r = reduceHalfPi(x);
    const long double a = wide(r);
    switch (r.quadrant) {
        case 0: return static_cast<double>(std::sin(a));
        case 1: return static_cast<double>(std::cos(a));
        case 2: return static_cast<double>(-std::sin(a));
        default: return static_cast<double>(-std::cos(a));
    }
}

double reducedCos(double x) {
    if (!std::isfinite(x)) return std::cos(x);
    const Reduced r = reduceHalfPi(x);
    const long double a = wide(r);
    switch (r.quadrant) {
        case 0: return static_cast<double>(std::cos(a));
        case 1: return static_cast<double>(-std::sin(a));
        case 2: return static_cast<double>(-std::cos(a));
        default: return static_cast<double>(std::sin(a));
    }
}

double reducedTan(double x) {
    if (!std::isfinite(x)) return std::tan(x);
    const Reduced r = reduceHalfPi(x);
    const long double t = std::tan(wide(r));
    // tan(r + pi/2) = -1 / tan(r); r is never 0 in an odd quadrant (pi is irrational).
    return static_cast<double>((r.quadrant & 1) != 0 ? -1.0L / t : t);
}

}  // namespace engine::trig
