// Printing through the Win32 back end's GDI path into a file, read back as text: the
// printer's driver writes what it would send to the printer (PostScript under Wine)
// into the file StartDoc names, and Ghostscript's txtwrite reads the text back.
//
// Needs a display, a PostScript printer and Ghostscript: tests/wine/print.sh runs it
// under Wine with an Xvfb and a CUPS queue of its own. CALC_TEST_PRINTER names the
// printer, PRINT_FOLDER a Unix folder for the files (seen through Wine's drive Z:),
// GHOSTSCRIPT the Unix Ghostscript program (gs on the PATH unless given).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/scripted_responder.h"
#include "platform/win32/win32_ui.h"
#include "sheet/sheet_state.h"
#include "store/printing.h"
#include "store/saved_calcs.h"
#include "tests/store/printed_lines.h"
#include "tests/tools/run_program.h"

namespace {

std::string environment(const char* name, const char* otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? value : otherwise;
}

// How many pages the driver wrote: PostScript marks each page's start with a %%Page comment.
int pageCount(const std::string& postScript) {
    int pages = 0;
    for (std::size_t at = postScript.find("\n%%Page:"); at != std::string::npos;
         at = postScript.find("\n%%Page:", at + 1))
        ++pages;
    return pages;
}

class MainProc : public ui::WindowProc {
public:
    sheet::Sheet* sheet = nullptr;
    void onCommand(int, int code, ui::Hwnd) override {
        if (code == ui::EN_CHANGE && sheet) sheet->onEditChange();
    }
};

class PrintGdiWin32Test : public ::testing::Test {
protected:
    PrintGdiWin32Test() {
        ui.setResponder(&responder);
        proc.sheet = &sheet;
        mainWindow = ui.createWindow("Calculator by Quor-9.0", ui::WS_CAPTION | ui::WS_SYSMENU,
                                     {100, 20, sheet::WINDOW_WIDTH, sheet::BASE_WINDOW_HEIGHT}, 0, &proc,
                                     {255, 255, 225});
        sheet.createControls(mainWindow);
        sheet.refreshResult();
        const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        unixFolder = environment("PRINT_FOLDER", "") + "/" + test;
        folder = "Z:" + unixFolder;  // Wine's drive for the Unix root
        std::filesystem::create_directories(folder);
    }
    ~PrintGdiWin32Test() override {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        ui.setResponder(nullptr);
    }
    // Each piece is written as a person would finish typing it: a trailing operator pops.
    void enter(std::initializer_list<const char*> pieces) {
        for (const char* piece : pieces)
            ui.setText(sheet.controls().inputBox, ui.getText(sheet.controls().inputBox) + piece);
    }
    // Prints into a file of the test printer; the file's PostScript.
    std::string printTo(const char* name, const std::function<void()>& print) {
        const std::filesystem::path file = folder / name;
        ui::PrintTarget target;
        target.printerName = printer;
        target.pdfFile = file.string();
        responder.expectPrint(target);
        print();
        responder.verifyDone();
        return testing_programs::readFile(file.string());
    }
    // The text of a PostScript file of the folder, page after page, as printedLines makes it.
    // Wine starts a Unix program without a handle to wait on, so Ghostscript runs through
    // a shell that writes its exit status into a file of its own last, and the test
    // waits for that file.
    std::vector<std::string> textLines(const std::string& name, std::vector<std::size_t>* indents = nullptr) {
        const std::string file = unixFolder + "/" + name;
        const std::string script = "'" + ghostscript + "' -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite" +
                                   " -sOutputFile='" + file + ".txt' '" + file + "' 2>'" + file + ".err';" +
                                   " echo $? >'" + file + ".tmp' && mv '" + file + ".tmp' '" + file + ".status'";
        testing_programs::runProgram("Z:\\bin\\sh", {"-c", script});
        std::string status;
        for (int wait = 0; wait < 600 && status.empty(); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            status = testing_programs::readFile((folder / (name + ".status")).string());
        }
        EXPECT_EQ(status, "0\n") << testing_programs::readFile((folder / (name + ".err")).string());
        return store_test::printedLines(testing_programs::readFile((folder / (name + ".txt")).string()), indents);
    }

    ui::ScriptedResponder responder;
    ui::Win32Ui ui;
    MainProc proc;
    sheet::Sheet sheet{ui};
    store::LocalTime now{2007, 10, 29, 15, 5};
    store::SavedCalcs calcs{sheet, [this] { return now; }};
    ui::Hwnd mainWindow = 0;
    std::string unixFolder;
    std::filesystem::path folder;
    const std::string printer = environment("CALC_TEST_PRINTER", "");
    const std::string ghostscript = environment("GHOSTSCRIPT", "gs");
};

TEST_F(PrintGdiWin32Test, CalculationsPageReadsBackInOrder) {
    ASSERT_FALSE(printer.empty() || unixFolder.size() < 2) << "CALC_TEST_PRINTER and PRINT_FOLDER are needed";
    enter({"12+", "7+", "3"});
    sheet.clearCommand(calcs);
    now.minute = 7;
    enter({"25/2.5"});
    sheet.clearCommand(calcs);
    const std::string longTerm = std::string(40, '1') + "." + std::string(39, '2');  // 80 characters
    enter({(longTerm + "-").c_str(), "1"});
    now.minute = 20;
    const std::string postScript = printTo("calcs.ps", [&] { store::printCalculations(calcs, mainWindow); });

    std::vector<std::string> expected{"Calculator By Quor",        "12",  "+7",     "+3=22.00",
                                      "Saved: 10/29/2007 3:05 PM", "25/2.5=10.00",  "Saved: 10/29/2007 3:07 PM",
                                      longTerm,                    "-1=" + ui.getText(sheet.controls().resultBox),
                                      "Printed: 10/29/2007 3:20 PM"};
    EXPECT_EQ(textLines("calcs.ps"), expected);
    EXPECT_EQ(pageCount(postScript), 1);
}

// A line wider than the page goes on over the next lines, and thirty stored
// calculations go on over further pages: every character is printed, in order.
TEST_F(PrintGdiWin32Test, LongLinesWrapAndPagesFollow) {
    ASSERT_FALSE(printer.empty() || unixFolder.size() < 2) << "CALC_TEST_PRINTER and PRINT_FOLDER are needed";
    for (int n = 0; n < 30; ++n) {
        enter({"1+", "2+", "3"});
        sheet.clearCommand(calcs);
    }
    const std::string wide = std::string(150, '7');
    enter({wide.c_str()});
    const std::string postScript = printTo("long.ps", [&] { store::printCalculations(calcs, mainWindow); });

    std::vector<std::string> expected{"Calculator By Quor"};
    for (int n = 0; n < 30; ++n) expected.insert(expected.end(), {"1", "+2", "+3=6.00", "Saved: 10/29/2007 3:05 PM"});
    const std::string last = wide + "=" + ui.getText(sheet.controls().resultBox);
    std::vector<std::string> lines = textLines("long.ps");
    ASSERT_GE(lines.size(), expected.size() + 2);
    std::vector<std::string> head(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(expected.size()));
    EXPECT_EQ(head, expected);
    // The wide line comes back in two or more pieces that join to it whole.
    std::string joined;
    std::size_t pieces = 0;
    for (std::size_t i = expected.size(); i + 1 < lines.size(); ++i, ++pieces) joined += lines[i];
    EXPECT_EQ(joined, last);
    EXPECT_GE(pieces, 2u);
    EXPECT_EQ(lines.back(), "Printed: 10/29/2007 3:05 PM");
    EXPECT_GE(pageCount(postScript), 2);
}

TEST_F(PrintGdiWin32Test, HelpPageReadsBackInOrder) {
    ASSERT_FALSE(printer.empty() || unixFolder.size() < 2) << "CALC_TEST_PRINTER and PRINT_FOLDER are needed";
    std::vector<std::string> table{"", "Display Menu", "\tFixed-2\tshows two decimals", "Last line"};
    const std::string postScript =
        printTo("help.ps", [&] { store::printHelpText(ui, table, mainWindow, "10/29/2007 3:20 PM"); });
    std::vector<std::size_t> indents;
    std::vector<std::string> lines = textLines("help.ps", &indents);
    EXPECT_EQ(lines, (std::vector<std::string>{"Calculator By Quor-8.82 Printed: 10/29/2007 3:20 PM", "Display Menu",
                                                "Fixed-2 shows two decimals", "Last line"}));
    // A line that opens with a tab starts at the first tab stop, right of the margin.
    ASSERT_EQ(indents.size(), 4u);
    EXPECT_GT(indents[2], indents[1]);
    EXPECT_EQ(indents[1], indents[3]);
}

}  // namespace
