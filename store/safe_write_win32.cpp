// The calculation file on Windows. Names arrive as UTF-8 and go to the wide (W)
// functions; files are read and written as bytes, with no line-end translation.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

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

std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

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

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }
    bool close() {
        const bool closed = !ok() || CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE h_;
};

// The wide form of an absolute name that the system takes past the 260 characters of
// its plain form: "\\?\C:\..." or "\\?\UNC\server\share\...", with no "." or "..".
std::wstring systemName(const fs::path& absolute) {
    const std::wstring name = absolute.lexically_normal().make_preferred().wstring();
    if (name.rfind(L"\\\\?\\", 0) == 0) return name;
    if (name.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + name.substr(2);
    return L"\\\\?\\" + name;
}

// Creates folder and every folder above it that is missing.
bool createFolders(const fs::path& folder, std::string& reason) {
    fs::path level = folder.root_path();
    for (const fs::path& part : folder.relative_path()) {
        level /= part;
        if (CreateDirectoryW(systemName(level).c_str(), nullptr)) continue;
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(systemName(level).c_str());
        if (error == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            continue;
        reason = "the folder " + utf8(level.wstring()) + " could not be created: " +
                 (error == ERROR_ALREADY_EXISTS ? std::string("a file has its name") : systemText(error));
        return false;
    }
    return true;
}

// Opens what stands at path only to look at it (a folder too), never waiting.
HANDLE openToLookAt(const std::wstring& path) {
    return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool writeAll(HANDLE h, std::string_view text) {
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

}  // namespace

bool readWholeFile(const std::string& path, std::string& text, std::string& reason) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(wide(path)), ec);
    const std::wstring name = ec ? wide(path) : systemName(absolute);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        reason = std::generic_category().message(EISDIR);
        return false;
    }
    Handle file(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.ok()) {
        reason = systemText(GetLastError());
        return false;
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        reason = "not a regular file";
        return false;
    }
    text.clear();
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
            reason = systemText(GetLastError());
            return false;
        }
        if (got == 0) break;
        if (text.size() + got > MAX_FILE_BYTES) {
            reason = "it is too large to be a calculation file";
            return false;
        }
        text.append(buffer, got);
    }
    return true;
}

bool writeFileSafely(const std::string& path, std::string_view text, std::string& reason) {
    std::error_code ec;
    fs::path target = fs::absolute(fs::path(wide(path)), ec);
    if (ec || target.filename().empty()) {
        reason = "it is not a file name";
        return false;
    }
    // Write through a link to the file it names rather than replacing the link.
    if (fs::is_symlink(target, ec)) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    const fs::path folder = target.parent_path();
    if (!createFolders(folder, reason)) return false;

    // Only a file on the disk that could be written where it stands is replaced: the
    // rename must not take the place of a folder, a device or a file made read-only.
    const std::wstring targetName = systemName(target);
    const DWORD attributes = GetFileAttributesW(targetName.c_str());
    const bool replacing = attributes != INVALID_FILE_ATTRIBUTES;
    if (replacing) {
        Handle existing(openToLookAt(targetName));
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !existing.ok() ||
            GetFileType(existing.get()) != FILE_TYPE_DISK) {
            reason = "it is not a regular file";
            return false;
        }
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            reason = "it is read-only";
            return false;
        }
    }

    // The temporary name stays short enough for the folder whatever the file's own.
    const std::wstring base = target.filename().wstring().substr(0, 100);
    const std::wstring prefix = systemName(folder / (L"." + base + L".tmp"));
    std::wstring temp;
    HANDLE created = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
        temp = prefix + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
        created = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        error = GetLastError();
        if (created == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    if (created == INVALID_HANDLE_VALUE) {
        reason = "no file could be created in its folder: " + systemText(error);
        return false;
    }

    Handle file(created);
    auto fail = [&](const std::string& what) {
        const DWORD err = GetLastError();
        file.close();
        DeleteFileW(temp.c_str());
        reason = what + ": " + systemText(err);
        return false;
    };
    if (!writeAll(file.get(), text)) return fail("writing failed");
    if (!FlushFileBuffers(file.get())) return fail("flushing to the disk failed");
    if (!file.close()) return fail("closing failed");

    // The new file takes the old one's attributes (hidden, say), then its place in one
    // rename. ReplaceFileW would keep its permissions too, but where the old file is
    // held open by another program Wine's leaves a stray empty file in the folder.
    const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (replacing && kept != 0) SetFileAttributesW(temp.c_str(), kept);
    if (MoveFileExW(temp.c_str(), targetName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    return fail("replacing the old file failed");
}

}  // namespace store
