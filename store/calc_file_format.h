// The calculation file's text: every stored calculation and the one on screen, as
// plain text. Pure: text in, blocks out, and back; no windows and no files.
//
// Format (line feeds only, no terminating zero, no byte-order mark):
//   "Calculator by Quor %d\n\n"   the count B = stored calculations + 1
//   each stored block as stored, then "\n\n"
//   the block of the calculation on screen with a fresh time, then "\n\n"
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace store {

inline constexpr std::string_view CALC_FILE_MAGIC = "Calculator by Quor";

// The characters of text from offset on, at most length of them; empty past the end.
std::string substringAt(std::string_view text, int length, int offset);

// The whole file for the stored blocks, oldest first, and the block of the
// calculation on screen.
std::string calcFileText(std::span<const std::string> storedBlocks, std::string_view currentBlock);

// What a file's text holds, before anything on screen changes.
struct CalcFileContents {
    bool magicOk = false;
    int count = 0;                    // as written at offset 19; 0 when missing
    std::vector<std::string> blocks;  // every block the count covers that is present
    bool fewerThanCount = false;      // the count promised more blocks than the text holds
};
// Blocks are cut at "\n\n" exactly as a well-formed file is laid out; when the count
// is missing or not positive every block present is taken. A last block whose closing
// line feeds are missing (a cut-off file) is taken as it stands.
CalcFileContents parseCalcFile(std::string_view text);

}  // namespace store
