// The calculation file on the disk: reading it whole, and writing it so that a failure
// never leaves a partly written file. The only part of the store that knows the
// operating system; safe_write_posix.cpp implements it for POSIX systems and
// safe_write_win32.cpp for Windows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace store {

// Writes text to path without ever leaving a partly written file there. A link is
// written through to the file it names (a dangling link's file is created); a loop of
// links is refused. Missing folders are created, and removed again when the save fails.
// Something already at path is replaced only when it is a regular file that may be
// written. Where it can, the text goes to a temporary file in the same folder, flushed
// to the disk and renamed over path; where that would not keep the old file's owner,
// group, mode and links (the folder takes no new file, the file has other hard links,
// its owner cannot be given to a new file), the file is written in place with its old
// bytes held, and put back on any failure. On failure reason says why, and the old
// file is as it was.
bool writeFileSafely(const std::string& path, std::string_view text, std::string& reason);

enum class ReadOutcome {
    Read,
    Missing,  // nothing stands at the path (a dangling link included)
    Failed,   // reason says why: a folder, a device, a pipe, a loop of links, too large...
};
// Reads a whole regular file, following links, without waiting on a pipe. A file too
// large to be a calculation file is refused before it is read.
ReadOutcome readWholeFile(const std::string& path, std::string& text, std::string& reason);

// What both systems' reading and writing refuse, in the person's words. Nothing this
// program writes comes near the size; a larger file is not a calculation file, and
// reading it whole could exhaust memory.
inline constexpr std::size_t MAX_FILE_BYTES = 64u << 20;
inline constexpr const char* TOO_LARGE_REASON = "it is too large to be a calculation file (more than 64 MiB)";
inline constexpr const char* LOOP_REASON = "its links lead round in a loop";
inline constexpr int MAX_LINK_HOPS = 40;  // as the kernels allow before they call it a loop

// The first length bytes of the regular file at path (following links), fewer when it
// is shorter; nothing when no regular file stands there or it cannot be read.
std::optional<std::string> readFileStart(const std::string& path, std::size_t length);

}  // namespace store
