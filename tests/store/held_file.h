// A file held open the way another program on Windows may hold it: shared for
// reading only, so that nobody can rename, replace or delete it while it is held.
#pragma once

#include <string>

namespace store_test {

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

}  // namespace store_test
