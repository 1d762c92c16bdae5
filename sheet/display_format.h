// Result formatting: a value and a display mode give the text of the result box
// and the label of the form shown. Independent of the process locale.
#pragma once

#include <string>
#include <string_view>

namespace sheet {

// Display-mode codes: 0 Floating-14, and N + 1 for Fixed-N (1, 3, 5, 7, 9, 11, 15).
// A mode's code is its menu command id minus 99.
inline constexpr int FLOATING_14 = 0;
inline constexpr int FIXED_2 = 3;

bool isDisplayMode(int code);

struct FormattedResult {
    std::string text;   // "14.00", "1E+018", "ERROR"
    std::string label;  // "Fixed-2", "Extended-2", "Floating-14"
};

// The result box text and mode label for r in display mode code.
FormattedResult formatResult(double r, int displayMode);

// printf-style conversions with the exponent always signed and at least three digits.
std::string formatG(double v, int significantDigits);  // "%.NG"
std::string formatFixed(double v, int decimals);       // "%1.Nf"

// The mode's Fixed label ("Fixed-2", "Floating-14"); for the CLI's --display names.
std::string fixedLabel(int displayMode);

}  // namespace sheet
