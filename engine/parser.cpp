// The evaluator: recursive descent that computes while it parses. Each level stores
// its value into the slot its caller hands down; nothing is built, nothing allocated.
//
// A missing operand leaves its slot as it was: every slot starts as 0.0, and one
// right-operand slot serves all right operands of one call of a level, so `1+2+`
// adds 2 twice and `--2` is 0 - 2.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/engine_internal.h"

namespace engine {
namespace {

using detail::showMessage;

char firstChar(const ExprParser& p) { return p.tokenText.empty() ? '\0' : p.tokenText.front(); }

// NaN counts as zero wherever a zero divisor or exponent is tested.
bool isZeroOrNaN(double v) { return v == 0.0 || std::isnan(v); }

// Truncates toward zero to 64 bits and keeps the low 32 bits as a signed integer;
// what does not fit 64 bits (and NaN) becomes 0.
std::int32_t toInt32(double v) {
    constexpr double kTwo63 = 9223372036854775808.0;
    if (std::isnan(v) || v >= kTwo63 || v <= -kTwo63) return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))));
}

double remainderOf(double dividend, double divisor) {
    const std::int32_t a = toInt32(dividend);
    const std::int32_t b = toInt32(divisor);
    if (b == 0) return ERROR_VALUE;
    if (b == -1) return 0.0;  // also for INT32_MIN, whose quotient would not fit
    return static_cast<double>(a % b);
}

// A number that from_chars found beyond the double range (+inf) or below half the
// smallest subnormal (0); decided by the decimal exponent of its first significant digit.
double outOfRangeValue(const char* s, const char* rest) {
    long long scale = 0;  // power of ten of the first significant digit, plus one
    bool seenPoint = false, seenDigit = false;
    for (; s != rest && *s != 'e' && *s != 'E'; ++s) {
        if (*s == '.') {
            seenPoint = true;
        } else if (*s != '0' || seenDigit) {
            seenDigit = true;
            if (!seenPoint) ++scale;
        } else if (seenPoint) {
            --scale;  // a zero between the point and the first significant digit
        }
    }
    long long exponent = 0;
    bool negative = false;
    if (s != rest) {
        ++s;
        if (*s == '+' || *s == '-') negative = (*s++ == '-');
        for (; s != rest; ++s) {
            if (exponent < 100000000) exponent = exponent * 10 + (*s - '0');
        }
    }
    scale += negative ? -exponent : exponent;
    return scale > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// Short decimals (the common case) are read directly: a mantissa below 2^53 and a
// power of ten up to 10^22 are both exact, so one multiplication or division rounds
// the exact value correctly, as a full conversion would. Returns false for the rest.
bool readShortDecimal(std::string_view text, double& value) {
    static constexpr double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
    const char* s = text.data();
    const char* const end = s + text.size();
    std::uint64_t mantissa = 0;
    int digits = 0;  // significant digits taken into the mantissa
    int scale = 0;   // power of ten to apply to the mantissa
    bool any = false;
    for (; s != end && *s >= '0' && *s <= '9'; ++s, any = true) {
        if (digits == 19) return false;
        mantissa = mantissa * 10 + static_cast<unsigned>(*s - '0');
        if (mantissa != 0) ++digits;
    }
    if (s != end && *s == '.') {
        for (++s; s != end && *s >= '0' && *s <= '9'; ++s, any = true) {
            if (digits == 19) return false;
            mantissa = mantissa * 10 + static_cast<unsigned>(*s - '0');
            if (mantissa != 0) ++digits;
            --scale;
        }
    }
    if (!any) return false;
    if (s != end && (*s == 'e' || *s == 'E')) {
        const char* e = s + 1;
        bool negative = false;
        if (e != end && (*e == '+' || *e == '-')) negative = *e++ == '-';
        if (e != end && *e >= '0' && *e <= '9') {  // otherwise the exponent is not part of the number
            int exponent = 0;
            for (; e != end && *e >= '0' && *e <= '9'; ++e) {
                if (exponent > 1000) return false;
                exponent = exponent * 10 + (*e - '0');
            }
            scale += negative ? -exponent : exponent;
        }
    }
    if (mantissa >= kExactLimit || scale < -22 || scale > 22) return false;
    const double m = static_cast<double>(mantissa);
    value = scale < 0 ? m / kPowers[-scale] : m * kPowers[scale];
    return true;
}

// The longest decimal prefix of a number run, as the C library reads it in the C locale:
// no hexadecimal, no inf or nan, no locale.
double numberValue(std::string_view text) {
    const char c = text.front();
    if (!(c == '.' || (c >= '0' && c <= '9'))) return 0.0;
    double value = 0.0;
    if (readShortDecimal(text, value)) return value;
    const auto [rest, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec == std::errc::invalid_argument) return 0.0;
    if (ec == std::errc::result_out_of_range) return outOfRangeValue(text.data(), rest);
    return value;
}

void parseSum(ExprParser& p, double& slot);
void parsePrefixed(ExprParser& p, double& slot);

// atom := number | "pi" | "x" | "y" | "z"     (anything else: a missing operand)
void parseAtom(ExprParser& p, double& slot) {
    if (p.tokenKind != TokenKind::Number) {
        ++p.missingOperands;
        return;
    }
    const std::string_view t = p.tokenText;
    if (t.size() == 1 && (t[0] | 0x20) == 'x') {
        slot = p.evalX;
    } else if (t.size() == 1 && (t[0] | 0x20) == 'y') {
        slot = p.evalY;
    } else if (t.size() == 1 && (t[0] | 0x20) == 'z') {
        slot = p.evalZ;
    } else if (t.size() == 2 && t[0] == 'p' && t[1] == 'i') {
        slot = PI;
    } else {
        slot = numberValue(t);
    }
    nextToken(p);
}

// prefixed := ["+" | "-"] [word] group      (function, then negation)
void parsePrefixed(ExprParser& p, double& slot) {
    const bool isPlus = p.tokenKind == TokenKind::Delimiter && p.tokenText == "+";
    const bool negate = firstChar(p) == '-';
    if (isPlus || negate) nextToken(p);
    std::string_view word;
    if (p.tokenKind == TokenKind::Word) {
        word = p.tokenText;
        nextToken(p);
    }
    const int missingBefore = p.missingOperands;
    detail::parseGroup(p, slot);
    if (!word.empty()) detail::applyFunction(p, word, slot, missingBefore);
    if (negate) slot = -slot;
}

// power := prefixed ["^" prefixed] ["!"] ["'" prefixed] ["\" prefixed]
void parsePower(ExprParser& p, double& slot) {
    double right = 0.0;
    parsePrefixed(p, slot);
    if (firstChar(p) == '^') {
        nextToken(p);
        parsePrefixed(p, right);
        if (isZeroOrNaN(right)) {
            slot = 1.0;
            return;
        }
        slot = std::pow(slot, right);
    }
    if (firstChar(p) == '!') {
        nextToken(p);
        if (slot > 170.0 || slot < 0.0 || std::isnan(slot)) {
            showMessage(p, "Factorial Error",
                        "The input to the factorial function must\n be positive and not greater than 170.");
            slot = ERROR_VALUE;
            return;
        }
        slot = factorialValue(slot);
    }
    if (firstChar(p) == '\'') {
        nextToken(p);
        parsePrefixed(p, right);
        slot = std::sqrt(slot * slot + right * right);
    }
    if (firstChar(p) == '\\') {
        nextToken(p);
        parsePrefixed(p, right);
        slot = std::atan2(slot, right);
        if (p.evalAngle == Angle::Degrees) slot = (slot * 180.0) / PI;
    }
}

// product := power {("*" | "/" | "%") power}
void parseProduct(ExprParser& p, double& slot) {
    double right = 0.0;
    parsePower(p, slot);
    for (char op = firstChar(p); op == '*' || op == '/' || op == '%'; op = firstChar(p)) {
        nextToken(p);
        parsePower(p, right);
        if (op == '*') {
            slot = slot * right;
        } else if (isZeroOrNaN(right)) {
            slot = ERROR_VALUE;
        } else if (op == '/') {
            slot = slot / right;
        } else {
            slot = remainderOf(slot, right);
        }
    }
}

// sum := product {("+" | "-") product}
void parseSum(ExprParser& p, double& slot) {
    double right = 0.0;
    parseProduct(p, slot);
    for (char op = firstChar(p); op == '+' || op == '-'; op = firstChar(p)) {
        nextToken(p);
        parseProduct(p, right);
        slot = op == '+' ? slot + right : slot - right;
    }
}

}  // namespace

// group := "(" sum <any token> | atom      (the closing token may be ")", "," or the end)
void detail::parseGroup(ExprParser& p, double& slot) {
    if (firstChar(p) == '(') {
        if (p.nesting == ExprParser::MAX_NESTING) {
            p.position = p.end;  // the rest of the text is not used
            p.tokenText = {};
            p.tokenKind = TokenKind::End;
            return;
        }
        ++p.nesting;
        nextToken(p);
        parseSum(p, slot);
        nextToken(p);
        --p.nesting;
    } else {
        parseAtom(p, slot);
    }
}

double evaluateExpression(ExprParser& parser, std::string_view text, Angle angle, double x, double y, double z) {
    parser.reset(text);
    parser.evalAngle = angle;
    parser.evalX = x;
    parser.evalY = y;
    parser.evalZ = z;
    nextToken(parser);
    double result = 0.0;
    if (parser.tokenText.empty()) return result;
    parseSum(parser, result);
    return result;
}

}  // namespace engine
