// The three fixed texts of the help windows, each a table of lines, and the
// joining that turns a table into the text of a multi-line edit control.
#pragma once

#include <string>
#include <vector>

namespace shell {

// Every line is at most this many characters long (a tab counts as one), so a
// printed line never has to be cut.
inline constexpr std::size_t HELP_LINE_LIMIT = 79;

const std::vector<std::string>& instructionsText();  // 65 lines
const std::vector<std::string>& functionsText();     // 39 lines
const std::vector<std::string>& menusText();         // 69 lines

// "\r\n" before every line, so the text begins with a line break.
std::string joinHelpText(const std::vector<std::string>& lines);

}  // namespace shell
