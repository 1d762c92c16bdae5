// The commands the store owns: the File menu's, Clear Calculations, and the Recall
// Calc items that the stored calculations add to the Memory menu.
#pragma once

#include <span>

#include "store/calc_file.h"
#include "store/saved_calcs.h"

namespace store {

enum : int {
    ID_NEW_CALCULATION = 31,
    ID_OPEN = 32,
    ID_SAVE = 33,
    ID_SAVE_AS = 34,
    ID_PRINT = 35,
};

struct StoreCommand {
    int id;
    void (*run)(SavedCalcs& calcs, CalcFile& file);
};
std::span<const StoreCommand> storeCommands();

// Runs id when it is one of the store's commands: those of storeCommands(), and
// Recall Calc N with id ID_CLEAR_CALCULATIONS + N for N from 1 to MAX_SAVED. False
// when it is not.
bool runStoreCommand(int id, SavedCalcs& calcs, CalcFile& file);

}  // namespace store
