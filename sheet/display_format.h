// Result formatting: a value and a display mode give the text of the result box
// and the label of the form shown. Independent of the process locale.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "sheet/ids.h"

namespace sheet {

enum class DisplayMode : unsigned char { Floating14, Fixed0, Fixed2, Fixed4, Fixed6, Fixed8, Fixed10, Fixed14 };

// A short text kept in a row of the table itself, so that a spelling the table works
// out is as constant as one written in it.
class ModeText {
public:
    constexpr ModeText() = default;
    constexpr void append(char c) { chars_.at(size_++) = c; }  // too long does not compile
    constexpr std::string_view view() const { return {chars_.data(), size_}; }
    constexpr operator std::string_view() const { return view(); }
    constexpr bool empty() const { return size_ == 0; }

private:
    std::array<char, 16> chars_{};
    std::size_t size_ = 0;
};

// One display mode as every part of the program knows it. Floating-14 always shows
// 14 significant digits. A Fixed-N mode shows N decimals for lower <= abs(r) < upper
// (9 * 10^(19 - N) and 10^-N), for 0 and for the error, and else its Extended form
// with significantDigits significant digits.
//
// The menu, the mode labels and the command line name a mode by one word: the labels
// and the name are spelt from the menu text and the decimals, never written twice.
struct DisplayModeRow {
    DisplayMode mode;
    CommandId menuId;        // the Display menu's command
    const char* menuText;    // with its "&" mnemonic
    int decimals;            // of the fixed form
    int significantDigits;   // of the Extended form, and of Floating-14's only one
    double upper;
    double lower;
    ModeText label;          // the menu text without its "&": of the fixed form (of the only form for Floating-14)
    ModeText name;           // the label in lower case: calcbyquor-eval's --display name
    ModeText extendedLabel;  // "Extended-N" outside the bounds; empty for Floating-14, which has no fixed form

    // Floating-14: one form, with no bounds.
    static constexpr DisplayModeRow floating(DisplayMode mode, int menuId, const char* menuText, int digits) {
        DisplayModeRow row{mode, CommandId{menuId}, menuText, 0, digits, 0.0, 0.0, {}, {}, {}};
        row.spell();
        return row;
    }
    // Fixed-N: the fixed form between the bounds, the Extended one outside.
    static constexpr DisplayModeRow fixed(DisplayMode mode, int menuId, const char* menuText, int decimals,
                                          int significantDigits, double upper, double lower) {
        DisplayModeRow row{mode, CommandId{menuId}, menuText, decimals, significantDigits, upper, lower, {}, {}, {}};
        row.spell();
        for (char c : std::string_view("Extended-")) row.extendedLabel.append(c);
        if (decimals >= 10) row.extendedLabel.append(static_cast<char>('0' + decimals / 10));
        row.extendedLabel.append(static_cast<char>('0' + decimals % 10));
        return row;
    }

private:
    constexpr void spell() {
        for (const char* c = menuText; *c; ++c) {
            if (*c == '&') continue;
            label.append(*c);
            name.append(*c >= 'A' && *c <= 'Z' ? static_cast<char>(*c - 'A' + 'a') : *c);
        }
    }
};

inline constexpr std::array<DisplayModeRow, 8> DISPLAY_MODES{{
    DisplayModeRow::floating(DisplayMode::Floating14, 99, "&Floating-14", 14),
    DisplayModeRow::fixed(DisplayMode::Fixed0, 100, "Fixed-&0", 0, 1, 9e19, 1.0),
    DisplayModeRow::fixed(DisplayMode::Fixed2, 102, "Fixed-&2", 2, 2, 9e17, 1e-2),
    DisplayModeRow::fixed(DisplayMode::Fixed4, 104, "Fixed-&4", 4, 4, 9e15, 1e-4),
    DisplayModeRow::fixed(DisplayMode::Fixed6, 106, "Fixed-&6", 6, 6, 9e13, 1e-6),
    DisplayModeRow::fixed(DisplayMode::Fixed8, 108, "Fixed-&8", 8, 8, 9e11, 1e-8),
    DisplayModeRow::fixed(DisplayMode::Fixed10, 110, "Fixed-&10", 10, 10, 9e9, 1e-10),
    DisplayModeRow::fixed(DisplayMode::Fixed14, 114, "Fixed-&14", 14, 14, 9e5, 1e-14),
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

// The result box text and mode label for r in the display mode; every error value
// (engine::isErrorValue) shows "ERROR". The one place that decides it.
FormattedResult formatResult(double r, DisplayMode mode);

// printf-style conversions with the exponent always signed and at least three digits,
// rounding the shortest decimal text of v half away from zero (2.675 gives 2.68), and
// never writing a sign on zero.
std::string formatG(double v, int significantDigits);  // "%.NG"
std::string formatFixed(double v, int decimals);       // "%1.Nf"

}  // namespace sheet
