// calcbyquor-monkey: the seeded random monkey on the real window (see qt_monkey.h).
//
//   calcbyquor-monkey [--seed N] [--actions N] [--log FILE] [--scratch DIR] [--stay]
//
// --stay keeps one program for the whole run (no Exit, no closing of the main
// window). The monkey fails (exit status 1) on a warning that Qt gives about our
// use of it, and aborts with the last action when the window has not answered for
// 10 seconds; a crash or a sanitizer report ends it on its own. Everything it
// writes goes into the scratch folder (by default a new one under the temporary
// folder, removed after a run that passed), which is also HOME and every XDG
// folder, so it never touches a person's files. A run is replayed by giving the
// same seed and number of actions.
#include <QApplication>
#include <QDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>


#include "tests/monkey/qt_monkey.h"

namespace {

std::atomic<int> warnings{0};
std::atomic<long> currentAction{0};

// Messages about the machine rather than about our use of Qt: the X server and
// the platform plugin, fonts, and the absent print system.
bool aboutTheMachine(const QMessageLogContext& context, const QString& text) {
    const std::string_view category = context.category ? context.category : "";
    return category.starts_with("qt.qpa.") || category.starts_with("qt.text.font") ||
           text.startsWith(QLatin1String("This plugin does not support")) ||
           text.startsWith(QLatin1String("QStandardPaths:")) || text.contains(QLatin1String("cups"), Qt::CaseInsensitive);
}

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const bool counts = (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) &&
                        !aboutTheMachine(context, text);
    std::fprintf(stderr, "%s after action %ld: %s%s%s\n", counts ? "monkey: WARNING" : "monkey: note",
                 currentAction.load(), context.category ? context.category : "", context.category ? ": " : "",
                 text.toLocal8Bit().constData());
    if (counts) ++warnings;
    if (type == QtFatalMsg) std::abort();
}

int usage() {
    std::fprintf(stderr, "usage: calcbyquor-monkey [--seed N] [--actions N] [--log FILE] [--scratch DIR] [--stay]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    monkey::Options options;
    std::string logPath;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--stay") {
            options.mayQuit = false;
            continue;
        }
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        if (arg == "--seed") options.seed = std::strtoull(value, nullptr, 10);
        else if (arg == "--actions") options.actions = std::strtol(value, nullptr, 10);
        else if (arg == "--log") logPath = value;
        else if (arg == "--scratch") options.scratch = value;
        else return usage();
    }
    // A scratch folder of its own goes at the end of a run that passed; one that
    // was given, or that holds what a failing run wrote, stays.
    const bool ownScratch = options.scratch.empty();
    options.scratch = monkey::scratchHome(options.scratch);
    if (!logPath.empty()) {
        options.log = std::fopen(logPath.c_str(), "w");
        if (!options.log) {
            std::perror(logPath.c_str());
            return 2;
        }
        std::fprintf(options.log, "seed %llu, %ld actions, scratch %s\n",
                     static_cast<unsigned long long>(options.seed), options.actions, options.scratch.c_str());
    }

    qInstallMessageHandler(onQtMessage);
    QApplication app(argc, argv);

    monkey::Monkey monkey(options);
    monkey.setAfterAction([](long n) { currentAction = n; });

    // The watchdog: a window that does not answer for 10 seconds ends the run.
    std::atomic<bool> finished{false};
    std::thread watchdog([&] {
        using namespace std::chrono_literals;
        while (!finished) {
            std::this_thread::sleep_for(200ms);
            const auto last = monkey.lastBeat();
            if (last.time_since_epoch().count() != 0 && std::chrono::steady_clock::now() - last > 10s) {
                std::fprintf(stderr, "monkey: FAILED: the window has not answered for 10 s; seed %llu, action %s\n",
                             static_cast<unsigned long long>(options.seed), monkey.lastAction().c_str());
                std::abort();
            }
        }
    });
    monkey.run();
    finished = true;
    watchdog.join();

    std::fprintf(stderr, "monkey: seed %llu, %ld actions, the program started %d times, %d warnings\n",
                 static_cast<unsigned long long>(options.seed), monkey.actionsDone(), monkey.programStarts(),
                 warnings.load());
    if (options.log) std::fclose(options.log);
    if (ownScratch && !warnings) QDir(QString::fromStdString(options.scratch)).removeRecursively();
    return warnings ? 1 : 0;
}
