// The text a printout reads back as (pdftotext -layout, Ghostscript's txtwrite), as the
// printing tests compare it: the lines in order with blank lines left out, blanks
// trimmed and each run of blanks (a tab, or the gap the reader estimates) made one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace store_test {

// indents, when given, gets each kept line's count of leading blanks.
inline std::vector<std::string> printedLines(const std::string& text, std::vector<std::size_t>* indents = nullptr) {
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
