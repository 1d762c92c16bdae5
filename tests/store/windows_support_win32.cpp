/*
 * Carries out the declared helpers with Win32 calls, turning UTF-8 names into wide ones for them.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <psapi.h>


#include "platform/wide_text/wide_text.h"
#include "windows_support.h"

namespace store_test {

using wide_text::wide;  // names are UTF-8, as the store gives them

HeldFile::HeldFile(const std::string& path) {
    HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed open gives INVALID_HANDLE_VALUE, which is not null; leaving handle_ null keeps
    // held() false and the destructor idle.
    if (h != INVALID_HANDLE_VALUE) handle_ = h;
}

HeldFile::~HeldFile() {
    if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
}

std::size_t peakMemoryBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.PeakWorkingSetSize : 0;
}

bool makeHardLink(const std::string& path, const std::string& other) {
    // The new name goes first here, the existing file second.
    return CreateHardLinkW(wide(other).c_str(), wide(path).c_str(), nullptr) != 0;
}

}  // namespace store_test
