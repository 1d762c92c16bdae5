// A paste read as people copy amounts: from a statement, an invoice, a spreadsheet or
// a web page, with currency signs, digit grouping, accounting negatives and dates.
//
// The paste is split into cells: its lines, and the tab-separated pieces of a line.
// Each cell that is an amount in such a form becomes the calculator's plain number
// ("$1,234.56" gives "1234.56", "(45.00)" and "45.00-" give "-45.00"); a cell that
// is a date or holds no digit is left out; every other cell stays exactly as it is,
// and so do the line breaks and tabs, which the sheet then joins into terms. A paste
// of one cell is only ever turned into a plain number, never left out.
//
// The decimal mark is decided once for the whole paste: "," when an amount ends in
// a comma and one or two digits or has the form 1.234,56; "." when one has the form
// 1,234.56 or a point followed by other than exactly three digits. A mark written
// twice in one amount only groups (1.234.567, 1,234,567), which decides for the other
// mark. When the amounts leave it open (1,250 alone) or disagree, the user's decimal
// point decides. The other mark, a blank, a no-break space or a thin space then groups
// digits: a first group of one to three digits, then groups of exactly three.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {

// How many of the cells left out a notice names.
inline constexpr std::size_t NAMED_LEFT_OUT = 5;

struct PastedCells {
    std::string text;                  // the paste with its amounts made plain and the cells left out gone
    std::vector<std::string> leftOut;  // the first NAMED_LEFT_OUT of them, without their blanks
    std::size_t leftOutCount = 0;      // how many were left out in all
};

// localeDecimalPoint is '.' or ',': the user's decimal point, for a paste whose
// amounts leave the mark open.
PastedCells readPastedCells(std::string_view text, char localeDecimalPoint);

// The text of the one notice that names the cells left out; empty when none was.
std::string leftOutNotice(const PastedCells& cells);

// The decimal point of the C library's locale as it is now: ',' where that is the
// locale's, else '.'.
char localeDecimalPoint();

}  // namespace sheet
