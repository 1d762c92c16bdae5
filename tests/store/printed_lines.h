// The text a printout reads back as (pdftotext -layout, Ghostscript's txtwrite), as the
// printing tests compare it: the lines in order with blank lines left out, blanks
// trimmed and each run of blanks (a tab, or the gap the reader estimates) made one.
// The reader names each character by the glyph the font drew it with, and fonts name
// the glyphs of a blank and a hyphen in several ways (Liberation Mono's read back as a
// no-break space and a soft hyphen): each of those is taken for the blank or the
// hyphen the program printed, whatever monospaced font the printer's driver picked.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace store_test {

// The text with each way of reading back a blank or a hyphen made that character.
inline std::string plainBlanksAndHyphens(std::string text) {
    static const std::pair<std::string_view, char> readings[] = {
        {"\u00A0", ' '},  // no-break space
        {"\u2007", ' '},  // figure space
        {"\u202F", ' '},  // narrow no-break space
        {"\u00AD", '-'},  // soft hyphen
        {"\u2010", '-'},  // hyphen
        {"\u2011", '-'},  // non-breaking hyphen
        {"\u2212", '-'},  // minus sign
    };
    for (const auto& [reading, plain] : readings)
        for (std::size_t at = text.find(reading); at != std::string::npos; at = text.find(reading, at + 1))
            text.replace(at, reading.size(), 1, plain);
    return text;
}

// indents, when given, gets each kept line's count of leading blanks.
inline std::vector<std::string> printedLines(const std::string& printed, std::vector<std::size_t>* indents = nullptr) {
    const std::string text = plainBlanksAndHyphens(printed);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n\f", start);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(start, end - start);
        std::string line;
        for (char c : raw)
            if (c != ' ' || (!line.empty() && line.back() != ' ')) line += c;
        if (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) {
            lines.push_back(line);
            if (indents) indents->push_back(raw.find_first_not_of(' '));
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace store_test
