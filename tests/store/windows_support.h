// What the store's tests need from Windows itself, kept out of the tests so that
// <windows.h> (whose names clash with the window layer's) stays in one file.
#pragma once

#include <cstddef>
#include <string>

namespace store_test {

// A file held open the way another program may hold it: shared for reading only, so
// that nobody can rename, replace or delete it while it is held.
class HeldFile {
public:
    explicit HeldFile(const std::string& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool held() const { return handle_ != nullptr; }

private:
    void* handle_ = nullptr;
};

// The most memory this process has held at once so far (its peak working set).
std::size_t peakMemoryBytes();

// Gives the file at path a second name; false when the file system has no hard links.
bool makeHardLink(const std::string& path, const std::string& other);

}  // namespace store_test
