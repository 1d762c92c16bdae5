// The help windows: Instructions, Functions and Menus, each showing its text in a
// read-only, scrollable box that fills the window, with a Print item on its
// menu bar.
#pragma once

#include <functional>
#include <string>

#include "platform/ui_ops.h"

namespace shell {

enum class HelpKind { Instructions, Functions, Menus };

inline constexpr int ID_HELP_PRINT = 301;
inline constexpr int ID_HELP_TEXT_BOX = 302;

// Opens a new help window of the kind, owned by owner, even when one of that kind
// is open already. The window looks after itself until it is closed; timestamp
// gives the time stamped on a printout. Returns the window, or 0 when it could not
// be created.
ui::Hwnd openHelpWindow(ui::UiOps& ui, HelpKind kind, ui::Hwnd owner, std::function<std::string()> timestamp);

}  // namespace shell
