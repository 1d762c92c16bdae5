// Any bytes as the content of a calculation file, through the whole reader: the
// parse, the store and its Memory-menu items, and the sheet rebuilt from the last
// block (boxes, input, the change path and the evaluation).
//
// The window layer is a small in-memory stand-in: edit controls keep their text
// and notify their window inside setText, menus keep their items; everything
// that would wait for a person answers at once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/sheet_state.h"
#include "store/calc_file.h"
#include "store/calc_file_format.h"
#include "store/saved_calcs.h"

namespace {

class StandInUi : public ui::UiOps {
public:
    ui::Hwnd createWindow(std::string_view, std::uint32_t, ui::Rect outer, ui::Hwnd, ui::WindowProc* proc,
                          ui::Rgb) override {
        ui::Hwnd h = next_++;
        windows_[h] = {true, ui::ControlClass::Static, outer, "", 0, proc, 0};
        return h;
    }
    ui::Hwnd createControl(ui::ControlClass cls, std::string_view text, std::uint32_t, ui::Rect rect, ui::Hwnd parent,
                           int) override {
        ui::Hwnd h = next_++;
        windows_[h] = {false, cls, rect, std::string(text), parent, nullptr, 0};
        return h;
    }
    void destroyWindow(ui::Hwnd h) override { windows_.erase(h); }
    bool isWindow(ui::Hwnd h) const override { return windows_.count(h) != 0; }
    void showWindow(ui::Hwnd) override {}
    void moveWindow(ui::Hwnd h, ui::Rect r) override {
        if (auto* w = find(h)) w->rect = r;
    }
    ui::Rect windowRect(ui::Hwnd h) const override {
        auto it = windows_.find(h);
        return it == windows_.end() ? ui::Rect{} : it->second.rect;
    }
    ui::Size clientSize(ui::Hwnd h) const override {
        ui::Rect r = windowRect(h);
        return {r.w, r.h > 44 ? r.h - 44 : 0};
    }
    ui::Size screenSize() const override { return {1024, 768}; }
    void setIcon(ui::Hwnd, const ui::Icon&) override {}
    void invalidate(ui::Hwnd) override {}

    void setText(ui::Hwnd h, std::string_view text) override {
        Window* w = find(h);
        if (!w) return;
        w->text = std::string(text);
        if (w->topLevel || w->cls != ui::ControlClass::Edit) return;
        if (Window* parent = find(w->parent); parent && parent->proc) parent->proc->onCommand(0, ui::EN_CHANGE, h);
    }
    std::string getText(ui::Hwnd h) const override {
        auto it = windows_.find(h);
        return it == windows_.end() ? std::string() : it->second.text;
    }
    std::string getText(ui::Hwnd h, int limit) const override {
        std::string text = getText(h);
        return limit <= 0 ? std::string() : text.substr(0, static_cast<std::size_t>(limit - 1));
    }
    void setMaxLength(ui::Hwnd, int) override {}
    void keyRight(ui::Hwnd h) override {
        if (Window* w = find(h); w && w->caret < static_cast<int>(w->text.size())) ++w->caret;
    }
    void dropSelection(ui::Hwnd) override {}
    void setFocus(ui::Hwnd h) override { focus_ = h; }
    ui::Hwnd getFocus() const override { return focus_; }
    void copy(ui::Hwnd) override {}
    void cut(ui::Hwnd) override {}
    void paste(ui::Hwnd) override {}
    bool setClipboardText(std::string_view) override { return true; }
    std::string clipboardText() const override { return {}; }

    ui::Hmenu createMenu() override { return newMenu(); }
    ui::Hmenu createPopupMenu() override { return newMenu(); }
    void insertMenuItem(ui::Hmenu m, int pos, const ui::MenuItemInfo& item) override {
        auto it = menus_.find(m);
        if (it == menus_.end()) return;
        auto& items = it->second;
        std::size_t at = pos < 0 ? 0 : std::min(items.size(), static_cast<std::size_t>(pos));
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), item);
    }
    void deleteMenuByPosition(ui::Hmenu m, int pos) override {
        auto it = menus_.find(m);
        if (it == menus_.end() || pos < 0 || static_cast<std::size_t>(pos) >= it->second.size()) return;
        it->second.erase(it->second.begin() + pos);
    }
    void deleteMenuById(ui::Hmenu m, int id) override {
        auto it = menus_.find(m);
        if (it == menus_.end()) return;
        for (auto item = it->second.begin(); item != it->second.end(); ++item) {
            if (!item->separator && item->id == id) {
                it->second.erase(item);
                return;
            }
        }
    }
    int menuItemCount(ui::Hmenu m) const override {
        auto it = menus_.find(m);
        return it == menus_.end() ? 0 : static_cast<int>(it->second.size());
    }
    ui::MenuItemInfo menuItem(ui::Hmenu m, int pos) const override {
        auto it = menus_.find(m);
        if (it == menus_.end() || pos < 0 || static_cast<std::size_t>(pos) >= it->second.size()) return {};
        return it->second[static_cast<std::size_t>(pos)];
    }
    ui::Hmenu getSubMenu(ui::Hmenu m, int pos) const override { return menuItem(m, pos).submenu; }
    void setMenu(ui::Hwnd h, ui::Hmenu m) override {
        if (auto* w = find(h)) w->menu = m;
    }
    ui::Hmenu getMenu(ui::Hwnd h) const override {
        auto it = windows_.find(h);
        return it == windows_.end() ? 0 : it->second.menu;
    }
    void drawMenuBar(ui::Hwnd) override {}

    int messageBox(std::string_view, std::string_view, std::uint32_t) override { return ui::IDOK; }
    std::optional<std::string> fileDialog(const ui::FileDialogRequest&) override { return std::nullopt; }
    std::unique_ptr<ui::PrintPage> beginPrint(ui::Hwnd, std::string_view) override { return nullptr; }
    void setResponder(ui::Responder*) override {}
    void close(ui::Hwnd) override {}
    void postQuit(int) override {}
    int runMessageLoop() override { return 0; }

private:
    struct Window {
        bool topLevel = false;
        ui::ControlClass cls = ui::ControlClass::Static;
        ui::Rect rect;
        std::string text;
        ui::Hwnd parent = 0;
        ui::WindowProc* proc = nullptr;
        ui::Hmenu menu = 0;
        int caret = 0;
    };
    Window* find(ui::Hwnd h) {
        auto it = windows_.find(h);
        return it == windows_.end() ? nullptr : &it->second;
    }
    ui::Hmenu newMenu() {
        ui::Hmenu m = nextMenu_++;
        menus_[m];
        return m;
    }
    std::map<ui::Hwnd, Window> windows_;
    std::map<ui::Hmenu, std::vector<ui::MenuItemInfo>> menus_;
    ui::Hwnd next_ = 1;
    ui::Hmenu nextMenu_ = 1;
    ui::Hwnd focus_ = 0;
};

class ChangePath : public ui::WindowProc {
public:
    explicit ChangePath(sheet::Sheet& sheet) : sheet_(sheet) {}
    void onCommand(int, int code, ui::Hwnd) override {
        if (code == ui::EN_CHANGE) sheet_.onEditChange();
    }

private:
    sheet::Sheet& sheet_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    // The parse alone: blocks lie inside the text, and never more than it can hold.
    store::CalcFileContents contents = store::parseCalcFile(text, store::MAX_SAVED);
    std::size_t total = 0;
    for (const std::string& block : contents.blocks) total += block.size() + 2;
    if (total > size + 2 || contents.blocks.size() > store::MAX_SAVED + 1u) std::abort();

    StandInUi ui;
    sheet::Sheet sheet(ui);
    ChangePath proc(sheet);
    ui::Hwnd window = ui.createWindow("", 0, {0, 0, sheet::WINDOW_WIDTH, sheet::BASE_WINDOW_HEIGHT}, 0, &proc, {});
    sheet.createControls(window);
    ui::Hmenu bar = ui.createMenu();
    for (int m = 0; m <= store::MEMORY_MENU_POSITION; ++m) {
        ui::MenuItemInfo entry;
        entry.submenu = ui.createPopupMenu();
        ui.insertMenuItem(bar, m, entry);
    }
    ui.setMenu(window, bar);
    ui::Hmenu memory = ui.getSubMenu(bar, store::MEMORY_MENU_POSITION);
    sheet::appendMenuItems(ui, memory, sheet::MEMORY_MENU_ITEMS);

    store::SavedCalcs calcs(sheet, [] { return store::LocalTime{2007, 10, 29, 15, 5}; });
    store::CalcFile file(calcs);
    file.currentFileName = "fuzz.qor";
    file.openCalcText(std::string(text));

    // The menu holds one recall item per stored calculation, and the clear items with them.
    int n = calcs.store.savedCount;
    if (n < 0 || n > store::MAX_SAVED) std::abort();
    int expectedItems = store::MEMORY_MENU_FIXED_ITEMS + (n > 0 ? 3 + n : 0);
    if (ui.menuItemCount(memory) != expectedItems) std::abort();
    if (sheet.boxCount() < 0 || sheet.boxCount() >= sheet::MAX_POPUP) std::abort();

    // What was read writes out and reads back the same.
    std::string current = calcs.currentBlock();
    const std::span<const std::string> stored(calcs.store.savedBlocks.data() + 1, static_cast<std::size_t>(n));
    store::CalcFileContents again = store::parseCalcFile(store::calcFileText(stored, current), store::MAX_SAVED);
    if (again.count != n + 1 || again.fewerThanCount || static_cast<int>(again.blocks.size()) != n + 1) std::abort();
    for (int i = 1; i <= n; ++i)
        if (again.blocks[static_cast<std::size_t>(i - 1)] != calcs.store.savedBlocks[static_cast<std::size_t>(i)]) std::abort();
    if (again.blocks.back() != current) std::abort();
    return 0;
}
