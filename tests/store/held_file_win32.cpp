/*
 * Keeps an existing file open from construction until destruction.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>

#include "held_file.h"

namespace store_test {

HeldFile::HeldFile(const std::string& path) {
    const std::wstring name = std::filesystem::path(path).wstring();
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not null; handle_ then stays null, so
    // held() is false and the destructor closes nothing.
    if (h != INVALID_HANDLE_VALUE) handle_ = h;
}

HeldFile::~HeldFile() {
    if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
}

}  // namespace store_test
