// The same numbers on every build: the engine's trigonometric argument reduction, and
// the library functions the engine calls, held to glibc's results.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/portable_math.h"
#include "engine/trig_reduce.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/ulps.h"

namespace {

using engine_test::sameBits;

// ---- Pinned results: what the Linux build has always given, on every build ----

struct PinnedRow {
    std::string_view name;
    std::string_view text;
    engine::Angle angle;
    double expected;
};

class Pinned : public ::testing::TestWithParam<PinnedRow> {};

TEST_P(Pinned, SameBitsOnEveryBuild) {
    const PinnedRow& row = GetParam();
    engine::ExprParser p;
    EXPECT_TRUE(sameBits(engine::evaluateExpression(p, row.text, row.angle, 0, 0, 0), row.expected)) << row.text;
}

constexpr engine::Angle DEG = engine::Angle::Degrees, RAD = engine::Angle::Radians;

// Right angles in degrees give the library's value at the double nearest the multiple
// of pi/2, not zero; large arguments keep every digit.
INSTANTIATE_TEST_SUITE_P(Trigonometry, Pinned, ::testing::Values(
    PinnedRow{"Cos90Degrees", "cos90", DEG, 6.123233995736766e-17},
    PinnedRow{"Sin180Degrees", "sin180", DEG, 1.2246467991473532e-16},
    PinnedRow{"Tan45Degrees", "tan45", DEG, 0.9999999999999999},
    PinnedRow{"Tan90Degrees", "tan90", DEG, 16331239353195370.0},
    PinnedRow{"Tan135Degrees", "tan135", DEG, -1.0000000000000002},
    PinnedRow{"Sin360Degrees", "sin360", DEG, -2.4492935982947064e-16},
    PinnedRow{"Cos270Degrees", "cos270", DEG, -1.8369701987210297e-16},
    PinnedRow{"SinLargeDegrees", "sin(1E20)", DEG, 0.3061086320328143},
    PinnedRow{"CosLargeDegrees", "cos(1E20)", DEG, -0.9519965889618508},
    PinnedRow{"TanLargeDegrees", "tan(123456789)", DEG, 0.15838444011181946},
    PinnedRow{"SinHugeDegrees", "sin(1E300)", DEG, 0.9982444433313751},
    PinnedRow{"SinPiRadians", "sin(pi)", RAD, 1.2246467991473532e-16},
    PinnedRow{"CosHalfPiRadians", "cos(pi/2)", RAD, 6.123233995736766e-17},
    PinnedRow{"SinMillionRadians", "sin(1E6)", RAD, -0.34999350217129294},
    PinnedRow{"Sin1E22Radians", "sin(1E22)", RAD, -0.8522008497671888},
    PinnedRow{"Cos1E22Radians", "cos(1E22)", RAD, 0.523214785395139},
    PinnedRow{"Tan1E22Radians", "tan(1E22)", RAD, -1.6287782256068988},
    PinnedRow{"SinLargestDoubleRadians", "sin(1.7976931348623157E308)", RAD, 0.004961954789184062},
    PinnedRow{"NegativeTinyKeepsItsSign", "sin(-1E-300)", RAD, -1e-300}),
    engine_test::rowName<PinnedRow>);

// The other functions the Windows build replaces: inverse trigonometry near its ends,
// log10, and whole powers, whose repeated products drift.
INSTANTIATE_TEST_SUITE_P(Library, Pinned, ::testing::Values(
    PinnedRow{"AsinHalf", "asin(0.5)", DEG, 30.000000000000004},
    PinnedRow{"AcosHalf", "acos(0.5)", DEG, 60.00000000000001},
    PinnedRow{"AcosNearMinusOne", "acos(-0.9999999999)", DEG, 179.99918971528191},
    PinnedRow{"Log10Small", "log(1E-5)", DEG, -5.0},
    PinnedRow{"Log10Two", "log(2)", DEG, 0.3010299956639812},
    PinnedRow{"NegativeWholePower", "1.5^-30", DEG, 5.2150950508465636e-06},
    PinnedRow{"OddPowerOfNegative", "(-3)^5", DEG, -243.0}),
    engine_test::rowName<PinnedRow>);

// ---- The reduction itself, against x mod pi/2 computed to 1600 bits ----

struct ReductionRow {
    std::string_view name;
    double x;
    int quadrant;
    double hi;  // the exact remainder, rounded
};

class Reduction : public ::testing::TestWithParam<ReductionRow> {};

TEST_P(Reduction, RemainderIsTheExactOneRounded) {
    const ReductionRow& row = GetParam();
    const engine::trig::Reduced r = engine::trig::reduceHalfPi(row.x);
    EXPECT_EQ(r.quadrant, row.quadrant);
    EXPECT_TRUE(sameBits(r.hi, row.hi));
    EXPECT_LE(std::fabs(r.lo), std::fabs(r.hi) * 0x1p-52);
}

// Each path: no reduction, Cody-Waite, and Payne-Hanek at both ends of its range and at
// the double closest to a multiple of pi/2 there is.
INSTANTIATE_TEST_SUITE_P(HalfPi, Reduction, ::testing::Values(
    ReductionRow{"QuarterTurnIsKept", 0.5, 0, 0.5},
    ReductionRow{"NegativeHalfPi", -0x1.921fb54442d18p+0, 3, 0x1.1a62633145c07p-54},
    ReductionRow{"MillionCodyWaite", 1e6, 0, -0x1.6e254d0f6b398p-2},
    ReductionRow{"JustAboveCodyWaite", 823550.0, 0, 0x1.5777a5cf72cedp-2},
    ReductionRow{"TenToThe22", 1e22, 3, 0x1.19eab99633cd8p-1},
    ReductionRow{"TenToThe300", 1e300, 3, -0x1.39e51e3b9d3d4p-1},
    ReductionRow{"LargestDouble", 1.7976931348623157e308, 2, -0x1.453020ff06b39p-8},
    ReductionRow{"ClosestToAMultiple", 0x1.6ac5b262ca1ffp+849, 1, 0x1.14ae72e6ba22fp-61}),
    engine_test::rowName<ReductionRow>);

// ---- The replacements against glibc, where glibc is the reference ----

// Generated arguments of every size, and many within an ulp or two of a multiple of
// pi/2 or of a right angle in degrees, where a short reduction loses the most.
TEST(Replacements, WithinOneUlpOfGlibc) {
#ifndef __GLIBC__
    GTEST_SKIP() << "glibc is the reference; other builds are compared with its results by scripts/windows.sh";
#else
    std::uint64_t state = 2026;
    auto next = [&state] { return (state = state * 6364136223846793005u + 1442695040888963407u) >> 11; };
    auto unit = [&] { return static_cast<double>(next()) * 0x1p-53; };
    struct Worst {
        const char* name;
        std::int64_t ulps = 0;
        double at = 0;
        void note(double ours, double reference, double x) {
            const std::int64_t u = test_support::ulpsApart(ours, reference);
            if (u > ulps) ulps = u, at = x;
        }
    } sinW{"sin"}, cosW{"cos"}, tanW{"tan"}, asinW{"asin"}, acosW{"acos"}, atanW{"atan"}, powW{"pow"},
        logW{"log10"};
    for (int i = 0; i < 200000; ++i) {
        double x = 0;
        switch (i % 3) {
            case 0: x = std::ldexp(unit(), static_cast<int>(next() % 2100) - 1050); break;
            case 1: x = std::nextafter(static_cast<double>(next() % 200000) * 1.5707963267948966, i % 2 ? 1e308 : -1e308); break;
            default: x = (static_cast<double>(next() % 7200000) - 3600000) / 10.0 * 3.141592653589793 / 180.0;
        }
        if (i % 2) x = -x;
        sinW.note(engine::trig::reducedSin(x), std::sin(x), x);
        cosW.note(engine::trig::reducedCos(x), std::cos(x), x);
        tanW.note(engine::trig::reducedTan(x), std::tan(x), x);
        const double u = unit() * 2 - 1;
        asinW.note(engine::math::wideAsin(u), std::asin(u), u);
        acosW.note(engine::math::wideAcos(u), std::acos(u), u);
        const double a = std::ldexp(unit(), static_cast<int>(next() % 80) - 40);
        atanW.note(engine::math::wideAtan(a), std::atan(a), a);
        logW.note(engine::math::log10BySplit(std::fabs(x)), std::log10(std::fabs(x)), x);
        const double base = (unit() * 40 - 20), power = std::floor(unit() * 80 - 40);
        powW.note(engine::math::powWholeExponent(base, power), std::pow(base, power), base);
    }
    for (const Worst* w : {&sinW, &cosW, &tanW, &asinW, &acosW, &atanW, &powW, &logW})
        EXPECT_LE(w->ulps, 1) << w->name << " at " << engine_test::shortest(w->at);
#endif
}

}  // namespace
