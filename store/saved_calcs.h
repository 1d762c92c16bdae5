// Stored calculations: the store of finished calculations with its Memory-menu
// items, recall, and the timestamp text that saving, the file and printing use.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui_ops.h"
#include "sheet/sheet_state.h"
#include "store/local_time.h"

namespace store {

inline constexpr int MAX_SAVED = 30;
inline constexpr sheet::CommandId ID_CLEAR_CALCULATIONS{120};  // Recall Calc N has id 120 + N
constexpr sheet::CommandId recallCalcId(int n) { return sheet::CommandId{sheet::toInt(ID_CLEAR_CALCULATIONS) + n}; }
inline constexpr int MEMORY_MENU_POSITION = 2;     // the Memory menu's index on the menu bar
inline constexpr int MEMORY_MENU_FIXED_ITEMS = static_cast<int>(std::size(sheet::MEMORY_MENU_ITEMS));
using sheet::MAX_TERMS;  // pop-up boxes a sheet can show

// "10/29/2007 3:05 PM"
std::string timestampText(const LocalTime& t);

struct SavedCalcStore {
    std::array<std::string, MAX_SAVED + 1> savedBlocks;  // blocks 1..savedCount; entry 0 unused
    int savedCount = 0;
};

// A CalcBlock is the terms, one per line, then "input=result", then "Saved: time".
// Empty term slots are left out: an empty term adds nothing to the expression, and an
// empty line would read as the end of the block in a calculation file. A line feed
// inside a box's text (a pasted one) is taken as the blank the box shows for it.
// The part before the "Saved:" line: terms each followed by a line feed, input, "=", result.
std::string calcBlockBody(const sheet::Sheet& sheet);
std::string calcBlock(const sheet::Sheet& sheet, std::string_view timestamp);

// A block taken apart for restoring: every line before the first "=" but the last is a
// term; the text between the last line feed and that "=" (or the end) is the input.
// A sheet shows at most MAX_TERMS boxes; further lines (only a hand-made file has
// them) are joined in front of the input, so the expression keeps every term.
struct BlockPieces {
    std::vector<std::string> terms;
    std::string input;
};
BlockPieces splitBlock(std::string_view block);

class SavedCalcs : public sheet::CalcSaver {
public:
    SavedCalcs(sheet::Sheet& sheet, Clock clock = systemLocalTime);

    SavedCalcStore store;

    bool saveCalculation() override;
    void clearCalculations();
    void recallCalculation(int n);
    void rebuildRecallMenu(int n);
    void restoreSheetFromBlock(std::string_view block);  // the sheet shows the block's terms and input
    std::string timestampText() const;
    // The CalcBlock of the calculation on screen, with a fresh timestamp.
    std::string currentBlock() const;

    sheet::Sheet& sheet() { return sheet_; }
    const sheet::Sheet& sheet() const { return sheet_; }
    ui::UiOps& ui() { return sheet_.ui(); }

private:
    ui::Hmenu memoryMenu();
    void appendClearItems(ui::Hmenu menu);
    void appendRecallItem(ui::Hmenu menu, int n);
    void redrawMenuBar();
    sheet::Sheet& sheet_;
    Clock clock_;
};

}  // namespace store
