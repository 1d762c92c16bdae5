#include "windows/command_line_win32.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/wide_text/wide_text.h"

namespace windows_program {

std::vector<std::string> commandLineArguments() {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wideArgs = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wideArgs) return args;
    for (int i = 1; i < count; ++i) args.push_back(wide_text::utf8(wideArgs[i]));
    LocalFree(wideArgs);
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
