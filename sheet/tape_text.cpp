/*
 * Writes a tape as lines and reads such lines back into terms. Blanking breaks and tabs inside
 * terms lets the reader split on them without any escaping. Totals and the answer are dropped on
 * reading, and a written input comes back as one more term.
 */
#include "sheet/tape_text.h"

#include <algorithm>

namespace sheet {

namespace {

constexpr std::string_view ANSWER_START = "= ";

void appendLine(std::string& out, std::string_view text) {
    for (char c : text) out.push_back(c == '\n' || c == '\r' || c == '\t' ? ' ' : c);
}

}  // namespace

std::string tapeText(std::span<const std::string> terms, std::span<const std::string> totals,
                     std::string_view input, std::string_view answer) {
    const bool withTotals = !totals.empty();
    std::string out;
    for (std::size_t k = 0; k < terms.size(); ++k) {
        appendLine(out, terms[k]);
        // Terms beyond a shorter totals list get no tab.
        if (withTotals && k < totals.size()) {
            out.push_back('\t');
            out += totals[k];
        }
        out.push_back('\n');
    }
    if (!input.empty()) {
        appendLine(out, input);
        out.push_back('\n');
    }
    out += ANSWER_START;
    out += answer;
    out.push_back('\n');
    return out;
}

std::optional<std::vector<std::string>> readTapeText(std::string_view text) {
    // Drops one line end only: a further blank line at the end would be taken for the answer and
    // refused.
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.ends_with('\r')) text.remove_suffix(1);
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', start)) {
        lines.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    // Runs even for empty text, so lines.back() below has an element.
    lines.push_back(text.substr(start));
    for (std::string_view& line : lines)
        if (line.ends_with('\r')) line.remove_suffix(1);

    const std::string_view answer = lines.back();
    if (!answer.starts_with(ANSWER_START) || answer.find('\t') != std::string_view::npos) return std::nullopt;
    lines.pop_back();
    std::vector<std::string> terms;
    terms.reserve(lines.size());
    for (std::string_view line : lines) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string_view::npos && line.find('\t', tab + 1) != std::string_view::npos) return std::nullopt;
        // Line-end CRs are already gone; one left here lies inside the line or was doubled.
        if (line.find('\r') != std::string_view::npos) return std::nullopt;
        // Without a tab, npos takes the whole line; "5\t12" gives "5".
        terms.emplace_back(line.substr(0, tab));
    }
    return terms;
}

}  // namespace sheet
