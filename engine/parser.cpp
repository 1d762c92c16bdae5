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

// The longest decimal prefix of a number run, as the C library reads it in the C locale:
// no hexadecimal, no inf or nan, no locale.
double numberValue(std::string_view text) {
    const char c = text.front();
    if (!(c == '.' || (c >= '0' && c <= '9'))) return 0.0;
    double value = 0.0;
    const auto [rest, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec == std::errc::invalid_argument) return 0.0;
    if (ec == std::errc::result_out_of_range) {
        // Only magnitudes beyond the double range or below half the smallest subnormal
        // land here; decide which by the decimal exponent of the leading digit.
        long long scale = 0;  // power of ten of the first significant digit, plus one
        const char* s = text.data();
        bool seenPoint = false, seenDigit = false;
        for (; s != rest && *s != 'e' && *s != 'E'; ++s) {
            if (*s == '.') {
                seenPoint = true;
            } else if (*s != '0' || seenDigit) {
                if (!seenDigit) seenDigit = true;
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
    return value;
}

void parseSum(ExprParser& p, double& slot);
void parsePrefixed(ExprParser& p, double& slot);

// atom := number | "pi" | "x" | "y" | "z"     (anything else: a missing operand)
void parseAtom(ExprParser& p, double& slot) {
    if (p.tokenKind != TokenKind::Number) return;
    const std::string_view t = p.tokenText;
    if (t == "pi") {
        slot = PI;
    } else if (t == "x" || t == "X") {
        slot = p.evalX;
    } else if (t == "y" || t == "Y") {
        slot = p.evalY;
    } else if (t == "z" || t == "Z") {
        slot = p.evalZ;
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
    detail::parseGroup(p, slot);
    if (!word.empty()) detail::applyFunction(p, word, slot);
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
        if (p.evalDegrees != 0) slot = (slot * 180.0) / PI;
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
        nextToken(p);
        parseSum(p, slot);
        nextToken(p);
    } else {
        parseAtom(p, slot);
    }
}

double evaluateExpression(ExprParser& parser, std::string_view text, int angleDegrees, double x, double y,
                          double z) {
    parser.reset(text);
    parser.evalDegrees = angleDegrees;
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
