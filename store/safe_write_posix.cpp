// The calculation file on a POSIX file system.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "store/safe_write.h"

namespace store {

namespace {

namespace fs = std::filesystem;

std::string errnoText(int err) { return std::generic_category().message(err); }

// What stands at a path that is no regular file, in the person's words.
std::string kindReason(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
    if (S_ISFIFO(mode)) return "it is a named pipe";
    if (S_ISSOCK(mode)) return "it is a socket";
    return "it is not a regular file";
}

// A descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes now and says whether the close succeeded (a late write error shows here).
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAllAt(int fd, std::string_view text, off_t offset) {
    while (!text.empty()) {
        ssize_t put = ::pwrite(fd, text.data(), text.size(), offset);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(put));
        offset += put;
    }
    return true;
}

// Reads to the end of fd into text, refusing more than MAX_FILE_BYTES.
bool readAll(int fd, std::string& text, std::string& reason) {
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason = errnoText(errno);
            return false;
        }
        if (got == 0) return true;
        if (text.size() + static_cast<std::size_t>(got) > MAX_FILE_BYTES) {
            reason = TOO_LARGE_REASON;
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// Opens a regular file for reading without waiting on a pipe (a regular file reads
// the same either way); on failure errno, or the kind of thing found in reason.
int openRegular(const std::string& path, struct stat& info, std::string& reason) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        // A socket cannot be opened at all; say what it is.
        struct stat seen {};
        reason = err == ELOOP ? LOOP_REASON
                 : (err == ENXIO || err == EOPNOTSUPP) && ::stat(path.c_str(), &seen) == 0 ? kindReason(seen.st_mode)
                                                                                              : errnoText(err);
        errno = err;
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = kindReason(info.st_mode);
        ::close(fd);
        errno = 0;
        return -1;
    }
    return fd;
}

// The file a path finally names once every link on the way has been followed (the
// path itself when it is no link, or when nothing stands there). False for a loop.
bool followLinks(fs::path& target) {
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0) return errno != ELOOP;
        if (!S_ISLNK(info.st_mode)) return true;
        // Some file systems give a link no size; a path is never longer than PATH_MAX.
        std::string to(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1, '\0');
        ssize_t got = ::readlink(target.c_str(), to.data(), to.size());
        if (got < 0) return true;  // the write that follows says what is wrong
        to.resize(static_cast<std::size_t>(got));
        fs::path next(to);
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return false;
}

// The missing folders of a save, made on the way in and removed when the save fails.
class MadeFolders {
public:
    // Creates every missing level of folder; false with a reason when one cannot be.
    bool make(const fs::path& folder, std::string& reason) {
        std::vector<fs::path> missing;
        struct stat info {};
        for (fs::path p = folder; !p.empty() && ::lstat(p.c_str(), &info) != 0 && errno == ENOENT;
             p = p.parent_path()) {
            missing.push_back(p);
            if (p == p.parent_path()) break;
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            if (::mkdir(it->c_str(), 0777) == 0) {
                made_.push_back(*it);
            } else if (errno != EEXIST) {
                reason = "the folder " + it->string() + " could not be created: " + errnoText(errno);
                removeAll();
                return false;
            }
        }
        return true;
    }
    // The deepest first, so that each is empty when its turn comes.
    void removeAll() {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) ::rmdir(it->c_str());
        made_.clear();
    }

private:
    std::vector<fs::path> made_;
};

void syncFolder(const fs::path& folder) {
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}

// Writes and flushes a descriptor that starts empty; false with errno set.
bool writeFresh(Fd& fd, std::string_view text, std::string& what) {
    if (!writeAllAt(fd.get(), text, 0)) {
        what = "writing failed";
    } else if (::fsync(fd.get()) != 0) {
        what = "flushing to the disk failed";
    } else if (!fd.close()) {
        what = "closing failed";
    } else {
        return true;
    }
    return false;
}

// Over the existing file itself: its inode, owner, group, mode and links stay. The old
// bytes are held, and written back should anything fail.
bool writeInPlace(const fs::path& target, const struct stat& old, std::string_view text, std::string& reason) {
    Fd fd(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    struct stat now {};
    if (!fd) {
        reason = "it cannot be opened for writing: " + errnoText(errno);
        return false;
    }
    if (::fstat(fd.get(), &now) != 0 || now.st_dev != old.st_dev || now.st_ino != old.st_ino) {
        reason = "it was replaced while it was being saved";
        return false;
    }
    std::string before;
    before.reserve(static_cast<std::size_t>(now.st_size));
    if (!readAll(fd.get(), before, reason)) {
        reason = "its old text could not be read: " + reason;
        return false;
    }

    std::string what;
    if (!writeAllAt(fd.get(), text, 0)) {
        what = "writing failed";
    } else if (::ftruncate(fd.get(), static_cast<off_t>(text.size())) != 0) {
        what = "shortening the file failed";
    } else if (::fsync(fd.get()) != 0) {
        what = "flushing to the disk failed";
    } else if (fd.close()) {
        return true;
    } else {
        // Nothing can be put back through a descriptor that is gone.
        reason = "closing failed: " + errnoText(errno);
        return false;
    }
    const int err = errno;
    reason = what + ": " + errnoText(err);
    const bool putBack = writeAllAt(fd.get(), before, 0) &&
                         ::ftruncate(fd.get(), static_cast<off_t>(before.size())) == 0 && ::fsync(fd.get()) == 0;
    reason += putBack ? "; its old text was put back" : "; its old text could not be put back: " + errnoText(errno);
    return false;
}

// A new file where the folder takes no temporary one beside it (its name would be
// too long there): written directly, and removed again if that fails.
bool writeNewFile(const fs::path& target, std::string_view text, std::string& reason) {
    Fd fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) {
        reason = "no file could be created in its folder: " + errnoText(errno);
        return false;
    }
    std::string what;
    if (writeFresh(fd, text, what)) return true;
    reason = what + ": " + errnoText(errno);
    ::unlink(target.c_str());
    return false;
}

}  // namespace

ReadOutcome readWholeFile(const std::string& path, std::string& text, std::string& reason) {
    struct stat info {};
    Fd fd(openRegular(path, info, reason));
    if (!fd) return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed;
    if (static_cast<std::size_t>(info.st_size) > MAX_FILE_BYTES) {
        reason = TOO_LARGE_REASON;
        return ReadOutcome::Failed;
    }
    text.clear();
    text.reserve(static_cast<std::size_t>(info.st_size));
    return readAll(fd.get(), text, reason) ? ReadOutcome::Read : ReadOutcome::Failed;
}

std::optional<std::string> readFileStart(const std::string& path, std::size_t length) {
    struct stat info {};
    std::string reason;
    Fd fd(openRegular(path, info, reason));
    if (!fd) return std::nullopt;
    std::string start(length, '\0');
    std::size_t have = 0;
    while (have < length) {
        ssize_t got = ::read(fd.get(), start.data() + have, length - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    start.resize(have);
    return start;
}

bool writeFileSafely(const std::string& path, std::string_view text, std::string& reason) {
    fs::path target(path);
    if (!followLinks(target)) {
        reason = LOOP_REASON;
        return false;
    }
    const fs::path folder = target.parent_path();

    // Only a regular file that could be written where it stands is replaced: the
    // rename must not take the place of a device, a pipe or a file made read-only.
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing) {
        if (!S_ISREG(old.st_mode)) {
            reason = "it is not a regular file";
            return false;
        }
        if ((old.st_mode & 0222) == 0) {
            reason = "it is read-only";
            return false;
        }
        if (::access(target.c_str(), W_OK) != 0) {
            reason = errnoText(errno);
            return false;
        }
        // Its other names would keep the old text after a rename.
        if (old.st_nlink > 1) return writeInPlace(target, old, text, reason);
    }

    MadeFolders made;
    if (!folder.empty() && !made.make(folder, reason)) return false;

    // The temporary name stays short enough for the folder whatever the file's own.
    const std::string base = target.filename().string().substr(0, 100);
    const std::string prefix = (folder.empty() ? std::string() : folder.string() + "/") + "." + base + ".tmp";
    std::string temp;
    Fd fd;
    for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
        temp = prefix + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd.reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd && errno != EEXIST) break;
    }
    if (!fd) {
        // The folder takes no new file, or not one of that name: the file itself may.
        bool written = replacing ? writeInPlace(target, old, text, reason) : writeNewFile(target, text, reason);
        if (written) {
            syncFolder(folder);
        } else {
            made.removeAll();
        }
        return written;
    }

    if (replacing) {
        // The new file takes the old one's owner, group and mode, or the old one is
        // written in place.
        struct stat mine {};
        bool sameOwner = ::fstat(fd.get(), &mine) == 0 && mine.st_uid == old.st_uid && mine.st_gid == old.st_gid;
        if (!sameOwner && ::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
            fd.reset();
            ::unlink(temp.c_str());
            return writeInPlace(target, old, text, reason);
        }
        (void)::fchmod(fd.get(), old.st_mode & 07777);
    }
    std::string what;
    bool written = writeFresh(fd, text, what);
    if (written && ::rename(temp.c_str(), target.c_str()) != 0) {
        what = "replacing the old file failed";
        written = false;
    }
    if (!written) {
        reason = what + ": " + errnoText(errno);
        fd.reset();
        ::unlink(temp.c_str());
        made.removeAll();
        return false;
    }
    // Make the rename itself durable; the file is in place whatever this answers.
    syncFolder(folder);
    return true;
}

}  // namespace store
