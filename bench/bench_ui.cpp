// The calculator's window on the Qt back end (offscreen platform):
//  - Keystroke/boxes:N  one key pressed in the real input QLineEdit, through the
//    change path (filter, pop-up test, reading back every box, evaluation) to the
//    text of the result box, with N pop-up boxes above the input. Painting is left
//    to the next event-loop turn, as in the running program, and is not counted.
//    The window keeps its recovery file (in a scratch folder), as the program does;
//    the writing waits for a timer, which does not fall inside a keystroke.
//  - RecoveryWrite      the recovery file of a full store (30 stored calculations
//    of 29 terms, and 29 terms on screen) brought up to date after a change: its
//    text made and written safely, flushed to the disk.
//  - KeystrokeMarked/boxes:N  the same while every kind of mark and hint is shown:
//    the boxes hold, in turn, a % before a sign (+10%), a number with more digits
//    than are kept, a term that applies to the term above only (*2, a hint) and one
//    without an operator in front (7); the last holds 1,5, where the evaluation
//    stops, so the input after it is marked as not reached. The key ('S', which the
//    input filter drops) adds to the input's mark and the backspace after it,
//    untimed, takes that away again.
//  - Paste1000Lines     1,000 lines of numbers pasted into the empty input, from the
//    paste to the refreshed answer: 29 boxes pop and 971 terms stay in the input.
//  - Paste1000MixedLines  the same with the forms people copy: currency signs and
//    codes, digit grouping, accounting parentheses, trailing and typographic minus,
//    dated rows and a heading every ten lines, which the paste leaves out.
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

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/qt/qt_ui.h"
#include "shell/main_window.h"
#include "store/recovery.h"

namespace {

using Clock = std::chrono::steady_clock;

// A key pressed and released on the widget, as the keyboard delivers it.
void key(QWidget* w, int code, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// '\b' is the backspace key.
void keys(QWidget* w, const char* text) {
    for (const char* c = text; *c; ++c) {
        if (*c == '\b') key(w, Qt::Key_Backspace, QString());
        else key(w, QChar(*c).toUpper().unicode(), QString(QChar(*c)));
    }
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

// A scratch state folder, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench_recovery_XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// The program's window, shown, keeping its recovery file in a scratch folder as the
// program does, every prompt dismissed.
struct ShownWindow {
    ShownWindow() {
        ui.setResponder(&dismisser);
        const ui::Hwnd main = window.create();
        window.startRecovery(folder.path());
        ui.showWindow(main);
        QApplication::processEvents();
        input = qobject_cast<QLineEdit*>(ui.widget(window.sheet().controls().inputBox));
    }
    ui::QtUi ui;
    Dismisser dismisser;
    shell::MainWindow window{ui};
    ScratchFolder folder;
    QLineEdit* input = nullptr;
};

// The keys that make box i (0 = the oldest) of boxes.
using TermKeys = const char* (*)(int i, int boxes);

void keystroke(benchmark::State& state, TermKeys term, int code, const char* text, bool marked = false) {
    const int boxes = static_cast<int>(state.range(0));
    ShownWindow shown;
    shell::MainWindow& window = shown.window;
    Dismisser& dismisser = shown.dismisser;
    QLineEdit* input = shown.input;
    for (int i = 0; i < boxes; ++i) keys(input, term(i, boxes));
    if (window.sheet().boxCount() != boxes) {
        state.SkipWithError("the sheet did not reach the wanted number of boxes");
        return;
    }
    keys(input, "2");
    if (marked) {
        // Every box, the input and the result box carry a mark, hints among them.
        const auto& marks = window.sheet().marks();
        const bool hints = std::ranges::any_of(marks, [](const auto& m) { return m.kind == ui::MarkKind::Hint; });
        if (marks.size() != static_cast<std::size_t>(boxes) + 2 || !hints) {
            state.SkipWithError("the sheet does not show every kind of mark");
            return;
        }
    }
    const int messagesBefore = dismisser.shown;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        key(input, code, text);
        state.SetIterationTime(secondsSince(start));
        key(input, Qt::Key_Backspace, QString());  // back to the same text, untimed
    }
    benchmark::DoNotOptimize(window.sheet().resultText());
    if (dismisser.shown != messagesBefore) state.SkipWithError("a keystroke showed a message");
    state.counters["boxes"] = window.sheet().boxCount();
}
void Keystroke(benchmark::State& state) {
    keystroke(state, [](int, int) { return "1+"; }, Qt::Key_5, "5");
}
BENCHMARK(Keystroke)->ArgName("boxes")->Arg(0)->Arg(29)->UseManualTime()->Unit(benchmark::kMicrosecond);

void RecoveryWrite(benchmark::State& state) {
    ShownWindow shown;
    shell::MainWindow& window = shown.window;
    QLineEdit* input = shown.input;
    const auto fill = [&] {
        for (int i = 0; i < 29; ++i) keys(input, "1234.56+");
    };
    for (int n = 0; n < store::MAX_SAVED; ++n) {
        fill();
        window.dispatch(sheet::ID_CLEAR_BUTTON);
    }
    fill();
    keys(input, "7");
    if (window.savedCalcs().count() != store::MAX_SAVED || window.sheet().boxCount() != 29) {
        state.SkipWithError("the store or the sheet is not full");
        return;
    }
    bool odd = false;
    for (auto _ : state) {
        // A change the file lacks, untimed; then what the timer does.
        key(input, odd ? Qt::Key_Backspace : Qt::Key_5, odd ? QString() : QString("5"));
        odd = !odd;
        const Clock::time_point start = Clock::now();
        window.onTimer(store::RECOVERY_TIMER_ID);
        state.SetIterationTime(secondsSince(start));
    }
    const std::string path = window.recovery()->recoveryPath();
    std::error_code ec;
    if (path.empty()) state.SkipWithError("no recovery file was written");
    else state.SetLabel(std::to_string(std::filesystem::file_size(path, ec)) + " bytes");
}
BENCHMARK(RecoveryWrite)->UseManualTime()->Unit(benchmark::kMicrosecond);

void KeystrokeMarked(benchmark::State& state) {
    keystroke(
        state,
        [](int i, int boxes) {
            static const char* const kinds[] = {"10%+", "99999999999999999+", "\b*2+", "\b7+"};
            return i == boxes - 1 ? "1,5+" : kinds[i % 4];
        },
        Qt::Key_S, "S", true);
}
BENCHMARK(KeystrokeMarked)->ArgName("boxes")->Arg(29)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The column pasted into the empty input until the answer shows; answer, when given,
// is the one it must show.
void pasteColumn(benchmark::State& state, const std::string& column, const char* answer = nullptr) {
    ui::QtUi ui;
    Dismisser dismisser;
    ui.setResponder(&dismisser);
    shell::MainWindow window(ui);
    ui.showWindow(window.create());
    QApplication::processEvents();
    const ui::Hwnd input = window.sheet().controls().inputBox;
    for (auto _ : state) {
        window.sheet().clearTerms();
        ui.setClipboardText(column);
        ui.setFocus(input);
        const Clock::time_point start = Clock::now();
        ui.paste(input);
        state.SetIterationTime(secondsSince(start));
        if (window.sheet().boxCount() != 29) {
            state.SkipWithError("the paste did not fill the column");
            break;
        }
        if (answer != nullptr && window.sheet().resultText() != answer) {
            state.SkipWithError(("the paste showed " + window.sheet().resultText()).c_str());
            break;
        }
    }
    benchmark::DoNotOptimize(window.sheet().resultText());
    window.sheet().clearTerms();
}

void Paste1000Lines(benchmark::State& state) {
    std::string column;
    for (int i = 1; i <= 1000; ++i) column += std::to_string(i % 97) + "." + std::to_string(i % 10) + "\n";
    pasteColumn(state, column);
}
BENCHMARK(Paste1000Lines)->UseManualTime()->Unit(benchmark::kMicrosecond);

void Paste1000MixedLines(benchmark::State& state) {
    // Ten lines that add up to 2426.16, the dated row's date and the heading left out.
    const char* const lines[] = {"$1,234.56", "(45.00)", "12.50-", "\xE2\x82\xAC" "3.10", "4.25 USD",
                                 "2027-01-02\t12.50", "\xE2\x88\x92" "7.25", "1\xC2\xA0" "234.50", "EUR 2", "Amount"};
    std::string column;
    for (int i = 0; i < 1000; ++i) column += std::string(lines[i % 10]) + "\n";
    pasteColumn(state, column, "242616.00");
}
BENCHMARK(Paste1000MixedLines)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
