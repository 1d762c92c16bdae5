// A main window on the in-memory back end with the sheet's controls, a menu bar
// whose third menu holds the Memory menu's own items, the store, the calculation
// file, a fixed clock and a scripted responder. Commands go through the sheet's and
// the store's own tables.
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
#include "sheet/sheet_state.h"
#include "store/calc_file.h"
#include "store/safe_write.h"
#include "store/saved_calcs.h"
#include "store/store_commands.h"
#include "tests/support/temp_folder.h"

namespace store_test {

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
    class MainProc : public ui::WindowProc {
    public:
        explicit MainProc(StoreTest& t) : t_(t) {}
        void onCommand(int id, int code, ui::Hwnd) override {
            if (code == ui::EN_CHANGE) {
                t_.sheet.onEditChange();
                return;
            }
            if (code != ui::CODE_COMMAND) return;
            if (!sheet::runSheetCommand(sheet::commandOf(id), t_.sheet, t_.calcs, t_.ui.getFocus()))
                store::runStoreCommand(sheet::commandOf(id), t_.calcs, t_.file);
        }
        bool onClose() override {
            t_.file.closePrompt();
            return true;
        }

    private:
        StoreTest& t_;
    };

    StoreTest() {
        ui.setResponder(&responder);
        mainWindow = ui.createWindow("Calculator by Quor-9.0", ui::WS_CAPTION | ui::WS_SYSMENU | ui::WS_MINIMIZEBOX,
                                     {312, 20, sheet::WINDOW_WIDTH, sheet::BASE_WINDOW_HEIGHT}, 0, &proc,
                                     {255, 255, 225});
        file.initFileDialogs(mainWindow);
        sheet.createControls(mainWindow);

        ui::Hmenu bar = ui.createMenu();
        const char* titles[] = {"&File", "&Edit", "&Memory"};
        for (int m = 0; m < 3; ++m) {
            ui::Hmenu popup = ui.createPopupMenu();
            if (m == store::MEMORY_MENU_POSITION) sheet::appendMenuItems(ui, popup, sheet::MEMORY_MENU_ITEMS);
            ui::MenuItemInfo entry;
            entry.text = titles[m];
            entry.submenu = popup;
            ui.insertMenuItem(bar, m, entry);
        }
        ui.setMenu(mainWindow, bar);
        memoryMenu = ui.getSubMenu(bar, store::MEMORY_MENU_POSITION);

        sheet.resetModes();
        sheet.refreshResult();
        sheet.focusInput();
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
    std::string input() const { return ui.getText(sheet.controls().inputBox); }
    std::string result() const { return ui.getText(sheet.controls().resultBox); }
    // Pop-up boxes from the top (the oldest term) down to box 1.
    std::vector<std::string> boxes() const {
        std::vector<std::string> texts;
        for (int i = sheet.boxCount(); i >= 1; --i) texts.push_back(ui.getText(sheet.box(i)));
        return texts;
    }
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
    MainProc proc{*this};
    ui::Hwnd mainWindow = 0;
    ui::Hmenu memoryMenu = 0;
};

}  // namespace store_test
