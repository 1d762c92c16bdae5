// The calculator program: the main window on the Qt back end and its message loop.
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/qt/qt_ui.h"
#include "shell/main_window.h"
#include "store/recovery.h"
#include "store/settings.h"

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
    "usage: calcbyquor [--help] [--version] [QT-OPTION ...] [[--] FILE]\n"
    "\n"
    "Opens the calculator window: an adding-machine tape whose terms stay visible and\n"
    "editable. The Help menu has the instructions; calcbyquor-eval evaluates the same\n"
    "expressions from the command line.\n"
    "\n"
    "FILE, a calculation file (.qor), is opened as File > Open opens it, after the\n"
    "question about the work of a run that ended without saving, if there is one.\n"
    "\n"
    "Options:\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n"
    "  --           what follows is FILE, even when it starts with -\n"
    "Qt's own options are accepted too, for example -platform NAME, -display DISPLAY,\n"
    "-style NAME, -qwindowgeometry WxH+X+Y, -reverse.\n"
    "\n"
    "Exit status: 0, or 2 for a bad option or more than one FILE.\n";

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

struct CommandLine {
    Request request = Request::Window;
    // What QApplication gets: the program's name and Qt's options, never the file, so
    // that a file whose name looks like one of Qt's options is not taken for it.
    std::vector<char*> qtArgs;
    std::optional<std::string> file;
};

// Reads the command line before any window exists, so that --help, --version and a
// bad option need no display. Qt's own options are set aside for Qt.
CommandLine readCommandLine(int argc, char** argv) {
    CommandLine line;
    line.qtArgs.push_back(argv[0]);
    const auto takeFile = [&](const char* arg) {
        if (line.file) {
            std::fprintf(stderr, "calcbyquor: one FILE only, not also '%s'\n", arg);
            line.request = Request::Error;
            return;
        }
        line.file = arg;
    };
    bool optionsEnded = false;
    for (int i = 1; i < argc && line.request == Request::Window; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || !arg.starts_with("-")) {
            takeFile(argv[i]);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") return {Request::Help, {}, {}};
        if (arg == "--version") return {Request::Version, {}, {}};
        std::string_view name = arg;
        name.remove_prefix(name.starts_with("--") ? 2 : 1);
        const std::string_view bare = name.substr(0, name.find('='));
        bool known = false;
        line.qtArgs.push_back(argv[i]);
        for (std::string_view q : QT_OPTIONS_WITH_VALUE) {
            if (bare != q) continue;
            known = true;
            // The value is the next argument.
            if (bare.size() == name.size() && i + 1 < argc) line.qtArgs.push_back(argv[++i]);
        }
        for (std::string_view q : QT_OPTIONS_OTHER) known = known || bare == q;
        if (!known) {
            std::fprintf(stderr, "calcbyquor: unknown option '%s'\n", argv[i]);
            line.request = Request::Error;
        }
    }
    line.qtArgs.push_back(nullptr);  // argv[argc] is null, as Qt may expect
    return line;
}

// The file's name as it will be shown and kept (in the recovery's name file, too):
// whole, so that it still names the file from any other folder.
std::string wholeName(const std::string& name) {
    std::error_code failed;
    const std::filesystem::path whole = std::filesystem::absolute(name, failed);
    return failed ? name : whole.lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line = readCommandLine(argc, argv);
    switch (line.request) {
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
    int qtArgc = static_cast<int>(line.qtArgs.size()) - 1;
    QApplication app(qtArgc, line.qtArgs.data());
    // The desktop entry of the same name: its icon and name go with this window.
    QGuiApplication::setDesktopFileName(QStringLiteral(CALC_APP_ID));
    ui::QtUi ui;
    shell::MainWindow window(ui);
    const ui::Hwnd mainWindow = window.create();
    window.startSettings(store::settingsPath());
    // Before the window takes input: the work of runs that ended without the close prompt.
    window.startRecovery(store::recoveryFolder());
    if (line.file) window.openFileArgument(wholeName(*line.file));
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
