// The tape as plain text, for other programs and for pasting back: Edit > Copy Tape.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {

// Each box's text on a line of its own, top first, followed by a tab and its running
// total when totals are given (one per term); then the input's text when it holds any;
// then "= " and the answer. Line breaks and tabs inside a text (the evaluator reads them
// as blanks) are written as blanks, so that every line is one term. Lines end in "\n".
std::string tapeText(std::span<const std::string> terms, std::span<const std::string> totals,
                     std::string_view input, std::string_view answer);

// The term lines of a text in tapeText's form, without their totals; nothing for any
// other text. The form is: lines of a term, or of a term, a tab and a total (a text
// with no tab), then one line that starts with "= "; line ends "\n" or "\r\n", the
// last one optional.
std::optional<std::vector<std::string>> readTapeText(std::string_view text);

}  // namespace sheet
