// The calculator program on Windows: the main window on the Win32 back end and its
// message loop.
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/win32_ui.h"
#include "shell/main_window.h"
#include "store/recovery.h"
#include "store/settings.h"
#include "windows/command_line_win32.h"
#include "windows/startup_probe_win32.h"

namespace {

// The window while the message loop runs: what a sudden end of the program saves.
shell::MainWindow* running = nullptr;

}  // namespace

int main() {
    // The C library starts in the "C" locale. A paste whose amounts leave the decimal
    // mark open asks it for the user's decimal point, as on the other systems, where
    // the toolkit adopts the desktop's locale; no number is written or read through it.
    std::setlocale(LC_NUMERIC, "");
    ui::Win32Ui ui;
    shell::MainWindow window(ui);
    const ui::Hwnd mainWindow = window.create();
    window.startSettings(store::settingsPath());
    // Before the window takes input: the work of runs that ended without the close prompt.
    window.startRecovery(store::recoveryFolder());
    // A file named on the command line (a .qor opened from Explorer): the first
    // argument, or the one after "--" for a name that starts with "-".
    const std::vector<std::string> args = windows_program::commandLineArguments();
    std::size_t first = !args.empty() && args.front() == "--" ? 1 : 0;
    if (first < args.size()) window.openFileArgument(windows_program::wholeFileName(args[first]));
    ui.showWindow(mainWindow);
    windows_program::probeStartupIfAsked();
    running = &window;
    std::atexit([] {
        if (running) running->onEndSession();
    });
    const int code = ui.runMessageLoop();
    running = nullptr;
    return code;
}
