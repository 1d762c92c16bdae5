#include <algorithm>
#include <string>
#include <vector>

#include "store/printing.h"
#include "store_fixture.h"

namespace store_test {
namespace {

constexpr int LINE_HEIGHT = 16 + 2;  // the in-memory page's font: height 16, external leading 2
constexpr int PAGE_WIDTH = 850;      // its printable area
constexpr int PAGE_HEIGHT = 1100;
constexpr int LINES_PER_PAGE = (PAGE_HEIGHT - 100) / LINE_HEIGHT;  // 55 below the top margin

class PrintingTest : public StoreTest {
protected:
    // The last document's lines, page after page, each page numbered from its top; every
    // draw call must sit at x = 100 on a line's y.
    std::vector<std::string> printedLines(bool tabbedBody = false, int* pageCount = nullptr) {
        std::vector<std::string> lines;
        EXPECT_GE(ui.printCount(), 1);
        if (ui.printCount() < 1) return lines;
        const ui::HeadlessUi::Page& page = ui.pages().back();
        EXPECT_EQ(page.documentName, "Bitmap Printing Test");
        EXPECT_TRUE(page.ended);
        int pages = 1;
        for (const auto& drawn : page.lines) {
            EXPECT_EQ(drawn.x, 100) << drawn.text;
            EXPECT_EQ((drawn.y - 100) % LINE_HEIGHT, 0) << drawn.text;
            EXPECT_LE(drawn.y + LINE_HEIGHT, PAGE_HEIGHT) << drawn.text;
            int characters = 0;
            for (char c : drawn.text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            EXPECT_LE(100 + 7 * characters, PAGE_WIDTH) << drawn.text;
            pages = std::max(pages, drawn.page + 1);
            std::size_t line = static_cast<std::size_t>(drawn.page * LINES_PER_PAGE + (drawn.y - 100) / LINE_HEIGHT);
            EXPECT_EQ(drawn.tabbed, tabbedBody && line > 0) << drawn.text;
            if (lines.size() <= line) lines.resize(line + 1);
            EXPECT_EQ(lines[line], "") << "line " << line << " drawn twice";
            lines[line] = drawn.text;
        }
        if (pageCount) *pageCount = pages;
        return lines;
    }
    void print() {
        responder.expectPrint(ui::PrintTarget{});
        store::printCalculations(calcs, mainWindow);
        responder.verifyDone();
    }
};

// Title, an empty line, each stored block and an empty line, then the sheet and the time.
TEST_F(PrintingTest, CalculationsPage) {
    const std::string longTerm = std::string(60, '1') + "." + std::string(30, '2');
    struct Row {
        const char* name;
        std::vector<std::string> stored;  // typed and cleared at 3:05 PM
        std::string onScreen;             // typed, then printed at 3:20 PM
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"one stored calculation and a term on screen", {"12+7+3"}, "100-1",
         {"Calculator By Quor", "", "12", "+7", "+3=22.00", "Saved: 10/29/2007 3:05 PM", "", "100", "-1=99.00",
          "Printed: 10/29/2007 3:20 PM"}},
        {"no stored calculations", {}, "100-1",
         {"Calculator By Quor", "", "100", "-1=99.00", "Printed: 10/29/2007 3:20 PM"}},
        {"empty sheet prints = and the result", {}, "",
         {"Calculator By Quor", "", "=0.00", "Printed: 10/29/2007 3:20 PM"}},
        {"block without terms prints two lines", {"25/2.5"}, "",
         {"Calculator By Quor", "", "25/2.5=10.00", "Saved: 10/29/2007 3:05 PM", "", "=0.00",
          "Printed: 10/29/2007 3:20 PM"}},
        {"line past 79 characters printed whole", {}, longTerm + "+1",
         {"Calculator By Quor", "", longTerm, "+1=@",
          "Printed: 10/29/2007 3:20 PM"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        calcs.clearCalculations();
        now.minute = 5;
        for (const std::string& calc : row.stored) store(calc);
        type(row.onScreen);
        now.minute = 20;
        int before = ui.printCount();
        print();
        ASSERT_EQ(ui.printCount(), before + 1);
        std::vector<std::string> lines = printedLines();
        std::vector<std::string> expected = row.lines;
        for (std::string& line : expected)
            if (line.ends_with("=@")) line.replace(line.size() - 1, 1, result());
        EXPECT_EQ(lines, expected);
    }
}

// Lines that would pass the bottom of the page go on to further pages.
TEST_F(PrintingTest, ThirtyStoredCalculationsGoOnToFurtherPages) {
    for (int n = 0; n < 30; ++n) store("1+2+3");
    type("4");
    print();
    int pages = 0;
    std::vector<std::string> lines = printedLines(false, &pages);
    EXPECT_EQ(pages, 3);
    std::vector<std::string> expected{"Calculator By Quor", ""};
    for (int n = 0; n < 30; ++n) expected.insert(expected.end(), {"1", "+2", "+3=6.00", "Saved: 10/29/2007 3:05 PM", ""});
    expected.insert(expected.end(), {"4=4.00", "Printed: 10/29/2007 3:05 PM"});
    EXPECT_EQ(lines, expected);
}

// A line wider than the page goes on over the next lines, cut between characters.
TEST_F(PrintingTest, LongLinesWrapWithEveryCharacter) {
    const std::string term = "(" + std::string(100, '1') + "+22222)";  // 108 characters
    type(term + "-\u00B0" + std::string(200, '3'));
    print();
    const std::string inputLine = "-\u00B0" + std::string(200, '3') + "=" + result();
    std::vector<std::string> lines = printedLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2], term.substr(0, 107));
    EXPECT_EQ(lines[3], ")");
    EXPECT_EQ(lines[4], "-\u00B0" + std::string(105, '3'));  // 107 characters, 108 bytes
    EXPECT_EQ(lines[4] + lines[5], inputLine);
    EXPECT_EQ(lines[6], "Printed: 10/29/2007 3:05 PM");
}

TEST_F(PrintingTest, CancelledDialogPrintsNothing) {
    responder.expectPrint(std::nullopt);
    store::printCalculations(calcs, mainWindow);
    std::vector<std::string> help{"a"};
    responder.expectPrint(std::nullopt);
    store::printHelpText(ui, help, mainWindow, "x");
    responder.verifyDone();
    EXPECT_EQ(ui.printCount(), 0);
}

// The title on line 0, table line i on line i + 1, tabs every five average widths from x = 100.
TEST_F(PrintingTest, HelpTextPage) {
    std::vector<std::string> table{"", "Display menu:", "\tFixed-2\ttwo decimals", std::string(100, 'w')};
    for (int i = 0; i < 65; ++i) table.push_back("line " + std::to_string(i));
    responder.expectPrint(ui::PrintTarget{});
    store::printHelpText(ui, table, mainWindow, "10/29/2007 3:20 PM");
    responder.verifyDone();

    std::vector<std::string> expected{"Calculator By Quor-8.82  Printed: 10/29/2007 3:20 PM"};
    expected.insert(expected.end(), table.begin(), table.end());
    int pages = 0;
    EXPECT_EQ(printedLines(true, &pages), expected);
    EXPECT_EQ(pages, 2);  // 70 lines: 55 on the first page
    ASSERT_EQ(ui.pages().size(), 1u);
    for (const auto& drawn : ui.pages()[0].lines) {
        if (!drawn.tabbed) continue;
        EXPECT_EQ(drawn.tabStop, 5 * 7);
        EXPECT_EQ(drawn.tabOrigin, 100);
    }
    EXPECT_EQ(ui.pages()[0].lines.size(), 70u);  // 69 table lines under the title, empty ones included
}

}  // namespace
}  // namespace store_test
