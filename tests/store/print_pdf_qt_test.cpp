// Printing on the Qt back end into a PDF file, read back with pdftotext -layout.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_ui.h"
#include "platform/testing/scripted_responder.h"
#include "sheet/sheet_state.h"
#include "store/printing.h"
#include "store/saved_calcs.h"
#include "tests/store/printed_lines.h"

namespace {

// The text lines of a PDF in page order, as printedLines makes them.
std::vector<std::string> pdfTextLines(const std::string& pdf, std::vector<std::size_t>* indents = nullptr) {
    std::string command = "pdftotext -layout '" + pdf + "' -";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
    ::pclose(pipe);
    return store_test::printedLines(text, indents);
}

class MainProc : public ui::WindowProc {
public:
    sheet::Sheet* sheet = nullptr;
    void onCommand(int, int code, ui::Hwnd) override {
        if (code == ui::EN_CHANGE && sheet) sheet->onEditChange();
    }
};

class PrintPdfQtTest : public ::testing::Test {
protected:
    PrintPdfQtTest() {
        ui.setResponder(&responder);
        proc.sheet = &sheet;
        mainWindow = ui.createWindow("Calculator by Quor-9.0", ui::WS_CAPTION | ui::WS_SYSMENU,
                                     {100, 20, sheet::WINDOW_WIDTH, sheet::BASE_WINDOW_HEIGHT}, 0, &proc,
                                     {255, 255, 225});
        sheet.createControls(mainWindow);
        ui::Hmenu bar = ui.createMenu();
        for (const char* title : {"&File", "&Edit", "&Memory"}) {
            ui::MenuItemInfo entry;
            entry.text = title;
            entry.submenu = ui.createPopupMenu();
            ui.insertMenuItem(bar, ui.menuItemCount(bar), entry);
        }
        ui.setMenu(mainWindow, bar);
        sheet.refreshResult();
        std::string pattern = (std::filesystem::temp_directory_path() / "store_pdf_XXXXXX").string();
        if (::mkdtemp(pattern.data())) folder = pattern;
    }
    ~PrintPdfQtTest() override {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        ui.setResponder(nullptr);
    }
    // Each piece is written as a person would finish typing it: a trailing operator pops.
    void enter(std::initializer_list<const char*> pieces) {
        for (const char* piece : pieces) ui.setText(sheet.controls().inputBox, ui.getText(sheet.controls().inputBox) + piece);
    }
    std::string printTo(const char* name, const std::function<void()>& print) {
        std::string pdf = (folder / name).string();
        ui::PrintTarget target;
        target.pdfFile = pdf;
        responder.expectPrint(target);
        print();
        responder.verifyDone();
        return pdf;
    }

    ui::ScriptedResponder responder;
    ui::QtUi ui;
    MainProc proc;
    sheet::Sheet sheet{ui};
    store::LocalTime now{2007, 10, 29, 15, 5};
    store::SavedCalcs calcs{sheet, [this] { return now; }};
    ui::Hwnd mainWindow = 0;
    std::filesystem::path folder;
};

TEST_F(PrintPdfQtTest, CalculationsPageReadsBackInOrder) {
    enter({"12+", "7+", "3"});
    sheet.clearCommand(calcs);
    now.minute = 7;
    enter({"25/2.5"});
    sheet.clearCommand(calcs);
    const std::string longTerm = std::string(40, '1') + "." + std::string(39, '2');  // 80 characters
    enter({(longTerm + "-").c_str(), "1"});
    now.minute = 20;
    std::string pdf = printTo("calcs.pdf", [&] { store::printCalculations(calcs, mainWindow); });

    std::vector<std::string> expected{"Calculator By Quor",        "12",  "+7",     "+3=22.00",
                                      "Saved: 10/29/2007 3:05 PM", "25/2.5=10.00",  "Saved: 10/29/2007 3:07 PM",
                                      longTerm,                    "-1=" + ui.getText(sheet.controls().resultBox),
                                      "Printed: 10/29/2007 3:20 PM"};
    EXPECT_EQ(pdfTextLines(pdf), expected);
}

// A line wider than the page goes on over the next lines, and thirty stored
// calculations go on over further pages: every character is printed, in order.
TEST_F(PrintPdfQtTest, LongLinesWrapAndPagesFollow) {
    for (int n = 0; n < 30; ++n) {
        enter({"1+", "2+", "3"});
        sheet.clearCommand(calcs);
    }
    const std::string wide = std::string(150, '7');
    enter({wide.c_str()});
    std::string pdf = printTo("long.pdf", [&] { store::printCalculations(calcs, mainWindow); });

    std::vector<std::string> expected{"Calculator By Quor"};
    for (int n = 0; n < 30; ++n) expected.insert(expected.end(), {"1", "+2", "+3=6.00", "Saved: 10/29/2007 3:05 PM"});
    const std::string last = wide + "=" + ui.getText(sheet.controls().resultBox);
    std::vector<std::string> lines = pdfTextLines(pdf);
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

    FILE* info = ::popen(("pdfinfo '" + pdf + "' | grep '^Pages:'").c_str(), "r");
    ASSERT_NE(info, nullptr);
    char buffer[128] = {};
    (void)!std::fgets(buffer, sizeof buffer, info);
    ::pclose(info);
    EXPECT_GE(std::atoi(buffer + 6), 2) << buffer;
}

TEST_F(PrintPdfQtTest, HelpPageReadsBackInOrder) {
    std::vector<std::string> table{"", "Display Menu", "\tFixed-2\tshows two decimals", "Last line"};
    std::string pdf =
        printTo("help.pdf", [&] { store::printHelpText(ui, table, mainWindow, "10/29/2007 3:20 PM"); });
    std::vector<std::size_t> indents;
    std::vector<std::string> lines = pdfTextLines(pdf, &indents);
    EXPECT_EQ(lines, (std::vector<std::string>{"Calculator By Quor-8.82 Printed: 10/29/2007 3:20 PM", "Display Menu",
                                                "Fixed-2 shows two decimals", "Last line"}));
    // A line that opens with a tab starts at the first tab stop, right of the margin.
    ASSERT_EQ(indents.size(), 4u);
    EXPECT_GT(indents[2], indents[1]);
    EXPECT_EQ(indents[1], indents[3]);
}

}  // namespace
