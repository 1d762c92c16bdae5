// The calculation file: every stored calculation and the one on screen as plain text,
// the File commands, the two file dialogs and the prompt that offers to save on close.
//
// Format (line feeds only, no terminating zero, no byte-order mark):
//   "Calculator by Quor %d\n\n"   the count B = stored calculations + 1
//   each stored block as stored, then "\n\n"
//   the block of the calculation on screen with a fresh time, then "\n\n"
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui_ops.h"
#include "store/saved_calcs.h"

namespace store {

inline constexpr std::string_view CALC_FILE_MAGIC = "Calculator by Quor";
inline constexpr int MAX_FILE_BLOCKS = MAX_SAVED + 1;

// The characters of text from offset on, at most length of them; empty past the end.
std::string substringAt(std::string_view text, int length, int offset);
// Index of the first occurrence of pattern at or after offset, or -1.
int indexOfFrom(std::string_view text, std::string_view pattern, int offset);

// The whole file for a store and the block of the calculation on screen.
std::string calcFileText(const SavedCalcStore& store, std::string_view currentBlock);

// What a file's text holds, before anything on screen changes.
struct CalcFileContents {
    bool magicOk = false;
    int count = 0;                    // as written at offset 19; 0 when missing
    std::vector<std::string> blocks;  // every block the count covers that is present
    bool fewerThanCount = false;      // the count promised more blocks than the text holds
};
// Blocks are cut at "\n\n" exactly as a well-formed file is laid out; when the count
// is missing or not positive every block present is taken. A last block whose closing
// line feeds are missing (a cut-off file) is taken as it stands.
CalcFileContents parseCalcFile(std::string_view text);

// Writes text to path without ever leaving a partly written file there: a temporary
// file in the same folder is written, flushed to the disk and renamed over path. The
// folder is created when missing. Something already at path is replaced only when it
// is a regular file that may be written. On failure path is untouched and reason says why.
bool writeFileSafely(const std::string& path, std::string_view text, std::string& reason);

class CalcFile {
public:
    explicit CalcFile(SavedCalcs& calcs);

    std::string currentFileName;

    void initFileDialogs(ui::Hwnd mainWindow);
    // Each returns true when a name was chosen; the name stays the dialog's proposal.
    bool chooseOpenFile();
    bool chooseSaveFile();
    const std::string& openDialogName() const { return openDialogName_; }
    const std::string& saveDialogName() const { return saveDialogName_; }

    // Writes currentFileName; sheetClean tells the outcome (1 written, 0 not).
    // fromDialog is 1 when the name was just chosen in Save File As.
    void writeCalcFile(int fromDialog);
    void openCalcFile();
    // openCalcFile after the file was read: the text's calculations into store and sheet.
    void openCalcText(std::string_view text);

    void newCalculation();  // 31
    void openCommand();     // 32
    void saveCommand();     // 33
    void saveAsCommand();   // 34
    // Every close request of the main window; posts the quit when the program should end.
    void closePrompt();

    static std::string defaultFileName();

private:
    ui::UiOps& ui() { return calcs_.ui(); }
    sheet::Sheet& sheet() { return calcs_.sheet(); }
    ui::FileDialogRequest dialogRequest(ui::FileDialogRequest::Kind kind) const;
    bool chooseFile(ui::FileDialogRequest::Kind kind, std::string& lastChosen);
    void takeChosenName(const std::string& name);

    SavedCalcs& calcs_;
    ui::Hwnd owner_ = 0;
    std::string openDialogName_;
    std::string saveDialogName_;
};

}  // namespace store
