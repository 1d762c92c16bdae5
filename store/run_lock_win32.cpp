// The run lock on Windows: the lock file held open with no sharing but deletion, so that
// no other run can open it while this one lives; Windows closes the handle when the
// process ends, however it ends. The handle is kept as a C runtime descriptor.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/wide_text/wide_text.h"
#include "store/run_lock.h"

namespace store {

namespace {

using wide_text::wide;

namespace fs = std::filesystem;

// The file held for this run: created or opened as disposition says; -1 when another
// run holds it, or it cannot be had.
int openHeld(const std::string& path, DWORD disposition) {
    HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
    if (fd < 0) CloseHandle(h);
    return fd;
}

std::string lastErrorText() { return std::system_category().message(static_cast<int>(GetLastError())); }

}  // namespace

void RunLock::release() {
    if (fd_ >= 0) _close(fd_);  // closes the handle: another run may open the file now
    fd_ = -1;
}

RunLock RunLock::create(const std::string& folder, std::string& id, std::string& reason) {
    std::error_code ec;
    fs::create_directories(fs::path(wide(folder)), ec);
    if (ec) {
        reason = "the folder " + folder + " could not be created: " + ec.message();
        return {};
    }
    // Created and held in one step: no other run can open it between the two.
    const std::string prefix = "run-" + std::to_string(GetCurrentProcessId()) + "-";
    for (int n = 1; n <= 1000; ++n) {
        const std::string candidate = prefix + std::to_string(n);
        const int fd = openHeld(folder + "\\" + candidate + ".lock", CREATE_NEW);
        if (fd >= 0) {
            id = candidate;
            return RunLock(fd);
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_SHARING_VIOLATION) break;
    }
    reason = "no lock file could be made in " + folder + ": " + lastErrorText();
    return {};
}

RunLock RunLock::claim(const std::string& path) { return RunLock(openHeld(path, OPEN_ALWAYS)); }

void RunLock::removeAndRelease(const std::string& path) {
    if (fd_ >= 0) DeleteFileW(wide(path).c_str());  // allowed: the file is shared for deletion
    release();
}

}  // namespace store
