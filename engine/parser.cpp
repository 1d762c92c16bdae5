// The evaluator: recursive descent that computes while it parses. Each level stores
// its value into the slot its caller hands down; nothing is built, nothing allocated.
//
// A missing operand leaves its slot as it was: every slot starts as 0.0, and one
// right-operand slot serves all right operands of one call of a level, so `1+2+`
// adds 2 twice and `--2` is 0 - 2. It is marked as not used where it was expected.
//
// An operation with an error value among its operands gives ERROR_VALUE at once,
// before any check of its own (no message, no zero test), so that a failure shows in
// the answer instead of entering it as a tiny number.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/engine_internal.h"
#include "engine/portable_math.h"

namespace engine {
namespace {

using detail::markUnused;
using detail::showMessage;

char firstChar(const ExprParser& p) { return p.tokenText.empty() ? '\0' : p.tokenText.front(); }

// Whether either operand is an error value.
bool eitherIsError(double a, double b) { return isErrorValue(a) || isErrorValue(b); }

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
// the exact value correctly, as a full conversion would. Returns where the decimal
// number ends, or null for the rest.
const char* readShortDecimal(std::string_view text, double& value) {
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
        if (digits == 19) return nullptr;
        mantissa = mantissa * 10 + static_cast<unsigned>(*s - '0');
        if (mantissa != 0) ++digits;
    }
    if (s != end && *s == '.') {
        for (++s; s != end && *s >= '0' && *s <= '9'; ++s, any = true) {
            if (digits == 19) return nullptr;
            mantissa = mantissa * 10 + static_cast<unsigned>(*s - '0');
            if (mantissa != 0) ++digits;
            --scale;
        }
    }
    if (!any) return nullptr;
    if (s != end && (*s == 'e' || *s == 'E')) {
        const char* e = s + 1;
        bool negative = false;
        if (e != end && (*e == '+' || *e == '-')) negative = *e++ == '-';
        if (e != end && *e >= '0' && *e <= '9') {  // otherwise the exponent is not part of the number
            int exponent = 0;
            for (; e != end && *e >= '0' && *e <= '9'; ++e) {
                if (exponent > 1000) return nullptr;
                exponent = exponent * 10 + (*e - '0');
            }
            scale += negative ? -exponent : exponent;
            s = e;
        }
    }
    if (mantissa >= kExactLimit || scale < -22 || scale > 22) return nullptr;
    const double m = static_cast<double>(mantissa);
    value = scale < 0 ? m / kPowers[-scale] : m * kPowers[scale];
    return s;
}

// The value of the longest decimal prefix of a number run, as the C library reads it in
// the C locale (no hexadecimal, no inf or nan, no locale); 0 where there is none.
// Returns where the prefix ends.
const char* readNumber(std::string_view text, double& value) {
    const char c = text.front();
    if (!(c == '.' || (c >= '0' && c <= '9'))) {
        value = 0.0;
        return text.data();
    }
    if (const char* rest = readShortDecimal(text, value)) return rest;
    const auto [rest, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec == std::errc::invalid_argument) {
        value = 0.0;
        return text.data();
    }
    if (ec == std::errc::result_out_of_range) value = outOfRangeValue(text.data(), rest);
    return rest;
}

// The terms of a sum inside parentheses are not looked at.
struct NoTerms {
    void add(double) {}
};

// The terms of the top-level sum: their count and the bound of the rounding error that
// adding them can leave, count * 2^-53 * sum |t|. Scaling each term first keeps the
// bound finite for finite terms of any size.
struct TopLevelTerms {
    int count = 0;
    double scaledMagnitudes = 0.0;  // sum of |t| * 2^-53
    void add(double t) {
        ++count;
        scaledMagnitudes += std::fabs(t) * 0x1p-53;
    }
    // Whether the sum r of the terms is not zero but no larger than its rounding error.
    // A finite r that is no error value has only finite terms: errors and infinities
    // would have carried through to it.
    bool isNoise(double r) const {
        return count >= 2 && r != 0.0 && std::isfinite(r) && !isErrorValue(r) &&
               std::fabs(r) <= count * scaledMagnitudes;
    }
};

template <class Terms>
void parseSum(ExprParser& p, double& slot, Terms& terms);
void parsePrefixed(ExprParser& p, double& slot);

// atom := number | "pi" | "x" | "y" | "z"     (anything else: a missing operand)
void parseAtom(ExprParser& p, double& slot) {
    if (p.tokenKind != TokenKind::Number) {
        ++p.missingOperands;
        markUnused(p, detail::tokenStart(p));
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
        const char* rest = readNumber(t, slot);
        if (rest != t.data() + t.size()) markUnused(p, rest);  // the run goes on after its number
    }
    nextToken(p);
}

// prefixed := ["+" | "-"] [word] group      (function, then negation)
void parsePrefixed(ExprParser& p, double& slot) {
    const bool isPlus = p.tokenKind == TokenKind::Delimiter && p.tokenText == "+";
    const bool negate = firstChar(p) == '-';
    if (isPlus || negate) nextToken(p);
    const detail::Function* function = nullptr;
    if (p.tokenKind == TokenKind::Word) {
        function = detail::findFunction(p.tokenText);
        if (function == nullptr) markUnused(p, p.tokenText.data());  // taken, but it names nothing
        nextToken(p);
    }
    if (function != nullptr) {
        detail::parseCall(p, *function, slot);
    } else {
        detail::parseGroup(p, slot);
    }
    if (negate) slot = isErrorValue(slot) ? ERROR_VALUE : -slot;
}

// power := prefixed ["^" prefixed] ["!"] ["'" prefixed] ["\" prefixed]
void parsePower(ExprParser& p, double& slot) {
    double right = 0.0;
    parsePrefixed(p, slot);
    if (firstChar(p) == '^') {
        nextToken(p);
        parsePrefixed(p, right);
        if (eitherIsError(slot, right)) {
            slot = ERROR_VALUE;
        } else if (right == 0.0) {
            slot = 1.0;
            return;
        } else {
            slot = math::pow(slot, right);
        }
    }
    if (firstChar(p) == '!') {
        nextToken(p);
        if (isErrorValue(slot)) {
            slot = ERROR_VALUE;
            return;
        }
        if (slot > 170.0 || slot < 0.0) {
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
        slot = eitherIsError(slot, right) ? ERROR_VALUE : std::sqrt(slot * slot + right * right);
    }
    if (firstChar(p) == '\\') {
        nextToken(p);
        parsePrefixed(p, right);
        if (eitherIsError(slot, right)) {
            slot = ERROR_VALUE;
        } else {
            slot = std::atan2(slot, right);
            if (p.evalAngle == Angle::Degrees) slot = (slot * 180.0) / PI;
        }
    }
}

// product := power {("*" | "/" | "%") power}
void parseProduct(ExprParser& p, double& slot) {
    double right = 0.0;
    parsePower(p, slot);
    for (char op = firstChar(p); op == '*' || op == '/' || op == '%'; op = firstChar(p)) {
        nextToken(p);
        parsePower(p, right);
        if (eitherIsError(slot, right)) {
            slot = ERROR_VALUE;
        } else if (op == '*') {
            slot = slot * right;
        } else if (right == 0.0) {
            slot = ERROR_VALUE;
        } else if (op == '/') {
            slot = slot / right;
        } else {
            slot = remainderOf(slot, right);
        }
    }
}

// sum := product {("+" | "-") product}
template <class Terms>
void parseSum(ExprParser& p, double& slot, Terms& terms) {
    double right = 0.0;
    parseProduct(p, slot);
    terms.add(slot);
    for (char op = firstChar(p); op == '+' || op == '-'; op = firstChar(p)) {
        nextToken(p);
        parseProduct(p, right);
        terms.add(right);
        if (eitherIsError(slot, right)) [[unlikely]] {
            slot = ERROR_VALUE;
        } else {
            slot = op == '+' ? slot + right : slot - right;
        }
    }
}

}  // namespace

// group := "(" sum <any token> | atom      (the closing token may be ")", "," or the end)
void detail::parseGroup(ExprParser& p, double& slot, Close close) {
    if (firstChar(p) == '(') {
        if (p.nesting == ExprParser::MAX_NESTING) {
            markUnused(p, p.tokenText.data(), UnusedReason::NestedTooDeep);
            p.position = p.end;  // the rest of the text is not used
            p.tokenText = {};
            p.tokenKind = TokenKind::End;
            return;
        }
        ++p.nesting;
        nextToken(p);
        NoTerms terms;
        parseSum(p, slot, terms);
        consumeClose(p, close);
        --p.nesting;
    } else {
        parseAtom(p, slot);
    }
}

Evaluation evaluate(ExprParser& parser, std::string_view text, Angle angle, double x, double y, double z) {
    parser.reset(text);
    parser.evalAngle = angle;
    parser.evalX = x;
    parser.evalY = y;
    parser.evalZ = z;
    nextToken(parser);
    Evaluation result;
    if (!parser.tokenText.empty()) {
        TopLevelTerms terms;
        parseSum(parser, result.value, terms);
        result.noise = terms.isNoise(result.value);
    }
    // Whatever follows where the evaluation stopped is not used (also after a NUL byte).
    const char* stop = detail::tokenStart(parser);
    if (stop != text.data() + text.size()) markUnused(parser, stop);
    if (parser.unused != nullptr) {
        result.unusedColumn = static_cast<std::size_t>(parser.unused - text.data()) + 1;
        result.unusedReason = parser.unusedReason;
    }
    return result;
}

}  // namespace engine
