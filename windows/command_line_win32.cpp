#include "windows/command_line_win32.h"

#include <windows.h>

#include "platform/wide_text/wide_text.h"

namespace windows_program {

// The system's rule for splitting a command line (CommandLineToArgvW's, written out
// here so that start-up need not load shell32.dll for it): the program's name runs to
// the next quote when it starts with one, else to the next blank; after it, blanks
// outside quotes part the arguments, a quote starts or ends a quoted part, two quotes
// inside one stand for a quote, and backslashes are plain except before a quote, where
// each pair stands for one backslash and an odd one makes the quote plain.
std::vector<std::wstring> splitCommandLine(const wchar_t* p) {
    std::vector<std::wstring> args;
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"') ++p;
        if (*p) ++p;
    } else {
        while (*p && !blank(*p)) ++p;
    }
    for (;;) {
        while (blank(*p)) ++p;
        if (!*p) break;
        std::wstring arg;
        bool quoted = false;
        while (*p && (quoted || !blank(*p))) {
            if (*p == L'\\') {
                std::size_t n = 0;
                while (p[n] == L'\\') ++n;
                if (p[n] != L'"') {
                    arg.append(n, L'\\');
                    p += n;
                    continue;
                }
                arg.append(n / 2, L'\\');
                p += n;
                if (n % 2 == 1) {
                    arg += L'"';
                    ++p;
                    continue;
                }
            }
            if (*p == L'"') {
                if (quoted && p[1] == L'"') {
                    arg += L'"';
                    p += 2;
                } else {
                    quoted = !quoted;
                    ++p;
                }
                continue;
            }
            arg += *p++;
        }
        args.push_back(std::move(arg));
    }
    return args;
}

std::vector<std::string> commandLineArguments() {
    std::vector<std::string> args;
    for (const std::wstring& arg : splitCommandLine(GetCommandLineW())) args.push_back(wide_text::utf8(arg));
    return args;
}

std::string wholeFileName(const std::string& name) {
    const std::wstring wideName = wide_text::wide(name);
    const DWORD needed = GetFullPathNameW(wideName.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return name;
    std::wstring whole(needed, L'\0');
    const DWORD length = GetFullPathNameW(wideName.c_str(), needed, whole.data(), nullptr);
    if (length == 0 || length >= needed) return name;
    whole.resize(length);
    return wide_text::utf8(whole);
}

}  // namespace windows_program
