#include "store/calc_file_format.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace store {

namespace {

std::string intText(long long value) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    return std::string(digits, end);
}

// The count: the leading digits of the two characters at offset 19, stopping at the
// first other character, so "3\n" gives 3 and "31" gives 31. Whatever stands at
// offset 18 (the blank a well-formed file has there) does not matter.
int readCount(std::string_view text) {
    int value = 0;
    for (char c : substringAt(text, 2, 19)) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// --- Windows-1252 ---

// The characters of bytes 0x80 to 0x9F; A0 to FF stand for U+00A0 to U+00FF. The five
// bytes the code page leaves undefined stand for the control characters of the same
// number, so that every byte has a character and comes back as itself.
constexpr std::array<char32_t, 32> CP1252_HIGH = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t cp1252Char(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return CP1252_HIGH[byte - 0x80];
    return byte;
}

// The byte of a character in Windows-1252, or -1 when it has none there.
int cp1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (std::size_t i = 0; i < CP1252_HIGH.size(); ++i)
        if (CP1252_HIGH[i] == c) return static_cast<int>(0x80 + i);
    return -1;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of the well-formed UTF-8 sequence that starts at text[i] (no overlong
// forms, no surrogates, nothing past U+10FFFF), with its character; 0 when there is none.
std::size_t utf8Sequence(std::string_view text, std::size_t i, char32_t& c) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t min = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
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

void normalizeLineEnds(std::string& text) {
    std::size_t out = text.find('\r');
    if (out == std::string::npos) return;
    for (std::size_t in = out; in < text.size(); ++in) {
        if (text[in] == '\r') {
            text[out++] = '\n';
            if (in + 1 < text.size() && text[in + 1] == '\n') ++in;
        } else {
            text[out++] = text[in];
        }
    }
    text.resize(out);
}

bool CalcFileContents::usable() const {
    for (const std::string& block : blocks)
        if (!block.empty()) return true;
    return false;
}

CalcFileContents parseCalcFile(std::string_view text, int keepStored) {
    CalcFileContents contents;
    contents.magicOk = text.substr(0, CALC_FILE_MAGIC.size()) == CALC_FILE_MAGIC;
    if (!contents.magicOk) return contents;
    contents.count = readCount(text);
    const bool counted = contents.count > 0;
    const std::size_t keep = keepStored > 0 ? static_cast<std::size_t>(keepStored) : 0;

    // Views into the text; only the blocks kept are copied at the end.
    std::vector<std::string_view> kept;
    std::string_view last;
    auto take = [&](std::string_view block) {
        // The block found before this one was a stored one.
        if (contents.present > 0 && kept.size() < keep) kept.push_back(last);
        last = block;
        ++contents.present;
    };

    // The first search from the start finds the header's line feeds; each later search
    // starts on the line feeds that closed the block before.
    std::size_t searchFrom = 0;
    bool allSeen = false;  // the text ends within the blocks taken
    while (!counted || contents.present < contents.count) {
        std::size_t before = text.find("\n\n", searchFrom);
        if (before == std::string_view::npos) break;
        std::size_t start = before + 2;
        if (!counted) {
            // Without a count a run of blank lines is one gap, not a row of empty blocks.
            while (start < text.size() && text[start] == '\n') ++start;
            if (start == text.size()) break;
        }
        std::size_t end = text.find("\n\n", start);
        if (end == std::string_view::npos) {
            // A cut-off last block; a line feed left at its end would end it early once written.
            std::string_view rest = start < text.size() ? text.substr(start) : std::string_view();
            while (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
            if (!rest.empty()) take(rest);
            allSeen = true;
            break;
        }
        take(text.substr(start, end - start));
        searchFrom = end;
    }
    contents.fewerThanCount = counted && contents.present < contents.count;
    // Whatever follows the counted blocks: texts between runs of line feeds, as without a count.
    for (std::size_t at = searchFrom; counted && !allSeen && !contents.fewerThanCount;) {
        at = text.find_first_not_of('\n', at);
        if (at == std::string_view::npos) break;
        ++contents.uncounted;
        at = text.find("\n\n", at);
        if (at == std::string_view::npos) break;
    }
    contents.blocks.reserve(kept.size() + 1);
    for (std::string_view block : kept) contents.blocks.emplace_back(block);
    if (contents.present > 0) contents.blocks.emplace_back(last);
    return contents;
}

// --- FileSpelling ---

std::string FileSpelling::decode(std::string_view fileBytes) {
    std::string shown;
    shown.reserve(fileBytes.size());
    for (std::size_t i = 0; i < fileBytes.size();) {
        const unsigned char byte = static_cast<unsigned char>(fileBytes[i]);
        if (byte < 0x80) {
            shown += static_cast<char>(byte);
            ++i;
            continue;
        }
        char32_t c = 0;
        if (std::size_t length = utf8Sequence(fileBytes, i, c)) {
            shown.append(fileBytes.substr(i, length));
            i += length;
            continue;
        }
        appendUtf8(shown, cp1252Char(byte));
        ++i;
    }
    return shown;
}

std::size_t FileSpelling::shownLength(std::string_view fileBytes) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < fileBytes.size();) {
        char32_t c = 0;
        std::size_t length = static_cast<unsigned char>(fileBytes[i]) < 0x80 ? 1 : utf8Sequence(fileBytes, i, c);
        units += length == 4 ? 2 : 1;  // past U+FFFF a character takes two
        i += length == 0 ? 1 : length;
    }
    return units;
}

std::string FileSpelling::encode(std::string_view shown) {
    std::string bytes;
    bytes.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size();) {
        const unsigned char byte = static_cast<unsigned char>(shown[i]);
        char32_t c = 0;
        std::size_t length = byte < 0x80 ? 1 : utf8Sequence(shown, i, c);
        if (length == 0) {
            // Not UTF-8 at all: the byte goes as it is.
            bytes += static_cast<char>(byte);
            ++i;
            continue;
        }
        if (length == 1) c = byte;
        if (int single = cp1252Byte(c); single >= 0) {
            bytes += static_cast<char>(single);
        } else {
            bytes.append(shown.substr(i, length));
        }
        i += length;
    }
    return bytes;
}

void FileSpelling::remember(std::string_view fileBytes, std::string shown) {
    if (encode(shown) != fileBytes) lines_.emplace(std::move(shown), std::string(fileBytes));
}

std::string FileSpelling::read(std::string_view fileBytes) {
    std::string shown;
    shown.reserve(fileBytes.size());
    std::size_t start = 0;
    for (;;) {
        std::size_t lf = fileBytes.find('\n', start);
        std::string_view line = fileBytes.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
        if (isAscii(line)) {
            // Both spellings are the bytes themselves.
            shown += line;
        } else {
            std::string decoded = decode(line);
            shown += decoded;
            // "=" is a byte of its own in both spellings, so the part before it decodes
            // alike. The input ends at the last "=" of its line, or at the first in a
            // block without its "Saved:" line.
            if (std::size_t eq = line.find('='); eq != std::string_view::npos) {
                remember(line.substr(0, eq), decode(line.substr(0, eq)));
                if (std::size_t last = line.rfind('='); last != eq)
                    remember(line.substr(0, last), decode(line.substr(0, last)));
            }
            remember(line, std::move(decoded));
        }
        if (lf == std::string_view::npos) break;
        shown += '\n';
        start = lf + 1;
    }
    return shown;
}

std::string FileSpelling::writeLine(std::string_view line) const {
    if (isAscii(line)) return std::string(line);
    if (lines_.empty()) return encode(line);
    if (auto it = lines_.find(std::string(line)); it != lines_.end()) return it->second;
    // A restored input with a new answer: the answer holds no "=".
    if (std::size_t eq = line.rfind('='); eq != std::string_view::npos) {
        if (auto it = lines_.find(std::string(line.substr(0, eq))); it != lines_.end())
            return it->second + encode(line.substr(eq));
    }
    return encode(line);
}

std::string FileSpelling::write(std::string_view shown) const {
    std::string bytes;
    bytes.reserve(shown.size());
    std::size_t start = 0;
    for (;;) {
        std::size_t lf = shown.find('\n', start);
        bytes += writeLine(shown.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start));
        if (lf == std::string_view::npos) break;
        bytes += '\n';
        start = lf + 1;
    }
    return bytes;
}

}  // namespace store
