// Pieces shared by the engine's own source files; not part of the public interface.
#pragma once

#include <string_view>

#include "engine/expr_parser.h"

namespace engine::detail {

// The operand level: a parenthesised sum, or an atom.
void parseGroup(ExprParser& p, double& slot);

// The function step: applies the function named by word to slot (see functions.cpp).
// missingBefore: p.missingOperands before its first argument was read.
void applyFunction(ExprParser& p, std::string_view word, double& slot, int missingBefore);

inline void showMessage(ExprParser& p, std::string_view caption, std::string_view text) {
    if (MessageSink* sink = p.sink()) sink->showMessage(caption, text);
}

}  // namespace engine::detail
