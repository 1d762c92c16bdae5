// The help windows: Instructions, Functions and Menus, each showing its text in a
// read-only, scrollable box that fills the window, with a Print item on its
// menu bar.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>

#include "platform/ui_ops.h"
#include "sheet/ids.h"

namespace shell {

enum class HelpKind { Instructions, Functions, Menus };

inline constexpr sheet::CommandId ID_HELP_PRINT{301};
inline constexpr sheet::ControlId ID_HELP_TEXT_BOX{302};

class HelpWindow;

// The open help windows of one main window. A window may be closed while its own
// print dialog is open, so its object is freed only once its window has gone and
// none of its calls is still running: at the next opening, or with this list, which
// destroys the windows still open.
class HelpWindows {
public:
    explicit HelpWindows(ui::UiOps& ui);
    ~HelpWindows();
    HelpWindows(const HelpWindows&) = delete;
    HelpWindows& operator=(const HelpWindows&) = delete;

    // Opens a new help window of the kind, owned by owner, even when one of that
    // kind is open already; timestamp gives the time stamped on a printout. Returns
    // the window, or 0 when it could not be created.
    ui::Hwnd open(HelpKind kind, ui::Hwnd owner, std::function<std::string()> timestamp);

private:
    ui::UiOps& ui_;
    std::list<std::unique_ptr<HelpWindow>> windows_;
};

}  // namespace shell
