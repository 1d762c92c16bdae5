// New Calculation and Open replace the work on screen and in the store: while the
// sheet is not clean they first ask the close prompt's question, and only No, or a
// Yes whose save really wrote the file, lets them go on.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/store/store_fixture.h"

namespace store_test {
namespace {

using Kind = ui::FileDialogRequest::Kind;

class ReplaceQuestion : public StoreTest {
protected:
    TempFolder folder;
};

struct Row {
    const char* name;
    bool dirty;
    bool named;                                        // a file name is in use
    std::optional<int> answer;                         // nothing: no question
    std::optional<std::optional<std::string>> dialog;  // the Save File As answer, when shown
    bool writable;                                     // the save can write its file
    bool goesOn;
};

const Row ROWS[] = {
    {"a clean sheet asks nothing", false, true, std::nullopt, std::nullopt, true, true},
    {"no goes on without saving", true, true, ui::IDNO, std::nullopt, true, true},
    {"cancel changes nothing", true, true, ui::IDCANCEL, std::nullopt, true, false},
    {"yes saves under the name in use, then goes on", true, true, ui::IDYES, std::nullopt, true, true},
    {"yes without a name asks for one, saves, then goes on", true, false, ui::IDYES, std::string("chosen.qor"),
     true, true},
    {"yes without a name, dialog cancelled, changes nothing", true, false, ui::IDYES,
     std::optional<std::string>(), true, false},
    {"yes with a failed save changes nothing", true, true, ui::IDYES, std::nullopt, false, false},
};

TEST_F(ReplaceQuestion, NewCalculationAndOpenAskLikeTheClosePrompt) {
    for (const sheet::CommandId command : {store::ID_NEW_CALCULATION, store::ID_OPEN}) {
        for (const Row& row : ROWS) {
            SCOPED_TRACE(std::string(command == store::ID_OPEN ? "Open: " : "New: ") + row.name);
            calcs.clearCalculations();
            store("12+5");
            type("7+8");
            // A name under a plain file is a folder that cannot be made: the save fails.
            const std::string target =
                row.writable ? folder.file(row.named ? "named.qor" : "chosen.qor") : folder.file("plain/x.qor");
            if (!row.writable) writeFile(folder.file("plain"), "a plain file");
            std::error_code ec;
            std::filesystem::remove(target, ec);
            file.takeChosenName(row.named ? target : "");
            if (!row.dirty) sheet.markClean();

            if (row.answer)
                expectMessage("Reminder", "Do you want to save present calculation?", *row.answer,
                              ui::MB_YESNOCANCEL | ui::MB_ICONERROR | ui::MB_DEFBUTTON2);
            if (row.dialog)
                responder.expectFileDialog(Kind::Save, "Save File As",
                                           *row.dialog ? std::optional(folder.file(**row.dialog)) : std::nullopt);
            if (!row.writable) responder.expectMessage("Error-Save File", ui::ScriptedResponder::anyText);
            if (row.goesOn && command == store::ID_OPEN) responder.expectFileDialog(Kind::Open, "Open File", std::nullopt);
            this->command(command);
            responder.verifyDone();

            const bool saved = row.answer == ui::IDYES && row.goesOn;
            EXPECT_EQ(std::filesystem::exists(target, ec), saved);
            if (row.goesOn && command == store::ID_NEW_CALCULATION) {
                EXPECT_EQ(calcs.count(), 0);
                EXPECT_TRUE(boxes().empty());
                EXPECT_EQ(input(), "");
            } else {
                EXPECT_EQ(calcs.count(), 1);
                EXPECT_EQ(boxes(), std::vector<std::string>{"7"});
                EXPECT_EQ(input(), "+8");
                EXPECT_EQ(result(), "15.00");
            }
            if (row.dirty && !row.goesOn) {
                EXPECT_FALSE(sheet.isClean()) << "what was not saved is still to be asked about";
            }
        }
    }
}

}  // namespace
}  // namespace store_test
