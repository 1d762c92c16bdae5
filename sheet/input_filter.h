// What the sheet reads of typed text, shared by the change path, the marks and the paste;
// private to sheet/.
#pragma once

#include <cstddef>
#include <string_view>

namespace sheet::detail {

// A "#" starts a note that runs to the end of its box: the person's own words about the
// term, which the box shows and every file keeps, but which is no part of the
// expression. The text before it, without the blanks that set the note off.
inline std::string_view withoutNote(std::string_view text) {
    std::size_t end = text.find('#');
    if (end == std::string_view::npos) return text;
    while (end > 0 && text[end - 1] == ' ') --end;
    return text.substr(0, end);
}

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
