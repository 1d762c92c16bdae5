// The recovery file of this run, and those that ended runs left.
#include "store/recovery.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "store/calc_file_format.h"
#include "store/safe_write.h"
#include "store/user_folders.h"

namespace store {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view RUN_PREFIX = "run-";
constexpr std::string_view RECOVERY_EXTENSION = ".qor";
constexpr std::string_view LOCK_EXTENSION = ".lock";
constexpr std::string_view ASIDE_PREFIX = "unreadable-";

// The id of a run's file, when name is one ("run-....qor" and the like).
std::string idOf(const std::string& name, std::string_view extension) {
    if (!name.starts_with(RUN_PREFIX) || !name.ends_with(extension) || name.size() <= RUN_PREFIX.size() + extension.size())
        return {};
    return name.substr(0, name.size() - extension.size());
}

// True when store and sheet hold nothing that a person would want back: no stored
// calculation, and not a character in a box or the input.
bool holdsNothing(const SavedCalcs& calcs) {
    if (calcs.count() > 0) return false;
    const sheet::Sheet& sheet = calcs.sheet();
    return sheet.inputText().empty() && std::ranges::all_of(sheet.terms(), &std::string::empty);
}

void removeQuietly(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

constexpr std::array<const char*, 12> MONTH_NAMES = {
    "January", "February", "March", "April", "May", "June",
    "July", "August", "September", "October", "November", "December"};

// "19:05 today", "19:05 yesterday", "19:05 on 2 March 2024": a word for today and
// yesterday, the date for any other day (one that the clock has not reached too).
// The same in every locale, as the program's other texts are.
std::string changedText(const LocalTime& changed, const LocalTime& now) {
    using namespace std::chrono;
    const auto dayOf = [](const LocalTime& t) {
        return sys_days(year(t.year) / month(static_cast<unsigned>(t.month)) / day(static_cast<unsigned>(t.day)));
    };
    const std::string time = twoDigits(changed.hour) + ":" + twoDigits(changed.minute);
    const auto daysBefore = (dayOf(now) - dayOf(changed)).count();
    if (daysBefore == 0) return time + " today";
    if (daysBefore == 1) return time + " yesterday";
    const std::string monthName = MONTH_NAMES.at(static_cast<std::size_t>(std::clamp(changed.month, 1, 12) - 1));
    return time + " on " + std::to_string(changed.day) + " " + monthName + " " + std::to_string(changed.year);
}

// The local time of a file's last change.
LocalTime localTimeOfFile(fs::file_time_type changed) {
    using namespace std::chrono;
    return localTimeOf(time_point_cast<system_clock::duration>(file_clock::to_sys(changed)));
}

}  // namespace

std::string describeWork(int stored, int terms, const LocalTime& changed, const LocalTime& now) {
    const std::string sheet = "a sheet of " + counted(terms, "term", "terms");
    std::string what = counted(stored, "stored calculation", "stored calculations");
    if (stored == 0) {
        what = terms == 0 ? "an empty sheet" : sheet;
    } else if (terms > 0) {
        what += " and " + sheet;
    }
    return what + ", last changed " + changedText(changed, now);
}

std::string recoveryFolderFor(const char* xdgStateHome, const char* home) {
    return programFolderFor(xdgStateHome, home, ".local/state");
}

std::string recoveryFolder() {
#ifdef _WIN32
    return programFolderIn(std::getenv("LOCALAPPDATA"));
#else
    return recoveryFolderFor(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
#endif
}

// A recovery file of a run that has ended, held by its claim while this run decides.
struct Recovery::EndedRun {
    std::string id;
    RunLock lock;
    fs::file_time_type changed;
    // Once loaded: the work and the name of the file in use, and what the work holds.
    std::string text, name;
    int stored = 0, terms = 0;
};

Recovery::Recovery(SavedCalcs& calcs, CalcFile& file, ui::Hwnd window, std::string folder, Clock clock)
    : calcs_(calcs), file_(file), window_(window), folder_(std::move(folder)), clock_(std::move(clock)) {}

Recovery::~Recovery() {
    if (timerWaiting_) ui().killTimer(window_, RECOVERY_TIMER_ID);
}

std::string Recovery::pathOf(const std::string& id, const char* extension) const {
    return (fs::path(folder_) / (id + extension)).string();
}

std::string Recovery::recoveryPath() const { return written_ ? pathOf(id_, ".qor") : std::string(); }

void Recovery::startTimer() {
    timerWaiting_ = true;
    ui().setTimer(window_, RECOVERY_TIMER_ID, RECOVERY_DELAY_MS);
}

void Recovery::timerFired() {
    timerWaiting_ = false;
    catchUp(true);
}

void Recovery::sessionEnding() {
    if (asking_) sessionEndedWhileAsking_ = true;
    catchUp(false);
}

void Recovery::runEnded() {
    if (timerWaiting_) ui().killTimer(window_, RECOVERY_TIMER_ID);
    timerWaiting_ = false;
    ended_ = true;
    removeOwnFiles();
    if (lock_.held()) lock_.removeAndRelease(pathOf(id_, ".lock"));
}

bool Recovery::catchUp(bool report) {
    if (ended_ || folder_.empty()) return true;
    // Everything on screen is in the file it came from or went to, or there is nothing.
    if (calcs_.sheet().isClean() || holdsNothing(calcs_)) {
        removeOwnFiles();
        return true;
    }
    std::string text = file_.fileText();
    const std::string& name = file_.currentFileName();
    if (written_ && text == writtenText_ && name == writtenName_) return true;

    std::string reason;
    if (!lock_.held()) {
        lock_ = RunLock::create(folder_, id_, reason);
        if (!lock_.held()) return failed(reason, report);
    }
    // The name first: a recovery file is never there without the name that goes with it.
    if (!written_ || name != writtenName_) {
        if (!writeFileSafely(pathOf(id_, ".name"), name, reason)) return failed(reason, report);
        writtenName_ = name;
    }
    if (!lock_.writeWork(pathOf(id_, ".qor"), text, reason)) return failed(reason, report);
    writtenText_ = std::move(text);
    written_ = true;
    failureReported_ = false;
    return true;
}

// A notice, not a question: the timer that finds the failure may run while the person
// types, and the work goes on.
bool Recovery::failed(const std::string& reason, bool report) {
    if (report && !failureReported_) {
        failureReported_ = true;
        ui().showNotice("Can't keep the work of this session in " + folder_ + ":\n" + reason +
                            ".\n\nIt will not survive a crash until it is saved in a file.",
                        RECOVERY_ERROR_CAPTION, ui::MB_OK | ui::MB_ICONERROR);
    }
    return false;
}

void Recovery::removeOwnFiles() {
    if (id_.empty()) return;
    // The work first, so that a name file is never left looking like a whole recovery.
    removeQuietly(pathOf(id_, ".qor"));
    removeQuietly(pathOf(id_, ".name"));
    written_ = false;
    writtenText_.clear();
    writtenName_.clear();
}

void Recovery::offerEndedRuns() {
    if (folder_.empty()) return;
    std::vector<EndedRun> ended;
    std::vector<std::string> lockOnly;
    std::vector<std::string> temporaries;  // of safe writes that a run's end cut short
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") && name.substr(1).starts_with(RUN_PREFIX)) {
            temporaries.push_back(name);
            continue;
        }
        if (std::string id = idOf(name, LOCK_EXTENSION); !id.empty() && id != id_) {
            lockOnly.push_back(std::move(id));
            continue;
        }
        std::string id = idOf(name, RECOVERY_EXTENSION);
        if (id.empty() || id == id_) continue;
        RunLock lock = RunLock::claimEnded(pathOf(id, ".qor"), pathOf(id, ".lock"));
        if (!lock.held()) continue;  // its run is alive, or another start is asking about it
        std::error_code timeError;
        const fs::file_time_type changed = fs::last_write_time(entry.path(), timeError);
        // Another start may have taken it since the folder was read.
        if (timeError) {
            lock.removeAndRelease(pathOf(id, ".lock"));
            continue;
        }
        ended.push_back({std::move(id), std::move(lock), changed, {}, {}});
    }
    // Lock and name files of ended runs that never wrote their work, or were killed
    // while removing it, hold nothing worth keeping.
    for (const std::string& id : lockOnly) {
        std::error_code existsError;
        if (fs::exists(pathOf(id, ".qor"), existsError) || existsError) continue;
        RunLock lock = RunLock::claimEnded(pathOf(id, ".qor"), pathOf(id, ".lock"));
        if (!lock.held() || fs::exists(pathOf(id, ".qor"), existsError)) continue;
        removeQuietly(pathOf(id, ".name"));
        removeTemporaries(temporaries, id);
        lock.removeAndRelease(pathOf(id, ".lock"));
    }
    for (const EndedRun& run : ended) removeTemporaries(temporaries, run.id);

    std::ranges::sort(ended, [](const EndedRun& a, const EndedRun& b) { return a.changed > b.changed; });
    // Those that cannot be read are reported first, so that the questions count only work.
    std::erase_if(ended, [this](EndedRun& run) { return !load(run); });
    const int count = static_cast<int>(ended.size());
    for (int i = 0; i < count; ++i)
        if (!offer(ended[static_cast<std::size_t>(i)], i + 1, count)) break;
    // The ones not offered are let go of as they are, for the next start.
}

void Recovery::removeTemporaries(const std::vector<std::string>& temporaries, const std::string& id) const {
    const std::string prefix = "." + id + ".";
    for (const std::string& name : temporaries)
        if (name.starts_with(prefix)) removeQuietly((fs::path(folder_) / name).string());
}

bool Recovery::load(EndedRun& run) {
    std::string reason;
    switch (readWholeFile(pathOf(run.id, ".qor"), run.text, reason)) {
    case ReadOutcome::Read: break;
    case ReadOutcome::Missing: return false;  // another start took it meanwhile
    case ReadOutcome::Failed: keepAside(run, reason); return false;
    }
    // What Open would refuse is no work to offer. (Open reads the same line ends.)
    normalizeLineEnds(run.text);
    const CalcFileContents contents = parseCalcFile(run.text, MAX_SAVED);
    if (!contents.magicOk || !contents.usable()) {
        keepAside(run, "it is not a calculation file that holds a calculation");
        return false;
    }
    if (const std::string tooLong = CalcFile::tooLongReason(contents); !tooLong.empty()) {
        keepAside(run, tooLong);
        return false;
    }
    // Every block but the last is a stored calculation; the last one was on screen.
    run.stored = static_cast<int>(contents.blocks.size()) - 1;
    const BlockPieces sheet = splitBlock(contents.blocks.back());
    run.terms = static_cast<int>(sheet.terms.size()) + (sheet.input.empty() ? 0 : 1);
    std::string nameReason;
    if (readWholeFile(pathOf(run.id, ".name"), run.name, nameReason) != ReadOutcome::Read) run.name.clear();
    return true;
}

bool Recovery::offer(EndedRun& run, int index, int count) {
    const std::string& name = run.name;
    std::string question = count == 1 ? std::string("The last session ended before its work was saved: ")
                                      : std::to_string(count) + " sessions ended before their work was saved. " +
                                            "Session " + std::to_string(index) + " of " + std::to_string(count) +
                                            ", the newest first, left ";
    question += describeWork(run.stored, run.terms, localTimeOfFile(run.changed), clock_());
    if (!name.empty()) question += ", with the file " + name + " in use";
    question += ".\n\nRestore it? No throws it away; Cancel keeps it";
    question += index < count ? " and the others for the next start." : " for the next start.";
    const int answer = [&] {
        const sheet::ScopedFlag asking(asking_);
        return ui().messageBox(question, RESTORE_CAPTION, ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
    }();
    // Only an explicit No throws the work away. Cancel is "not now", and a box that
    // went with the session had no answer from the person: asked again at the next start.
    if (sessionEndedWhileAsking_) return false;
    if (answer == ui::IDNO) {
        discard(run);
        return true;
    }
    if (answer != ui::IDYES) return false;

    // As Open would, with the name that was in use, and not clean: the work is in no file.
    file_.takeChosenName(name);
    file_.openCalcText(std::move(run.text));
    calcs_.sheet().markDirty();
    // The old file goes only once this run's own holds the work.
    if (catchUp(true) && written_) discard(run);
    return false;
}

void Recovery::keepAside(EndedRun& run, const std::string& reason) {
    const std::string path = pathOf(run.id, ".qor");
    std::string aside;
    std::error_code ec;
    for (int n = 1; n < 1000 && aside.empty(); ++n) {
        std::string candidate(ASIDE_PREFIX);
        candidate += run.id;
        if (n > 1) candidate.append("-").append(std::to_string(n));
        candidate += ".qor";
        std::string candidatePath = (fs::path(folder_) / candidate).string();
        if (!fs::exists(candidatePath, ec) && !ec) aside = std::move(candidatePath);
    }
    std::string where;
    if (!aside.empty()) {
        fs::rename(path, aside, ec);
        if (ec) aside.clear();
    }
    if (!aside.empty()) {
        removeQuietly(pathOf(run.id, ".name"));
        run.lock.removeAndRelease(pathOf(run.id, ".lock"));
        where = "It was kept as " + aside + ".";
    } else {
        run.lock = RunLock();
        where = "It stays as " + path + ".";
    }
    ui().messageBox("The work that an earlier session left in " + path + " can't be read:\n" + reason + ".\n\n" + where,
                    RECOVERY_ERROR_CAPTION, ui::MB_OK | ui::MB_ICONWARNING);
}

void Recovery::discard(EndedRun& run) {
    const std::string path = pathOf(run.id, ".qor");
    std::error_code ec;
    fs::remove(path, ec);
    // The name stays with the work, so that the next start offers the two together.
    if (ec) {
        run.lock = RunLock();
        ui().messageBox("The work that an earlier session left in " + path + " can't be removed:\n" + ec.message() +
                            ".\n\nIt stays there, and the next start will offer it again.",
                        RECOVERY_ERROR_CAPTION, ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    removeQuietly(pathOf(run.id, ".name"));
    run.lock.removeAndRelease(pathOf(run.id, ".lock"));
}

}  // namespace store
