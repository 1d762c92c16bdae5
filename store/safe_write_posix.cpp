// The calculation file on a POSIX file system.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "store/safe_write.h"

namespace store {

namespace {

namespace fs = std::filesystem;

// Nothing this program writes comes near it; a larger file is not a calculation file,
// and reading it whole could exhaust memory.
constexpr std::size_t MAX_FILE_BYTES = 64u << 20;

std::string errnoText(int err) { return std::generic_category().message(err); }

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t put = ::write(fd, text.data(), text.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& text, std::string& reason) {
    // Not waiting: opening a named pipe would otherwise wait for a writer. A regular
    // file reads the same either way.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = errnoText(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = S_ISDIR(info.st_mode) ? errnoText(EISDIR) : "not a regular file";
        ::close(fd);
        return false;
    }
    text.clear();
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason = errnoText(errno);
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        if (text.size() + static_cast<std::size_t>(got) > MAX_FILE_BYTES) {
            reason = "it is too large to be a calculation file";
            ::close(fd);
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

bool writeFileSafely(const std::string& path, std::string_view text, std::string& reason) {
    std::error_code ec;
    fs::path target(path);
    // Write through a link to the file it names rather than replacing the link.
    if (fs::is_symlink(target, ec)) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    fs::path folder = target.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) {
            reason = "the folder " + folder.string() + " could not be created: " + ec.message();
            return false;
        }
    }

    // Only a regular file that could be written where it stands is replaced: the
    // rename must not take the place of a device, a pipe or a file made read-only.
    struct stat old {};
    bool replacing = ::stat(target.c_str(), &old) == 0;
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
    }

    // The temporary name stays short enough for the folder whatever the file's own.
    std::string base = target.filename().string().substr(0, 100);
    std::string prefix = (folder.empty() ? std::string() : folder.string() + "/") + "." + base + ".tmp";
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = prefix + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        reason = "no file could be created in its folder: " + errnoText(errno);
        return false;
    }

    auto fail = [&](const std::string& what) {
        int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        reason = what + ": " + errnoText(err);
        return false;
    };
    // The new file keeps the permissions of the one it replaces.
    if (replacing) (void)::fchmod(fd, old.st_mode & 07777);
    if (!writeAll(fd, text)) return fail("writing failed");
    if (::fsync(fd) != 0) return fail("flushing to the disk failed");
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("closing failed");
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("replacing the old file failed");
    // Make the rename itself durable; the file is in place whatever this answers.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace store
