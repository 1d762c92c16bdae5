// Prints the texts of a top-level window's controls, one a line as "class<TAB>text",
// in UTF-8: what the scripts under Wine cannot read through X, where a control is no
// window of its own (a static text such as the file in use).
//
// Usage: window_texts.exe TITLE   (exit status 1 when no window has that title)
#include "platform/wide_text/wide_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

using wide_text::utf8;

BOOL CALLBACK printControl(HWND control, LPARAM) {
    wchar_t className[256] = {};
    GetClassNameW(control, className, 256);
    // WM_GETTEXT crosses into the program's process; GetWindowText would not ask it.
    const LRESULT length = SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got));
    std::printf("%s\t%s\n", utf8(className).c_str(), utf8(text).c_str());
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_texts TITLE\n");
        return 2;
    }
    HWND window = FindWindowW(nullptr, argv[1]);
    if (!window) return 1;
    EnumChildWindows(window, printControl, 0);
    return 0;
}
