// The calculation file on the disk: reading it whole, and writing it so that a failure
// never leaves a partly written file. The only part of the store that knows the
// operating system; safe_write_posix.cpp implements it for POSIX systems.
#pragma once

#include <string>
#include <string_view>

namespace store {

// Writes text to path without ever leaving a partly written file there: a temporary
// file in the same folder is written, flushed to the disk and renamed over path. The
// folder is created when missing. Something already at path is replaced only when it
// is a regular file that may be written. On failure path is untouched and reason says why.
bool writeFileSafely(const std::string& path, std::string_view text, std::string& reason);

// Reads a whole regular file, without waiting on a pipe. False with a reason when it
// cannot be opened or read, or is too large to be a calculation file.
bool readWholeFile(const std::string& path, std::string& text, std::string& reason);

}  // namespace store
