// The tokenizer: cuts the text into one current token at a time, never fails.
#include <array>
#include <cstring>

#include "engine/expr_parser.h"

namespace engine {
namespace {

enum CharClass : unsigned char { kSpace = 1, kDelimiter = 2, kDigit = 4, kLetter = 8, kNumberStart = 16 };

constexpr std::array<unsigned char, 256> makeClasses() {
    std::array<unsigned char, 256> c{};
    for (unsigned char ch : {' ', '\t', '\n', '\v', '\f', '\r'}) c[ch] |= kSpace;
    // NUL, TAB and CR end a run as the printable delimiters do; LF, VT and FF do not.
    for (unsigned char ch : std::string_view(" +-/*%^=()'\\,!")) c[ch] |= kDelimiter;
    c[0] |= kDelimiter;
    c['\t'] |= kDelimiter;
    c['\r'] |= kDelimiter;
    for (int ch = '0'; ch <= '9'; ++ch) c[ch] |= kDigit | kNumberStart;
    for (int ch = 'A'; ch <= 'Z'; ++ch) c[ch] |= kLetter;
    for (int ch = 'a'; ch <= 'z'; ++ch) c[ch] |= kLetter;
    // pi, the variables and a bare exponent read as number-like runs.
    for (unsigned char ch : std::string_view(".prExXyYzZ")) c[ch] |= kNumberStart;
    return c;
}

constexpr std::array<unsigned char, 256> kClasses = makeClasses();

inline bool has(char ch, unsigned char cls) { return (kClasses[static_cast<unsigned char>(ch)] & cls) != 0; }

// The end of a number run from pos on: up to a delimiter, where a delimiter right after
// an upper-case E stays in the run (1.2E+5 is one number).
inline const char* runEnd(const char* pos, const char* end) {
    while (pos != end && (!has(*pos, kDelimiter) || pos[-1] == 'E')) ++pos;
    return pos;
}

// A number run [start, pos) that stopped at a comma goes on over every comma that groups
// its integer digits: one with only digits (and such commas) before it in the run, and
// exactly three digits after it that no further digit follows (1,234.56 and 12,345,678,
// not 1,2345, 1.234,567 or 0,123), outside two-argument calls, where a comma is no separator.
// Returns where the run then ends. A comma after a number is rare: the run loop, the hot
// path of a long sum, only looks for one where it stops anyway.
const char* groupDigits(const ExprParser& p, const char* start, const char* pos) {
    // Nobody groups a whole part that begins with 0: 0,125 is a decimal comma, and
    // reading it as 125 would be a wrong answer with no mark on it.
    if (p.twoArgumentLists != 0 || *start == '0') return pos;
    const char* const end = p.end;
    const char* checked = start;  // [start, checked) holds digits and grouping commas only
    while (pos != end && *pos == ',') {
        for (; checked != pos; ++checked) {
            if (!has(*checked, kDigit)) return pos;
        }
        if (end - pos < 4 || !has(pos[1], kDigit) || !has(pos[2], kDigit) || !has(pos[3], kDigit) ||
            (end - pos > 4 && has(pos[4], kDigit)))
            return pos;
        checked = pos + 4;
        pos = runEnd(pos + 4, end);
    }
    return pos;
}

}  // namespace

bool isDelimiter(char c) { return has(c, kDelimiter); }

void ExprParser::reset(std::string_view text) {
    const char* begin = text.data();
    const void* nul = text.empty() ? nullptr : std::memchr(begin, '\0', text.size());
    const char* readable = nul ? static_cast<const char*>(nul) : begin + text.size();
    // A note (from "#" to the end) is the person's own text, not part of the expression.
    const void* note = readable == begin ? nullptr : std::memchr(begin, '#', static_cast<std::size_t>(readable - begin));
    position = begin;
    end = note ? static_cast<const char*>(note) : readable;
    tokenText = {};
    tokenKind = TokenKind::End;
    nesting = 0;
    missingOperands = 0;
    twoArgumentLists = 0;
    unused = nullptr;
    unusedReason = UnusedReason::None;
}

void nextToken(ExprParser& p) {
    p.tokenKind = TokenKind::End;
    p.tokenText = {};
    const char* pos = p.position;
    const char* const end = p.end;
    while (pos != end && has(*pos, kSpace)) ++pos;
    p.position = pos;
    if (pos == end) return;

    const char* const start = pos;
    if (has(*pos, kDelimiter)) {
        p.tokenKind = TokenKind::Delimiter;
        ++pos;
    } else if (has(*pos, kNumberStart)) {
        // A delimiter right after an upper-case E stays in the run (1.2E+5 is one number);
        // a comma may go on grouping digits.
        for (++pos; pos != end; ++pos) {
            if (!has(*pos, kDelimiter) || pos[-1] == 'E') continue;
            if (*pos == ',') [[unlikely]] pos = groupDigits(p, start, pos);
            break;
        }
        p.tokenKind = TokenKind::Number;
    } else if (has(*pos, kLetter)) {
        // A word stops where a digit or a point begins: sin45 is sin, then 45.
        ++pos;
        while (pos != end && !has(*pos, kDelimiter | kDigit) && *pos != '.') ++pos;
        p.tokenKind = TokenKind::Word;
    } else {
        return;  // a character that starts no token: End, for good
    }
    p.tokenText = std::string_view(start, static_cast<std::size_t>(pos - start));
    p.position = pos;
}

}  // namespace engine
