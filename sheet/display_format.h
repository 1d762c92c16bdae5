// Result formatting: a value and a display mode give the text of the result box
// and the label of the form shown. Independent of the process locale.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace sheet {

enum class DisplayMode : unsigned char { Floating14, Fixed0, Fixed2, Fixed4, Fixed6, Fixed8, Fixed10, Fixed14 };

// One display mode as every part of the program knows it. Floating-14 always shows
// 14 significant digits. A Fixed-N mode shows N decimals for lower <= abs(r) < upper
// (9 * 10^(19 - N) and 10^-N), for 0 and for the error, and else its Extended form
// with significantDigits significant digits.
struct DisplayModeRow {
    DisplayMode mode;
    int menuId;                      // the Display menu's command
    const char* menuText;            // with its "&" mnemonic
    std::string_view name;           // calcbyquor-eval's --display name
    std::string_view label;          // the mode label of the fixed form (of the only form for Floating-14)
    std::string_view extendedLabel;  // outside the bounds; empty for Floating-14, which has no fixed form
    int decimals;
    int significantDigits;
    double upper;
    double lower;
};

inline constexpr std::array<DisplayModeRow, 8> DISPLAY_MODES{{
    {DisplayMode::Floating14, 99, "&Floating-14", "floating-14", "Floating-14", "", 0, 14, 0.0, 0.0},
    {DisplayMode::Fixed0, 100, "Fixed-&0", "fixed-0", "Fixed-0", "Extended-0", 0, 1, 9e19, 1.0},
    {DisplayMode::Fixed2, 102, "Fixed-&2", "fixed-2", "Fixed-2", "Extended-2", 2, 2, 9e17, 1e-2},
    {DisplayMode::Fixed4, 104, "Fixed-&4", "fixed-4", "Fixed-4", "Extended-4", 4, 4, 9e15, 1e-4},
    {DisplayMode::Fixed6, 106, "Fixed-&6", "fixed-6", "Fixed-6", "Extended-6", 6, 6, 9e13, 1e-6},
    {DisplayMode::Fixed8, 108, "Fixed-&8", "fixed-8", "Fixed-8", "Extended-8", 8, 8, 9e11, 1e-8},
    {DisplayMode::Fixed10, 110, "Fixed-&10", "fixed-10", "Fixed-10", "Extended-10", 10, 10, 9e9, 1e-10},
    {DisplayMode::Fixed14, 114, "Fixed-&14", "fixed-14", "Fixed-14", "Extended-14", 14, 14, 9e5, 1e-14},
}};

// The row of a mode: the table is in the enumeration's order.
constexpr const DisplayModeRow& displayModeRow(DisplayMode mode) {
    return DISPLAY_MODES[static_cast<std::size_t>(mode)];
}
constexpr bool rowsInModeOrder() {
    for (std::size_t i = 0; i < DISPLAY_MODES.size(); ++i)
        if (static_cast<std::size_t>(DISPLAY_MODES[i].mode) != i) return false;
    return true;
}
static_assert(rowsInModeOrder());

struct FormattedResult {
    std::string text;   // "14.00", "1E+018", "ERROR"
    std::string label;  // "Fixed-2", "Extended-2", "Floating-14"
};

// The result box text and mode label for r in the display mode.
FormattedResult formatResult(double r, DisplayMode mode);

// printf-style conversions with the exponent always signed and at least three digits,
// rounding the shortest decimal text of v half away from zero (2.675 gives 2.68), and
// never writing a sign on zero.
std::string formatG(double v, int significantDigits);  // "%.NG"
std::string formatFixed(double v, int decimals);       // "%1.Nf"

}  // namespace sheet
