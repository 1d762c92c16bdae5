// The calculation file's text: every stored calculation and the one on screen, as
// plain text. Pure: text in, blocks out, and back; no windows and no files.
//
// Format (line feeds only, no terminating zero, no byte-order mark):
//   "Calculator by Quor %d\n\n"   the count B = stored calculations + 1
//   each stored block as stored, then "\n\n"
//   the block of the calculation on screen with a fresh time, then "\n\n"
//
// The file is single-byte text; the program's own texts are UTF-8. FileSpelling
// translates between the two so that a file comes back through open and save byte
// for byte.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace store {

inline constexpr std::string_view CALC_FILE_MAGIC = "Calculator by Quor";

// The characters of text from offset on, at most length of them; empty past the end.
std::string substringAt(std::string_view text, int length, int offset);

// The whole file for the stored blocks, oldest first, and the block of the
// calculation on screen.
std::string calcFileText(std::span<const std::string> storedBlocks, std::string_view currentBlock);

// Files edited on other systems: each CR LF pair and each lone CR becomes one LF.
void normalizeLineEnds(std::string& text);

// What a file's text holds, before anything on screen changes. Only the blocks that
// will be used are copied out of the text, so a file of any shape costs little more
// than its own size.
struct CalcFileContents {
    bool magicOk = false;
    int count = 0;     // the digits at offsets 19 and 20; 0 when there are none
    int present = 0;   // blocks found (with a count, only those it covers)
    // The first stored blocks, at most keepStored of them, then the last block found;
    // empty when none was found.
    std::vector<std::string> blocks;
    bool fewerThanCount = false;  // the count promised more blocks than the text holds
    int uncounted = 0;            // blocks after those the count covers, which are not read
    int stored() const { return present > 0 ? present - 1 : 0; }
    int total() const { return present + uncounted; }  // every block the text holds
    // Blocks the text holds that are not among those kept.
    int leftOut() const { return total() - static_cast<int>(blocks.size()); }
    // False when not one block holds anything: such a file gives nothing to show.
    bool usable() const;
};
// With a count (the leading digits of the two characters at offsets 19 and 20,
// whatever stands before them) blocks are cut at "\n\n" exactly as a well-formed file
// is laid out, so a file of 800 bytes or less reads as it always has. Without one, or
// with 0, every block present is taken: the texts between runs of two or more line
// feeds. A last block whose closing line feeds are missing (a cut-off file) is taken
// as it stands. Blocks after those a count covers are only counted, the same way.
CalcFileContents parseCalcFile(std::string_view text, int keepStored);

// The Windows-1252 reading of bytes that are not UTF-8, and the way back.
class FileSpelling {
public:
    // A block of the file as the program shows it: valid UTF-8 stays as it is, every
    // other byte above 127 becomes the Windows-1252 character it stands for. Each line
    // that write() would not give back as it stood is remembered.
    std::string read(std::string_view fileBytes);
    // A block as the file holds it. A line read from the file, also the part of one
    // before its first or last "=" (a restored input), goes back as it stood; anything
    // else is written as a person's typing is: single-byte Windows-1252 where the
    // character has a byte there, UTF-8 otherwise.
    std::string write(std::string_view shown) const;
    // The lines of the file read last are the only ones remembered.
    void forget() { lines_.clear(); }

    static std::string decode(std::string_view fileBytes);
    // How many characters decode gives, as an edit box counts them (UTF-16 units).
    static std::size_t shownLength(std::string_view fileBytes);
    static std::string encode(std::string_view shown);

private:
    void remember(std::string_view fileBytes, std::string shown);
    std::string writeLine(std::string_view line) const;
    std::unordered_map<std::string, std::string> lines_;  // shown line -> its bytes in the file
};

}  // namespace store
