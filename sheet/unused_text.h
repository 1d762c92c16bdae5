// How the reports name text that was not used as written: the window's marks and
// calcbyquor-eval quote it the same way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/expr_parser.h"

namespace sheet {

// A report quotes at most this many characters of the text not used: the rest of a long
// text (a box holds 32767, a line of standard input any number) only says how many.
inline constexpr std::size_t MAX_QUOTED_CHARACTERS = 60;

// rest in double quotes, up to MAX_QUOTED_CHARACTERS characters, then " and N more
// characters" for what is left; then the reason in parentheses where it is the
// evaluator's limit rather than the text: "\"(1\" (nested deeper than 500 parentheses)".
// Characters are UTF-8 code points and none is cut; a byte that is no part of a valid
// one counts as a character of its own.
std::string quoteUnused(std::string_view rest, engine::UnusedReason reason);

}  // namespace sheet
