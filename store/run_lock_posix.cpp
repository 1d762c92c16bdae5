// The run lock on a POSIX system: flock(2) on a small file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "store/run_lock.h"

namespace store {

namespace {

namespace fs = std::filesystem;

int openLocked(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The folder, private to the user where this makes it: it holds the user's work.
bool makeFolder(const std::string& folder, std::string& reason) {
    std::error_code ec;
    const fs::path path(folder);
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = "the folder " + folder + " could not be created: " + std::generic_category().message(errno);
        return false;
    }
    return true;
}

}  // namespace

void RunLock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing lets go of the flock
    fd_ = -1;
}

RunLock RunLock::create(const std::string& folder, std::string& id, std::string& reason) {
    if (!makeFolder(folder, reason)) return {};
    const std::string prefix = "run-" + std::to_string(::getpid()) + "-";
    // Locked under a name of its own first, then linked to its real name, which fails
    // rather than replaces when another file has it.
    const std::string temp = folder + "/." + prefix + "lock.tmp";
    ::unlink(temp.c_str());
    const int fd = openLocked(temp, O_CREAT | O_EXCL);
    if (fd < 0) {
        reason = "no lock file could be made in " + folder + ": " + std::generic_category().message(errno);
        return {};
    }
    for (int n = 1; n <= 1000; ++n) {
        const std::string candidate = prefix + std::to_string(n);
        if (::link(temp.c_str(), (folder + "/" + candidate + ".lock").c_str()) == 0) {
            ::unlink(temp.c_str());
            id = candidate;
            return RunLock(fd);
        }
        if (errno != EEXIST) break;
    }
    reason = "no lock file could be named in " + folder + ": " + std::generic_category().message(errno);
    ::unlink(temp.c_str());
    ::close(fd);
    return {};
}

RunLock RunLock::claim(const std::string& path) { return RunLock(openLocked(path, O_CREAT)); }

void RunLock::removeAndRelease(const std::string& path) {
    if (fd_ >= 0) ::unlink(path.c_str());
    release();
}

}  // namespace store
