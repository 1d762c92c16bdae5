// The commands the store owns: the File menu's, Clear Calculations, and the Recall
// Calc items that the stored calculations add to the Memory menu. They meet here
// because some need both the store and the file: Clear Calculations, like New, offers
// to save the work before it goes.
#pragma once

#include <span>

#include "store/calc_file.h"
#include "store/saved_calcs.h"

namespace store {

// The File menu's commands.
inline constexpr sheet::CommandId ID_NEW_CALCULATION{31};
inline constexpr sheet::CommandId ID_OPEN{32};
inline constexpr sheet::CommandId ID_SAVE{33};
inline constexpr sheet::CommandId ID_SAVE_AS{34};
inline constexpr sheet::CommandId ID_PRINT{35};

struct StoreCommand {
    sheet::CommandId id;
    void (*run)(SavedCalcs& calcs, CalcFile& file);
};
std::span<const StoreCommand> storeCommands();

// Runs id when it is one of the store's commands: those of storeCommands(), and
// Recall Calc N (recallCalcId(N)) for N from 1 to MAX_SAVED. False when it is not.
bool runStoreCommand(sheet::CommandId id, SavedCalcs& calcs, CalcFile& file);

}  // namespace store
