// The reduced main window on the in-memory back end with the store, the calculation
// file, a fixed clock and a scripted responder. Commands go through the sheet's and
// the store's own tables; closing asks the close prompt.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_ui.h"
#include "platform/testing/scripted_responder.h"
#include "sheet/sheet.h"
#include "store/calc_file.h"
#include "store/safe_write.h"
#include "store/saved_calcs.h"
#include "store/store_commands.h"
#include "tests/support/reduced_main_window.h"
#include "tests/support/temp_folder.h"
#include "tests/support/visible_sheet.h"

namespace store_test {

static_assert(test_support::MEMORY_MENU_POSITION == store::MEMORY_MENU_POSITION);

using test_support::readFile;
using test_support::writeFile;

// A fresh folder for each test, removed afterwards.
struct TempFolder : test_support::TempFolder {
    TempFolder() : test_support::TempFolder("store_test_") {}
};

// The safe write into a fresh folder; reason holds why a save failed.
class SafeWriteTest : public ::testing::Test {
protected:
    bool save(const std::string& path, const std::string& text = "new") {
        return store::writeFileSafely(path, text, reason);
    }
    TempFolder folder;
    std::string reason;
};

class StoreTest : public ::testing::Test {
public:
    StoreTest() {
        ui.setResponder(&responder);
        main.moreCommands = [this](sheet::CommandId id) { store::runStoreCommand(id, calcs, file); };
        main.closing = [this] { file.closePrompt(); };
        mainWindow = main.create();
        file.initFileDialogs(mainWindow);
        memoryMenu = ui.getSubMenu(ui.getMenu(mainWindow), store::MEMORY_MENU_POSITION);
        sheet.markClean();
    }

    // A message box that must come next, with exactly this text and these flags.
    void expectMessage(std::string caption, std::string text, int answer, std::uint32_t flags) {
        ui::ScriptedResponder::MessageExpectation e;
        e.caption = std::move(caption);
        e.text = std::move(text);
        e.answer = answer;
        e.flags = flags;
        responder.expectMessage(std::move(e));
    }

    // --- what the person does ---
    void type(std::string_view text) { ui.typeText(sheet.controls().inputBox, text); }
    // A command by the number the platform brings, or by its name.
    void command(int id) { ui.clickCommand(mainWindow, id); }
    void command(sheet::CommandId id) { command(sheet::toInt(id)); }
    void clear() { command(sheet::ID_CLEAR_BUTTON); }
    // Types a calculation and stores it with Clear.
    void store(std::string_view text) {
        type(text);
        clear();
    }

    // --- what is visible ---
    test_support::Visible visible() const { return test_support::visibleSheet(ui, sheet); }
    std::string input() const { return visible().input; }
    std::string result() const { return visible().result; }
    // Pop-up boxes from the top (the oldest term) down to box 1.
    std::vector<std::string> boxes() const { return visible().boxes; }
    // The Memory menu's items: "-" for a separator, else "text #id".
    std::vector<std::string> memoryItems() const {
        std::vector<std::string> items;
        for (int pos = 0; pos < ui.menuItemCount(memoryMenu); ++pos) {
            ui::MenuItemInfo item = ui.menuItem(memoryMenu, pos);
            items.push_back(item.separator ? "-" : item.text + " #" + std::to_string(item.id));
        }
        return items;
    }
    static std::vector<std::string> fixedMemoryItems() {
        return {"&Save 1 #70", "&Recall 1 #71", "-", "S&ave 2 #72", "R&ecall 2 #73", "-", "Sa&ve 3 #74",
                "Re&call 3 #75"};
    }
    // The fixed items, then the clear items and n recall items.
    static std::vector<std::string> memoryItemsWith(int n) {
        std::vector<std::string> items = fixedMemoryItems();
        if (n == 0) return items;
        items.insert(items.end(), {"-", "C&lear Calculations #120", "-"});
        for (int i = 1; i <= n; ++i) items.push_back("Recall Calc &" + std::to_string(i) + " #" + std::to_string(120 + i));
        return items;
    }
    int windowHeight() const { return ui.windowRect(mainWindow).h; }

    // Declared first so that it outlives everything that may ask through it.
    ui::ScriptedResponder responder;
    ui::HeadlessUi ui;
    store::LocalTime now{2007, 10, 29, 15, 5};
    sheet::Sheet sheet{ui};
    store::SavedCalcs calcs{sheet, [this] { return now; }};
    store::CalcFile file{calcs};
    test_support::ReducedMainWindow main{ui, sheet, calcs};
    ui::Hwnd mainWindow = 0;
    ui::Hmenu memoryMenu = 0;
};

}  // namespace store_test
