// The reader of pasted cells. Texts are UTF-8; the characters it knows beyond ASCII
// are compared as their byte sequences.
#include "sheet/paste_cells.h"

#include <array>
#include <clocale>
#include <optional>

namespace sheet {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLetter(char c) { return isUpper(c) || (c >= 'a' && c <= 'z'); }
bool isBreak(char c) { return c == '\n' || c == '\r' || c == '\t'; }

bool startsWith(std::string_view s, std::size_t at, std::string_view what) {
    return at <= s.size() && s.substr(at, what.size()) == what;
}

// Blanks around and inside amounts: a space, a no-break space, a figure space, a thin
// space and a narrow no-break space (the last two group digits in French and SI
// styles). The length of the one at s[at], 0 if none is.
std::size_t blankAt(std::string_view s, std::size_t at) {
    if (at >= s.size()) return 0;
    if (s[at] == ' ') return 1;
    if (startsWith(s, at, "\xC2\xA0")) return 2;
    for (std::string_view b : {"\xE2\x80\x87", "\xE2\x80\x89", "\xE2\x80\xAF"})
        if (startsWith(s, at, b)) return 3;
    return 0;
}

std::string_view trimBlanks(std::string_view s) {
    while (std::size_t n = blankAt(s, 0)) s.remove_prefix(n);
    for (bool trimmed = true; trimmed && !s.empty();) {
        trimmed = false;
        for (std::size_t n = 1; n <= 3 && n <= s.size(); ++n) {
            if (blankAt(s, s.size() - n) == n) {
                s.remove_suffix(n);
                trimmed = true;
                break;
            }
        }
    }
    return s;
}

constexpr std::string_view MINUS_SIGN = "\xE2\x88\x92";  // U+2212, the typographic minus

// The length of a minus at s[at] ('-' or U+2212), 0 if none is.
std::size_t minusAt(std::string_view s, std::size_t at) {
    if (at < s.size() && s[at] == '-') return 1;
    return startsWith(s, at, MINUS_SIGN) ? MINUS_SIGN.size() : 0;
}

// ---- currencies -------------------------------------------------------------------

constexpr std::array<std::string_view, 15> CURRENCY_SIGNS{
    "$",            "\xE2\x82\xAC" /* euro */,  "\xC2\xA3" /* pound */, "\xC2\xA5" /* yen */,
    "\xC2\xA2" /* cent */, "\xE2\x82\xB9" /* rupee */, "\xE2\x82\xA9" /* won */, "\xE2\x82\xBD" /* rouble */,
    "\xE2\x82\xBA" /* lira */, "\xE2\x82\xAA" /* shekel */, "\xE2\x82\xB4" /* hryvnia */,
    "\xE2\x82\xAB" /* dong */, "\xE0\xB8\xBF" /* baht */, "\xE2\x82\xB1" /* peso */, "\xE2\x82\xA6" /* naira */};

constexpr std::array<std::string_view, 36> CURRENCY_CODES{
    "USD", "EUR", "GBP", "JPY", "CHF", "CAD", "AUD", "NZD", "SEK", "NOK", "DKK", "ISK",
    "PLN", "CZK", "HUF", "RON", "BGN", "TRY", "RUB", "UAH", "CNY", "HKD", "SGD", "TWD",
    "KRW", "INR", "THB", "IDR", "MYR", "PHP", "BRL", "MXN", "ARS", "ZAR", "ILS", "AED"};

// Local abbreviations written beside amounts; a longer one before its prefix.
constexpr std::array<std::string_view, 10> CURRENCY_WORDS{
    "kr.", "kr", "Kr.", "Kr", "Fr.", "z\xC5\x82" /* zloty */, "K\xC4\x8D" /* koruna */, "Ft", "Rs.", "Rs"};

// The length of a currency at s[at], 0 if none is: a sign, optionally after one to
// three capitals (US$, NZ$, R$); an ISO code; a local abbreviation. A code or word
// must not run on into a further letter.
std::size_t currencyAt(std::string_view s, std::size_t at) {
    std::size_t capitals = 0;
    while (capitals < 3 && at + capitals < s.size() && isUpper(s[at + capitals])) ++capitals;
    for (std::size_t c = capitals; c > 0; --c)
        if (startsWith(s, at + c, "$")) return c + 1;
    for (std::string_view sign : CURRENCY_SIGNS)
        if (startsWith(s, at, sign)) return sign.size();
    auto endsWord = [&](std::size_t n) { return at + n >= s.size() || !isLetter(s[at + n]); };
    for (std::string_view code : CURRENCY_CODES)
        if (startsWith(s, at, code) && endsWord(code.size())) return code.size();
    for (std::string_view word : CURRENCY_WORDS)
        if (startsWith(s, at, word) && (word.back() == '.' || endsWord(word.size()))) return word.size();
    return 0;
}

// ---- amounts ----------------------------------------------------------------------

// A cell in the form of an amount: at most one sign or pair of accounting
// parentheses, at most one currency before or after, blanks between them, and one
// number of digits, points, commas and grouping blanks.
struct AmountForm {
    char sign = 0;            // '+', '-' or 0
    std::string_view number;  // as written, its grouping blanks included
};

// The number that starts at s[at] (a digit, or a mark before a digit): digits, each
// point or comma that a digit follows, and each blank between two digits.
std::size_t numberLength(std::string_view s, std::size_t at) {
    std::size_t end = at;
    while (end < s.size()) {
        const char c = s[end];
        if (isDigit(c)) {
            ++end;
        } else if ((c == '.' || c == ',') && end + 1 < s.size() && isDigit(s[end + 1])) {
            ++end;
        } else if (const std::size_t b = blankAt(s, end);
                   b > 0 && end > at && isDigit(s[end - 1]) && end + b < s.size() && isDigit(s[end + b])) {
            end += b;
        } else {
            break;
        }
    }
    return end - at;
}

std::optional<AmountForm> amountForm(std::string_view cell) {
    AmountForm form;
    bool haveCurrency = false, open = false, closed = false, trailingMinus = false;
    std::size_t i = 0;
    // Before the number.
    while (i < cell.size()) {
        const char c = cell[i];
        if (isDigit(c) || ((c == '.' || c == ',') && i + 1 < cell.size() && isDigit(cell[i + 1]))) break;
        if (const std::size_t n = blankAt(cell, i)) {
            i += n;
        } else if (c == '(' && !open && form.sign == 0) {
            open = true;
            ++i;
        } else if (const std::size_t m = minusAt(cell, i); m > 0 && form.sign == 0 && !open) {
            form.sign = '-';
            i += m;
        } else if (c == '+' && form.sign == 0 && !open) {
            form.sign = '+';
            ++i;
        } else if (const std::size_t k = currencyAt(cell, i); k > 0 && !haveCurrency) {
            haveCurrency = true;
            i += k;
        } else {
            return std::nullopt;
        }
    }
    if (i == cell.size()) return std::nullopt;
    const std::size_t length = numberLength(cell, i);
    form.number = cell.substr(i, length);
    i += length;
    // After it.
    while (i < cell.size()) {
        if (const std::size_t n = blankAt(cell, i)) {
            i += n;
        } else if (cell[i] == ')' && open && !closed) {
            closed = true;
            ++i;
        } else if (const std::size_t m = minusAt(cell, i); m > 0 && form.sign == 0 && !open && !trailingMinus) {
            trailingMinus = true;
            i += m;
        } else if (const std::size_t k = currencyAt(cell, i); k > 0 && !haveCurrency) {
            haveCurrency = true;
            i += k;
        } else {
            return std::nullopt;
        }
    }
    if (open != closed) return std::nullopt;
    if (open || trailingMinus) form.sign = '-';
    return form;
}

// Which decimal mark a number shows, 0 when it could be either.
char markShown(std::string_view number) {
    int points = 0, commas = 0;
    char last = 0;
    std::size_t digitsAfterLast = 0;
    for (const char c : number) {
        if (c == '.' || c == ',') {
            (c == '.' ? points : commas) += 1;
            last = c;
            digitsAfterLast = 0;
        } else if (isDigit(c)) {
            ++digitsAfterLast;
        }
    }
    if (points > 0 && commas > 0) return last;        // 1.234,56 or 1,234.56
    if (points > 1) return ',';                       // 1.234.567: the points group
    if (commas > 1) return '.';                       // 1,234,567
    if (commas == 1) return digitsAfterLast <= 2 ? ',' : 0;  // 12,50 and 2,5; 1,250 is open
    if (points == 1) return digitsAfterLast != 3 ? '.' : 0;  // 12.50 and 1.2345; 1.250 is open
    return 0;
}

// The number in the calculator's form, with mark as its decimal mark: the grouping
// gone and the point for the mark. Empty when the number is not grouped as a number
// with that mark is.
std::string plainNumber(std::string_view number, char mark) {
    const char group = mark == '.' ? ',' : '.';
    std::string out;
    out.reserve(number.size());
    bool decimals = false;
    char groupedBy = 0;  // the character groups are separated by; ' ' stands for every blank
    std::size_t groupDigits = 0;
    std::size_t i = 0;
    while (i < number.size()) {
        const char c = number[i];
        if (isDigit(c)) {
            out.push_back(c);
            ++groupDigits;
            ++i;
            continue;
        }
        if (c == mark) {
            if (decimals || (groupedBy != 0 && groupDigits != 3)) return {};
            decimals = true;
            out.push_back('.');
            ++i;
            continue;
        }
        const std::size_t blank = blankAt(number, i);
        const char separator = blank > 0 ? ' ' : c;
        if (decimals || (separator != group && separator != ' ')) return {};
        if (groupedBy == 0 ? groupDigits < 1 || groupDigits > 3 : separator != groupedBy || groupDigits != 3)
            return {};
        groupedBy = separator;
        groupDigits = 0;
        i += blank > 0 ? blank : 1;
    }
    if (!decimals && groupedBy != 0 && groupDigits != 3) return {};
    return out;
}

// ---- dates ------------------------------------------------------------------------

// Reads minDigits..maxDigits digits at s[at] into value.
bool readDigits(std::string_view s, std::size_t& at, std::size_t minDigits, std::size_t maxDigits, int& value,
                std::size_t* count = nullptr) {
    std::size_t n = 0;
    value = 0;
    for (; at + n < s.size() && isDigit(s[at + n]) && n <= maxDigits; ++n)
        if (n < maxDigits) value = value * 10 + (s[at + n] - '0');  // one more only to see it is too many
    if (n < minDigits || n > maxDigits) return false;
    at += n;
    if (count) *count = n;
    return true;
}

constexpr std::array<std::string_view, 12> MONTHS{"january", "february", "march",     "april",   "may",      "june",
                                                   "july",    "august",   "september", "october", "november", "december"};

// An English month name at s[at], whole or cut to three letters (or "sept").
bool readMonthName(std::string_view s, std::size_t& at) {
    std::size_t n = 0;
    std::string word;
    while (at + n < s.size() && isLetter(s[at + n])) word.push_back(static_cast<char>(s[at + n++] | 0x20));
    if (n < 3) return false;
    for (std::string_view month : MONTHS) {
        if (word == month || word == month.substr(0, 3) || (month == "september" && word == "sept")) {
            at += n;
            if (at < s.size() && s[at] == '.') ++at;  // "Jan."
            return true;
        }
    }
    return false;
}

// A time after a date: hh:mm, hh:mm:ss with a fraction, an optional AM or PM or Z.
bool readTime(std::string_view s, std::size_t& at) {
    int v = 0;
    if (!readDigits(s, at, 1, 2, v) || v > 24 || at >= s.size() || s[at] != ':') return false;
    ++at;
    if (!readDigits(s, at, 2, 2, v) || v > 59) return false;
    if (at < s.size() && s[at] == ':') {
        ++at;
        if (!readDigits(s, at, 2, 2, v) || v > 60) return false;
        if (at < s.size() && s[at] == '.') {
            ++at;
            if (!readDigits(s, at, 1, 9, v)) return false;
        }
    }
    if (at < s.size() && s[at] == ' ') ++at;
    for (std::string_view suffix : {"AM", "PM", "am", "pm", "Z"}) {
        if (startsWith(s, at, suffix)) {
            at += suffix.size();
            break;
        }
    }
    return true;
}

bool isDayAndMonth(int day, int month) { return day >= 1 && day <= 31 && month >= 1 && month <= 12; }

// The date forms taken (a time may follow after a blank or a 'T'):
//   2027-01-02, 2027/01/02, 2027.01.02    year, month, day
//   02/01/2027, 01/02/27                  day and month either way round, a year of 2 or 4 digits
//   02.01.2027, 2.1.27                    day, month, year
//   02-01-2027                            day and month either way round, a 4-digit year
//   2 Jan 2027, 02-Jan-2027, 2/Jan/27, Jan 2, 2027, January 2 2027
bool isDate(std::string_view s) {
    std::size_t at = 0;
    int a = 0, b = 0, c = 0;
    std::size_t aDigits = 0, cDigits = 0;
    bool date = false;
    if (readDigits(s, at, 1, 4, a, &aDigits) && at < s.size()) {
        const char sep = s[at];
        if (sep == '-' || sep == '/' || sep == '.') {
            std::size_t afterSep = at + 1;
            if (readDigits(s, afterSep, 1, 2, b) && afterSep < s.size() && s[afterSep] == sep) {
                std::size_t last = afterSep + 1;
                if (readDigits(s, last, 1, 4, c, &cDigits)) {
                    at = last;
                    if (aDigits == 4) {
                        date = cDigits <= 2 && isDayAndMonth(c, b);
                    } else if (aDigits <= 2 && (cDigits == 2 || cDigits == 4)) {
                        if (sep == '.') date = isDayAndMonth(a, b);
                        if (sep == '/') date = isDayAndMonth(a, b) || isDayAndMonth(b, a);
                        if (sep == '-') date = cDigits == 4 && (isDayAndMonth(a, b) || isDayAndMonth(b, a));
                    }
                }
            } else if (aDigits <= 2 && a >= 1 && a <= 31 && sep != '.') {
                // 02-Jan-2027, 2/Jan/27
                std::size_t m = at + 1;
                if (readMonthName(s, m) && m < s.size() && s[m] == sep) {
                    at = m + 1;
                    date = readDigits(s, at, 2, 4, c, &cDigits) && cDigits != 3;
                }
            }
        } else if (sep == ' ' && aDigits <= 2 && a >= 1 && a <= 31) {
            // 2 Jan 2027
            std::size_t m = at + 1;
            if (readMonthName(s, m) && m < s.size() && s[m] == ' ') {
                at = m + 1;
                date = readDigits(s, at, 4, 4, c);
            }
        }
    } else if (at = 0; readMonthName(s, at) && at < s.size() && s[at] == ' ') {
        // Jan 2, 2027
        ++at;
        if (readDigits(s, at, 1, 2, a) && a >= 1 && a <= 31) {
            if (at < s.size() && s[at] == ',') ++at;
            if (at < s.size() && s[at] == ' ') {
                ++at;
                date = readDigits(s, at, 4, 4, c);
            }
        }
    }
    if (!date) return false;
    if (at == s.size()) return true;
    if (s[at] != ' ' && s[at] != 'T') return false;
    ++at;
    return readTime(s, at) && at == s.size();
}

bool holdsDigit(std::string_view s) {
    for (const char c : s)
        if (isDigit(c)) return true;
    return false;
}

// What becomes of one cell.
enum class Kind : unsigned char { Kept, Amount, Blank, LeftOut };

struct Cell {
    std::string_view raw;      // as pasted, between its breaks
    std::string_view trimmed;  // without the blanks around it
    Kind kind = Kind::Kept;
    AmountForm amount;
};

// A name in the notice is cut short after this many characters.
constexpr std::size_t NAME_CHARACTERS = 30;

std::string shortName(std::string_view cell) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if ((static_cast<unsigned char>(cell[i]) & 0xC0) == 0x80) continue;
        if (characters++ == NAME_CHARACTERS) return std::string(cell.substr(0, i)) + "...";
    }
    return std::string(cell);
}

}  // namespace

PastedCells readPastedCells(std::string_view text, char localeDecimalPoint) {
    std::vector<Cell> cells;
    bool severalCells = false;
    for (std::size_t start = 0;;) {
        std::size_t end = start;
        while (end < text.size() && !isBreak(text[end])) ++end;
        Cell cell;
        cell.raw = text.substr(start, end - start);
        cell.trimmed = trimBlanks(cell.raw);
        cells.push_back(cell);
        if (end == text.size()) break;
        severalCells = true;
        start = end + 1;
    }

    // What each cell is, and which decimal mark its amounts show.
    bool showsPoint = false, showsComma = false;
    for (Cell& cell : cells) {
        if (severalCells && cell.trimmed.empty()) {
            cell.kind = Kind::Blank;
        } else if (cell.trimmed.find('#') != std::string_view::npos) {
            // A note is the person's own text, as a tape of ours is copied: kept as it is.
            cell.kind = Kind::Kept;
        } else if (severalCells && (!holdsDigit(cell.trimmed) || isDate(cell.trimmed))) {
            cell.kind = Kind::LeftOut;
        } else if (const std::optional<AmountForm> form = amountForm(cell.trimmed)) {
            cell.kind = Kind::Amount;
            cell.amount = *form;
            // Only an amount that reads as a number with the mark it shows speaks for it
            // (12.50.10 shows no mark at all).
            const char shown = markShown(form->number);
            if (shown != 0 && !plainNumber(form->number, shown).empty()) {
                showsPoint = showsPoint || shown == '.';
                showsComma = showsComma || shown == ',';
            }
        }
    }
    const char mark = showsPoint != showsComma ? (showsComma ? ',' : '.') : localeDecimalPoint == ',' ? ',' : '.';

    PastedCells out;
    out.text.reserve(text.size());
    std::size_t at = 0;  // where the next cell's break is in text
    for (const Cell& cell : cells) {
        at += cell.raw.size();
        switch (cell.kind) {
        case Kind::Blank:
            break;
        case Kind::LeftOut:
            if (out.leftOut.size() < NAMED_LEFT_OUT) out.leftOut.push_back(shortName(cell.trimmed));
            ++out.leftOutCount;
            break;
        case Kind::Amount: {
            std::string plain = plainNumber(cell.amount.number, mark);
            if (plain.empty()) {
                out.text += cell.raw;  // not a number with this paste's mark: as it is
                break;
            }
            if (cell.amount.sign != 0) plain.insert(plain.begin(), cell.amount.sign);
            // A plain number already stays as it was pasted, with its blanks.
            if (plain == cell.trimmed) out.text += cell.raw;
            else out.text += plain;
            break;
        }
        case Kind::Kept:
            out.text += cell.raw;
            break;
        }
        if (at < text.size()) out.text.push_back(text[at++]);
    }
    return out;
}

std::string leftOutNotice(const PastedCells& cells) {
    if (cells.leftOutCount == 0) return {};
    std::string text = std::to_string(cells.leftOutCount);
    text += cells.leftOutCount == 1 ? " cell was left out of the paste (a date, or no digit in it): "
                                    : " cells were left out of the paste (dates, or no digit in them): ";
    for (std::size_t i = 0; i < cells.leftOut.size(); ++i) {
        if (i > 0) text += ", ";
        text += "\"" + cells.leftOut[i] + "\"";
    }
    if (cells.leftOutCount > cells.leftOut.size())
        text += " and " + std::to_string(cells.leftOutCount - cells.leftOut.size()) + " more";
    text += ".";
    return text;
}

char localeDecimalPoint() {
    const std::lconv* conventions = std::localeconv();
    return conventions != nullptr && conventions->decimal_point != nullptr && conventions->decimal_point[0] == ','
               ? ','
               : '.';
}

}  // namespace sheet
