// Stored calculations: the store of finished calculations with its Memory-menu
// items, recall, and the timestamp text that saving, the file and printing use.
#pragma once

#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui_ops.h"
#include "sheet/sheet.h"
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

// A CalcBlock is the terms, one per line, then "input=result", then "Saved: time".
// Empty term slots are left out: an empty term adds nothing to the expression, and an
// empty line would read as the end of the block in a calculation file. A line feed
// inside a box's text (a pasted one) is taken as the blank the box shows for it.
// The part before the "Saved:" line: terms each followed by a line feed, input, "=", result.
std::string calcBlockBody(const sheet::Sheet& sheet);
std::string calcBlock(const sheet::Sheet& sheet, std::string_view timestamp);

// The part of a block that is restored: what stands before the "=" of its answer. In
// a block that ends in its "Saved:" line, that "=" is the last one of the line before
// (an answer holds none), so an "=" typed into a box or the input stays there. In
// any other block (cut off, or made by hand) it is the first "="; without one, the
// whole block.
std::string_view blockCalculation(std::string_view block);

// The answer a block holds, as the sheet showed it: what follows the "=" of its answer
// on that line. Empty for a block without one.
std::string_view blockAnswer(std::string_view block);

// A block taken apart for restoring: every line of its calculation but the last is a
// term; the text after the last line feed is the input. A sheet shows at most
// MAX_TERMS boxes; further lines (only a hand-made file has them) are joined in front
// of the input, so the expression keeps every term.
struct BlockPieces {
    std::vector<std::string> terms;
    std::string input;
};
BlockPieces splitBlock(std::string_view block);

class SavedCalcs : public sheet::CalcSaver {
public:
    SavedCalcs(sheet::Sheet& sheet, Clock clock = systemLocalTime);

    // The stored blocks, oldest first: Recall Calc n recalls blocks()[n - 1]. Never
    // more than MAX_SAVED of them.
    std::span<const std::string> blocks() const { return blocks_; }
    int count() const { return static_cast<int>(blocks_.size()); }

    // Stores the calculation on screen as the next block, with its recall item; false
    // when the store is full, which it says.
    bool saveCalculation() override;
    // The store and its menu items go, and the sheet's terms and input, unasked: the
    // commands that call it (New, Clear Calculations, Open) offer to save first.
    void clearCalculations();
    // The store holds these blocks instead, each with its recall item; those past the
    // first MAX_SAVED are left out. The sheet stays as it is.
    void replaceAll(std::vector<std::string> blocks);
    void recallCalculation(int n);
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
    void appendRecallItem(ui::Hmenu menu, int n, std::string_view answer);
    void removeMenuItems();  // the clear items and every recall item
    void redrawMenuBar();
    sheet::Sheet& sheet_;
    std::vector<std::string> blocks_;
    Clock clock_;
};

}  // namespace store
