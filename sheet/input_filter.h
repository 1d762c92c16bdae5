// What the sheet reads of typed text, shared by the change path, the marks and the paste;
// private to sheet/.
#pragma once

namespace sheet::detail {

// Letters a user may type that the expression language has no use for, and blanks.
inline bool filteredOut(char c) {
    if (c == 'j' || c == 'u' || c == 'v' || c == ' ') return true;
    if (c >= 'A' && c <= 'Z') {
        switch (c) {
        case 'T': case 'E': case 'X': case 'Y': case 'Z': case 'F': case 'K': return false;
        default: return true;
        }
    }
    return false;
}

// The characters that carry a term on from the one before it (an operator, a factorial,
// a closing parenthesis): a term that begins with none of them joins the term above.
inline bool continuesTerm(char c) {
    switch (c) {
    case '+': case '-': case '*': case '/': case '%': case '^': case '\'': case '\\': case '!': case ')': return true;
    default: return false;
    }
}

}  // namespace sheet::detail
