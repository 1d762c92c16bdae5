// Sine, cosine and tangent with an exact argument reduction of the engine's own.
//
// A C library whose sin, cos and tan reduce the argument with a short value of pi (the
// x87 instructions carry 66 bits of it) loses most of the digits of every result near
// a multiple of pi/2: cos of 90 degrees, sin of 180 degrees, and every large argument.
// The functions here reduce x to r = x - q*pi/2 exactly enough for any double and call
// the library only on |r| <= pi/4, where its kernels are accurate, in long double.
//
// The engine calls them through engine/portable_math.h, on the builds that need them.
#pragma once

namespace engine::trig {

// x = quadrant*pi/2 + (hi + lo) with |hi + lo| <= pi/4 (a little more at the edges),
// hi + lo accurate to far below an ulp of hi for every finite x, however close x lies
// to a multiple of pi/2. quadrant is 0 to 3. Not for infinities or NaN.
struct Reduced {
    int quadrant;
    double hi;
    double lo;
};
Reduced reduceHalfPi(double x);

double reducedSin(double x);
double reducedCos(double x);
double reducedTan(double x);

}  // namespace engine::trig
