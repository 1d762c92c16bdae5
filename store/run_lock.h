// The claim that tells whether a run of the program is still alive. The operating
// system lets go of it when the process ends, however it ends (a crash, a kill, a power
// cut: the claim lives only in the running system), so files whose claim can be taken
// belong to a run that has ended. Telling the two apart needs no write access to the
// folder, so the work in a folder that has become read-only is still offered.
//
// Removing a file must not make a living run look ended. run_lock_posix.cpp holds
// flock(2) locks on the lock file and on the recovery file itself: every new recovery
// file is locked before it takes its name, so whatever stands under that name is locked
// while the run lives, whoever removed the lock file. Its locks also keep two runs
// inside one process apart. run_lock_win32.cpp holds the lock file open with no sharing
// at all, so that no other run can open it, and nobody can remove it, while this one
// lives.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace store {

class RunLock {
public:
    RunLock() = default;  // holds nothing
    RunLock(RunLock&& other) noexcept
        : lockFd_(std::exchange(other.lockFd_, -1)),
          workFd_(std::exchange(other.workFd_, -1)),
          held_(std::exchange(other.held_, false)) {}
    RunLock& operator=(RunLock&& other) noexcept {
        if (this != &other) {
            release();
            lockFd_ = std::exchange(other.lockFd_, -1);
            workFd_ = std::exchange(other.workFd_, -1);
            held_ = std::exchange(other.held_, false);
        }
        return *this;
    }
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;
    ~RunLock() { release(); }  // lets go; the files stay, as they would after a crash

    // A lock file of this run in folder (made, private to the user, when missing),
    // named id + ".lock", where id is "run-" with the process id and a number that no
    // run's file there has. The file is locked before it appears under its name, so no
    // other run ever sees it free. Holds nothing, with a reason, on failure.
    static RunLock create(const std::string& folder, std::string& id, std::string& reason);
    // The files of a run (its recovery file at workPath, its lock file at lockPath,
    // either of them perhaps missing) when that run has ended and no other start holds
    // them; holds nothing when a living run or another start holds them, when neither
    // file is there, or when nothing tells. Asks for no write access, so a folder that
    // has become read-only gives the same answer; only on Windows is a missing lock
    // file made, to keep other starts off. Where no lock can be had (a recovery file
    // that cannot be opened, a folder that takes no new file) the claim only tells that
    // the run has ended, and keeps nobody off.
    static RunLock claimEnded(const std::string& workPath, const std::string& lockPath);

    bool held() const { return held_; }
    // Writes this run's work to path (a lock from create()): a whole new file takes
    // the name in one step, never a part-written one, and the lock holds it from
    // before it has the name. False, with a reason, when it was not written; the old
    // file then stays as it was.
    bool writeWork(const std::string& path, std::string_view text, std::string& reason);
    // Removes the lock file at lockPath (this claim's), then lets go.
    void removeAndRelease(const std::string& lockPath);

private:
    RunLock(int lockFd, int workFd) : lockFd_(lockFd), workFd_(workFd), held_(true) {}
    void release();  // the one part that differs by system
    int lockFd_ = -1;  // the lock file
    int workFd_ = -1;  // the recovery file, where the system locks it
    bool held_ = false;
};

}  // namespace store
