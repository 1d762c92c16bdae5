// An empty 300 by 190 Qt window that quits once it has been shown: what any Qt
// Widgets program costs before it does anything of its own. Like the calculator's
// benchmark hook it prints the time from main to the first turn of the event loop
// after the window was shown.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare Qt window");
    window.resize(300, 190);
    window.show();
    QTimer::singleShot(0, &app, [&] {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - started).count();
        std::fprintf(stderr, "startup_us %lld\n", static_cast<long long>(us));
        QCoreApplication::exit(0);
    });
    return app.exec();
}
