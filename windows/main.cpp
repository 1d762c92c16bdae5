// The calculator program on Windows: the main window on the Win32 back end and its
// message loop.
#include <clocale>
#include <cstdlib>

#include "platform/win32/win32_ui.h"
#include "shell/main_window.h"
#include "store/recovery.h"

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
    // Before the window takes input: the work of runs that ended without the close prompt.
    window.startRecovery(store::recoveryFolder());
    ui.showWindow(mainWindow);
    running = &window;
    std::atexit([] {
        if (running) running->onEndSession();
    });
    const int code = ui.runMessageLoop();
    running = nullptr;
    return code;
}
