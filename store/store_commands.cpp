/*
 * Sends a menu command to the code that carries it out. Commands with a fixed id are found in a
 * table of captureless functions that share one signature, so each takes both the store and the
 * file even where it needs one. The recall ids form a range and are tested after the table.
 */
#include "store/store_commands.h"

#include <algorithm>

#include "store/export.h"
#include "store/printing.h"

namespace store {

namespace {

constexpr StoreCommand COMMANDS[] = {
    {ID_NEW_CALCULATION, [](SavedCalcs&, CalcFile& file) { file.newCalculation(); }},
    {ID_OPEN, [](SavedCalcs&, CalcFile& file) { file.openCommand(); }},
    {ID_SAVE, [](SavedCalcs&, CalcFile& file) { file.saveCommand(); }},
    {ID_SAVE_AS, [](SavedCalcs&, CalcFile& file) { file.saveAsCommand(); }},
    {ID_EXPORT, [](SavedCalcs& calcs, CalcFile& file) { exportCommand(calcs, file); }},
    {ID_PRINT, [](SavedCalcs& calcs, CalcFile&) { printCalculations(calcs, calcs.sheet().controls().mainWindow); }},
    // It empties the store and the sheet as New does, so it asks the same question first.
    {ID_CLEAR_CALCULATIONS,
     [](SavedCalcs& calcs, CalcFile& file) {
         if (file.offerToSave()) calcs.clearCalculations();
     }},
};

}  // namespace

std::span<const StoreCommand> storeCommands() { return COMMANDS; }

bool runStoreCommand(sheet::CommandId id, SavedCalcs& calcs, CalcFile& file) {
    if (const auto c = std::ranges::find(COMMANDS, id, &StoreCommand::id); c != std::end(COMMANDS)) {
        c->run(calcs, file);
        return true;
    }
    // With MAX_SAVED at 30 the range is 121 to 150, and id 123 recalls calculation 3. Id 120
    // itself is answered by the table.
    if (id > ID_CLEAR_CALCULATIONS && id <= recallCalcId(MAX_SAVED)) {
        calcs.recallCalculation(sheet::toInt(id) - sheet::toInt(ID_CLEAR_CALCULATIONS));
        return true;
    }
    return false;
}

}  // namespace store
