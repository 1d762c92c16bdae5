// Stored calculations: the store of finished calculations with its Memory-menu
// items, recall, and the timestamp text that saving, the file and printing use.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/ui_ops.h"
#include "sheet/sheet_state.h"

namespace store {

inline constexpr int MAX_SAVED = 30;
inline constexpr int ID_CLEAR_CALCULATIONS = 120;  // Recall Calc N has id 120 + N
inline constexpr int MEMORY_MENU_POSITION = 2;     // the Memory menu's index on the menu bar
inline constexpr int MEMORY_MENU_FIXED_ITEMS = 8;

struct LocalTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
};
using Clock = std::function<LocalTime()>;
LocalTime systemLocalTime();

// "10/29/2007 3:05 PM"
std::string timestampText(const LocalTime& t);

struct SavedCalcStore {
    std::array<std::string, MAX_SAVED + 1> savedBlocks;  // blocks 1..savedCount; entry 0 unused
    int savedCount = 0;
};

class SavedCalcs : public sheet::CalcSaver {
public:
    SavedCalcs(sheet::Sheet& sheet, Clock clock = systemLocalTime);

    SavedCalcStore store;

    void saveCalculation() override;
    void clearCalculations();
    void recallCalculation(int n);
    void rebuildRecallMenu(int n);
    void restoreSheetFromBlock(const std::string& block);
    std::string timestampText() const;
    // The CalcBlock of the calculation on screen, with a fresh timestamp.
    std::string currentBlock() const;

    sheet::Sheet& sheet() { return sheet_; }

private:
    ui::Hmenu memoryMenu();
    sheet::Sheet& sheet_;
    Clock clock_;
};

}  // namespace store
