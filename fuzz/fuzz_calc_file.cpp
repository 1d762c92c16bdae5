// Any bytes as the content of a calculation file, through the real open and save:
// the file is put on the disk in a scratch folder (as a plain file, behind a link, with
// a second hard link), read by the open (the disk reading, the parse, the store and its
// Memory-menu items, the sheet rebuilt from the last block with the change path and
// the evaluation) and written back by the safe write. A file this program wrote then
// opens and saves again to the same bytes.
//
// The window layer is the in-memory back end the tests use; everything that would
// wait for a person answers at once.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_ui.h"
#include "sheet/sheet.h"
#include "store/calc_file.h"
#include "store/calc_file_format.h"
#include "store/saved_calcs.h"

namespace {

// Every question is answered Yes, so that each save goes on to the disk; there is no
// file to choose and no printer.
class YesResponder : public ui::Responder {
public:
    int messageBox(std::string_view, std::string_view, std::uint32_t flags) override {
        return (flags & ui::MB_TYPEMASK) == ui::MB_OK ? ui::IDOK : ui::IDYES;
    }
    std::optional<std::string> fileDialog(const ui::FileDialogRequest&) override { return std::nullopt; }
    std::optional<ui::PrintTarget> printDialog(ui::Hwnd) override { return std::nullopt; }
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
        ui.setResponder(&responder);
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
        int n = calcs.count();
        if (n < 0 || n > store::MAX_SAVED) std::abort();
        int expectedItems = store::MEMORY_MENU_FIXED_ITEMS + (n > 0 ? 3 + n : 0);
        if (ui.menuItemCount(memory) != expectedItems) std::abort();
        if (sheet.boxCount() < 0 || sheet.boxCount() > sheet::MAX_TERMS) std::abort();
    }
    YesResponder responder;
    ui::HeadlessUi ui;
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
    first.file.takeChosenName(name.string());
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
    second.file.takeChosenName(name.string());
    if (second.file.openCalcFile() != store::CalcFile::OpenOutcome::Opened) std::abort();
    second.checkStore();
    if (!std::ranges::equal(second.calcs.blocks(), first.calcs.blocks())) std::abort();
    if (!second.file.writeCalcFile() || readBack(file) != saved) std::abort();
    return 0;
}
