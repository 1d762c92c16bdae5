// Pieces shared by the engine's own source files; not part of the public interface.
#pragma once

#include <string_view>

#include "engine/expr_parser.h"

namespace engine::detail {

// The tokens that may close a group besides ")" and the end of the text.
enum class Close : unsigned char { Parenthesis, ParenthesisOrComma };

// The operand level: a parenthesised sum, or an atom. Returns whether it has a value;
// a missing operand leaves 0 in slot.
bool parseGroup(ExprParser& p, double& slot, Close close = Close::Parenthesis);

// A row of the function table (functions.cpp).
struct Function;

// The function a word names; null for none.
const Function* findFunction(std::string_view word);

// A call of f, whose name is the current token: reads its arguments (see functions.cpp)
// and applies f to them, into slot.
void parseCall(ExprParser& p, const Function& f, double& slot);

inline void showMessage(ExprParser& p, std::string_view caption, std::string_view text) {
    if (MessageSink* sink = p.sink()) sink->showMessage(caption, text);
}

// Records the first character of the text that was not used as written; later ones lie
// further on, so only the first is kept.
inline void markUnused(ExprParser& p, const char* at, UnusedReason reason = UnusedReason::NotAsWritten) {
    if (p.unused != nullptr) return;
    p.unused = at;
    p.unusedReason = reason;
}

// Where the current token begins; at the end of the tokens, the character the
// tokenizer stopped at (one past the end when the text ended).
inline const char* tokenStart(const ExprParser& p) {
    return p.tokenKind == TokenKind::End ? p.position : p.tokenText.data();
}

// Whether stop, where the evaluation stopped reading, is where the text's expression
// ends: at the end of the text or at the "#" that starts its note.
inline bool readToEnd(const ExprParser& p, std::string_view text, const char* stop) {
    return stop == text.data() + text.size() || (stop == p.end && *stop == '#');
}

// Consumes the current token as a closing parenthesis, whatever it is; one that is no
// ")" (nor an accepted ",") is not used as written. A missing ")" at the very end is fine.
inline void consumeClose(ExprParser& p, Close close) {
    if (p.tokenKind != TokenKind::End) {
        const char c = p.tokenText.front();
        if (c != ')' && !(c == ',' && close == Close::ParenthesisOrComma)) markUnused(p, p.tokenText.data());
    }
    nextToken(p);
}

}  // namespace engine::detail
