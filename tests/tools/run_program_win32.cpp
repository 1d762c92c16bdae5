// runProgram with CreateProcessW: the standard handles are inheritable files, the
// command line is quoted the way the C runtime's argument parser splits it again.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/wide_text/wide_text.h"
#include "tests/tools/run_program.h"

namespace testing_programs {
namespace {

using wide_text::wide;

// One argument as the C runtime reads it back: quoted when it holds blanks or quotes
// or is empty; backslashes are doubled only before a quote (and the closing quote).
std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

HANDLE openInherited(const std::wstring& path, bool write) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The inherited environment with each entry of env applied ("NAME=value" sets, a bare
// "NAME" removes; names compare without case, as Windows does), as a block of
// zero-terminated entries.
std::wstring environmentBlock(const std::vector<std::string>& env) {
    auto nameOf = [](const std::wstring& entry) { return entry.substr(0, entry.find(L'=')); };
    std::vector<std::wstring> given;
    for (const std::string& e : env) given.push_back(wide(e));
    std::wstring block;
    wchar_t* inherited = GetEnvironmentStringsW();
    for (const wchar_t* e = inherited; *e != L'\0'; e += std::wcslen(e) + 1) {
        const std::wstring entry = e;
        bool replaced = false;
        for (const std::wstring& x : given) replaced = replaced || _wcsicmp(nameOf(x).c_str(), nameOf(entry).c_str()) == 0;
        if (!replaced) block += entry + L'\0';
    }
    FreeEnvironmentStringsW(inherited);
    for (const std::wstring& x : given)
        if (x.find(L'=') != std::wstring::npos) block += x + L'\0';
    block += L'\0';
    return block;
}

// A relative program path is taken from the folder of the running test program, so that
// a build made on another machine (and run there, or under Wine) finds its tools.
std::wstring programPath(const std::string& program) {
    const std::filesystem::path given(wide(program));
    if (given.is_absolute()) return given.wstring();
    std::wstring self(MAX_PATH, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    self.resize(n);
    return (std::filesystem::path(self).parent_path() / given).lexically_normal().wstring();
}

}  // namespace

std::string readFile(const std::string& path) {
    std::ifstream in(std::filesystem::path(wide(path)), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                     const std::vector<std::string>& env) {
    const std::string base = ::testing::TempDir() + "run_program_" + std::to_string(GetCurrentProcessId());
    const std::string inPath = base + ".in", outPath = base + ".out", errPath = base + ".err";
    {
        std::ofstream in(std::filesystem::path(wide(inPath)), std::ios::binary | std::ios::trunc);
        in << input;
    }

    RunResult r;
    HANDLE in = openInherited(wide(inPath), false);
    HANDLE out = openInherited(wide(outPath), true);
    HANDLE err = openInherited(wide(errPath), true);
    const std::wstring path = programPath(program);
    std::wstring commandLine = quoted(path);
    for (const std::string& a : args) commandLine += L' ' + quoted(wide(a));
    std::wstring environment = environmentBlock(env);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const BOOL started = in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                         CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup, &process);
    for (HANDLE h : {in, out, err})
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (!started) {
        ADD_FAILURE() << "cannot start " << program << " (error " << GetLastError() << ")";
    } else {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code)) r.status = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        r.out = readFile(outPath);
        r.err = readFile(errPath);
    }
    for (const std::string& p : {inPath, outPath, errPath}) DeleteFileW(wide(p).c_str());
    return r;
}

}  // namespace testing_programs
