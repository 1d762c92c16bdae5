// The File commands, the two file dialogs and the close prompt.
#include "store/calc_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "store/safe_write.h"

namespace store {

namespace {

std::string calculations(int n) { return std::to_string(n) + (n == 1 ? " calculation" : " calculations"); }

// "stored calculation 4", "stored calculations 31 to 39"
std::string storedRange(int first, int last) {
    if (first == last) return "stored calculation " + std::to_string(first);
    return "stored calculations " + std::to_string(first) + " to " + std::to_string(last);
}

}  // namespace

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

bool CalcFile::chooseExportFile() {
    ui::FileDialogRequest request = dialogRequest(ui::FileDialogRequest::Kind::Save);
    request.title = "Export";
    request.filters = {{"CSV Files (*.csv)", "*.csv"}, {"All Files (*.*)", "*.*"}};
    request.defaultExtension = "csv";
    request.overwritePrompt = true;
    request.proposedName = exportDialogName_;
    if (request.proposedName.empty()) {
        std::filesystem::path proposed(currentFileName_.empty() ? saveDialogName_ : currentFileName_);
        proposed.replace_extension(".csv");
        request.proposedName = proposed.string();
    }
    std::optional<std::string> chosen = ui().fileDialog(request);
    if (!chosen || chosen->empty()) return false;
    exportDialogName_ = *chosen;
    return true;
}

void CalcFile::takeChosenName(const std::string& name) {
    currentFileName_ = name;
    ui().setText(sheet().controls().fileNameBox, currentFileName_);
}

// The longest text one block would put into a box when shown: as splitBlock takes it
// apart, each of the first MAX_TERMS lines of its calculation is a term, and the lines
// after them join the last one in the input. Counted on the file's bytes as the box
// will count the characters they show, without copying them.
std::size_t CalcFile::longestBoxText(std::string_view block) {
    std::string_view calc = blockCalculation(block);
    if (calc.size() <= MAX_BOX_TEXT) return calc.size();  // no piece is longer than its bytes
    std::size_t longest = 0;
    std::size_t start = 0;
    for (int term = 0; term < MAX_TERMS; ++term) {
        std::size_t lf = calc.find('\n', start);
        if (lf == std::string_view::npos) break;
        longest = std::max(longest, FileSpelling::shownLength(calc.substr(start, lf - start)));
        start = lf + 1;
    }
    // The rest is the input, its line feeds left out; no character's bytes hold one.
    std::string_view rest = calc.substr(start);
    const std::size_t input =
        FileSpelling::shownLength(rest) - static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '\n'));
    return std::max(longest, input);
}

std::string CalcFile::tooLongReason(const CalcFileContents& contents) {
    for (std::size_t i = 0; i < contents.blocks.size(); ++i) {
        const std::size_t longest = longestBoxText(contents.blocks[i]);
        if (longest <= MAX_BOX_TEXT) continue;
        const bool onScreen = i + 1 == contents.blocks.size();
        return (onScreen ? std::string("the calculation on screen") : "stored calculation " + std::to_string(i + 1)) +
               " holds a text of " + std::to_string(longest) + " characters; a box shows at most " +
               std::to_string(MAX_BOX_TEXT);
    }
    return {};
}

// What stands at the name is read before anything is written: a text of the
// person's own (one opened by mistake and refused, a name typed wrong) is no
// calculation file, and writing over it would lose it. So would writing over a
// calculation file that holds more than a run can keep (one made elsewhere): what is
// left out of it is on no screen. That is read from the file itself, not remembered
// from opening it, so a save after a restored crash, or a Save As onto such a file,
// asks as well.
bool CalcFile::mayReplace() {
    std::optional<std::string> start = readFileStart(currentFileName_, CALC_FILE_MAGIC.size());
    if (!start) return true;
    std::string question;
    if (*start != CALC_FILE_MAGIC) {
        question = currentFileName_ + " is not a calculation file. Replace it?";
    } else if (std::string lost = whatReplacingLoses(); !lost.empty()) {
        question = currentFileName_ + " holds " + lost + " Replace it?";
    } else {
        return true;
    }
    int answer = ui().messageBox(question, "Save File", ui::MB_YESNO | ui::MB_ICONWARNING | ui::MB_DEFBUTTON2);
    return answer == ui::IDYES;
}

std::string CalcFile::whatReplacingLoses() const {
    std::string text;
    std::string reason;
    switch (readWholeFile(currentFileName_, text, reason)) {
    case ReadOutcome::Missing:
        return {};
    case ReadOutcome::Failed:
        return "more than can be read (" + reason + "); what it holds would be lost.";
    case ReadOutcome::Read:
        break;
    }
    normalizeLineEnds(text);
    const CalcFileContents contents = parseCalcFile(text, MAX_SAVED);
    if (contents.leftOut() <= 0) return {};
    return calculations(contents.total()) + ", of which only " + std::to_string(contents.total() - contents.leftOut()) +
           " can be read; the other " + std::to_string(contents.leftOut()) + " would be lost.";
}

std::string CalcFile::fileText() const {
    std::vector<std::string> storedBytes;
    storedBytes.reserve(calcs_.blocks().size());
    for (const std::string& block : calcs_.blocks()) storedBytes.push_back(spelling_.write(block));
    return calcFileText(storedBytes, spelling_.write(calcs_.currentBlock()));
}

bool CalcFile::writeCalcFile() {
    if (!mayReplace()) return false;
    const std::string text = fileText();
    std::string reason;
    if (writeFileSafely(currentFileName_, text, reason)) {
        return true;
    }
    ui().messageBox("Can't save the file " + currentFileName_ + ":\n" + reason + ".\n\nThe calculation was not saved.",
                    "Error-Save File", ui::MB_OK | ui::MB_ICONERROR);
    return false;
}

// A failed write leaves the sheet unsaved, so closing still asks.
bool CalcFile::save() {
    const bool written = writeCalcFile();
    if (written) {
        sheet().markClean();
    } else {
        sheet().markDirty();
    }
    return written;
}

CalcFile::OpenOutcome CalcFile::openCalcFile() {
    std::string text;
    std::string reason;
    switch (readWholeFile(currentFileName_, text, reason)) {
    case ReadOutcome::Read:
        break;
    case ReadOutcome::Missing:
        ui().messageBox("Can't open the file " + currentFileName_ +
                            ". It may be open,\n\nor may not exist.  Create the file by using File > Save.",
                        "Error-Open File", ui::MB_OK);
        return OpenOutcome::Missing;
    case ReadOutcome::Failed:
        ui().messageBox("Can't open the file " + currentFileName_ + ":\n" + reason + ".", "Error-Open File", ui::MB_OK);
        return OpenOutcome::NotRead;
    }
    return openCalcText(std::move(text));
}

CalcFile::OpenOutcome CalcFile::openCalcText(std::string text) {
    normalizeLineEnds(text);
    CalcFileContents contents = parseCalcFile(text, MAX_SAVED);
    if (!contents.magicOk) {
        ui().messageBox("Not a 'Calculator by Quor' File Type", "Bad File", ui::MB_OK);
        return OpenOutcome::BadFile;
    }
    if (!contents.usable()) {
        ui().messageBox("The file " + currentFileName_ + " holds no calculation that could be read.", "Bad File",
                        ui::MB_OK);
        return OpenOutcome::NothingUsable;
    }
    if (const std::string tooLong = tooLongReason(contents); !tooLong.empty()) {
        ui().messageBox("Can't open the file " + currentFileName_ + ":\n" + tooLong + ".\n\nNothing was read.",
                        "Error-Open File", ui::MB_OK);
        return OpenOutcome::TooLong;
    }
    std::string().swap(text);  // only the blocks kept are needed from here on
    calcs_.clearCalculations();
    spelling_.forget();

    // Every block but the last is a stored calculation; the last one was on screen.
    std::vector<std::string> stored;
    stored.reserve(contents.blocks.size() - 1);
    for (std::size_t n = 0; n + 1 < contents.blocks.size(); ++n) stored.push_back(spelling_.read(contents.blocks[n]));
    calcs_.replaceAll(std::move(stored));

    sheet::Sheet& s = sheet();
    // The "=" makes the restore's scan always meet one.
    std::string last = spelling_.read(contents.blocks.back());
    last += '=';
    calcs_.restoreSheetFromBlock(last);
    s.assembleSheet();
    s.refreshResult();
    s.focusInput();
    s.markClean();
    warnAboutWhatWasRead(contents);
    return OpenOutcome::Opened;
}

// A message never says that everything was read when some of it was not; when some of
// it was left out, it says how much was read and how much was not, and which.
void CalcFile::warnAboutWhatWasRead(const CalcFileContents& contents) {
    const std::string file = "The file " + currentFileName_;
    const int present = contents.present;
    const int stored = contents.stored();
    const int kept = static_cast<int>(contents.blocks.size()) - 1;  // stored calculations kept
    std::string about;
    if (contents.count == 0) {
        about = file + " does not say how many calculations it holds; it holds " + std::to_string(present) + ".";
    } else if (contents.fewerThanCount) {
        about = file + " promised " + std::to_string(contents.count) + " calculations but holds " +
                std::to_string(present) + ".";
    } else if (contents.uncounted > 0) {
        about = file + " holds " + calculations(contents.total()) + ", but its count covers only the first " +
                std::to_string(present) + ".";
    }
    if (stored > kept) {
        std::string cut = about.empty()               ? file + " holds "
                          : contents.uncounted > 0 ? "The first " + std::to_string(present) + " hold "
                                                   : "It holds ";
        cut += std::to_string(stored) + " stored calculations; only " + std::to_string(MAX_SAVED) + " can be kept.";
        about += about.empty() ? cut : "\n\n" + cut;
    }
    if (about.empty()) return;
    std::string warning = about + "\n\n";
    if (contents.leftOut() == 0) {
        warning += "Everything it holds was read.";
    } else {
        warning += "Read: " + calculations(kept + 1) + " (" +
                   (kept > 0 ? storedRange(1, kept) + " and the one on screen" : std::string("the one on screen")) +
                   ").\nLeft out: " + std::to_string(contents.leftOut()) + " (";
        if (stored > kept) warning += storedRange(kept + 1, stored);
        if (stored > kept && contents.uncounted > 0) {
            warning += ", and the " + calculations(contents.uncounted);
        } else if (contents.uncounted > 0) {
            warning += contents.uncounted == 1 ? "the calculation" : "the calculations";
        }
        if (contents.uncounted > 0) warning += " after the first " + std::to_string(present);
        warning += ").";
    }
    ui().messageBox(warning, "Warning-Open File", ui::MB_OK);
}

void CalcFile::newCalculation() {
    if (offerToSave()) calcs_.clearCalculations();
}

void CalcFile::openCommand() {
    if (!offerToSave() || !chooseOpenFile()) return;
    openChosenFile();
}

void CalcFile::openNamedFile(const std::string& name) {
    if (!offerToSave()) return;
    openDialogName_ = name;
    openChosenFile();
}

void CalcFile::openChosenFile() {
    // The name is taken before the file is read, so it stays when the file is missing
    // (Save then creates it) or is no calculation file (Save asks before it replaces
    // one). Anything else that was not opened keeps the name in use: a calculation file
    // that gave nothing to read, could not be shown whole, or could not be read at all
    // (too large, a folder, no right to read) would be written over by the next Save
    // without a question.
    const std::string before = currentFileName_;
    takeChosenName(openDialogName_);
    const OpenOutcome outcome = openCalcFile();
    if (outcome != OpenOutcome::Opened && outcome != OpenOutcome::Missing && outcome != OpenOutcome::BadFile)
        takeChosenName(before);
}

void CalcFile::saveCommand() {
    if (!currentFileName_.empty()) {
        save();
        return;
    }
    saveAsCommand();
}

void CalcFile::saveAsCommand() {
    if (!chooseSaveFile()) return;
    takeChosenName(saveDialogName_);
    save();
}

bool CalcFile::closePrompt() {
    if (!offerToSave()) return false;
    ui().postQuit(0);
    return true;
}

bool CalcFile::offerToSave() {
    if (sheet().isClean()) return true;
    int answer = ui().messageBox("Do you want to save present calculation?", "Reminder",
                                 ui::MB_YESNOCANCEL | ui::MB_ICONERROR | ui::MB_DEFBUTTON2);
    if (answer == ui::IDNO) return true;
    if (answer != ui::IDYES) return false;  // Cancel, or the box closed without an answer
    if (currentFileName_.empty()) {
        if (!chooseSaveFile()) return false;
        takeChosenName(saveDialogName_);
    }
    // Only a file that was really written lets the work go.
    return save();
}

}  // namespace store
