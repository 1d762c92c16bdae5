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
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/win32_ui.h"
#include "tests/store/printed_lines.h"
#include "tests/store/printout_suite.h"
#include "tests/tools/run_program.h"

namespace {

std::string environment(const char* name, const char* otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? value : otherwise;
}

class PrintGdiWin32Test : public store_test::PrintoutSuite<ui::Win32Ui> {
protected:
    PrintGdiWin32Test() {
        const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        unixFolder = environment("PRINT_FOLDER", "") + "/" + test;
        folder = "Z:" + unixFolder;  // Wine's drive for the Unix root
        std::filesystem::create_directories(folder);
    }
    ~PrintGdiWin32Test() override {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void SetUp() override {
        ASSERT_FALSE(printer.empty() || unixFolder.size() < 2) << "CALC_TEST_PRINTER and PRINT_FOLDER are needed";
    }
    // Prints into a file of the test printer; the file's name in the folder.
    std::string printTo(const std::string& name, const std::function<void()>& print) override {
        const std::string file = name + ".ps";
        ui::PrintTarget target;
        target.printerName = printer;
        target.pdfFile = (folder / file).string();
        responder.expectPrint(target);
        print();
        responder.verifyDone();
        return file;
    }
    // The text of a PostScript file of the folder, page after page, as printedLines makes it.
    // Wine starts a Unix program without a handle to wait on, so Ghostscript runs through
    // a shell that writes its exit status into a file of its own last, and the test
    // waits for that file.
    std::vector<std::string> textLines(const std::string& name, std::vector<std::size_t>* indents) override {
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
    // How many pages the driver wrote: PostScript marks each page's start with a %%Page comment.
    int pageCount(const std::string& name) override {
        const std::string postScript = testing_programs::readFile((folder / name).string());
        int pages = 0;
        for (std::size_t at = postScript.find("\n%%Page:"); at != std::string::npos;
             at = postScript.find("\n%%Page:", at + 1))
            ++pages;
        return pages;
    }

    std::string unixFolder;
    std::filesystem::path folder;
    const std::string printer = environment("CALC_TEST_PRINTER", "");
    const std::string ghostscript = environment("GHOSTSCRIPT", "gs");
};

TEST_F(PrintGdiWin32Test, CalculationsPageReadsBackInOrder) { checkCalculationsPage(); }

// A line wider than the page goes on over the next lines, and thirty stored
// calculations go on over further pages: every character is printed, in order.
TEST_F(PrintGdiWin32Test, LongLinesWrapAndPagesFollow) { checkLongLinesWrapAndPagesFollow(); }

TEST_F(PrintGdiWin32Test, HelpPageReadsBackInOrder) { checkHelpPage(); }

}  // namespace
