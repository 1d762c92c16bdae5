// The File commands on the calculation file (see calc_file_format.h), the two file
// dialogs and the prompt that offers to save on close.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ui_ops.h"
#include "sheet/sheet.h"
#include "store/calc_file_format.h"
#include "store/saved_calcs.h"

namespace store {

class CalcFile {
public:
    explicit CalcFile(SavedCalcs& calcs);

    // The name of the file in use; empty until one is chosen.
    const std::string& currentFileName() const { return currentFileName_; }

    void initFileDialogs(ui::Hwnd mainWindow);
    // Each returns true when a name was chosen; the name stays the dialog's proposal.
    bool chooseOpenFile();
    bool chooseSaveFile();
    const std::string& openDialogName() const { return openDialogName_; }
    const std::string& saveDialogName() const { return saveDialogName_; }
    // File > Export's dialog, as Save As's; it proposes the name chosen in it last, or
    // else the file in use (or Save As's proposal) ending in .csv.
    bool chooseExportFile();
    const std::string& exportDialogName() const { return exportDialogName_; }

    // The file's text for what the store and the sheet hold now, spelled as the file
    // read last spelled it: what writeCalcFile writes.
    std::string fileText() const;
    // Writes currentFileName; true when the file was written. A file there that is not
    // a calculation file, or the one opened last when not all it holds was read, is
    // replaced only when the person says so. A failure is reported, and the old file
    // stays whole.
    bool writeCalcFile();
    // Reads currentFileName into store and sheet. Every refusal is reported and leaves
    // store and sheet as they were.
    enum class OpenOutcome {
        Opened,
        Missing,        // no file at the name: Save creates it
        NotRead,        // something there that cannot be read (a folder, too large...)
        BadFile,        // not a calculation file
        NothingUsable,  // a calculation file from which not one calculation could be read
        TooLong,        // a calculation file with a text longer than a box can show whole
    };
    // A longer text could only be shown cut, and saved cut.
    static constexpr std::size_t MAX_BOX_TEXT = sheet::MAX_BOX_TEXT;
    OpenOutcome openCalcFile();
    // openCalcFile after the file was read: the text's calculations into store and
    // sheet, unless it is refused. Line ends of other systems are read as line feeds.
    OpenOutcome openCalcText(std::string text);
    // Why openCalcText refuses contents for a text that no box could show whole
    // ("the calculation on screen holds a text of ..."); empty when none is too long.
    static std::string tooLongReason(const CalcFileContents& contents);

    void newCalculation();  // 31
    void openCommand();     // 32
    // Open with the file already named (on the command line): the same question first,
    // the same reports, and the name is the Open dialog's next proposal.
    void openNamedFile(const std::string& name);
    void saveCommand();     // 33
    void saveAsCommand();   // 34
    // Every close request of the main window; posts the quit when the program should
    // end, and then answers true.
    bool closePrompt();
    // The close prompt's question, asked before the work on screen is closed or
    // replaced (Exit, New Calculation, Open): true when that may go on, because the
    // sheet is clean, the person answered No, or Yes saved it.
    bool offerToSave();

    static std::string defaultFileName();
    // The name in use, shown in the file-name box.
    void takeChosenName(const std::string& name);

private:
    ui::UiOps& ui() { return calcs_.ui(); }
    sheet::Sheet& sheet() { return calcs_.sheet(); }
    ui::FileDialogRequest dialogRequest(ui::FileDialogRequest::Kind kind) const;
    bool chooseFile(ui::FileDialogRequest::Kind kind, std::string& lastChosen);
    void openChosenFile();  // Open's steps after its dialog: openDialogName_ is the file
    bool save();  // writeCalcFile, and the sheet is clean exactly when the file was written
    // Asks before a file that is not a calculation file, or holds more than a run keeps, is written over.
    bool mayReplace();
    // What writing over the file at the name would lose that no screen shows: empty
    // when nothing, else the words for the question.
    std::string whatReplacingLoses() const;
    void warnAboutWhatWasRead(const CalcFileContents& contents);
    static std::size_t longestBoxText(std::string_view block);

    SavedCalcs& calcs_;
    std::string currentFileName_;
    ui::Hwnd owner_ = 0;
    std::string openDialogName_;
    std::string saveDialogName_;
    std::string exportDialogName_;  // empty until one is chosen
    FileSpelling spelling_;  // how the file read last spelled what it holds
};

}  // namespace store
