// Text between our UTF-8 and the wide (UTF-16) strings of the Windows API. Only the
// Windows build has it; it keeps <windows.h> to its own source.
#pragma once

#include <string>
#include <string_view>

namespace wide_text {

// Bytes that are not UTF-8 become U+FFFD, as the system's own conversion makes them.
std::wstring wide(std::string_view utf8Text);
// A lone surrogate becomes U+FFFD.
std::string utf8(std::wstring_view wideText);

}  // namespace wide_text
