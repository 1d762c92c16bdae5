// Numbers typed with more significant digits than a double keeps. A double holds 15 to
// 17 of them: 99999999999999999 is held as 100000000000000000, and a person who typed
// it is told so rather than left to wonder about the answer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {

// A number of a text, typed with more than 15 significant digits, whose value does not
// read back as those digits: where it begins (a byte offset) and what it counts as.
struct LostDigits {
    std::size_t offset = 0;
    std::string countsAs;  // shortestText of its value
    friend bool operator==(const LostDigits&, const LostDigits&) = default;
};

// Every such number of text, in the order they stand. A number is read as the evaluator
// reads it: its decimal digits from the start of a run (a number glued to letters, as
// in 2pi, counts up to them), with the commas that group its whole part where the
// evaluator takes them so, a point, and an exponent after E. Nothing when every number
// reads back, which is always so up to 15 significant digits.
std::vector<LostDigits> numbersWithLostDigits(std::string_view text);

// The shortest text that reads back as the finite, positive v: plainly written while
// it has at most 21 digits before the point, or at most 6 zeros between the point and
// its first digit (100000000000000000, 0.12345678901234568), otherwise in the
// calculator's scientific form, with an upper-case E that can be typed back
// (1.2345678901234568E+29, 1E-8).
std::string shortestText(double v);

}  // namespace sheet
