// Any bytes as the content of a calculation file, through the real open and save:
// the file is put on the disk in a scratch folder (as a plain file, behind a link, with
// a second hard link), read by the open (the disk reading, the parse, the store and its
// Memory-menu items, the sheet rebuilt from the last block with the change path and
// the evaluation) and written back by the safe write. A file this program wrote then
// opens and saves again to the same bytes.
//
// The window layer is a small in-memory stand-in: edit controls keep their text
// and notify their window inside setText, menus keep their items; everything
// that would wait for a person answers at once.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    bool checkMenuItem(ui::Hmenu, int, bool) override { return false; }

    // Every question is answered Yes, so that each save goes on to the disk.
    int messageBox(std::string_view, std::string_view, std::uint32_t flags) override {
        return (flags & ui::MB_TYPEMASK) == ui::MB_OK ? ui::IDOK : ui::IDYES;
    }
    ui::Hwnd showNotice(std::string_view, std::string_view, std::uint32_t) override { return next_++; }
    void closeNotice(ui::Hwnd) override {}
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

namespace fs = std::filesystem;

// One scratch folder for the whole run, in memory where the system has such a place.
const fs::path& scratch() {
    static const fs::path folder = [] {
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "fuzz_calc_file_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    static const bool cleanedAtExit = std::atexit([] {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }) == 0;
    (void)cleanedAtExit;
    return folder;
}

std::string readBack(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// How the file stands on the disk, chosen by the input's last byte.
enum class Shape { Plain, BehindALink, HardLinked, DanglingLink, LinkLoop, Count };

struct Window {
    Window() : proc(sheet) {
        ui::Hwnd window = ui.createWindow("", 0, {0, 0, sheet::WINDOW_WIDTH, sheet::BASE_WINDOW_HEIGHT}, 0, &proc, {});
        sheet.createControls(window);
        ui::Hmenu bar = ui.createMenu();
        for (int m = 0; m <= store::MEMORY_MENU_POSITION; ++m) {
            ui::MenuItemInfo entry;
            entry.submenu = ui.createPopupMenu();
            ui.insertMenuItem(bar, m, entry);
        }
        ui.setMenu(window, bar);
        memory = ui.getSubMenu(bar, store::MEMORY_MENU_POSITION);
        sheet::appendMenuItems(ui, memory, sheet::MEMORY_MENU_ITEMS);
        // As at start-up: the answer box shows the empty sheet's answer.
        sheet.resetModes();
        sheet.refreshResult();
    }
    // The menu holds one recall item per stored calculation, and the clear items with them.
    void checkStore() {
        int n = calcs.store.savedCount;
        if (n < 0 || n > store::MAX_SAVED) std::abort();
        int expectedItems = store::MEMORY_MENU_FIXED_ITEMS + (n > 0 ? 3 + n : 0);
        if (ui.menuItemCount(memory) != expectedItems) std::abort();
        if (sheet.boxCount() < 0 || sheet.boxCount() >= sheet::MAX_POPUP) std::abort();
    }
    StandInUi ui;
    sheet::Sheet sheet{ui};
    ChangePath proc;
    ui::Hmenu memory = 0;
    store::SavedCalcs calcs{sheet, [] { return store::LocalTime{2007, 10, 29, 15, 5}; }};
    store::CalcFile file{calcs};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The last byte chooses, and stays in the file, so that a seed is a file as it stands.
    const auto shape = static_cast<Shape>(data[size - 1] % static_cast<unsigned>(Shape::Count));
    std::string_view text(reinterpret_cast<const char*>(data), size);

    // The parse alone: blocks lie inside the text, and never more than it keeps.
    std::string lines(text);
    store::normalizeLineEnds(lines);
    store::CalcFileContents contents = store::parseCalcFile(lines, store::MAX_SAVED);
    std::size_t total = 0;
    for (const std::string& block : contents.blocks) total += block.size() + 2;
    if (total > lines.size() + 2 || contents.blocks.size() > store::MAX_SAVED + 1u) std::abort();

    // The file on the disk.
    std::error_code ec;
    const fs::path& folder = scratch();
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path(), ec);
    const fs::path file = folder / "file.qor";
    const fs::path name = shape == Shape::Plain || shape == Shape::HardLinked ? file : folder / "link.qor";
    if (shape != Shape::DanglingLink && shape != Shape::LinkLoop) {
        std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    if (shape == Shape::BehindALink || shape == Shape::DanglingLink) fs::create_symlink("file.qor", name, ec);
    if (shape == Shape::LinkLoop) fs::create_symlink("link.qor", name, ec);
    if (shape == Shape::HardLinked) fs::create_hard_link(file, folder / "other.qor", ec);

    Window first;
    first.file.currentFileName = name.string();
    const store::CalcFile::OpenOutcome outcome = first.file.openCalcFile();
    first.checkStore();
    // A calculation file on a path that leads to it is read unless it holds nothing, or
    // a text too long for a box.
    if (outcome != store::CalcFile::OpenOutcome::Opened && text.starts_with(store::CALC_FILE_MAGIC) &&
        shape != Shape::LinkLoop && shape != Shape::DanglingLink && contents.usable() &&
        outcome != store::CalcFile::OpenOutcome::TooLong)
        std::abort();

    // Saved, the file is a calculation file written through every link; a loop is refused.
    const bool written = first.file.writeCalcFile();
    if (written != (shape != Shape::LinkLoop)) std::abort();
    if (!written) return 0;
    if (fs::is_symlink(name) != (shape == Shape::BehindALink || shape == Shape::DanglingLink)) std::abort();
    const std::string saved = readBack(file);
    if (!saved.starts_with(store::CALC_FILE_MAGIC)) std::abort();
    if (shape == Shape::HardLinked && readBack(folder / "other.qor") != saved) std::abort();

    // What this program wrote opens to the same calculations and saves to the same bytes.
    Window second;
    second.file.currentFileName = name.string();
    if (second.file.openCalcFile() != store::CalcFile::OpenOutcome::Opened) std::abort();
    second.checkStore();
    if (second.calcs.store.savedCount != first.calcs.store.savedCount) std::abort();
    for (int i = 1; i <= first.calcs.store.savedCount; ++i)
        if (second.calcs.store.savedBlocks[i] != first.calcs.store.savedBlocks[i]) std::abort();
    if (!second.file.writeCalcFile() || readBack(file) != saved) std::abort();
    return 0;
}
