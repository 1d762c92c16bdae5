// Undo and redo of the whole tape, at a full store (30 stored calculations of 29
// terms) with a full sheet (29 terms on screen):
//  - Undo/<back end>, Redo/<back end>  one step (the last key typed into the input)
//    taken back, or put again: the tape's snapshot put back through the sheet's and
//    the store's restore paths, the column built anew and the answer refreshed. On
//    the in-memory back end (the work of the program itself) and on the Qt back end
//    (offscreen platform: real widgets made and destroyed).
//  - History1000Steps  1,000 steps in the history at that store (typing in the input
//    and in the top box by turns): what the history counts it holds (history_bytes),
//    and what the heap grew by meanwhile (heap_bytes, from malloc's own figures).
// Each time is that of one operation (manual timing), so the medians of
// --benchmark_repetitions read directly in microseconds.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <malloc.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/headless/headless_ui.h"
#include "platform/qt/qt_ui.h"
#include "shell/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// A calculation file of 30 stored calculations of 29 terms and a sheet of 29 terms.
std::string fullStoreFile() {
    std::string calc;
    for (int t = 0; t < 29; ++t) calc += (t == 0 ? "" : "+") + std::to_string(100 + t) + ".25\n";
    std::string text = "Calculator by Quor 31\n\n";
    for (int n = 0; n < 31; ++n) text += calc + "=3262.25\nSaved: 3/5/2024 3:07 PM\n\n";
    return text;
}

struct NoPrompts : ui::Responder {
    int messageBox(std::string_view, std::string_view, std::uint32_t flags) override { return ui::dismissAnswer(flags); }
    std::optional<std::string> fileDialog(const ui::FileDialogRequest&) override { return std::nullopt; }
    std::optional<ui::PrintTarget> printDialog(ui::Hwnd) override { return std::nullopt; }
};

template <class Ui>
struct FullTape {
    Ui ui;
    NoPrompts prompts;
    std::unique_ptr<shell::MainWindow> window;
    ui::Hwnd main = 0;

    FullTape() {
        ui.setResponder(&prompts);
        window = std::make_unique<shell::MainWindow>(ui, [] { return store::LocalTime{2024, 3, 5, 15, 7}; });
        main = window->create();
        ui.showWindow(main);
        window->calcFile().openCalcText(fullStoreFile());
        window->history().reset();
    }
    ~FullTape() { window.reset(); }
    // Keys typed at the end of a box: its change runs the change path and the
    // history as a key does.
    void typeInto(ui::Hwnd box, const std::string& keys) {
        ui.setFocus(box);
        ui.setText(box, ui.getText(box) + keys);
        ui.setCaret(box, 1 << 20);
    }
};

// The in-memory back end has no Qt; the Qt one needs the offscreen platform.
using Headless = FullTape<ui::HeadlessUi>;
using Qt = FullTape<ui::QtUi>;

template <class Tape>
void undoOrRedo(benchmark::State& state, bool redo) {
    Tape tape;
    tape.typeInto(tape.window->sheet().controls().inputBox, "1");
    shell::TapeHistory& history = tape.window->history();
    for (auto _ : state) {
        if (redo) history.undo();
        const auto start = Clock::now();
        if (redo) history.redo();
        else history.undo();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!redo) history.redo();
    }
    if (history.undoSteps() != 1) state.SkipWithError("the step did not come back");
}

void BM_UndoHeadless(benchmark::State& s) { undoOrRedo<Headless>(s, false); }
void BM_RedoHeadless(benchmark::State& s) { undoOrRedo<Headless>(s, true); }
void BM_UndoQt(benchmark::State& s) { undoOrRedo<Qt>(s, false); }
void BM_RedoQt(benchmark::State& s) { undoOrRedo<Qt>(s, true); }

std::size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void BM_History1000Steps(benchmark::State& state) {
    for (auto _ : state) {
        Headless tape;
        const sheet::SheetControls& c = tape.window->sheet().controls();
        const std::size_t before = heapInUse();
        for (int i = 0; i < 500; ++i) {
            tape.typeInto(c.inputBox, "1");
            tape.typeInto(tape.window->sheet().box(tape.window->sheet().boxCount()), "1");
        }
        const std::size_t after = heapInUse();
        if (tape.window->history().undoSteps() != 1000) state.SkipWithError("not 1,000 steps");
        state.counters["history_bytes"] = static_cast<double>(tape.window->history().bytes());
        state.counters["heap_bytes"] = static_cast<double>(after - before);
    }
}

}  // namespace

BENCHMARK(BM_UndoHeadless)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedoHeadless)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoQt)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedoQt)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_History1000Steps)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
