// Factorial, gamma and the elliptic functions as pure routines.
#include <cmath>
#include <limits>

#include "tests/engine/engine_test_support.h"

namespace {

using engine_test::sameBits;
using engine_test::sameDigits;

constexpr double kInf = std::numeric_limits<double>::infinity();

// ---- Reference values to the digits given ----
// Each expected text is the true value, computed at 40 significant digits and rounded
// to the digits shown; sameDigits compares that many. The history does not record the
// program that first made these rows; all were computed again with mpmath 1.3 at
// mp.dps = 40 and agree: gamma(x) (and gamma(x + 1) for x!), and for the elliptic
// rows ellipk(m), ellipe(m), ellipf(phi, m), ellipe(phi, m) and
// ellipfun('sn' | 'cn' | 'dn', u, m=m), which take the parameter m = k * k (k = 0.5 is
// m = 0.25); SnInvertsF is sin(0.5). One row is not a reference value: GammaAtIntegerIsNotExact holds the
// Lanczos sum's own 23.999999999989 where G(5) is 24, the approximation error that
// the engine keeps.

struct DigitsRow {
    std::string_view name;
    double (*function)(double, double);
    double a, b;
    std::string_view expected;
};

class Digits : public ::testing::TestWithParam<DigitsRow> {};

TEST_P(Digits, AgreeWithReference) {
    const DigitsRow& row = GetParam();
    EXPECT_TRUE(sameDigits(row.function(row.a, row.b), row.expected));
}

double factorial(double x, double) { return engine::factorialValue(x); }
double gamma(double x, double) { return engine::gammaValue(x); }
double K(double k, double) { return engine::ellipticK(k); }
double Ec(double k, double) { return engine::ellipticEComplete(k); }
double snOfF(double phi, double k) { return engine::jacobiSn(engine::ellipticF(phi, k), k); }

INSTANTIATE_TEST_SUITE_P(
    Values, Digits,
    ::testing::Values(
        DigitsRow{"FactorialOfHalf", factorial, 0.5, 0, "0.88622692545"},
        DigitsRow{"FactorialOfTwoAndHalf", factorial, 2.5, 0, "3.3233509704"},
        DigitsRow{"FactorialOf170", factorial, 170, 0, "7.2574156153e306"},
        DigitsRow{"GammaOfHalf", gamma, 0.5, 0, "1.7724538509"},
        DigitsRow{"GammaOfMinusHalf", gamma, -0.5, 0, "-3.5449077018"},
        DigitsRow{"GammaOfMinusOneAndHalf", gamma, -1.5, 0, "2.3632718012"},
        DigitsRow{"GammaAtIntegerIsNotExact", gamma, 5, 0, "23.999999999989"},
        DigitsRow{"SnAtHalfModulus", engine::jacobiSn, 1, 0.5, "0.82263557813"},
        DigitsRow{"CnAtHalfModulus", engine::jacobiCn, 1, 0.5, "0.5685689981"},
        DigitsRow{"DnAtHalfModulus", engine::jacobiDn, 1, 0.5, "0.91149200567"},
        DigitsRow{"SnInvertsF", snOfF, 0.5, 0.5, "0.4794255386"},
        DigitsRow{"KAtZero", K, 0, 0, "1.5707963268"}, DigitsRow{"KAtHalf", K, 0.5, 0, "1.6857503548"},
        DigitsRow{"KAtNineTenths", K, 0.9, 0, "2.2805491384"},
        DigitsRow{"KNearOne", K, 0.99, 0, "3.3566005234"},
        DigitsRow{"EcAtZero", Ec, 0, 0, "1.5707963268"}, DigitsRow{"EcAtHalf", Ec, 0.5, 0, "1.4674622093"},
        DigitsRow{"EcAtNineTenths", Ec, 0.9, 0, "1.1716970528"},
        DigitsRow{"FSmallAmplitude", engine::ellipticF, 0.5, 0.5, "0.50508872758"},
        DigitsRow{"FAmplitudeBeyondPi", engine::ellipticF, 4, 0.7, "4.6015205208"},
        DigitsRow{"FNegativeAmplitude", engine::ellipticF, -1, 0.6, "-1.0562731098"},
        DigitsRow{"FAtModulusOne", engine::ellipticF, 1, 1, "1.2261911709"},
        DigitsRow{"ESmallAmplitude", engine::ellipticE, 0.5, 0.5, "0.49500170302"},
        DigitsRow{"EAmplitudeBeyondPi", engine::ellipticE, 4, 0.7, "3.522968386"},
        DigitsRow{"EAtModulusOneIsSine", engine::ellipticE, 1, 1, "0.84147098481"},
        // At k = 1 the integrand is |cos|: each half turn adds 2.
        DigitsRow{"EAtModulusOneBeyondHalfPi", engine::ellipticE, 5, 1, "3.0410757253"},
        DigitsRow{"EAtModulusOneNegativeAmplitude", engine::ellipticE, -5, 1, "-3.0410757253"},
        DigitsRow{"EAtModulusOneSeveralTurns", engine::ellipticE, 20, 1, "12.912945251"},
        DigitsRow{"FAtModulusOneBelowHalfPi", engine::ellipticF, 1.5, 1, "3.3406775428"}),
    engine_test::rowName<DigitsRow>);

// ---- Exact values ----

TEST(Factorial, IntegersAreThePlainProduct) {
    EXPECT_TRUE(sameBits(engine::factorialValue(0), 1.0));
    EXPECT_TRUE(sameBits(engine::factorialValue(1), 1.0));
    EXPECT_TRUE(sameBits(engine::factorialValue(3), 6.0));
    EXPECT_TRUE(sameBits(engine::factorialValue(10), 3628800.0));
    EXPECT_TRUE(sameBits(engine::factorialValue(20), 2432902008176640000.0));
}

TEST(Gamma, OneAndTwoAreExactlyOne) {
    EXPECT_TRUE(sameBits(engine::gammaValue(1), 1.0));
    EXPECT_TRUE(sameBits(engine::gammaValue(2), 1.0));
}

TEST(Elliptic, ZeroModulusGivesCircularFunctions) {
    for (double u : {-7.0, 0.0, 1.0, 2.5}) {
        EXPECT_TRUE(sameBits(engine::jacobiSn(u, 0), std::sin(u)));
        EXPECT_TRUE(sameBits(engine::jacobiCn(u, 0), std::cos(u)));
        EXPECT_TRUE(sameBits(engine::jacobiDn(u, 0), 1.0));
        EXPECT_TRUE(sameBits(engine::ellipticF(u, 0), u));
        EXPECT_TRUE(sameBits(engine::ellipticE(u, 0), u));
    }
    EXPECT_TRUE(sameBits(engine::ellipticK(0), engine::PI / 2));
    EXPECT_TRUE(sameBits(engine::ellipticEComplete(0), engine::PI / 2));
}

TEST(Elliptic, UnitModulusGivesHyperbolicForms) {
    for (double u : {-2.0, 0.5, 1.0, 3.0}) {
        EXPECT_TRUE(sameDigits(engine::jacobiSn(u, 1), std::tanh(u), 14));
        EXPECT_TRUE(sameDigits(engine::jacobiCn(u, 1), 1 / std::cosh(u), 14));
        EXPECT_TRUE(sameBits(engine::jacobiDn(u, 1), engine::jacobiCn(u, 1)));
    }
    for (double phi : {-1.5, 0.5, 1.0, 1.5}) EXPECT_TRUE(sameBits(engine::ellipticE(phi, 1), std::sin(phi)));
    EXPECT_TRUE(sameBits(engine::ellipticEComplete(1), 1.0));
}

TEST(Elliptic, UnitModulusSecondKindIsContinuousAtHalfTurns) {
    for (double n : {-3.0, -1.0, 1.0, 3.0}) {
        const double edge = n * engine::PI / 2;
        EXPECT_NEAR(engine::ellipticE(edge - 1e-9, 1), n, 1e-8) << "at " << n << " pi/2";
        EXPECT_NEAR(engine::ellipticE(edge + 1e-9, 1), n, 1e-8) << "at " << n << " pi/2";
    }
    EXPECT_TRUE(sameBits(engine::ellipticE(engine::PI, 1), 2.0));
}

TEST(Elliptic, UnitModulusFirstKindHasNoValueFromHalfPiOn) {
    for (double phi : {engine::PI / 2, -engine::PI / 2, 2.0, -2.0, 100.0})
        EXPECT_TRUE(sameBits(engine::ellipticF(phi, 1), engine::ERROR_VALUE)) << phi;
    EXPECT_TRUE(std::isfinite(engine::ellipticF(1.5707963, 1)));
}

TEST(Elliptic, AmplitudeStepIsContinuousAcrossOddHalfTurns) {
    // atan alone would jump by pi at every odd multiple of pi/2.
    const double k = 0.8;
    for (double n : {-3.0, -1.0, 1.0, 3.0, 5.0}) {
        const double edge = n * engine::PI / 2;
        const double below = engine::landenAmplitude(edge - 1e-9, k);
        const double above = engine::landenAmplitude(edge + 1e-9, k);
        EXPECT_NEAR(below, above, 1e-6) << "at " << n << " pi/2";
    }
}

TEST(Elliptic, DescentNearUnitModulusStaysInItsArray) {
    // The largest modulus below 1 takes the longest descent.
    const double k = std::nextafter(1.0, 0.0);
    EXPECT_TRUE(std::isfinite(engine::jacobiSn(0.5, k)));
    EXPECT_TRUE(sameDigits(engine::jacobiSn(0.5, k), std::tanh(0.5), 8));
}

// ---- Gamma: the shift loops stop once the factor can no longer change ----

// A deliberate copy of gammaValue's shift loops without their early exit, as they ran
// before it (for arguments where they end), so that the test below can show that
// stopping early changes no bit. Keep it in step with engine/gamma.cpp.
double gammaByFullLoops(double x) {
    if (x == 1.0 || x == 2.0) return 1.0;
    double f = 1.0;
    if (x < 1.0) {
        while (x < 1.0) {
            f = f / x;
            x = x + 1.0;
        }
    } else if (x > 2.0) {
        while (x > 2.0) {
            f = (x - 1.0) * f;
            x = x - 1.0;
        }
    }
    return engine::gammaValue(x) * f;  // x is now in 1..2, where gammaValue shifts nothing
}

TEST(Gamma, StoppingEarlyGivesWhatTheFullLoopGives) {
    // Finite factors, factors that underflow (zeros of either sign) and that overflow.
    for (double x : {-10.5, 0.001, 50.5, 171.5, -300.5, -301.5, -1000.25, -1001.75, -12345.5, 172.5, 1000.5, 123456.7}) {
        EXPECT_TRUE(sameBits(engine::gammaValue(x), gammaByFullLoops(x))) << x;
    }
}

TEST(Gamma, HugeArgumentsAnswerAtOnce) {
    // The unbounded loops would take about 1e300 steps, or (from 2^53 on, where x - 1
    // equals x) never end.
    EXPECT_TRUE(sameBits(engine::gammaValue(1e300), kInf));
    EXPECT_TRUE(sameBits(engine::gammaValue(9007199254740992.0), kInf));
    EXPECT_TRUE(sameBits(engine::gammaValue(kInf), kInf));
    // 2^52 - 0.5: 2^52 negative steps, an even number of sign flips.
    EXPECT_TRUE(sameBits(engine::gammaValue(-4503599627370495.5), 0.0));
    EXPECT_TRUE(sameBits(engine::gammaValue(-4503599627370494.5), -0.0));
    EXPECT_TRUE(std::isnan(engine::gammaValue(-kInf)));
}

TEST(Gamma, HugeArgumentsThroughTheGrammar) {
    engine::ExprParser p;
    EXPECT_TRUE(sameBits(engine::evaluateExpression(p, "g(1E+300)", engine::Angle::Degrees, 0, 0, 0), kInf));
    EXPECT_TRUE(sameBits(engine::evaluateExpression(p, "g(-4503599627370495.5)", engine::Angle::Degrees, 0, 0, 0), 0.0));
}

}  // namespace
