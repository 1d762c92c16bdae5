// Where an evaluation stopped reading its text: what the window's marks need to tell
// text passed over while the evaluation went on from text it never reached.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/expr_parser.h"

namespace engine {

// The column (1-based, in bytes) at which the evaluation that parser last ran on text
// stopped reading it: nothing from there on counts, unlike a word that names no
// function or a missing operand, which the evaluation passes over and goes on after.
// A parenthesis nested too deep stops it too. 0 when it read the text to its end. Ask
// before the parser evaluates anything else.
std::size_t stopColumn(const ExprParser& parser, std::string_view text);

}  // namespace engine
