#include "store/calc_file_format.h"

#include <charconv>

namespace store {

namespace {

std::string intText(long long value) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    return std::string(digits, end);
}

// The count as a C program's atoi would read the two characters at offset 19:
// blanks, a sign, then digits up to the first other character.
int readCount(std::string_view text) {
    if (text.size() <= CALC_FILE_MAGIC.size() || text[CALC_FILE_MAGIC.size()] != ' ') return 0;
    std::string field = substringAt(text, 2, 19);
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t' || field[i] == '\n' ||
                                field[i] == '\v' || field[i] == '\f' || field[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    int value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
    return negative ? -value : value;
}

}  // namespace

std::string substringAt(std::string_view text, int length, int offset) {
    if (offset < 0 || length <= 0 || static_cast<std::size_t>(offset) >= text.size()) return {};
    return std::string(text.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)));
}

std::string calcFileText(std::span<const std::string> storedBlocks, std::string_view currentBlock) {
    std::string text(CALC_FILE_MAGIC);
    text += ' ';
    text += intText(static_cast<long long>(storedBlocks.size()) + 1);
    text += "\n\n";
    for (const std::string& block : storedBlocks) {
        text += block;
        text += "\n\n";
    }
    text += currentBlock;
    text += "\n\n";
    return text;
}

CalcFileContents parseCalcFile(std::string_view text) {
    CalcFileContents contents;
    contents.magicOk = text.substr(0, CALC_FILE_MAGIC.size()) == CALC_FILE_MAGIC;
    if (!contents.magicOk) return contents;
    contents.count = readCount(text);
    bool counted = contents.count > 0;

    // The first search from the start finds the header's line feeds; each later search
    // starts on the line feeds that closed the block before.
    std::size_t searchFrom = 0;
    while (!counted || static_cast<int>(contents.blocks.size()) < contents.count) {
        std::size_t before = text.find("\n\n", searchFrom);
        if (before == std::string_view::npos) break;
        std::size_t start = before + 2;
        std::size_t end = text.find("\n\n", start);
        if (end == std::string_view::npos) {
            // A cut-off last block; a line feed left at its end would end it early once written.
            std::string_view rest = start < text.size() ? text.substr(start) : std::string_view();
            while (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
            if (!rest.empty()) contents.blocks.emplace_back(rest);
            break;
        }
        contents.blocks.emplace_back(text.substr(start, end - start));
        searchFrom = end;
    }
    contents.fewerThanCount = counted && static_cast<int>(contents.blocks.size()) < contents.count;
    return contents;
}

}  // namespace store
