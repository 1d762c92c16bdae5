// Quoting text not used as written, for the marks and calcbyquor-eval.
#include "sheet/unused_text.h"

namespace sheet {
namespace {

// The bytes of the character that starts at text[i]: a lead byte and the continuation
// bytes it announces, as far as they are there; any other byte alone.
std::size_t characterBytes(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t announced = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    std::size_t n = 1;
    while (n < announced && i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    return n;
}

}  // namespace

std::string quoteUnused(std::string_view rest, engine::UnusedReason reason) {
    std::size_t quoted = 0;  // bytes of the first MAX_QUOTED_CHARACTERS characters
    std::size_t characters = 0;
    for (std::size_t i = 0; i < rest.size(); i += characterBytes(rest, i)) {
        if (characters++ == MAX_QUOTED_CHARACTERS) quoted = i;
    }
    if (characters <= MAX_QUOTED_CHARACTERS) quoted = rest.size();

    std::string out = "\"";
    out += rest.substr(0, quoted);
    out += '"';
    if (characters > MAX_QUOTED_CHARACTERS) {
        const std::size_t more = characters - MAX_QUOTED_CHARACTERS;
        out += " and " + std::to_string(more) + (more == 1 ? " more character" : " more characters");
    }
    if (reason == engine::UnusedReason::NestedTooDeep)
        out += " (nested deeper than " + std::to_string(engine::ExprParser::MAX_NESTING) + " parentheses)";
    return out;
}

}  // namespace sheet
