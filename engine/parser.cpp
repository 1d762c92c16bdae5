// The evaluator: recursive descent that computes while it parses. Each level stores
// its value into the slot its caller hands down; nothing is built, nothing allocated.
//
// Each level tells its caller whether its operand has a value: a number, a function
// call or an applied operator. An operand that has none (only signs, parentheses or
// words that name no function around nothing) is missing: it is marked as not used
// where it was expected, and the operator or sign in front of it is not applied, so
// `1+2+` is 3 and `200*10%` is 2000. Where its value is needed all the same, as the
// left side of an operator or a function's argument, it counts as 0: its slot is set
// to 0, so `--2` is 0 - 2 and `1+2+*3` is 3.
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

// The significant digits of a decimal that decide its rounding to a double: the exact
// midpoint between two neighbouring doubles has at most 767, so of the digits after
// these only whether any is nonzero can matter.
constexpr int kKeptDigits = 780;

// A number run whose integer digits are grouped by commas (the tokenizer lets no other
// comma into the leading digits of a run) has the value of the same number without
// them. Its significant digits are copied without the commas into "0.DIGITSEscale",
// at most kKeptDigits of them and then a 1 where a nonzero digit was left out, which
// rounds as the whole number does, and that text is read by from_chars. Returns where
// the decimal number ends in the run.
const char* readGroupedNumber(std::string_view text, double& value) {
    char buffer[kKeptDigits + 32];
    char* out = buffer;
    *out++ = '0';
    *out++ = '.';
    int kept = 0;
    bool dropped = false;  // a nonzero digit beyond the kept ones
    long long scale = 0;   // the number is 0.DIGITS * 10^scale
    auto take = [&](char digit, bool integerPart) {
        if (kept == 0 && digit == '0') {
            if (!integerPart) --scale;  // a zero between the point and the first significant digit
            return;
        }
        if (integerPart) ++scale;
        if (kept < kKeptDigits) {
            *out++ = digit;
            ++kept;
        } else if (digit != '0') {
            dropped = true;
        }
    };
    const char* s = text.data();
    const char* const end = s + text.size();
    for (; s != end && ((*s >= '0' && *s <= '9') || *s == ','); ++s) {
        if (*s != ',') take(*s, true);
    }
    if (s != end && *s == '.') {
        for (++s; s != end && *s >= '0' && *s <= '9'; ++s) take(*s, false);
    }
    if (s != end && (*s == 'e' || *s == 'E')) {
        const char* e = s + 1;
        bool negative = false;
        if (e != end && (*e == '+' || *e == '-')) negative = *e++ == '-';
        if (e != end && *e >= '0' && *e <= '9') {  // otherwise the exponent is not part of the number
            long long exponent = 0;
            for (; e != end && *e >= '0' && *e <= '9'; ++e) {
                if (exponent < 100000000) exponent = exponent * 10 + (*e - '0');
            }
            scale += negative ? -exponent : exponent;
            s = e;
        }
    }
    if (kept == 0) {
        value = 0.0;
        return s;
    }
    if (dropped) *out++ = '1';
    *out++ = 'E';
    out = std::to_chars(out, buffer + sizeof buffer, scale).ptr;
    // Not through readNumber, which then stays inlined in the atom's fast path.
    const auto [rest, ec] = std::from_chars(buffer, out, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) value = outOfRangeValue(buffer, rest);
    return s;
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
bool parseSum(ExprParser& p, double& slot, Terms& terms);

// A number run: a number, "pi", "x", "y" or "z"; consumes it.
void parseNumberRun(ExprParser& p, double& slot) {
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
        if (rest != t.data() + t.size()) [[unlikely]] {
            if (*rest == ',') rest = readGroupedNumber(t, slot);  // a comma there groups digits
            if (rest != t.data() + t.size()) markUnused(p, rest);  // the run goes on after its number
        }
    }
    nextToken(p);
}

// atom := number | "pi" | "x" | "y" | "z"     (anything else: a missing operand, 0)
bool parseAtom(ExprParser& p, double& slot) {
    if (p.tokenKind != TokenKind::Number) {
        ++p.missingOperands;
        markUnused(p, detail::tokenStart(p));
        slot = 0.0;
        return false;
    }
    parseNumberRun(p, slot);
    return true;
}

// prefixed := ["+" | "-"] [word] group      (function, then negation)
bool parsePrefixed(ExprParser& p, double& slot) {
    const bool isPlus = p.tokenKind == TokenKind::Delimiter && p.tokenText == "+";
    const bool negate = firstChar(p) == '-';
    if (isPlus || negate) nextToken(p);
    bool hasValue = true;  // a call has a value even where its arguments have none
    if (p.tokenKind == TokenKind::Number) {
        parseNumberRun(p, slot);  // the common case, as parseGroup would take it
    } else if (p.tokenKind != TokenKind::Word) {
        hasValue = detail::parseGroup(p, slot);
    } else if (const detail::Function* function = detail::findFunction(p.tokenText)) {
        detail::parseCall(p, *function, slot);  // consumes the name too
    } else {
        markUnused(p, p.tokenText.data());  // taken, but it names nothing
        nextToken(p);
        hasValue = detail::parseGroup(p, slot);
    }
    if (negate && hasValue) slot = isErrorValue(slot) ? ERROR_VALUE : -slot;
    return hasValue;
}

// The operators of the power level after its first operand, which has a value or not.
// Returns whether the level has one. Kept out of line, as is parseProductOperators:
// their right operand is a local whose address goes down the recursion, and once
// inlined it would give the hot path of every term (parseProduct) a stack canary
// check, a tenth of a long sum's time in a hardened build.
[[gnu::noinline]] bool parsePowerOperators(ExprParser& p, double& slot, bool hasValue) {
    double right = 0.0;
    if (firstChar(p) == '^') {
        nextToken(p);
        const bool exponent = parsePrefixed(p, right);
        if (eitherIsError(slot, right)) {
            slot = ERROR_VALUE;
            hasValue = true;
        } else if (!exponent) {
            return hasValue;  // not applied, and the level ends here as at exponent 0
        } else if (right == 0.0) {
            slot = 1.0;
            return true;
        } else {
            slot = math::pow(slot, right);
            hasValue = true;
        }
    }
    if (firstChar(p) == '!') {
        nextToken(p);
        if (isErrorValue(slot)) {
            slot = ERROR_VALUE;
            return true;
        }
        if (slot > 170.0 || slot < 0.0) {
            showMessage(p, "Factorial Error",
                        "The input to the factorial function must\n be positive and not greater than 170.");
            slot = ERROR_VALUE;
            return true;
        }
        slot = factorialValue(slot);
        hasValue = true;
    }
    if (firstChar(p) == '\'') {
        nextToken(p);
        if (parsePrefixed(p, right)) {
            slot = eitherIsError(slot, right) ? ERROR_VALUE : std::sqrt(slot * slot + right * right);
            hasValue = true;
        }
    }
    if (firstChar(p) == '\\') {
        nextToken(p);
        if (parsePrefixed(p, right)) {
            if (eitherIsError(slot, right)) {
                slot = ERROR_VALUE;
            } else {
                slot = std::atan2(slot, right);
                if (p.evalAngle == Angle::Degrees) slot = (slot * 180.0) / PI;
            }
            hasValue = true;
        }
    }
    return hasValue;
}

// power := prefixed ["^" prefixed] ["!"] ["'" prefixed] ["\" prefixed]
bool parsePower(ExprParser& p, double& slot) {
    const bool hasValue = parsePrefixed(p, slot);
    const char op = firstChar(p);
    if (op != '^' && op != '!' && op != '\'' && op != '\\') return hasValue;  // the common case
    return parsePowerOperators(p, slot, hasValue);
}

// The operators of the product level after its first operand, which has a value or not.
// Returns whether the level has one.
[[gnu::noinline]] bool parseProductOperators(ExprParser& p, double& slot, bool hasValue) {
    double right = 0.0;
    for (char op = firstChar(p); op == '*' || op == '/' || op == '%'; op = firstChar(p)) {
        nextToken(p);
        if (!parsePower(p, right)) continue;  // a missing operand: the operator is not applied
        hasValue = true;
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
    return hasValue;
}

// product := power {("*" | "/" | "%") power}
bool parseProduct(ExprParser& p, double& slot) {
    const bool hasValue = parsePower(p, slot);
    const char op = firstChar(p);
    if (op != '*' && op != '/' && op != '%') return hasValue;  // the common case
    return parseProductOperators(p, slot, hasValue);
}

// sum := product {("+" | "-") product}       (a missing product is no term)
template <class Terms>
bool parseSum(ExprParser& p, double& slot, Terms& terms) {
    double right = 0.0;
    bool hasValue = parseProduct(p, slot);
    if (hasValue) terms.add(slot);
    for (char op = firstChar(p); op == '+' || op == '-'; op = firstChar(p)) {
        nextToken(p);
        if (!parseProduct(p, right)) [[unlikely]] continue;  // a missing operand: not applied
        hasValue = true;
        terms.add(right);
        if (eitherIsError(slot, right)) [[unlikely]] {
            slot = ERROR_VALUE;
        } else {
            slot = op == '+' ? slot + right : slot - right;
        }
    }
    return hasValue;
}

}  // namespace

// group := "(" sum <any token> | atom      (the closing token may be ")", "," or the end)
bool detail::parseGroup(ExprParser& p, double& slot, Close close) {
    if (firstChar(p) != '(') return parseAtom(p, slot);
    if (p.nesting == ExprParser::MAX_NESTING) {
        markUnused(p, p.tokenText.data(), UnusedReason::NestedTooDeep);
        p.position = p.end;  // the rest of the text is not used
        p.tokenText = {};
        p.tokenKind = TokenKind::End;
        slot = 0.0;  // nothing was read: a missing operand
        return false;
    }
    ++p.nesting;
    nextToken(p);
    NoTerms terms;
    const bool hasValue = parseSum(p, slot, terms);
    consumeClose(p, close);
    --p.nesting;
    return hasValue;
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
    // Whatever follows where the evaluation stopped is not used (also after a NUL byte),
    // but a note is no text to use.
    const char* stop = detail::tokenStart(parser);
    if (!detail::readToEnd(parser, text, stop)) markUnused(parser, stop);
    if (parser.unused != nullptr) {
        result.unusedColumn = static_cast<std::size_t>(parser.unused - text.data()) + 1;
        result.unusedReason = parser.unusedReason;
    }
    return result;
}

}  // namespace engine
