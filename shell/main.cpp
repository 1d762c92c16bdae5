// The calculator program: the main window on the Qt back end and its message loop.
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/qt/qt_ui.h"
#include "shell/main_window.h"
#include "store/recovery.h"

namespace {

// The window while the message loop runs: what a sudden end of the program saves.
shell::MainWindow* running = nullptr;

#ifndef _WIN32
// A signal that ends the program (a kill without -9, a closed terminal, Ctrl+C, the
// system going down) ends it as it would, once the recovery file has caught up. The
// handler only writes the signal's number into a pipe; the loop does the rest.
int signalPipe[2] = {-1, -1};

extern "C" void onEndingSignal(int sig) {
    const unsigned char n = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t put = ::write(signalPipe[1], &n, 1);
}

void endOnSignals(QApplication& app) {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        unsigned char n = 0;
        if (::read(signalPipe[0], &n, 1) != 1) return;
        if (running) running->onEndSession();
        running = nullptr;
        std::signal(n, SIG_DFL);
        std::raise(n);
    });
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &action, nullptr);
}
#endif

}  // namespace

namespace {

constexpr std::string_view HELP =
    "usage: calcbyquor [--help] [--version] [QT-OPTION ...]\n"
    "\n"
    "Opens the calculator window: an adding-machine tape whose terms stay visible and\n"
    "editable. The Help menu has the instructions; calcbyquor-eval evaluates the same\n"
    "expressions from the command line.\n"
    "\n"
    "Options:\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n"
    "Qt's own options are accepted too, for example -platform NAME, -display DISPLAY,\n"
    "-style NAME, -qwindowgeometry WxH+X+Y, -reverse.\n"
    "\n"
    "Exit status: 0, or 2 for a bad option.\n";

// The options every Qt program takes, which QApplication removes from argv. The first
// group takes a value, as the next argument or after "="; the others take none, or one
// after "=" only.
constexpr std::array<std::string_view, 12> QT_OPTIONS_WITH_VALUE = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "display", "geometry", "style", "stylesheet",
};
constexpr std::array<std::string_view, 5> QT_OPTIONS_OTHER = {"reverse", "widgetcount", "qmljsdebugger", "dialogs",
                                                              "fontengine"};

enum class Request { Window, Help, Version, Error };

// Reads the command line before any window exists, so that --help, --version and a
// bad option need no display. Qt's own options are skipped here and left to Qt.
Request readCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") return Request::Help;
        if (arg == "--version") return Request::Version;
        std::string_view name = arg;
        if (name.starts_with("--")) {
            name.remove_prefix(2);
        } else if (name.starts_with("-")) {
            name.remove_prefix(1);
        } else {
            std::fprintf(stderr, "calcbyquor: unexpected argument '%s'\n", argv[i]);
            return Request::Error;
        }
        const std::string_view bare = name.substr(0, name.find('='));
        bool known = false;
        for (std::string_view q : QT_OPTIONS_WITH_VALUE) {
            if (bare != q) continue;
            known = true;
            if (bare.size() == name.size()) ++i;  // the value is the next argument
        }
        for (std::string_view q : QT_OPTIONS_OTHER) known = known || bare == q;
        if (!known) {
            std::fprintf(stderr, "calcbyquor: unknown option '%s'\n", argv[i]);
            return Request::Error;
        }
    }
    return Request::Window;
}

}  // namespace

int main(int argc, char** argv) {
    switch (readCommandLine(argc, argv)) {
    case Request::Help:
        std::fwrite(HELP.data(), 1, HELP.size(), stdout);
        return 0;
    case Request::Version:
        std::printf("calcbyquor %s\n", CALC_VERSION);
        return 0;
    case Request::Error:
        std::fputs("Try 'calcbyquor --help' for more.\n", stderr);
        return 2;
    case Request::Window:
        break;
    }

    const auto started = std::chrono::steady_clock::now();
    QApplication app(argc, argv);
    // The desktop entry of the same name: its icon and name go with this window.
    QGuiApplication::setDesktopFileName(QStringLiteral(CALC_APP_ID));
    ui::QtUi ui;
    shell::MainWindow window(ui);
    const ui::Hwnd mainWindow = window.create();
    // Before the window takes input: the work of runs that ended without the close prompt.
    window.startRecovery(store::recoveryFolder());
    ui.showWindow(mainWindow);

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

    running = &window;
    // The toolkit ends the process with exit() when the display goes away (the desktop
    // session ended under it): the work is kept on the way out.
    std::atexit([] {
        if (running) running->onEndSession();
    });
#ifndef _WIN32
    endOnSignals(app);
#endif
    const int code = ui.runMessageLoop();
    running = nullptr;
    return code;
}
