// The input box's filter, shared by the change path and the paste; private to sheet/.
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

}  // namespace sheet::detail
