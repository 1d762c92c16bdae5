#include "store/calc_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace store {

namespace {

namespace fs = std::filesystem;

// Nothing this program writes comes near it; a larger file is not a calculation file,
// and reading it whole could exhaust memory.
constexpr std::size_t MAX_FILE_BYTES = 64u << 20;

std::string intText(long long value) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    return std::string(digits, end);
}

std::string errnoText(int err) { return std::generic_category().message(err); }

// The count as a C program's atoi would read the two characters at offset 19:
// blanks, a sign, then digits up to the first other character.
int readCount(std::string_view text) {
    if (text.size() <= CALC_FILE_MAGIC.size() || text[CALC_FILE_MAGIC.size()] != ' ') return 0;
    std::string field = substringAt(text, 2, 19);
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t' || field[i] == '\n' ||
                                field[i] == '\v' || field[i] == '\f' || field[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    int value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
    return negative ? -value : value;
}

// Reads a whole regular file. False with a reason when it cannot be opened or read.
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

std::string substringAt(std::string_view text, int length, int offset) {
    if (offset < 0 || length <= 0 || static_cast<std::size_t>(offset) >= text.size()) return {};
    return std::string(text.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)));
}

int indexOfFrom(std::string_view text, std::string_view pattern, int offset) {
    if (offset < 0) offset = 0;
    if (static_cast<std::size_t>(offset) > text.size()) return -1;
    std::size_t at = text.find(pattern, static_cast<std::size_t>(offset));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::string calcFileText(const SavedCalcStore& store, std::string_view currentBlock) {
    int count = std::clamp(store.savedCount, 0, MAX_SAVED);
    std::string text(CALC_FILE_MAGIC);
    text += ' ';
    text += intText(count + 1);
    text += "\n\n";
    for (int n = 1; n <= count; ++n) {
        text += store.savedBlocks[n];
        text += "\n\n";
    }
    text += currentBlock;
    text += "\n\n";
    return text;
}

CalcFileContents parseCalcFile(std::string_view text) {
    CalcFileContents contents;
    contents.magicOk = text.substr(0, CALC_FILE_MAGIC.size()) == CALC_FILE_MAGIC;
    if (!contents.magicOk) return contents;
    contents.count = readCount(text);
    bool counted = contents.count > 0;

    // The first search from the start finds the header's line feeds; each later search
    // starts on the line feeds that closed the block before.
    std::size_t searchFrom = 0;
    while (!counted || static_cast<int>(contents.blocks.size()) < contents.count) {
        std::size_t before = text.find("\n\n", searchFrom);
        if (before == std::string_view::npos) break;
        std::size_t start = before + 2;
        std::size_t end = text.find("\n\n", start);
        if (end == std::string_view::npos) {
            // A cut-off last block; a line feed left at its end would end it early once written.
            std::string_view rest = start < text.size() ? text.substr(start) : std::string_view();
            while (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
            if (!rest.empty()) contents.blocks.emplace_back(rest);
            break;
        }
        contents.blocks.emplace_back(text.substr(start, end - start));
        searchFrom = end;
    }
    contents.fewerThanCount = counted && static_cast<int>(contents.blocks.size()) < contents.count;
    return contents;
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
        temp = prefix + intText(::getpid()) + "-" + intText(attempt);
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

CalcFile::CalcFile(SavedCalcs& calcs)
    : calcs_(calcs), openDialogName_(defaultFileName()), saveDialogName_(defaultFileName()) {}

std::string CalcFile::defaultFileName() {
#ifdef _WIN32
    return "C:\\CalcByQuor\\Saved.qor";
#else
    const char* home = std::getenv("HOME");
    std::string folder = home && *home ? home : "";
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder + "/CalcByQuor/Saved.qor";
#endif
}

void CalcFile::initFileDialogs(ui::Hwnd mainWindow) {
    owner_ = mainWindow;
    openDialogName_ = defaultFileName();
    saveDialogName_ = openDialogName_;
}

ui::FileDialogRequest CalcFile::dialogRequest(ui::FileDialogRequest::Kind kind) const {
    ui::FileDialogRequest request;
    request.kind = kind;
    request.filters = {{"CalcByQuor Files (*.qor)", "*.qor"}, {"All Files (*.*)", "*.*"}};
    request.filterIndex = 0;
    request.defaultExtension = "qor";
    request.owner = owner_;
    return request;
}

bool CalcFile::chooseOpenFile() { return chooseFile(ui::FileDialogRequest::Kind::Open, openDialogName_); }

bool CalcFile::chooseSaveFile() { return chooseFile(ui::FileDialogRequest::Kind::Save, saveDialogName_); }

// Each dialog proposes the name last chosen in it, and keeps the one chosen now.
bool CalcFile::chooseFile(ui::FileDialogRequest::Kind kind, std::string& lastChosen) {
    const bool open = kind == ui::FileDialogRequest::Kind::Open;
    ui::FileDialogRequest request = dialogRequest(kind);
    request.title = open ? "Open File" : "Save File As";
    request.proposedName = lastChosen;
    request.createPrompt = open;
    request.overwritePrompt = !open;
    std::optional<std::string> chosen = ui().fileDialog(request);
    if (!chosen || chosen->empty()) return false;
    lastChosen = *chosen;
    return true;
}

void CalcFile::takeChosenName(const std::string& name) {
    currentFileName = name;
    ui().setText(sheet().controls.fileNameBox, currentFileName);
}

// A failed write is reported and leaves the sheet unsaved, so closing still asks.
void CalcFile::writeCalcFile(int fromDialog) {
    (void)fromDialog;  // both ways report a failure: the old file is never lost silently
    std::string text = calcFileText(calcs_.store, calcs_.currentBlock());
    std::string reason;
    if (!writeFileSafely(currentFileName, text, reason)) {
        sheet().state.sheetClean = 0;
        ui().messageBox("Can't save the file " + currentFileName + ":\n" + reason +
                            ".\n\nThe calculation was not saved.",
                        "Error-Save File", ui::MB_OK | ui::MB_ICONERROR);
        return;
    }
    sheet().state.sheetClean = 1;
}

void CalcFile::openCalcFile() {
    std::string text;
    std::string reason;
    if (!readWholeFile(currentFileName, text, reason)) {
        ui().messageBox("Can't open the file " + currentFileName +
                            ". It may be open,\n\nor may not exist.  Create the file by using File > Save.",
                        "Error-Open File", ui::MB_OK);
        return;
    }
    openCalcText(text);
}

void CalcFile::openCalcText(std::string_view text) {
    CalcFileContents contents = parseCalcFile(text);
    if (!contents.magicOk) {
        ui().messageBox("Not a 'Calculator by Quor' File Type", "Bad File", ui::MB_OK);
        return;
    }
    calcs_.clearCalculations();

    // Every block but the last is a stored calculation; the last one was on screen.
    int present = static_cast<int>(contents.blocks.size());
    int stored = present > 0 ? present - 1 : 0;
    int kept = std::min(stored, MAX_SAVED);
    for (int n = 1; n <= kept; ++n) calcs_.store.savedBlocks[n] = std::move(contents.blocks[n - 1]);
    calcs_.store.savedCount = kept;
    calcs_.rebuildRecallMenu(kept);

    sheet::Sheet& s = sheet();
    if (present > 0) {
        // The "=" makes the restore's scan always meet one.
        std::string last = std::move(contents.blocks.back());
        last += '=';
        calcs_.restoreSheetFromBlock(last);
    }
    s.assembleSheet();
    s.refreshResult();
    ui().setFocus(s.controls.inputBox);
    s.state.sheetClean = 1;

    std::string warning;
    if (contents.fewerThanCount) {
        warning = "The file " + currentFileName + " promised " + intText(contents.count) +
                  " calculations but holds " + intText(present) + ".\n\nEverything it holds was read.";
    }
    if (stored > kept) {
        if (!warning.empty()) warning += "\n\n";
        warning += "The file " + currentFileName + " holds " + intText(stored) +
                   " stored calculations; only " + intText(MAX_SAVED) +
                   " can be kept.\n\nStored calculations " + intText(MAX_SAVED + 1) + " to " +
                   intText(stored) + " were not read.";
    }
    if (!warning.empty()) ui().messageBox(warning, "Warning-Open File", ui::MB_OK);
}

void CalcFile::newCalculation() { calcs_.clearCalculations(); }

void CalcFile::openCommand() {
    if (!chooseOpenFile()) return;
    // The name is taken before the file is read, so it stays even when reading fails.
    takeChosenName(openDialogName_);
    openCalcFile();
}

void CalcFile::saveCommand() {
    if (!currentFileName.empty()) {
        writeCalcFile(0);
        return;
    }
    saveAsCommand();
}

void CalcFile::saveAsCommand() {
    if (!chooseSaveFile()) return;
    takeChosenName(saveDialogName_);
    writeCalcFile(1);
}

void CalcFile::closePrompt() {
    sheet::SheetState& state = sheet().state;
    if (state.sheetClean == 1) {
        ui().postQuit(0);
        return;
    }
    int answer = ui().messageBox("Do you want to save present calculation?", "Reminder",
                                 ui::MB_YESNOCANCEL | ui::MB_ICONERROR | ui::MB_DEFBUTTON2);
    if (answer == ui::IDNO) {
        ui().postQuit(0);
        return;
    }
    if (answer != ui::IDYES) return;  // Cancel, or the box closed without an answer
    if (currentFileName.empty()) {
        if (!chooseSaveFile()) return;
        takeChosenName(saveDialogName_);
        writeCalcFile(1);
    } else {
        writeCalcFile(0);
    }
    // Only a file that was really written lets the program end.
    if (state.sheetClean == 1) ui().postQuit(0);
}

}  // namespace store
