// The run lock on Windows: the lock file held open with no sharing at all, so that no
// other run can open it, and nobody can remove it, while this one lives; Windows closes
// the handle when the process ends, however it ends. The handle is kept as a C runtime
// descriptor.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/wide_text/wide_text.h"
#include "store/run_lock.h"
#include "store/safe_write.h"

namespace store {

namespace {

using wide_text::wide;

namespace fs = std::filesystem;

// The file held for this run or start: created or opened as disposition says; -1 when
// another run holds it, or it cannot be had (GetLastError says why).
int openHeld(const std::string& path, DWORD access, DWORD disposition) {
    HANDLE h = CreateFileW(wide(path).c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    const int mode = (access & GENERIC_WRITE) ? _O_RDWR : _O_RDONLY;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), mode | _O_BINARY);
    if (fd < 0) CloseHandle(h);
    return fd;
}

bool standsThere(const std::string& path) {
    return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string lastErrorText() { return std::system_category().message(static_cast<int>(GetLastError())); }

}  // namespace

void RunLock::release() {
    if (lockFd_ >= 0) _close(lockFd_);  // closes the handle: another run may open the file now
    if (workFd_ >= 0) _close(workFd_);
    lockFd_ = workFd_ = -1;
    held_ = false;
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
        const std::string lockPath = folder + "\\" + candidate + ".lock";
        const int fd = openHeld(lockPath, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
        if (fd < 0) {
            const DWORD error = GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_SHARING_VIOLATION) break;
            continue;
        }
        // Work under the id of a run that ended without its lock file is not taken over.
        if (standsThere(folder + "\\" + candidate + ".qor") || standsThere(folder + "\\" + candidate + ".name")) {
            _close(fd);
            DeleteFileW(wide(lockPath).c_str());
            continue;
        }
        id = candidate;
        return RunLock(fd, -1);
    }
    reason = "no lock file could be made in " + folder + ": " + lastErrorText();
    return {};
}

RunLock RunLock::claimEnded(const std::string& workPath, const std::string& lockPath) {
    // Reading is enough to hold it: no write access is asked for.
    int fd = openHeld(lockPath, GENERIC_READ, OPEN_EXISTING);
    if (fd >= 0) return RunLock(fd, -1);
    const DWORD error = GetLastError();
    // Held by a living run or another start, or about to go.
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return {};
    // No living run's lock file can be removed: its run has ended. One made now keeps
    // other starts off while this one decides.
    if (!standsThere(workPath)) return {};
    fd = openHeld(lockPath, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    if (fd >= 0) return RunLock(fd, -1);
    const DWORD made = GetLastError();
    if (made == ERROR_FILE_EXISTS || made == ERROR_SHARING_VIOLATION) return {};  // another start was first
    return RunLock(-1, -1);  // a folder that takes no new file: there is nothing to keep others off with
}

bool RunLock::writeWork(const std::string& path, std::string_view text, std::string& reason) {
    // The lock file that nobody can remove is what tells that this run lives.
    return writeFileSafely(path, text, reason);
}

void RunLock::removeAndRelease(const std::string& lockPath) {
    const bool hadLock = lockFd_ >= 0;
    release();  // a file open with no sharing cannot be removed, even by its holder
    if (hadLock) DeleteFileW(wide(lockPath).c_str());
}

}  // namespace store
