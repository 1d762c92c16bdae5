// The calculator program: the main window on the Qt back end and its message loop.
#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>

#include "platform/qt/qt_ui.h"
#include "shell/main_window.h"

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    QApplication app(argc, argv);
    // Help windows come and go; only the close prompt ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    ui::QtUi ui;
    shell::MainWindow window(ui);
    ui.showWindow(window.create());

    // Benchmark hook: CALCBYQUOR_QUIT_AFTER_SHOW=1 prints the time from here to the
    // first turn of the event loop after the window was shown, then quits.
    if (qEnvironmentVariableIntValue("CALCBYQUOR_QUIT_AFTER_SHOW") == 1) {
        QTimer::singleShot(0, &app, [&] {
            const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - started).count();
            std::fprintf(stderr, "startup_us %lld\n", static_cast<long long>(us));
            ui.postQuit(0);
        });
    }
    return ui.runMessageLoop();
}
