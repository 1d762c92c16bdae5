// The C library functions whose results the engine's numbers depend on, chosen so
// that every build gives the same numbers: within one ulp of glibc's everywhere.
//
// glibc is the reference, and there each function below is the library's own, so the
// Linux build's numbers stay what they always were. mingw-w64's C library (the
// Windows build, CALC_PORTABLE_MATH=1) differs in four places, measured over
// generated arguments against glibc 2.36:
//   sin, cos   the x87 argument reduction with 66 bits of pi: 914 ulp near multiples
//              of pi/2, and the argument itself returned beyond 2^63;
//   pow        integer exponents by repeated multiplication: 35,000 ulp at 1.5^-30;
//   log10      correctly rounded, where glibc's is up to 1.5 ulp off (2 ulp apart);
//   asin, acos, atan   1 ulp apart at one argument in 17 (asin) to one in 170.
// The replacements reduce trigonometric arguments exactly (trig_reduce.h), work in
// long double (64-bit significand on x86-64) where the wide functions are accurate,
// and compute log10 as n*log10(2) + ln(m)/ln(10) the way glibc does.
// Measured: tests/engine/portable_math_test.cpp, and scripts/windows.sh with
// tests/tools/number_agreement.cpp over whole expressions.
#pragma once

#include <cmath>

#include "engine/trig_reduce.h"

#ifndef CALC_PORTABLE_MATH
#define CALC_PORTABLE_MATH 0
#endif

namespace engine::math {

// The replacements, on every build so that the glibc build can test them.
double wideAsin(double x);
double wideAcos(double x);
double wideAtan(double x);
double powWholeExponent(double x, double y);  // the library's pow but for integer y
double log10BySplit(double x);

#if CALC_PORTABLE_MATH
inline double sin(double x) { return trig::reducedSin(x); }
inline double cos(double x) { return trig::reducedCos(x); }
inline double tan(double x) { return trig::reducedTan(x); }
inline double asin(double x) { return wideAsin(x); }
inline double acos(double x) { return wideAcos(x); }
inline double atan(double x) { return wideAtan(x); }
inline double pow(double x, double y) { return powWholeExponent(x, y); }
inline double log10(double x) { return log10BySplit(x); }
#else
inline double sin(double x) { return std::sin(x); }
inline double cos(double x) { return std::cos(x); }
inline double tan(double x) { return std::tan(x); }
inline double asin(double x) { return std::asin(x); }
inline double acos(double x) { return std::acos(x); }
inline double atan(double x) { return std::atan(x); }
inline double pow(double x, double y) { return std::pow(x, y); }
inline double log10(double x) { return std::log10(x); }
#endif

}  // namespace engine::math
