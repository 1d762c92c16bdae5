/*
 * Each conversion calls the system twice, first to measure the result, then to fill a string of
 * exactly that length.
 */
#include "platform/wide_text/wide_text.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace wide_text {

std::wstring wide(std::string_view utf8Text) {
    // The system call treats a length of zero as an error.
    if (utf8Text.empty()) return {};
    const int size = static_cast<int>(utf8Text.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8Text.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8Text.data(), size, out.data(), n);
    return out;
}

std::string utf8(std::wstring_view wideText) {
    if (wideText.empty()) return {};
    const int size = static_cast<int>(wideText.size());
    // An explicit size means no terminating zero is needed or counted: a surrogate pair, size 2,
    // gives n = 4.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wideText.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wideText.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace wide_text
