// A lock that tells whether a run of the program is still alive. The operating system
// lets go of it when the process ends, however it ends (a crash, a kill, a power cut:
// the lock lives only in the running system), so a lock that can be taken belongs to
// a run that has ended. run_lock_posix.cpp implements it with flock(2), whose locks
// also keep two runs inside one process apart; run_lock_win32.cpp with a file held open
// that no other run may open.
#pragma once

#include <string>
#include <utility>

namespace store {

class RunLock {
public:
    RunLock() = default;  // holds nothing
    RunLock(RunLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    RunLock& operator=(RunLock&& other) noexcept {
        if (this != &other) {
            release();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;
    ~RunLock() { release(); }  // lets go; the file stays, as it would after a crash

    // A lock file of this run in folder (made, private to the user, when missing),
    // named id + ".lock", where id is "run-" with the process id and a number that no
    // file there has. The file is locked before it appears under its name, so no
    // other run ever sees it free. Holds nothing, with a reason, on failure.
    static RunLock create(const std::string& folder, std::string& id, std::string& reason);
    // The lock file at path when no living run holds it, made when missing; holds
    // nothing when a living run holds it or it cannot be opened.
    static RunLock claim(const std::string& path);

    bool held() const { return fd_ >= 0; }
    // Removes the file at path (this lock's), then lets go.
    void removeAndRelease(const std::string& path);

private:
    explicit RunLock(int fd) : fd_(fd) {}
    void release();  // the one part that differs by system
    int fd_ = -1;
};

}  // namespace store
