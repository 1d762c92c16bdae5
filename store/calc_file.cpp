// The File commands, the two file dialogs and the close prompt.
#include "store/calc_file.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

#include "store/safe_write.h"

namespace store {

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
    ui().setText(sheet().controls().fileNameBox, currentFileName);
}

bool CalcFile::writeCalcFile() {
    const int stored = std::clamp(calcs_.store.savedCount, 0, MAX_SAVED);
    const std::string text =
        calcFileText(std::span(calcs_.store.savedBlocks).subspan(1, static_cast<std::size_t>(stored)),
                     calcs_.currentBlock());
    std::string reason;
    if (writeFileSafely(currentFileName, text, reason)) return true;
    ui().messageBox("Can't save the file " + currentFileName + ":\n" + reason + ".\n\nThe calculation was not saved.",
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
    s.focusInput();
    s.markClean();

    std::string warning;
    if (contents.fewerThanCount) {
        warning = "The file " + currentFileName + " promised " + std::to_string(contents.count) +
                  " calculations but holds " + std::to_string(present) + ".\n\nEverything it holds was read.";
    }
    if (stored > kept) {
        if (!warning.empty()) warning += "\n\n";
        warning += "The file " + currentFileName + " holds " + std::to_string(stored) +
                   " stored calculations; only " + std::to_string(MAX_SAVED) +
                   " can be kept.\n\nStored calculations " + std::to_string(MAX_SAVED + 1) + " to " +
                   std::to_string(stored) + " were not read.";
    }
    if (!warning.empty()) ui().messageBox(warning, "Warning-Open File", ui::MB_OK);
}

void CalcFile::newCalculation() {
    if (offerToSave()) calcs_.clearCalculations();
}

void CalcFile::openCommand() {
    if (!offerToSave() || !chooseOpenFile()) return;
    // The name is taken before the file is read, so it stays even when reading fails.
    takeChosenName(openDialogName_);
    openCalcFile();
}

void CalcFile::saveCommand() {
    if (!currentFileName.empty()) {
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

void CalcFile::closePrompt() {
    if (offerToSave()) ui().postQuit(0);
}

bool CalcFile::offerToSave() {
    if (sheet().isClean()) return true;
    int answer = ui().messageBox("Do you want to save present calculation?", "Reminder",
                                 ui::MB_YESNOCANCEL | ui::MB_ICONERROR | ui::MB_DEFBUTTON2);
    if (answer == ui::IDNO) return true;
    if (answer != ui::IDYES) return false;  // Cancel, or the box closed without an answer
    if (currentFileName.empty()) {
        if (!chooseSaveFile()) return false;
        takeChosenName(saveDialogName_);
    }
    // Only a file that was really written lets the work go.
    return save();
}

}  // namespace store
