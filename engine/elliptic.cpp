// Jacobian elliptic functions and elliptic integrals of the first and second kind.
//
// Convention: k is the modulus (not the parameter m = k^2); the amplitude phi and the
// argument u are in radians. Callers keep 0 <= k <= 1 (0 <= k < 1 for K and for one
// Landen amplitude step).
//
// Method: the descending Landen transformation k(n+1) = (1 - k'n) / (1 + k'n) with
// k' = sqrt(1 - k^2), repeated until the modulus is at most 1e-10; it falls
// quadratically, so double precision needs at most 8 steps (k = 1 - 2^-53). The
// amplitude step takes the nearest multiple of pi out before the tangent and adds it
// back afterwards, which keeps it continuous for amplitudes of any size and sign.
//
// Special cases: k = 1 in closed form (sn = tanh u, cn = dn = sech u;
// F = ln((1 + sin phi) / (1 - sin phi)) / 2 for |phi| < pi/2, where it is finite, and
// ERROR_VALUE beyond; E(phi) = 2n + sin(phi - n pi) with n the nearest multiple of pi,
// the integral of |cos|; E = 1); k = 0 gives the circular functions,
// F(phi) = E(phi) = phi and K = E = pi/2.
//
// Measured accuracy, against 40-digit reference values over u, phi from -5 to 10 and k
// from 0 to 1: K, F and E(k) within 2e-15 relative up to k = 0.99, and within 2e-12 at
// k = 1 - 1e-10 (the 1e-10 tolerance ends the descent there); E(phi, k) within 5e-13;
// sn, cn, dn within 6e-14 up to k = 0.99, while close to k = 1 cn and dn lose up to
// 1e-11 and 3e-9 relative where they are as small as sech 10.
#include <cmath>

#include "engine/expr_parser.h"
#include "engine/portable_math.h"

namespace engine {
namespace {

constexpr double kTolerance = 1e-10;
constexpr double kHalfPi = 1.5707963267948966;

struct Jacobi {
    double sn, cn, dn;
};

// One descent for all three Jacobian functions.
Jacobi jacobi(double u, double k) {
    double moduli[10] = {};
    moduli[0] = k;
    int count = 1;
    if (k >= 1.0) {
        const double p = std::exp(u);
        const double q = std::exp(-u);
        const double sech = 2.0 / (p + q);
        return {(p - q) / (p + q), sech, sech};
    }
    while (k > kTolerance && count < 10) {
        k = landenModulus(k);
        moduli[count] = k;
        u = (2.0 / (k + 1.0)) * u;
        ++count;
    }
    double phi = u;
    for (int i = count - 1; i >= 1; --i) phi = (math::asin(math::sin(phi) * moduli[i]) + phi) / 2.0;
    const double k0 = moduli[0];
    const double s = math::sin(phi);
    return {s, math::cos(phi), std::sqrt(1.0 - k0 * (s * s * k0))};
}

}  // namespace

double nearestPiMultiple(double x) { return std::floor(x / PI + 0.5); }

double landenModulus(double k) {
    const double s = std::sqrt(1.0 - k * k);
    return (1.0 - s) / (1.0 + s);
}

double landenAmplitude(double phi, double k) {
    const double n = nearestPiMultiple(phi);
    const double k1 = landenModulus(k);
    return math::atan(math::tan(phi - n * PI) * ((1.0 - k1) / (1.0 + k1))) + n * PI + phi;
}

double jacobiSn(double u, double k) { return jacobi(u, k).sn; }
double jacobiCn(double u, double k) { return jacobi(u, k).cn; }
double jacobiDn(double u, double k) { return jacobi(u, k).dn; }

double ellipticF(double phi, double k) {
    if (k >= 1.0) {
        // The integrand 1 / |cos| has its first pole at pi/2: no finite value from there on.
        if (std::fabs(phi) >= PI / 2) return ERROR_VALUE;
        return std::log((math::sin(phi) + 1.0) / (1.0 - math::sin(phi))) / 2.0;
    }
    double b = 1.0;
    while (k > kTolerance) {
        phi = landenAmplitude(phi, k);
        k = landenModulus(k);
        b = ((k + 1.0) / 2.0) * b;
    }
    return b * phi;
}

double ellipticK(double k) {
    double K = kHalfPi;
    while (k > kTolerance) {
        k = landenModulus(k);
        K = (k + 1.0) * K;
    }
    return K;
}

double ellipticE(double phi, double k) {
    if (k >= 1.0) {
        // Each half turn of |cos| adds 2; the rest is the sine of what is left over.
        const double n = nearestPiMultiple(phi);
        if (n == 0.0) return math::sin(phi);
        return 2.0 * n + math::sin(phi - n * PI);
    }
    const double fv = ellipticF(phi, k);
    const double h = k * k / 2.0;
    double t = 1.0;
    double a = 1.0;
    double g = k;
    double s = 0.0;
    if (k == 0.0) return phi;
    // Runs on the term, not on k: at least one pass even for k below the tolerance.
    while (t > kTolerance) {
        g = g / k;
        phi = landenAmplitude(phi, k);
        k = landenModulus(k);
        t = k * t / 2.0;
        a = a + t;
        g = (k / (k + 1.0)) * g;
        s = s + math::sin(phi) * g;
    }
    return (1.0 - a * h) * fv + s;
}

double ellipticEComplete(double k) {
    if (k >= 1.0) return 1.0;
    double K = kHalfPi;
    const double h = k * k / 2.0;
    double t = 1.0;
    double a = 1.0;
    while (k > kTolerance) {
        k = landenModulus(k);
        K = (k + 1.0) * K;
        t = t * k / 2.0;
        a = a + t;
    }
    return (1.0 - a * h) * K;
}

}  // namespace engine
