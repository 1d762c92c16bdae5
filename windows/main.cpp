// The calculator program on Windows: the main window on the Win32 back end and its
// message loop.
#include <cstdlib>

#include "platform/win32/win32_ui.h"
#include "shell/main_window.h"
#include "store/recovery.h"

namespace {

// The window while the message loop runs: what a sudden end of the program saves.
shell::MainWindow* running = nullptr;

}  // namespace

int main() {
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
