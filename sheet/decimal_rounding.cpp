// The shortest digits come from std::to_chars (its shortest scientific form), are
// rounded as decimal digits, and are laid out as printf would lay out digits it had
// rounded itself.
#include "sheet/decimal_rounding.h"

#include <charconv>
#include <cmath>
#include <cstddef>

namespace sheet {
namespace {

// A finite value's magnitude as significant digits d0 d1 ... (no leading or trailing
// zero; none at all for zero) with d0 standing for d0 * 10^exponent.
struct Digits {
    char d[24];
    int count = 0;
    int exponent = 0;
    bool negative = false;
};

Digits shortestDigits(double v) {
    Digits out;
    out.negative = std::signbit(v);
    if (v == 0) return out;
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const char* p = buf;
    if (*p == '-') ++p;
    for (; p != res.ptr && *p != 'e'; ++p)
        if (*p != '.') out.d[out.count++] = *p;
    ++p;  // the 'e', then a sign and two or three digits
    const bool negativeExponent = *p++ == '-';
    int exponent = 0;
    for (; p != res.ptr; ++p) exponent = exponent * 10 + (*p - '0');
    out.exponent = negativeExponent ? -exponent : exponent;
    while (out.count > 1 && out.d[out.count - 1] == '0') --out.count;
    return out;
}

// Keeps the first keep digits, half away from zero: the digit after them decides,
// whatever follows it, because the digits are the decimal number itself. keep <= 0
// rounds at a place above the first digit.
void roundTo(Digits& x, int keep) {
    if (x.count == 0 || keep >= x.count) return;
    if (keep < 0) {
        x.count = 0;
        return;
    }
    const bool up = x.d[keep] >= '5';
    x.count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && x.d[i] == '9') --i;
        if (i < 0) {  // 9.99 -> 10.0, and 0.5 at keep 0 -> 1 a place higher
            x.d[0] = '1';
            x.count = 1;
            ++x.exponent;
            return;
        }
        ++x.d[i];
        x.count = i + 1;
    }
    while (x.count > 0 && x.d[x.count - 1] == '0') --x.count;
}

// The digit standing for 10^place, 0 beyond the digits.
char digitAt(const Digits& x, int place) {
    const int i = x.exponent - place;
    return i >= 0 && i < x.count ? x.d[i] : '0';
}

// Writes a fixed text of the digits with decimals places after the point.
char* layOutFixed(char* first, char* last, const Digits& x, int decimals) {
    const int top = x.count == 0 || x.exponent < 0 ? 0 : x.exponent;  // the highest place written
    const std::ptrdiff_t length = (x.negative && x.count > 0) + (top + 1) + (decimals > 0 ? decimals + 1 : 0);
    if (last - first < length) return first;
    char* p = first;
    if (x.negative && x.count > 0) *p++ = '-';
    for (int place = top; place >= 0; --place) *p++ = digitAt(x, place);
    if (decimals > 0) {
        *p++ = '.';
        for (int place = -1; place >= -decimals; --place) *p++ = digitAt(x, place);
    }
    return p;
}

// What std::to_chars and printf write for what is not a number or is infinite.
char* notFinite(char* first, char* last, double v) {
    return std::to_chars(first, last, v).ptr;
}

}  // namespace

char* writeRoundedFixed(char* first, char* last, double v, int decimals) {
    if (!std::isfinite(v)) return notFinite(first, last, v);
    if (decimals < 0) decimals = 0;
    Digits x = shortestDigits(v);
    roundTo(x, x.exponent + 1 + decimals);
    return layOutFixed(first, last, x, decimals);
}

char* writeRoundedGeneral(char* first, char* last, double v, int significantDigits) {
    if (!std::isfinite(v)) return notFinite(first, last, v);
    const int precision = significantDigits < 1 ? 1 : significantDigits;
    Digits x = shortestDigits(v);
    roundTo(x, precision);
    if (x.count == 0) {
        if (first == last) return first;
        *first = '0';
        return first + 1;
    }
    // printf's choice, made on the exponent of the digits it keeps.
    if (x.exponent >= -4 && x.exponent < precision) {
        const int decimals = x.count - 1 - x.exponent;  // the digits are free of trailing zeros
        return layOutFixed(first, last, x, decimals > 0 ? decimals : 0);
    }
    char exponentText[8];
    const int e = x.exponent < 0 ? -x.exponent : x.exponent;
    const auto exponentEnd = std::to_chars(exponentText, exponentText + sizeof exponentText, e).ptr;
    const std::ptrdiff_t exponentDigits = exponentEnd - exponentText;
    const std::ptrdiff_t length =
        x.negative + x.count + (x.count > 1) + 2 + (exponentDigits < 2 ? 2 : exponentDigits);
    if (last - first < length) return first;
    char* p = first;
    if (x.negative) *p++ = '-';
    *p++ = x.d[0];
    if (x.count > 1) {
        *p++ = '.';
        for (int i = 1; i < x.count; ++i) *p++ = x.d[i];
    }
    *p++ = 'e';
    *p++ = x.exponent < 0 ? '-' : '+';
    if (exponentDigits < 2) *p++ = '0';
    for (const char* q = exponentText; q != exponentEnd; ++q) *p++ = *q;
    return p;
}

}  // namespace sheet
