// The printouts every back end that really prints must give, read back as text: the
// calculations page with its lines in order; thirty stored calculations and a line
// wider than the page, which go on over further lines and pages with every character;
// the help text, whose tabbed lines start at the tab stop. A back end's test derives
// from PrintoutSuite with its UiOps, says how a printout reaches a file, how the file
// reads back as text (printedLines) and how many pages it has, and runs each check.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/testing/scripted_responder.h"
#include "sheet/sheet.h"
#include "store/printing.h"
#include "store/saved_calcs.h"

namespace store_test {

template <class Ui>
class PrintoutSuite : public ::testing::Test {
protected:
    PrintoutSuite() {
        ui.setResponder(&responder);
        proc.sheet = &sheet;
        mainWindow = ui.createWindow("Calculator by Quor-" CALC_VERSION, ui::WS_CAPTION | ui::WS_SYSMENU,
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
    }
    ~PrintoutSuite() override { ui.setResponder(nullptr); }

    // The back end's part. printTo prints through the responder's print dialog into a
    // file named name and gives what textLines and pageCount take.
    virtual std::string printTo(const std::string& name, const std::function<void()>& print) = 0;
    virtual std::vector<std::string> textLines(const std::string& printed, std::vector<std::size_t>* indents) = 0;
    virtual int pageCount(const std::string& printed) = 0;

    void checkCalculationsPage() {
        enter({"12 #Rent+", "7+", "3"});
        sheet.clearCommand(calcs);
        now.minute = 7;
        enter({"25/2.5"});
        sheet.clearCommand(calcs);
        const std::string longTerm = std::string(40, '1') + "." + std::string(39, '2');  // 80 characters
        enter({(longTerm + "-").c_str(), "1"});
        now.minute = 20;
        const std::string printed = printTo("calcs", [&] { store::printCalculations(calcs, mainWindow); });

        std::vector<std::string> expected{"Calculator By Quor",        "12 #Rent",  "+7",     "+3=22.00",
                                          "Saved: 10/29/2007 3:05 PM", "25/2.5=10.00",  "Saved: 10/29/2007 3:07 PM",
                                          longTerm,                    "-1=" + ui.getText(sheet.controls().resultBox),
                                          "Printed: 10/29/2007 3:20 PM"};
        EXPECT_EQ(textLines(printed, nullptr), expected);
        EXPECT_EQ(pageCount(printed), 1);
    }

    void checkLongLinesWrapAndPagesFollow() {
        for (int n = 0; n < 30; ++n) {
            enter({"1+", "2+", "3"});
            sheet.clearCommand(calcs);
        }
        const std::string wide = std::string(150, '7');
        enter({wide.c_str()});
        const std::string printed = printTo("long", [&] { store::printCalculations(calcs, mainWindow); });

        std::vector<std::string> expected{"Calculator By Quor"};
        for (int n = 0; n < 30; ++n) expected.insert(expected.end(), {"1", "+2", "+3=6.00", "Saved: 10/29/2007 3:05 PM"});
        const std::string last = wide + "=" + ui.getText(sheet.controls().resultBox);
        std::vector<std::string> lines = textLines(printed, nullptr);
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
        EXPECT_GE(pageCount(printed), 2);
    }

    void checkHelpPage() {
        std::vector<std::string> table{"", "Display Menu", "\tFixed-2\tshows two decimals", "Last line"};
        const std::string printed =
            printTo("help", [&] { store::printHelpText(ui, table, mainWindow, "10/29/2007 3:20 PM"); });
        std::vector<std::size_t> indents;
        std::vector<std::string> lines = textLines(printed, &indents);
        EXPECT_EQ(lines, (std::vector<std::string>{"Calculator By Quor-8.82 Printed: 10/29/2007 3:20 PM",
                                                    "Display Menu", "Fixed-2 shows two decimals", "Last line"}));
        // A line that opens with a tab starts at the first tab stop, right of the margin.
        ASSERT_EQ(indents.size(), 4u);
        EXPECT_GT(indents[2], indents[1]);
        EXPECT_EQ(indents[1], indents[3]);
    }

    class MainProc : public ui::WindowProc {
    public:
        sheet::Sheet* sheet = nullptr;
        void onCommand(int, int code, ui::Hwnd) override {
            if (code == ui::EN_CHANGE && sheet) sheet->onEditChange();
        }
    };

    // Each piece is written as a person would finish typing it: a trailing operator pops.
    void enter(std::initializer_list<const char*> pieces) {
        for (const char* piece : pieces)
            ui.setText(sheet.controls().inputBox, ui.getText(sheet.controls().inputBox) + piece);
    }

    ui::ScriptedResponder responder;
    Ui ui;
    MainProc proc;
    sheet::Sheet sheet{ui};
    store::LocalTime now{2007, 10, 29, 15, 5};
    store::SavedCalcs calcs{sheet, [this] { return now; }};
    ui::Hwnd mainWindow = 0;
};

}  // namespace store_test
