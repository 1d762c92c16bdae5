// The keys a window's procedure is told of, in the portable form of menu shortcuts.
#include <string>
#include <string_view>

#include "platform/ui_ops.h"

namespace ui {

namespace {

constexpr struct {
    int key;
    std::string_view name;
} NAMED_KEYS[] = {{KEY_ENTER, "Enter"}, {KEY_UP, "Up"}, {KEY_DOWN, "Down"}};

}  // namespace

// The modifiers come in one fixed order because MenuModel compares shortcuts as whole strings:
// Ctrl, Alt and S give "Ctrl+Alt+S" whichever was pressed first.
std::string keyText(const KeyPress& k) {
    std::string text;
    if (k.ctrl) text += "Ctrl+";
    if (k.shift) text += "Shift+";
    if (k.alt) text += "Alt+";
    for (const auto& named : NAMED_KEYS)
        if (named.key == k.key) return text += named.name;
    if (k.key >= 'A' && k.key <= 'Z') return text += static_cast<char>(k.key);
    // A key without a name gives empty text, its modifiers dropped, which commandOfShortcut
    // answers with 0.
    return {};
}

std::optional<KeyPress> keyOfText(std::string_view text) {
    KeyPress k;
    for (;;) {
        if (text.starts_with("Ctrl+")) {
            k.ctrl = true;
        } else if (text.starts_with("Shift+")) {
            k.shift = true;
        } else if (text.starts_with("Alt+")) {
            k.alt = true;
        } else {
            break;
        }
        // Cuts one prefix a round, in whatever order they stand: "Alt+Ctrl+S" becomes "Ctrl+S",
        // then "S", which ends the loop; keyText would write it back as "Ctrl+Alt+S".
        text.remove_prefix(text.find('+') + 1);
    }
    for (const auto& named : NAMED_KEYS) {
        if (named.name == text) {
            k.key = named.key;
            return k;
        }
    }
    if (text.size() == 1 && text[0] >= 'A' && text[0] <= 'Z') {
        k.key = text[0];
        return k;
    }
    return std::nullopt;
}

}  // namespace ui
