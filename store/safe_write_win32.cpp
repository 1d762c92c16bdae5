// The calculation file on Windows. Names arrive as UTF-8 and go to the wide (W)
// functions, long ones in the form that passes 260 characters; files are read and
// written as bytes, with no line-end translation.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/wide_text/wide_text.h"
#include "store/safe_write.h"

namespace store {

namespace {

using wide_text::utf8;
using wide_text::wide;

namespace fs = std::filesystem;


// The system's words for an error, without the closing full stop and line end that
// the message around it supplies.
std::string systemText(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n > 0 && buffer ? std::wstring(buffer, n) : L"error " + std::to_wstring(error);
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    return utf8(text);
}

// The wide name the system is given for an absolute path. A long one takes the form
// that passes the 260 characters of the plain form ("\\?\C:\..." or
// "\\?\UNC\server\share\..."); a shorter one stays plain, so that the names the system
// keeps for its devices (NUL, CON, COM1...) still name them, and are refused, rather
// than becoming files no other program could remove.
std::wstring systemName(const fs::path& absolute) {
    const std::wstring name = absolute.lexically_normal().make_preferred().wstring();
    if (name.size() < MAX_PATH - 12 || name.rfind(L"\\\\?\\", 0) == 0 || name.rfind(L"\\\\.\\", 0) == 0) return name;
    if (name.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + name.substr(2);
    return L"\\\\?\\" + name;
}

fs::path absoluteOf(const std::string& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(wide(path)), ec);
    return ec ? fs::path(wide(path)) : absolute;
}

// A handle closed when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }
    void reset(HANDLE h) {
        close();
        h_ = h;
    }
    // Closes now and says whether the close succeeded.
    bool close() {
        const bool closed = h_ == INVALID_HANDLE_VALUE || CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE h_;
};

// What stands at a handle that is no file on a disk, in the person's words.
std::string kindReason(HANDLE h, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return "it is a folder";
    switch (GetFileType(h)) {
        case FILE_TYPE_CHAR: return "it is a device";
        case FILE_TYPE_PIPE: return "it is a named pipe";
        default: return "it is not a regular file";
    }
}

// Opens a file on the disk for reading (a folder, a device or a pipe is refused and
// named); on failure the error, or 0 with the kind in reason.
HANDLE openRegular(const std::wstring& name, DWORD& error, std::string& reason) {
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        reason = error == ERROR_CANT_RESOLVE_FILENAME ? LOOP_REASON : systemText(error);
        return INVALID_HANDLE_VALUE;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const DWORD attributes = GetFileInformationByHandle(h, &info) ? info.dwFileAttributes : 0;
    if (GetFileType(h) != FILE_TYPE_DISK || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        reason = kindReason(h, attributes);
        CloseHandle(h);
        error = 0;
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

// Reads to the end of h into text, refusing more than MAX_FILE_BYTES.
bool readAll(HANDLE h, std::string& text, std::string& reason) {
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(h, buffer, sizeof buffer, &got, nullptr)) {
            reason = systemText(GetLastError());
            return false;
        }
        if (got == 0) return true;
        if (text.size() + got > MAX_FILE_BYTES) {
            reason = TOO_LARGE_REASON;
            return false;
        }
        text.append(buffer, got);
    }
}

bool writeAllAt(HANDLE h, std::string_view text, LONGLONG offset) {
    LARGE_INTEGER at{};
    at.QuadPart = offset;
    if (!SetFilePointerEx(h, at, nullptr, FILE_BEGIN)) return false;
    while (!text.empty()) {
        const DWORD chunk = text.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(text.size());
        DWORD put = 0;
        if (!WriteFile(h, text.data(), chunk, &put, nullptr)) return false;
        if (put == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        text.remove_prefix(put);
    }
    return true;
}

// The file a path finally names once every link on the way has been followed (the
// path itself when it is no link, or when nothing stands there). False for a loop.
bool followLinks(fs::path& target) {
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(target, ec)) return true;
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) return true;  // the write that follows says what is wrong
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return false;
}

// The missing folders of a save, made on the way in and removed when the save fails.
class MadeFolders {
public:
    // Creates every missing level of folder; false with a reason when one cannot be.
    bool make(const fs::path& folder, std::string& reason) {
        fs::path level = folder.root_path();
        for (const fs::path& part : folder.relative_path()) {
            level /= part;
            if (CreateDirectoryW(systemName(level).c_str(), nullptr)) {
                made_.push_back(level);
                continue;
            }
            const DWORD error = GetLastError();
            const DWORD attributes = GetFileAttributesW(systemName(level).c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
            reason = "the folder " + utf8(level.wstring()) + " could not be created: " +
                     (error == ERROR_ALREADY_EXISTS ? std::string("a file has its name") : systemText(error));
            removeAll();
            return false;
        }
        return true;
    }
    // The deepest first, so that each is empty when its turn comes.
    void removeAll() {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) RemoveDirectoryW(systemName(*it).c_str());
        made_.clear();
    }

private:
    std::vector<fs::path> made_;
};

// Writes and flushes a handle that starts empty; false with the last error set.
bool writeFresh(Handle& file, std::string_view text, std::string& what) {
    if (!writeAllAt(file.get(), text, 0)) {
        what = "writing failed";
    } else if (!FlushFileBuffers(file.get())) {
        what = "flushing to the disk failed";
    } else if (!file.close()) {
        what = "closing failed";
    } else {
        return true;
    }
    return false;
}

// Over the existing file itself: its identity, permissions and other names stay. The
// old bytes are held, and written back should anything fail.
bool writeInPlace(const std::wstring& target, std::string_view text, std::string& reason) {
    Handle file(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        reason = "it cannot be opened for writing: " + systemText(GetLastError());
        return false;
    }
    std::string before;
    if (!readAll(file.get(), before, reason)) {
        reason = "its old text could not be read: " + reason;
        return false;
    }
    std::string what;
    if (!writeAllAt(file.get(), text, 0)) {
        what = "writing failed";
    } else if (!SetEndOfFile(file.get())) {
        what = "shortening the file failed";
    } else if (!FlushFileBuffers(file.get())) {
        what = "flushing to the disk failed";
    } else if (file.close()) {
        return true;
    } else {
        reason = "closing failed: " + systemText(GetLastError());
        return false;
    }
    reason = what + ": " + systemText(GetLastError());
    const bool putBack =
        writeAllAt(file.get(), before, 0) && SetEndOfFile(file.get()) && FlushFileBuffers(file.get());
    reason += putBack ? "; its old text was put back" : "; its old text could not be put back: " + systemText(GetLastError());
    return false;
}

// A new file where the folder takes no temporary one beside it: written directly, and
// removed again if that fails.
bool writeNewFile(const std::wstring& target, std::string_view text, std::string& reason) {
    Handle file(CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        reason = "no file could be created in its folder: " + systemText(GetLastError());
        return false;
    }
    std::string what;
    if (writeFresh(file, text, what)) return true;
    reason = what + ": " + systemText(GetLastError());
    file.close();
    DeleteFileW(target.c_str());
    return false;
}

}  // namespace

ReadOutcome readWholeFile(const std::string& path, std::string& text, std::string& reason) {
    DWORD error = 0;
    Handle file(openRegular(systemName(absoluteOf(path)), error, reason));
    if (!file) return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ReadOutcome::Missing
                                                                                      : ReadOutcome::Failed;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size) && static_cast<unsigned long long>(size.QuadPart) > MAX_FILE_BYTES) {
        reason = TOO_LARGE_REASON;
        return ReadOutcome::Failed;
    }
    text.clear();
    text.reserve(static_cast<std::size_t>(size.QuadPart));
    return readAll(file.get(), text, reason) ? ReadOutcome::Read : ReadOutcome::Failed;
}

std::optional<std::string> readFileStart(const std::string& path, std::size_t length) {
    DWORD error = 0;
    std::string reason;
    Handle file(openRegular(systemName(absoluteOf(path)), error, reason));
    if (!file) return std::nullopt;
    std::string start(length, '\0');
    std::size_t have = 0;
    while (have < length) {
        DWORD got = 0;
        if (!ReadFile(file.get(), start.data() + have, static_cast<DWORD>(length - have), &got, nullptr))
            return std::nullopt;
        if (got == 0) break;
        have += got;
    }
    start.resize(have);
    return start;
}

bool writeFileSafely(const std::string& path, std::string_view text, std::string& reason) {
    fs::path target = absoluteOf(path);
    if (target.filename().empty()) {
        reason = "it is not a file name";
        return false;
    }
    if (!followLinks(target)) {
        reason = LOOP_REASON;
        return false;
    }
    const fs::path folder = target.parent_path();
    const std::wstring targetName = systemName(target);

    // Only a file on the disk that could be written where it stands is replaced: the
    // rename must not take the place of a folder, a device or a file made read-only.
    const DWORD attributes = GetFileAttributesW(targetName.c_str());
    const bool replacing = attributes != INVALID_FILE_ATTRIBUTES;
    if (replacing) {
        Handle existing(CreateFileW(targetName.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !existing || GetFileType(existing.get()) != FILE_TYPE_DISK ||
            !GetFileInformationByHandle(existing.get(), &info)) {
            reason = "it is not a regular file";
            return false;
        }
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            reason = "it is read-only";
            return false;
        }
        existing.close();
        // Its other names would keep the old text after a rename.
        if (info.nNumberOfLinks > 1) return writeInPlace(targetName, text, reason);
    }

    MadeFolders made;
    if (!made.make(folder, reason)) return false;

    // The temporary name stays short enough for the folder whatever the file's own.
    const std::wstring base = target.filename().wstring().substr(0, 100);
    const std::wstring prefix = systemName(folder / (L"." + base + L".tmp"));
    std::wstring temp;
    Handle file;
    for (int attempt = 0; attempt < 100 && !file; ++attempt) {
        temp = prefix + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
        file.reset(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD error = GetLastError();
        if (!file && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    if (!file) {
        // The folder takes no new file, or not one of that name: the file itself may.
        const bool written = replacing ? writeInPlace(targetName, text, reason) : writeNewFile(targetName, text, reason);
        if (!written) made.removeAll();
        return written;
    }

    std::string what;
    bool written = writeFresh(file, text, what);
    if (written) {
        // The new file takes the old one's attributes (hidden, say), then its place in
        // one rename. ReplaceFileW would keep its permissions too, but where the old file
        // is held open by another program Wine's leaves a stray empty file beside it.
        const DWORD kept = replacing ? attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED)
                                     : 0;
        if (kept != 0) SetFileAttributesW(temp.c_str(), kept);
        if (!MoveFileExW(temp.c_str(), targetName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            what = "replacing the old file failed";
            written = false;
        }
    }
    if (!written) {
        reason = what + ": " + systemText(GetLastError());
        file.close();
        DeleteFileW(temp.c_str());
        made.removeAll();
        return false;
    }
    return true;
}

}  // namespace store
