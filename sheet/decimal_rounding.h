// Rounding as a till rounds: a value is rounded from its shortest decimal text (the
// fewest digits that read back as the same double), half away from zero, never from
// the binary fraction behind it. 2.675 is held as 2.67499999999999982..., yet a
// person typed 2.675 and expects 2.68. Digits past the shortest text are zeros.
//
// Both writers take a buffer as std::to_chars does and write what std::to_chars writes
// for the same format and precision (a lower-case "e", an exponent of at least two
// digits, "inf" and "nan"), so that they take its place. They never allocate, and
// return first when the text does not fit.
#pragma once

namespace sheet {

// "%1.Nf": decimals digits after the point; no point for 0 decimals. A value that
// rounds to zero is written without a sign.
char* writeRoundedFixed(char* first, char* last, double v, int decimals);

// "%.NG": significantDigits (at least 1) significant digits, trailing zeros and a
// bare point dropped, in plain form when the exponent of the rounded digits is
// at least -4 and below significantDigits, else in scientific form. Zero is "0".
char* writeRoundedGeneral(char* first, char* last, double v, int significantDigits);

}  // namespace sheet
