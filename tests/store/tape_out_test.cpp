// The tape out to other programs and on paper: Export's CSV file, read back by an RFC
// 4180 reader of the test's own, and the printout with running totals.
#include <string>
#include <vector>

#include "store/export.h"
#include "store/printing.h"
#include "store_fixture.h"

namespace store_test {
namespace {

using Records = std::vector<std::vector<std::string>>;

// RFC 4180: records end in CR LF; a field in double quotes may hold commas, line breaks
// and doubled quotes. Anything else that breaks the rules fails the test.
Records readCsv(std::string_view text) {
    Records records;
    std::vector<std::string> record;
    std::string field;
    std::size_t i = 0;
    // Each pass reads one field. The record carries over from pass to pass and is added to the
    // result only when its CR LF is reached.
    while (i < text.size()) {
        if (text[i] == '"') {
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    // ADD_FAILURE marks the test failed but does not leave the function, so the
                    // return is needed. The caller gets the records completed so far.
                    ADD_FAILURE() << "a quoted field runs to the end";
                    return records;
                }
                // The doubled quote has to be tested before the single one, or the first half of a
                // pair would close the field. In "say ""hi""" the last three quotes read as one
                // quote of text and then the closing quote.
                if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                    field.push_back('"');
                    i += 2;
                } else if (text[i] == '"') {
                    ++i;
                    break;
                } else {
                    field.push_back(text[i++]);
                }
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                if (text[i] == '"') ADD_FAILURE() << "a quote inside an unquoted field";
                field.push_back(text[i++]);
            }
        }
        // A moved-from string has an unspecified value, so the clear is what makes the next field
        // start empty.
        record.push_back(std::move(field));
        field.clear();
        if (i < text.size() && text[i] == ',') {
            ++i;
            continue;
        }
        // Quoted fields arrive here too, so text directly after a closing quote fails as well. At
        // the end of the text substr gives an empty string, so a last record without its CR LF is
        // also reported.
        if (text.substr(i, 2) != "\r\n") {
            ADD_FAILURE() << "a record that does not end in CR LF at byte " << i;
            return records;
        }
        i += 2;
        records.push_back(std::move(record));
        record.clear();
    }
    return records;
}

class TapeOut : public StoreTest {
protected:
    // Two stored calculations, each made in the boxes as a person leaves them, and a sheet.
    void fill() {
        // The note holds a comma and quotes, so its CSV field has to be quoted and its quotes
        // doubled.
        sheet.restore({"12.50", "+3.99", "-1 #refund, \"partial\""}, "");
        clear();
        // The error comes in the first term, so the +2 after it shows whether the error carries
        // through to the answer.
        sheet.restore({"1/0", "+2"}, "");
        clear();
        // Typed but not cleared, so it stays on the sheet and exports as the Sheet rows with no
        // saved time.
        type("7+8");
    }
};

TEST_F(TapeOut, ExportReadsBackAsTheTermsNotesAndTotals) {
    fill();
    // The fixture's clock stands at 15:05 and does not move in this test, so both stored
    // calculations carry the same time.
    const std::string saved = "10/29/2007 3:05 PM";
    // Amounts keep the text as entered while totals have two decimals: 12.50, then 12.50 + 3.99 =
    // 16.49, then 16.49 - 1 = 15.49, which the Answer row repeats.
    const Records expected = {
        {"Calculation", "Saved", "Term", "Amount", "Note", "Running total"},
        {"1", saved, "1", "12.50", "", "12.50"},
        {"1", saved, "2", "+3.99", "", "16.49"},
        {"1", saved, "3", "-1", "refund, \"partial\"", "15.49"},
        {"1", saved, "Answer", "", "", "15.49"},
        {"2", saved, "1", "1/0", "", "ERROR"},
        {"2", saved, "2", "+2", "", "ERROR"},
        {"2", saved, "Answer", "", "", "ERROR"},
        {"Sheet", "", "1", "7", "", "7.00"},
        {"Sheet", "", "2", "+8", "", "15.00"},
        {"Sheet", "", "Answer", "", "", "15.00"},
    };
    EXPECT_EQ(readCsv(store::exportCsv(calcs)), expected);
}

TEST_F(TapeOut, FieldsAndNotesAsASpreadsheetReadsThem) {
    const struct {
        const char* field;
        const char* written;
    } fields[] = {{"12.50", "12.50"}, {"a,b", "\"a,b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"", ""},
                  {"two\nlines", "\"two\nlines\""}};
    for (const auto& f : fields) EXPECT_EQ(store::csvField(f.field), f.written) << f.field;

    // The first # splits the term and later ones belong to the note, so "+1 # a # b" gives "+1"
    // and "a # b". Blanks around both parts go, those inside the note stay.
    const struct {
        const char* term;
        const char* amount;
        const char* note;
    } terms[] = {{"+12.50 #lunch", "+12.50", "lunch"}, {"-3", "-3", ""}, {"+4#  taxi, late  ", "+4", "taxi, late"},
                 {"#only a note", "", "only a note"}, {"+1 # a # b", "+1", "a # b"}};
    for (const auto& t : terms) {
        const store::AmountAndNote split = store::splitNote(t.term);
        EXPECT_EQ(split.amount, t.amount) << t.term;
        EXPECT_EQ(split.note, t.note) << t.term;
    }
}

TEST_F(TapeOut, ExportGoesThroughSaveAsDialogAndSafeWrite) {
    TempFolder folder;
    fill();
    const std::string target = (folder.path() / "tape.csv").string();
    // Gives the calculation file a name, from which the first export's proposal is formed:
    // money.qor becomes money.csv in the same folder.
    file.takeChosenName((folder.path() / "money.qor").string());
    // The answer must be queued before the command, because the dialog is asked for while the
    // command runs.
    responder.expectFileDialog(ui::FileDialogRequest::Kind::Save, "Export", target,
                               [&](const ui::FileDialogRequest& r) {
                                   EXPECT_EQ(r.proposedName, (folder.path() / "money.csv").string());
                                   EXPECT_EQ(r.defaultExtension, "csv");
                                   EXPECT_TRUE(r.overwritePrompt);
                                   EXPECT_EQ(r.owner, mainWindow);
                               });
    command(store::ID_EXPORT);
    EXPECT_EQ(readFile(target), store::exportCsv(calcs));
    EXPECT_FALSE(sheet.isClean()) << "an export is no save of the calculation";

    // The next export proposes the name chosen; a folder there cannot be written over.
    std::filesystem::remove(target);
    // The file from the first export has to be gone first, since a folder cannot be created under
    // a name that a file holds.
    std::filesystem::create_directory(target);
    responder.expectFileDialog(ui::FileDialogRequest::Kind::Save, "Export", target,
                               [&](const ui::FileDialogRequest& r) { EXPECT_EQ(r.proposedName, target); });
    responder.expectMessage({"Error-Save File", ui::ScriptedResponder::anyText, ui::IDOK, {}, {}});
    command(store::ID_EXPORT);
    EXPECT_TRUE(std::filesystem::is_directory(target));

    // This time the dialog gives back no name, and no message box is queued to follow it.
    responder.expectFileDialog(ui::FileDialogRequest::Kind::Save, "Export", std::nullopt);
    command(store::ID_EXPORT);
}

// With totals shown every term line carries its total, right-aligned in a column.
TEST_F(TapeOut, PrintoutCarriesTheTotalsWhenShown) {
    store("12+7+3");
    type("100-1.5");
    sheet.setRunningTotals(true);
    // The store reads this field through a lambda at each call, so moving it after the first
    // calculation is stored separates the saved time, 3:05, from the printed time, 3:20.
    now.minute = 20;
    // The totals run 12, 12 + 7 = 19, 19 + 3 = 22. The last term of each calculation carries its
    // answer after an equals sign instead of in the column, as in 100 - 1.5 = 98.50.
    EXPECT_EQ(store::calculationPrintLines(calcs),
              (std::vector<std::string>{"Calculator By Quor", "", "12   12.00", "+7   19.00", "+3=22.00",
                                        "Saved: 10/29/2007 3:05 PM", "", "100   100.00", "-1.5=98.50",
                                        "Printed: 10/29/2007 3:20 PM"}));
    sheet.setRunningTotals(false);
    // Index 2 is the first term line, after the title and the blank line.
    EXPECT_EQ(store::calculationPrintLines(calcs)[2], "12");
}

}  // namespace
}  // namespace store_test
