// File > Export...: the stored calculations and the sheet as a CSV file for spreadsheets.
#pragma once

#include <string>
#include <string_view>

#include "store/calc_file.h"
#include "store/saved_calcs.h"

namespace store {

inline constexpr sheet::CommandId ID_EXPORT{162};

// One field of a CSV record, quoted as RFC 4180 asks where it holds a comma, a double
// quote or a line break.
std::string csvField(std::string_view text);

// A term's text as the export splits it: the amount before its note ("#" to the end),
// without blanks at its end, and the note without the "#" and the blanks around it.
struct AmountAndNote {
    std::string amount, note;
};
AmountAndNote splitNote(std::string_view term);

// The header, then per stored calculation (oldest first) and for the sheet last: a row
// per term (its number, 1 up), with its running total, and an "Answer" row whose total
// is the answer as saved (as shown, for the sheet). Records end in CR LF. The totals
// of stored calculations are computed in the modes and with the variables in force now.
std::string exportCsv(const SavedCalcs& calcs);

// Asks for a file as Save As does (the name proposed ends in .csv) and writes
// exportCsv there with the safe write; a failure is reported as Save As reports it.
void exportCommand(SavedCalcs& calcs, CalcFile& file);

}  // namespace store
