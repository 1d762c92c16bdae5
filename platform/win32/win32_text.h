// The Windows API as the Win32 back end's files see it, and texts between the window
// layer's UTF-8 and the API's UTF-16. Private to platform/win32: nothing outside it
// includes this header, so <windows.h> stays out of the layer.
//
// The layer's header comes first: <windows.h> then defines the same 36 names (WS_CHILD,
// MB_OK, IDOK...) as macros of the same values, which the back end's code uses.
#pragma once

#include "platform/ui_ops.h"
#include "platform/wide_text/wide_text.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

using wide_text::utf8;
using wide_text::wide;

// The layer's line feeds are CR LF in a multiline edit and in a message box.
inline std::wstring withCrLf(std::wstring_view text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) out += L'\r';
        out += text[i];
    }
    return out;
}

inline std::string withoutCr(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

inline COLORREF colour(Rgb c) { return RGB(c.r, c.g, c.b); }

inline std::wstring windowText(HWND hwnd) {
    const int n = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(static_cast<std::size_t>(std::max(got, 0)));
    return text;
}

}  // namespace ui
