// Reading the digits a person typed and setting them beside the digits of the value.
#include "sheet/kept_digits.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/expr_parser.h"

namespace sheet {
namespace {

constexpr std::size_t DIGITS_ALWAYS_KEPT = 15;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The significant digits of a decimal number and the power of ten of the first one.
struct Digits {
    std::string digits;  // no leading or trailing zeros; empty for zero
    long long exponent = 0;
    friend bool operator==(const Digits&, const Digits&) = default;
};

// The shortest digits that read back as v (finite, positive).
Digits shortestDigits(double v) {
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    Digits d;
    const char* c = buf;
    for (; c != res.ptr && *c != 'e'; ++c)
        if (isDigit(*c)) d.digits += *c;
    if (c != res.ptr) std::from_chars(*(c + 1) == '+' ? c + 2 : c + 1, res.ptr, d.exponent);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// A number as typed: where it ends and its digits.
struct Typed {
    std::size_t end = 0;
    std::size_t runEnd = 0;  // the end of the run it ends in: the rest of that run is not read
    bool grouped = false;  // commas grouped its whole part
    Digits digits;
};

// The end of the run of characters that the tokenizer reads as one token from begin.
std::size_t runEnd(std::string_view text, std::size_t begin) {
    engine::ExprParser p;
    p.reset(text.substr(begin));
    engine::nextToken(p);
    return begin + p.tokenText.size();
}

// Three digits at i, and no fourth: what a grouping comma needs after it.
bool threeDigitsAt(std::string_view text, std::size_t i) {
    return i + 3 <= text.size() && isDigit(text[i]) && isDigit(text[i + 1]) && isDigit(text[i + 2]) &&
           (i + 3 == text.size() || !isDigit(text[i + 3]));
}

// The number that begins at begin, in a run that ends at end.
Typed readTyped(std::string_view text, std::size_t begin, std::size_t end, bool groups) {
    std::string all;  // every digit of the mantissa, in order
    std::size_t whole = 0;  // how many of them stand before the point
    std::size_t i = begin;
    Typed t;
    for (;;) {
        for (; i < end && isDigit(text[i]); ++i) all += text[i];
        // A comma may end a run or stand inside one (the tokenizer reads a grouped
        // number as one token); the digits after it may go on with the whole part.
        if (!groups || i == begin || i >= text.size() || text[i] != ',' || !threeDigitsAt(text, i + 1))
            break;
        t.grouped = true;
        end = runEnd(text, ++i);
    }
    whole = all.size();
    if (i < end && text[i] == '.')
        for (++i; i < end && isDigit(text[i]); ++i) all += text[i];
    long long exponent = 0;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        const bool negative = j < end && text[j] == '-';
        if (j < end && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < end && isDigit(text[j])) {
            for (; j < end && isDigit(text[j]); ++j)
                if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
            if (negative) exponent = -exponent;
            i = j;
        }
    }
    t.end = i;
    t.runEnd = end;
    const std::size_t lead = all.find_first_not_of('0');
    if (lead == std::string::npos) return t;  // zero, or no digit at all
    const std::size_t last = all.find_last_not_of('0');
    t.digits.digits = all.substr(lead, last - lead + 1);
    t.digits.exponent = static_cast<long long>(whole) - static_cast<long long>(lead) - 1 + exponent;
    return t;
}

}  // namespace

std::vector<LostDigits> numbersWithLostDigits(std::string_view text) {
    std::vector<LostDigits> found;
    // The parentheses open, each with the word right before it (empty for none): inside
    // the argument list of a function of two arguments the evaluator groups no digits.
    std::vector<std::string_view> open;
    std::string_view word;
    const auto inTwoArgumentList = [&] { return std::ranges::any_of(open, engine::takesTwoArguments); };
    engine::ExprParser tokens;
    tokens.reset(text);
    engine::nextToken(tokens);
    while (tokens.tokenKind != engine::TokenKind::End) {
        const std::size_t begin = static_cast<std::size_t>(tokens.tokenText.data() - text.data());
        const char first = tokens.tokenText.front();
        if (tokens.tokenKind != engine::TokenKind::Number || !(isDigit(first) || first == '.')) {
            if (tokens.tokenText == "(") open.push_back(word);
            if (tokens.tokenText == ")" && !open.empty()) open.pop_back();
            word = tokens.tokenKind == engine::TokenKind::Word ? tokens.tokenText : std::string_view();
            engine::nextToken(tokens);
            continue;
        }
        word = {};
        Typed t = readTyped(text, begin, begin + tokens.tokenText.size(), true);
        if (t.digits.digits.size() > DIGITS_ALWAYS_KEPT) {
            // The value as the evaluator reads the number; its commas group only where
            // the evaluator's rule takes them so.
            engine::ExprParser reader;
            engine::Evaluation e = engine::evaluate(reader, text.substr(begin, t.end - begin), engine::Angle::Degrees,
                                                    0.0, 0.0, 0.0);
            if (t.grouped && (!e.usedInFull() || inTwoArgumentList())) {
                t = readTyped(text, begin, begin + tokens.tokenText.size(), false);
                e = engine::evaluate(reader, text.substr(begin, t.end - begin), engine::Angle::Degrees, 0.0, 0.0, 0.0);
            }
            // Beyond the range of a double the value is no nearer number; that is for
            // the answer to show.
            if (t.digits.digits.size() > DIGITS_ALWAYS_KEPT && std::isfinite(e.value) && e.value > 0.0 &&
                shortestDigits(e.value) != t.digits)
                found.push_back({begin, shortestText(e.value)});
        }
        // Go on after the number's last run (a grouped one spans several).
        tokens.position = text.data() + t.runEnd;
        engine::nextToken(tokens);
    }
    return found;
}

std::string shortestText(double v) {
    const Digits d = shortestDigits(v);
    const long long x = d.exponent;
    const std::string& s = d.digits;
    const long long n = static_cast<long long>(s.size());
    if (x >= 0 && x <= 20) {
        if (x >= n - 1) return s + std::string(static_cast<std::size_t>(x - n + 1), '0');
        return s.substr(0, static_cast<std::size_t>(x + 1)) + "." + s.substr(static_cast<std::size_t>(x + 1));
    }
    if (x < 0 && x >= -7) {
        std::string out = "0.";
        out.append(static_cast<std::size_t>(-x - 1), '0');
        return out + s;
    }
    std::string out = s.substr(0, 1);
    if (n > 1) out += "." + s.substr(1);
    return out + (x < 0 ? "E-" : "E+") + std::to_string(x < 0 ? -x : x);
}

}  // namespace sheet
