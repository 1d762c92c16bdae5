// The run lock on a POSIX system: flock(2) on the lock file and on the recovery file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "store/run_lock.h"

namespace store {

namespace {

namespace fs = std::filesystem;

std::string errnoText(int err) { return std::generic_category().message(err); }

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);  // closing lets go of the flock
    fd = -1;
}

// Takes fd's lock without waiting; false when another open file holds it. Where a
// descriptor open only for reading can take no exclusive lock (flock emulated on a
// network file system), a shared one still fails against a living run's.
bool tryLock(int fd) {
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0 && errno == EBADF) {
        do {
            locked = ::flock(fd, LOCK_SH | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
    }
    return locked == 0;
}

int openLocked(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 && !tryLock(fd)) closeFd(fd);
    return fd;
}

bool standsThere(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// What a look at one file found. Untold: it could not be opened, or its file system
// keeps no locks, so it says nothing about its run.
enum class Found { Locked, HeldElsewhere, Missing, Untold };

// The file at path, opened only for reading and locked by this start while it still
// stands under that name: a living run renames each new recovery file over the old one
// before it lets go of the old one, and a lock on a file no longer under the name
// proves nothing.
Found lockByName(const std::string& path, int& fd) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return errno == ENOENT ? Found::Missing : Found::Untold;
        if (!tryLock(fd)) {
            const bool held = errno == EWOULDBLOCK;  // else the file system cannot tell
            closeFd(fd);
            return held ? Found::HeldElsewhere : Found::Untold;
        }
        struct stat locked {}, named {};
        if (::fstat(fd, &locked) == 0 && ::lstat(path.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
            locked.st_ino == named.st_ino)
            return Found::Locked;
        closeFd(fd);
    }
    return Found::HeldElsewhere;  // replaced at every look: a living run writes it
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t put = ::write(fd, text.data(), text.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

void syncFolder(const fs::path& folder) {
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}

// The folder, private to the user where this makes it: it holds the user's work.
bool makeFolder(const std::string& folder, std::string& reason) {
    std::error_code ec;
    const fs::path path(folder);
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = "the folder " + folder + " could not be created: " + errnoText(errno);
        return false;
    }
    return true;
}

}  // namespace

void RunLock::release() {
    closeFd(lockFd_);
    closeFd(workFd_);
    held_ = false;
}

RunLock RunLock::create(const std::string& folder, std::string& id, std::string& reason) {
    if (!makeFolder(folder, reason)) return {};
    const std::string prefix = "run-" + std::to_string(::getpid()) + "-";
    // Locked under a name of its own first, then linked to its real name, which fails
    // rather than replaces when another file has it.
    const std::string temp = folder + "/." + prefix + "lock.tmp";
    ::unlink(temp.c_str());
    int fd = openLocked(temp, O_CREAT | O_EXCL);
    if (fd < 0) {
        reason = "no lock file could be made in " + folder + ": " + errnoText(errno);
        return {};
    }
    for (int n = 1; n <= 1000; ++n) {
        const std::string candidate = prefix + std::to_string(n);
        const std::string lockPath = folder + "/" + candidate + ".lock";
        if (::link(temp.c_str(), lockPath.c_str()) != 0) {
            if (errno != EEXIST) break;
            continue;
        }
        // A run whose lock file was removed may still have its work under the id.
        if (standsThere(folder + "/" + candidate + ".qor") || standsThere(folder + "/" + candidate + ".name")) {
            ::unlink(lockPath.c_str());
            continue;
        }
        ::unlink(temp.c_str());
        id = candidate;
        return RunLock(fd, -1);
    }
    reason = "no lock file could be named in " + folder + ": " + errnoText(errno);
    ::unlink(temp.c_str());
    closeFd(fd);
    return {};
}

RunLock RunLock::claimEnded(const std::string& workPath, const std::string& lockPath) {
    int work = -1, lock = -1;
    const Found workFound = lockByName(workPath, work);
    if (workFound == Found::HeldElsewhere) return {};
    // An earlier version held only the lock file; this one holds both.
    const Found lockFound = lockByName(lockPath, lock);
    if (lockFound == Found::HeldElsewhere) {
        closeFd(work);
        return {};
    }
    // A lock taken here tells that the run has ended. So does a recovery file that
    // tells nothing with no lock file beside it: no run could hold it (and one that
    // cannot be opened is reported as unreadable). Anything else tells nothing.
    if (work >= 0 || lock >= 0 || (workFound == Found::Untold && lockFound == Found::Missing))
        return RunLock(lock, work);
    return {};
}

bool RunLock::writeWork(const std::string& path, std::string_view text, std::string& reason) {
    // The new file is locked before it is written, and renamed over the old one only
    // when it is whole and on the disk.
    const fs::path target(path);
    const std::string next = (target.parent_path() / ("." + target.filename().string() + ".next")).string();
    ::unlink(next.c_str());  // one that a kill left behind
    int fd = ::open(next.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        reason = "no file could be made in " + target.parent_path().string() + ": " + errnoText(errno);
        return false;
    }
    const char* what = nullptr;
    if (!tryLock(fd)) {
        what = "locking the new file failed";
    } else if (!writeAll(fd, text)) {
        what = "writing failed";
    } else if (::fsync(fd) != 0) {
        what = "flushing to the disk failed";
    } else if (::rename(next.c_str(), path.c_str()) != 0) {
        what = "replacing the old file failed";
    }
    if (what) {
        reason = std::string(what) + ": " + errnoText(errno);
        closeFd(fd);
        ::unlink(next.c_str());
        return false;
    }
    syncFolder(target.parent_path());
    closeFd(workFd_);  // the old file, no longer under the name
    workFd_ = fd;
    return true;
}

void RunLock::removeAndRelease(const std::string& lockPath) {
    if (lockFd_ >= 0) ::unlink(lockPath.c_str());
    release();
}

}  // namespace store
