// Printing on the Qt back end into a PDF file, read back with pdftotext -layout.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/qt_ui.h"
#include "tests/store/printed_lines.h"
#include "tests/store/printout_suite.h"

namespace {

// What a command prints on its standard output.
std::string outputOf(const std::string& command) {
    std::string text;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
    ::pclose(pipe);
    return text;
}

class PrintPdfQtTest : public store_test::PrintoutSuite<ui::QtUi> {
protected:
    PrintPdfQtTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "store_pdf_XXXXXX").string();
        if (::mkdtemp(pattern.data())) folder = pattern;
    }
    ~PrintPdfQtTest() override {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string printTo(const std::string& name, const std::function<void()>& print) override {
        const std::string pdf = (folder / (name + ".pdf")).string();
        ui::PrintTarget target;
        target.pdfFile = pdf;
        responder.expectPrint(target);
        print();
        responder.verifyDone();
        return pdf;
    }
    std::vector<std::string> textLines(const std::string& pdf, std::vector<std::size_t>* indents) override {
        return store_test::printedLines(outputOf("pdftotext -layout '" + pdf + "' -"), indents);
    }
    int pageCount(const std::string& pdf) override {
        const std::string info = outputOf("pdfinfo '" + pdf + "' | grep '^Pages:'");
        return info.size() > 6 ? std::atoi(info.c_str() + 6) : -1;
    }

    std::filesystem::path folder;
};

TEST_F(PrintPdfQtTest, CalculationsPageReadsBackInOrder) { checkCalculationsPage(); }

// A line wider than the page goes on over the next lines, and thirty stored
// calculations go on over further pages: every character is printed, in order.
TEST_F(PrintPdfQtTest, LongLinesWrapAndPagesFollow) { checkLongLinesWrapAndPagesFollow(); }

TEST_F(PrintPdfQtTest, HelpPageReadsBackInOrder) { checkHelpPage(); }

}  // namespace
