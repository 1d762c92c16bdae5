// Where an evaluation stopped: the parser keeps its place after evaluate returns.
#include "engine/evaluation_stop.h"

#include "engine/engine_internal.h"

namespace engine {

std::size_t stopColumn(const ExprParser& parser, std::string_view text) {
    // At the nesting limit the parser skips to the end, so its place says nothing.
    if (parser.unusedReason == UnusedReason::NestedTooDeep && parser.unused != nullptr)
        return static_cast<std::size_t>(parser.unused - text.data()) + 1;
    const char* stop = detail::tokenStart(parser);
    if (detail::readToEnd(parser, text, stop)) return 0;
    return static_cast<std::size_t>(stop - text.data()) + 1;
}

}  // namespace engine
