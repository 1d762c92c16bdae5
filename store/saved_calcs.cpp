#include "store/saved_calcs.h"

#include <charconv>
#include <utility>

namespace store {

namespace {

void appendInt(std::string& out, int value, int minDigits = 1) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    for (int pad = minDigits - static_cast<int>(end - digits); pad > 0; --pad) out += '0';
    out.append(digits, end);
}

ui::MenuItemInfo separatorItem() {
    ui::MenuItemInfo item;
    item.separator = true;
    return item;
}

ui::MenuItemInfo textItem(std::string text, sheet::CommandId id) {
    ui::MenuItemInfo item;
    item.text = std::move(text);
    item.id = sheet::toInt(id);
    return item;
}

std::string recallItemText(int n) {
    std::string text = "Recall Calc &";
    appendInt(text, n);
    return text;
}

// A line feed pasted into a box would end its line, or with a second one its block
// (a carriage return too, since the file reader takes one for a line end); each goes
// in as the blank the box shows for it.
void appendPiece(std::string& out, std::string_view piece) {
    for (char c : piece) out += c == '\n' || c == '\r' ? ' ' : c;
}

}  // namespace

// Month/day/year hour:minute AM|PM. Hours 0 to 11 are AM and keep their number (a
// quarter past midnight is 0:15 AM), 12 is 12 PM, 13 to 23 are 1 to 11 PM.
std::string timestampText(const LocalTime& t) {
    int hour = t.hour;
    const char* suffix = hour >= 12 ? "PM" : "AM";
    if (hour > 12) hour -= 12;
    std::string text;
    appendInt(text, t.month);
    text += '/';
    appendInt(text, t.day);
    text += '/';
    appendInt(text, t.year);
    text += ' ';
    appendInt(text, hour);
    text += ':';
    appendInt(text, t.minute, 2);
    text += ' ';
    text += suffix;
    return text;
}

std::string calcBlockBody(const sheet::Sheet& sheet) {
    std::string body;
    for (const std::string& term : sheet.terms()) {
        if (term.empty()) continue;
        appendPiece(body, term);
        body += '\n';
    }
    appendPiece(body, sheet.inputText());
    body += '=';
    body += sheet.resultText();
    return body;
}

std::string calcBlock(const sheet::Sheet& sheet, std::string_view timestamp) {
    std::string block = calcBlockBody(sheet);
    block += "\nSaved: ";
    block += timestamp;
    return block;
}

std::string_view blockCalculation(std::string_view block) {
    constexpr std::string_view SAVED_LINE = "Saved: ";
    const std::size_t lastLineFeed = block.rfind('\n');
    if (lastLineFeed != std::string_view::npos && block.substr(lastLineFeed + 1).starts_with(SAVED_LINE)) {
        const std::size_t answer = block.rfind('=', lastLineFeed);
        const std::size_t lineStart =
            lastLineFeed == 0 ? 0 : block.rfind('\n', lastLineFeed - 1) + 1;  // npos + 1 is 0: the first line
        if (answer != std::string_view::npos && answer >= lineStart) return block.substr(0, answer);
    }
    return block.substr(0, block.find('='));
}

std::string_view blockAnswer(std::string_view block) {
    const std::string_view calc = blockCalculation(block);
    if (calc.size() >= block.size()) return {};
    const std::string_view rest = block.substr(calc.size() + 1);
    return rest.substr(0, rest.find('\n'));
}

BlockPieces splitBlock(std::string_view block) {
    std::string_view calc = blockCalculation(block);
    BlockPieces pieces;
    std::string overflow;  // lines past the last box the sheet can show
    std::size_t start = 0;
    for (std::size_t lf = calc.find('\n'); lf != std::string_view::npos; lf = calc.find('\n', start)) {
        std::string_view line = calc.substr(start, lf - start);
        if (static_cast<int>(pieces.terms.size()) < MAX_TERMS) {
            pieces.terms.emplace_back(line);
        } else {
            overflow += line;
        }
        start = lf + 1;
    }
    pieces.input = overflow;
    pieces.input += calc.substr(start);
    return pieces;
}

SavedCalcs::SavedCalcs(sheet::Sheet& sheet, Clock clock) : sheet_(sheet), clock_(std::move(clock)) {}

std::string SavedCalcs::timestampText() const { return store::timestampText(clock_()); }

std::string SavedCalcs::currentBlock() const { return calcBlock(sheet_, timestampText()); }

ui::Hmenu SavedCalcs::memoryMenu() {
    ui::UiOps& ops = ui();
    return ops.getSubMenu(ops.getMenu(sheet_.controls().mainWindow), MEMORY_MENU_POSITION);
}

// Separator, "C&lear Calculations", separator: positions 8 to 10 behind the fixed items.
// Each insertion names a position past the end of the menu, so each one appends.
void SavedCalcs::appendClearItems(ui::Hmenu menu) {
    ui::UiOps& ops = ui();
    ops.insertMenuItem(menu, MEMORY_MENU_FIXED_ITEMS + 1, separatorItem());
    ops.insertMenuItem(menu, MEMORY_MENU_FIXED_ITEMS + 2,
                       textItem("C&lear Calculations", ID_CLEAR_CALCULATIONS));
    ops.insertMenuItem(menu, MEMORY_MENU_FIXED_ITEMS + 3, separatorItem());
}

// "Recall Calc &n" lands at position 10 + n, with its answer beside it, so that a
// person finds the calculation they want. A file made by hand may hold any text
// there: a long one is cut, at a character's start, and says so.
void SavedCalcs::appendRecallItem(ui::Hmenu menu, int n, std::string_view answer) {
    constexpr std::size_t MOST_SHOWN = 30;
    ui::MenuItemInfo item = textItem(recallItemText(n), recallCalcId(n));
    if (answer.size() > MOST_SHOWN) {
        std::size_t cut = MOST_SHOWN;
        while (cut > 0 && (static_cast<unsigned char>(answer[cut]) & 0xC0) == 0x80) --cut;
        item.beside = std::string(answer.substr(0, cut)) + "...";
    } else {
        item.beside = answer;
    }
    ui().insertMenuItem(menu, MEMORY_MENU_FIXED_ITEMS + 3 + n, item);
}

void SavedCalcs::redrawMenuBar() {
    ui::UiOps& ops = ui();
    ui::Hwnd window = sheet_.controls().mainWindow;
    ops.setMenu(window, ops.getMenu(window));
    ops.drawMenuBar(window);
}

bool SavedCalcs::saveCalculation() {
    if (count() >= MAX_SAVED) {
        std::string text = "You have saved the maximum number of calculations, ";
        appendInt(text, MAX_SAVED);
        text += ",\nUse clear calculations to start over";
        ui().messageBox(text, "At Limit", ui::MB_OK);
        return false;
    }
    ui::Hmenu menu = memoryMenu();
    if (blocks_.empty()) appendClearItems(menu);
    std::string block = currentBlock();
    appendRecallItem(menu, count() + 1, blockAnswer(block));
    redrawMenuBar();
    blocks_.push_back(std::move(block));
    return true;
}

// The first separator goes, the second then stands at position 9.
void SavedCalcs::removeMenuItems() {
    ui::UiOps& ops = ui();
    ui::Hmenu menu = memoryMenu();
    ops.deleteMenuByPosition(menu, MEMORY_MENU_FIXED_ITEMS);
    ops.deleteMenuByPosition(menu, MEMORY_MENU_FIXED_ITEMS + 1);
    ops.deleteMenuById(menu, sheet::toInt(ID_CLEAR_CALCULATIONS));
    for (int n = 1; n <= count(); ++n) ops.deleteMenuById(menu, sheet::toInt(recallCalcId(n)));
}

void SavedCalcs::clearCalculations() {
    removeMenuItems();
    std::vector<std::string>().swap(blocks_);
    sheet_.clearTerms();
}

void SavedCalcs::replaceAll(std::vector<std::string> blocks) {
    removeMenuItems();
    if (blocks.size() > static_cast<std::size_t>(MAX_SAVED)) blocks.resize(MAX_SAVED);
    blocks_ = std::move(blocks);
    ui::Hmenu menu = memoryMenu();
    if (!blocks_.empty()) appendClearItems(menu);
    for (int n = 1; n <= count(); ++n) appendRecallItem(menu, n, blockAnswer(blocks_[static_cast<std::size_t>(n - 1)]));
    redrawMenuBar();
}

void SavedCalcs::recallCalculation(int n) {
    if (n < 1 || n > count()) return;
    ui::UiOps& ops = ui();
    // Whatever the sheet shows would be replaced: a box, or anything in the input.
    if (sheet_.boxCount() > 0 || !ops.getText(sheet_.controls().inputBox, 2).empty()) {
        int answer = ops.messageBox(
            "Do you want to overwrite present calculation?\n"
            "Use Clear or Clear/Save button to save present calculation.",
            "Overwrite?", ui::MB_YESNO | ui::MB_ICONHAND | ui::MB_DEFBUTTON2);
        if (answer != ui::IDYES) return;
    }
    restoreSheetFromBlock(blocks_[static_cast<std::size_t>(n - 1)]);
    sheet_.refreshResult();
    sheet_.focusInput();
}

void SavedCalcs::restoreSheetFromBlock(std::string_view block) {
    BlockPieces pieces = splitBlock(block);
    sheet_.restore(std::move(pieces.terms), std::move(pieces.input));
}

}  // namespace store
