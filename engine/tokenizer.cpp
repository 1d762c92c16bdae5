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

}  // namespace

bool isDelimiter(char c) { return has(c, kDelimiter); }

void ExprParser::reset(std::string_view text) {
    const char* begin = text.data();
    const void* nul = text.empty() ? nullptr : std::memchr(begin, '\0', text.size());
    position = begin;
    end = nul ? static_cast<const char*>(nul) : begin + text.size();
    tokenText = {};
    tokenKind = TokenKind::End;
    nesting = 0;
    missingOperands = 0;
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
        // A delimiter right after an upper-case E stays in the run (1.2E+5 is one number).
        ++pos;
        while (pos != end && (!has(*pos, kDelimiter) || pos[-1] == 'E')) ++pos;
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
