// The calculator's window on the Qt back end (offscreen platform):
//  - Keystroke/boxes:N  one key pressed in the real input QLineEdit, through the
//    change path (filter, pop-up test, reading back every box, evaluation) to the
//    text of the result box, with N pop-up boxes above the input. Painting is left
//    to the next event-loop turn, as in the running program, and is not counted.
//  - WindowStartUp      a main window created, shown and its first events
//    handled, in a process whose QApplication exists already. The time from main
//    to the first shown window, QApplication included, is measured on the real
//    program by bench/run_ui.sh.
// Each figure is the time of one operation (manual timing), so the medians of
// --benchmark_repetitions read directly in microseconds.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/qt/qt_ui.h"
#include "shell/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// A key pressed and released on the widget, as the keyboard delivers it.
void key(QWidget* w, int code, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void keys(QWidget* w, const char* text) {
    for (const char* c = text; *c; ++c) key(w, QChar(*c).toUpper().unicode(), QString(QChar(*c)));
}

// Answers every prompt at once, as dismissed (the 29th box brings a warning).
class Dismisser : public ui::Responder {
public:
    int messageBox(std::string_view, std::string_view, std::uint32_t flags) override {
        ++shown;
        return ui::dismissAnswer(flags);
    }
    std::optional<std::string> fileDialog(const ui::FileDialogRequest&) override { return std::nullopt; }
    std::optional<ui::PrintTarget> printDialog(ui::Hwnd) override { return std::nullopt; }
    int shown = 0;
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Keystroke(benchmark::State& state) {
    const int boxes = static_cast<int>(state.range(0));
    ui::QtUi ui;
    Dismisser dismisser;
    ui.setResponder(&dismisser);
    shell::MainWindow window(ui);
    ui.showWindow(window.create());
    QApplication::processEvents();
    auto* input = qobject_cast<QLineEdit*>(ui.widget(window.sheet().controls().inputBox));
    for (int i = 0; i < boxes; ++i) keys(input, "1+");
    if (window.sheet().boxCount() != boxes) {
        state.SkipWithError("the sheet did not reach the wanted number of boxes");
        return;
    }
    keys(input, "2");
    const int messagesBefore = dismisser.shown;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        key(input, Qt::Key_5, "5");
        state.SetIterationTime(secondsSince(start));
        key(input, Qt::Key_Backspace, QString());  // back to the same text, untimed
    }
    benchmark::DoNotOptimize(window.sheet().resultText());
    if (dismisser.shown != messagesBefore) state.SkipWithError("a keystroke showed a message");
    state.counters["boxes"] = window.sheet().boxCount();
}
BENCHMARK(Keystroke)->ArgName("boxes")->Arg(0)->Arg(29)->UseManualTime()->Unit(benchmark::kMicrosecond);

void WindowStartUp(benchmark::State& state) {
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto ui = std::make_unique<ui::QtUi>();
        auto window = std::make_unique<shell::MainWindow>(*ui);
        ui->showWindow(window->create());
        QApplication::processEvents();
        state.SetIterationTime(secondsSince(start));
        window.reset();
        // The window's widgets go at the next turn of the loop; they must go
        // before the back end they belong to.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui.reset();
    }
}
BENCHMARK(WindowStartUp)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
