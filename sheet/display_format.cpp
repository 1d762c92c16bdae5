// Result formatting. The conversions lay out digits as printf's "%.NG" and "%1.Nf"
// do, but write them themselves, so the text never depends on the process locale (a
// Qt application adopts the desktop's locale, and printf would then write "1,50").
// They round the value's shortest decimal text half away from zero, as a till
// rounds (sheet/decimal_rounding.h), where printf rounds the binary value.
#include "sheet/display_format.h"

#include <array>
#include <cmath>

#include "engine/expr_parser.h"
#include "sheet/decimal_rounding.h"

namespace sheet {
namespace {

// Long enough for the widest fixed text: 309 integer digits of DBL_MAX, a sign,
// the point and up to 17 decimals.
constexpr std::size_t BUFFER_SIZE = 400;

// to_chars spells the exponent with at least two digits and lower-case letters; the
// display wants an upper-case E with a sign and at least three digits, and printf's
// upper-case "INF"/"NAN".
std::string upperWithWideExponent(const char* first, const char* last) {
    std::string out;
    out.reserve(static_cast<std::size_t>(last - first) + 2);
    const char* p = first;
    for (; p != last && *p != 'e'; ++p) {
        char c = *p;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        out.push_back(c);
    }
    if (p == last) return out;

    out.push_back('E');
    ++p;
    char sign = '+';
    if (p != last && (*p == '+' || *p == '-')) sign = *p++;
    out.push_back(sign);
    const std::size_t digits = static_cast<std::size_t>(last - p);
    for (std::size_t i = digits; i < 3; ++i) out.push_back('0');
    out.append(p, last);
    return out;
}

}  // namespace

std::string formatG(double v, int significantDigits) {
    std::array<char, BUFFER_SIZE> buf;
    // printf treats a precision of 0 as 1 for %G.
    const int precision = significantDigits < 1 ? 1 : significantDigits;
    char* end = writeRoundedGeneral(buf.data(), buf.data() + buf.size(), v, precision);
    return upperWithWideExponent(buf.data(), end);
}

std::string formatFixed(double v, int decimals) {
    std::array<char, BUFFER_SIZE> buf;
    const int precision = decimals < 0 ? 0 : decimals;
    char* end = writeRoundedFixed(buf.data(), buf.data() + buf.size(), v, precision);
    return std::string(buf.data(), end);
}

FormattedResult formatResult(double r, DisplayMode mode) {
    FormattedResult out;
    const DisplayModeRow& m = displayModeRow(mode);
    const double a = std::fabs(r);
    // A result that is not a number is an error, shown under the mode's own label.
    const bool fixedForm =
        !m.extendedLabel.empty() && (std::isnan(r) || r == 0.0 || (a < m.upper && a >= m.lower));
    if (fixedForm) {
        out.text = formatFixed(r, m.decimals);
        out.label = m.label;
    } else {
        out.text = formatG(r, m.significantDigits);
        out.label = m.extendedLabel.empty() ? m.label : m.extendedLabel;
    }
    // An error value is the error whichever sign it has, as it is to the evaluator. The
    // label stays that of the form chosen above: ERROR_VALUE is a tiny non-zero number,
    // so a Fixed-N mode names its Extended form.
    if (engine::isErrorValue(r)) out.text = "ERROR";
    return out;
}

}  // namespace sheet
