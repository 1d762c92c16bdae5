// The sheet's commands: the buttons below the column, the Edit, Memory, Display,
// Trig and Variables menus, and the panel's Save to buttons.
#include <algorithm>

#include "sheet/sheet.h"

namespace sheet {

namespace {

// Each row ties a command id to a lambda without captures, so the sheet, the saver and the focused
// window all arrive as arguments; only the term and recall rows pass the focus on. Variables count
// from 0 (x is 0, z is 2) while memories count from 1. The lookup takes the first row with a
// matching id, so a second row with the same id would never run.
constexpr SheetCommand COMMANDS[] = {
    {ID_CLEAR_BUTTON, [](Sheet& s, CalcSaver& saver, ui::Hwnd) { s.clearCommand(saver); }},
    {ID_CLEAR_SAVE_BUTTON, [](Sheet& s, CalcSaver& saver, ui::Hwnd) { s.clearSaveCommand(saver); }},

    {ID_RADIANS, [](Sheet& s, CalcSaver&, ui::Hwnd) { s.setAngle(engine::Angle::Radians); }},
    {ID_DEGREES, [](Sheet& s, CalcSaver&, ui::Hwnd) { s.setAngle(engine::Angle::Degrees); }},

    {ID_SHOW_VARIABLES, [](Sheet& s, CalcSaver&, ui::Hwnd) { s.showVariables(); }},
    {ID_HIDE_VARIABLES, [](Sheet& s, CalcSaver&, ui::Hwnd) { s.hideVariables(); }},
    {ID_CLEAR_VARIABLES, [](Sheet& s, CalcSaver&, ui::Hwnd) { s.clearVariables(); }},
    {ID_SAVE_TO_X, [](Sheet& s, CalcSaver&, ui::Hwnd) { s.saveToVariable(0); }},
    {ID_SAVE_TO_Y, [](Sheet& s, CalcSaver&, ui::Hwnd) { s.saveToVariable(1); }},
    {ID_SAVE_TO_Z, [](Sheet& s, CalcSaver&, ui::Hwnd) { s.saveToVariable(2); }},

    {ID_COPY, [](Sheet& s, CalcSaver&, ui::Hwnd) { s.copyCommand(); }},
    {ID_CUT, [](Sheet& s, CalcSaver&, ui::Hwnd) { s.cutCommand(); }},
    {ID_PASTE, [](Sheet& s, CalcSaver&, ui::Hwnd) { s.pasteCommand(); }},
    {ID_INSERT_TERM, [](Sheet& s, CalcSaver&, ui::Hwnd focus) { s.insertTerm(focus); }},
    {ID_DELETE_TERM, [](Sheet& s, CalcSaver&, ui::Hwnd focus) { s.deleteTerm(focus); }},
    {ID_COPY_TAPE, [](Sheet& s, CalcSaver&, ui::Hwnd) { s.copyTapeCommand(); }},

    {ID_SAVE_1, [](Sheet& s, CalcSaver&, ui::Hwnd) { s.saveMemory(1); }},
    {ID_SAVE_2, [](Sheet& s, CalcSaver&, ui::Hwnd) { s.saveMemory(2); }},
    {ID_SAVE_3, [](Sheet& s, CalcSaver&, ui::Hwnd) { s.saveMemory(3); }},
    {ID_RECALL_1, [](Sheet& s, CalcSaver&, ui::Hwnd focus) { s.recallMemory(1, focus); }},
    {ID_RECALL_2, [](Sheet& s, CalcSaver&, ui::Hwnd focus) { s.recallMemory(2, focus); }},
    {ID_RECALL_3, [](Sheet& s, CalcSaver&, ui::Hwnd focus) { s.recallMemory(3, focus); }},
};

}  // namespace

// The span views a constant array of static storage, so it stays valid for the whole run. The
// display modes are not in it: their ids stand in DISPLAY_MODES.
std::span<const SheetCommand> sheetCommands() { return COMMANDS; }

std::vector<ui::MenuItemInfo> menuItemInfos(std::span<const MenuItem> items) {
    std::vector<ui::MenuItemInfo> infos;
    for (const MenuItem& item : items) {
        // This reference holds only for the current pass, since the next emplace_back may move the
        // elements.
        ui::MenuItemInfo& info = infos.emplace_back();
        // A null text marks a separator, which keeps the default text, id and shortcut.
        info.separator = item.text == nullptr;
        if (!info.separator) {
            info.text = item.text;
            info.id = toInt(item.id);
            if (item.shortcut) info.shortcut = item.shortcut;
        }
    }
    return infos;
}

void appendMenuItems(ui::UiOps& ui, ui::Hmenu menu, std::span<const MenuItem> items) {
    // The count is read again for each item, so every one lands at the end: a menu of 3 items
    // receives the next at positions 3, 4 and so on.
    for (const ui::MenuItemInfo& info : menuItemInfos(items)) ui.insertMenuItem(menu, ui.menuItemCount(menu), info);
}

// True means the id was recognised, not that the command changed anything: a Clear whose
// calculation the store refuses still returns true.
bool runSheetCommand(CommandId id, Sheet& sheet, CalcSaver& saver, ui::Hwnd focus) {
    if (const auto c = std::ranges::find(COMMANDS, id, &SheetCommand::id); c != std::end(COMMANDS)) {
        c->run(sheet, saver, focus);
        return true;
    }
    // A mode is found by its menu id, so 102 selects Fixed2; a new row in DISPLAY_MODES needs no
    // entry in COMMANDS.
    if (const auto m = std::ranges::find(DISPLAY_MODES, id, &DisplayModeRow::menuId); m != DISPLAY_MODES.end()) {
        sheet.setDisplayMode(m->mode);
        return true;
    }
    return false;
}

}  // namespace sheet
