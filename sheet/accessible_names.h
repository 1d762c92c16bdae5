// What a screen reader says for the sheet's controls. The sheet knows what each box
// is, so it names them; the platform only passes the names on.
#pragma once

#include <string>
#include <string_view>

#include "sheet/ids.h"

namespace sheet {

inline constexpr std::string_view INPUT_NAME = "Input";
inline constexpr std::string_view ANSWER_NAME = "Answer";

// Term `term` of `count`, counted from the top of the column, as a person reads it:
// the oldest term is term 1.
std::string termName(int term, int count);
// The running total beside term `term` (numbered as termName numbers it).
std::string totalName(int term);
// "Variable x" for index 0, y for 1, z for 2.
std::string variableName(int index);
// The keys that press a button of the sheet, in the portable form ("Ctrl+Enter"), or
// nothing when it has none: the one place that gives a button keys for its name.
const char* buttonKeys(CommandId button);
// A button's caption, followed by its keys when it has any ("Clear/Save (Ctrl+Enter)").
std::string buttonName(std::string_view caption, CommandId button);

}  // namespace sheet
