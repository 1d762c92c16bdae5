// The calculator's memory over a long random session on the Qt back end: the
// monkey (tests/monkey) acts on one program for ACTIONS actions (10,000 unless an
// argument says otherwise; it never quits the program), and the memory is read at
// every tenth of the run, each time at the first moment after it when the main
// window is alone on screen with no boxes:
//   - heap in use: what malloc has handed out and not had back (mallinfo2);
//   - heap held: what malloc keeps from the system, in use or free;
//   - resident set: the process's pages in memory (/proc/self/statm).
// The last line gives the growth per action after the warm-up (the first 40 % of
// the run), the slope through the readings; flat means a few bytes, against the 300
// bytes a session once grew by.
//   bench_monkey_memory [ACTIONS] [SEED]
#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "shell/main_window.h"
#include "tests/monkey/qt_monkey.h"

namespace {

struct Reading {
    long actions = 0;
    double heapInUseKiB = 0;
    double heapHeldKiB = 0;
    double residentKiB = 0;
};

Reading read(long actions) {
    const struct mallinfo2 m = mallinfo2();
    Reading r;
    r.actions = actions;
    r.heapInUseKiB = static_cast<double>(m.uordblks + m.hblkhd) / 1024;
    r.heapHeldKiB = static_cast<double>(m.arena + m.hblkhd) / 1024;
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    r.residentKiB = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    monkey::Options options;
    options.actions = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000;
    options.seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    options.mayQuit = false;
    if (options.actions < 10) {
        std::fprintf(stderr, "usage: bench_monkey_memory [ACTIONS (10 or more)] [SEED]\n");
        return 2;
    }
    options.scratch = monkey::scratchHome({});
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    // The offscreen platform's notes on what it cannot do (raise a window, grab
    // the keyboard) would drown the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

    // Each reading waits for a moment when the main window is alone on screen and
    // holds no boxes, so that open help windows and dialogs, and a window grown
    // taller, do not count as growth.
    const long tenth = options.actions / 10;
    long nextReading = tenth;
    std::vector<Reading> readings;
    monkey::Monkey monkey(options);
    monkey.setAfterAction([&](long n) {
        if (n >= nextReading && monkey.onlyMainWindow() && monkey.mainWindow()->sheet().boxCount() == 0) {
            readings.push_back(read(n));
            while (nextReading <= n) nextReading += tenth;
        }
    });
    monkey.run();

    std::printf("== memory over %ld random actions on one window (%s platform, seed %llu)\n", options.actions,
                qPrintable(QGuiApplication::platformName()), static_cast<unsigned long long>(options.seed));
    std::printf("  %8s %14s %14s %14s\n", "actions", "heap in use", "heap held", "resident");
    for (const Reading& r : readings)
        std::printf("  %8ld %10.0f KiB %10.0f KiB %10.0f KiB\n", r.actions, r.heapInUseKiB, r.heapHeldKiB,
                    r.residentKiB);
    // The warm-up: malloc's arenas, Qt's caches and the store fill during the first
    // few thousand actions. The growth after it is the slope of the line that fits
    // the readings best, so that one reading taken at a busy moment does not bend it.
    std::vector<Reading> after;
    for (const Reading& r : readings)
        if (r.actions >= options.actions * 4 / 10) after.push_back(r);
    if (after.size() >= 3) {
        const auto slope = [&](double Reading::*field) {
            double mx = 0, my = 0;
            for (const Reading& r : after) {
                mx += static_cast<double>(r.actions);
                my += r.*field;
            }
            mx /= static_cast<double>(after.size());
            my /= static_cast<double>(after.size());
            double sxy = 0, sxx = 0;
            for (const Reading& r : after) {
                const double dx = static_cast<double>(r.actions) - mx;
                sxy += dx * (r.*field - my);
                sxx += dx * dx;
            }
            return sxx > 0 ? sxy / sxx * 1024 : 0.0;  // bytes per action
        };
        std::printf("  growth per action from %ld to %ld actions: heap in use %.1f bytes, heap held %.1f bytes, "
                    "resident %.1f bytes\n",
                    after.front().actions, after.back().actions, slope(&Reading::heapInUseKiB),
                    slope(&Reading::heapHeldKiB), slope(&Reading::residentKiB));
    }
    QDir(QString::fromStdString(options.scratch)).removeRecursively();
    return 0;
}
