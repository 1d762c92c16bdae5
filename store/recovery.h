// Work that survives a run that ends without the close prompt: a crash, a kill, a
// power cut, the end of the desktop session.
//
// While the program runs, a recovery file of its own in the user's state folder holds
// what the calculation file would hold (the stored calculations and the one on
// screen, in the calculation file's format), and a name file beside it the name of
// the file in use:
//   run-<pid>-<n>.qor    the work
//   run-<pid>-<n>.name   the name of the file in use (empty when there is none)
//   run-<pid>-<n>.lock   held while the run lives (run_lock.h)
// The recovery file is there while the sheet holds work that is in no file (the sheet
// is not clean: the close prompt would ask), unless there is nothing at all to keep.
// It is written from a timer, RECOVERY_DELAY_MS after the first change that it does
// not hold yet, so never more than a second behind and never on the keystroke path; a
// new file takes its name whole, in one step. It goes when the sheet becomes clean (a
// save, an open) and when the run ends through the close prompt. The calculation file
// in use is never written or touched here.
//
// At start, before the window takes input, each recovery file left by a run that has
// ended is offered, newest first, with what it holds and when it last changed: Yes
// puts its work back as Open would, with its file name, and leaves the sheet not
// clean; No removes it; Cancel (Escape, or closing the question) keeps it for the
// next start, and asks about no other. After a Yes the others wait for the next start
// too. A recovery file that Open would refuse is renamed "unreadable-run-....qor" and
// reported before anything is asked, never deleted. A run that has ended is told from
// a living one without writing, so the work in a folder that has become read-only is
// offered as well, and a file that cannot be removed is reported with where it stays.
// Nothing here ever removes a file of a run that lives.
#pragma once

#include <string>
#include <vector>

#include "platform/ui_ops.h"
#include "store/calc_file.h"
#include "store/local_time.h"
#include "store/run_lock.h"
#include "store/saved_calcs.h"

namespace store {

inline constexpr int RECOVERY_TIMER_ID = 0x7EC0;  // the main window's timer for the recovery file
inline constexpr int RECOVERY_DELAY_MS = 500;
inline constexpr const char* RESTORE_CAPTION = "Restore";
inline constexpr const char* RECOVERY_ERROR_CAPTION = "Error-Recovery File";

// The folder of the recovery files: $XDG_STATE_HOME/CalcByQuor, else
// $HOME/.local/state/CalcByQuor; on Windows %LOCALAPPDATA%\CalcByQuor. Empty when
// the environment names none.
std::string recoveryFolder();
// The POSIX rule from the two variables (null when unset). A relative XDG_STATE_HOME
// is not a state folder and is passed over.
std::string recoveryFolderFor(const char* xdgStateHome, const char* home);

// What an ended run left, as the Restore question says it: "3 stored calculations and
// a sheet of 5 terms, last changed 19:05 today" ("19:05 yesterday", "19:05 on 2 March
// 2024"), where terms counts the sheet's boxes and its input, and now is the clock's.
std::string describeWork(int stored, int terms, const LocalTime& changed, const LocalTime& now);

class Recovery {
public:
    // This run's work in folder (nothing is written before the first change); an empty
    // folder keeps nothing. window carries the timer; clock tells the question what
    // "today" is.
    Recovery(SavedCalcs& calcs, CalcFile& file, ui::Hwnd window, std::string folder, Clock clock = systemLocalTime);
    // Lets go of this run's lock; its files stay, as they would after a crash.
    ~Recovery();
    Recovery(const Recovery&) = delete;
    Recovery& operator=(const Recovery&) = delete;

    // Asks about each recovery file that a run which has ended left in the folder.
    void offerEndedRuns();

    // Something the file would hold may have changed. Cheap enough for every keystroke:
    // the writing happens later, on the timer.
    void changed() {
        if (!timerWaiting_ && !ended_) startTimer();
    }
    // The timer fell due: the recovery file catches up, or goes when the sheet is clean.
    void timerFired();
    // The session ends: the file catches up at once, and nobody is asked anything.
    void sessionEnding();
    // The run ends through the close prompt: this run's files go, nothing more is kept.
    void runEnded();

    // This run's recovery file; empty before the first write.
    std::string recoveryPath() const;
    // True while this run's recovery file holds its work.
    bool holdsWork() const { return written_; }

private:
    struct EndedRun;
    void startTimer();
    // Brings this run's files in line with the sheet; false when writing failed,
    // which is reported once (when report), in a notice, until a write succeeds again.
    bool catchUp(bool report);
    bool failed(const std::string& reason, bool report);
    void removeOwnFiles();
    // Reads an ended run's files; one that Open would refuse is kept aside and
    // reported, and false.
    bool load(EndedRun& run);
    // Asks about an ended run's work, and restores, removes or keeps it. True when the
    // next one is to be asked about.
    bool offer(EndedRun& run, int index, int count);
    void keepAside(EndedRun& run, const std::string& reason);
    // Removes the ended run's files; one whose work cannot be removed is reported.
    void discard(EndedRun& run);
    // What safe writes of the ended run id left when its end cut them short.
    void removeTemporaries(const std::vector<std::string>& temporaries, const std::string& id) const;
    std::string pathOf(const std::string& id, const char* extension) const;
    ui::UiOps& ui() { return calcs_.ui(); }

    SavedCalcs& calcs_;
    CalcFile& file_;
    ui::Hwnd window_;
    std::string folder_;
    Clock clock_;
    std::string id_;  // "run-<pid>-<n>", once the lock is made
    RunLock lock_;
    bool timerWaiting_ = false;
    bool ended_ = false;
    bool written_ = false;
    std::string writtenText_, writtenName_;
    bool failureReported_ = false;
    bool asking_ = false;
    bool sessionEndedWhileAsking_ = false;
};

}  // namespace store
