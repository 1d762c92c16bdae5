// The ids of the window code, as types. A control and a command may carry the same
// number (the mode label and the Radians item are both 4), so each is a type of its
// own and the compiler keeps them apart. Each layer declares its own ids as constants
// of these types: the sheet its controls and commands, the store and the shell theirs.
//
// The platform layer carries ids as plain ints (createControl, MenuItemInfo::id,
// onCommand); toInt and commandOf are the one crossing each way.
#pragma once

namespace sheet {

// A child control of a window: a box, a label, a line.
enum class ControlId : int {};
// A menu item or a button: what onCommand(id, CODE_COMMAND, ...) brings. A button's
// control id is the command it sends.
enum class CommandId : int {};

constexpr int toInt(ControlId id) { return static_cast<int>(id); }
constexpr int toInt(CommandId id) { return static_cast<int>(id); }
// The command of an onCommand with CODE_COMMAND.
constexpr CommandId commandOf(int id) { return CommandId{id}; }

}  // namespace sheet
