// The tape's own figures on the Qt back end (offscreen platform):
//  - KeystrokeTotals/totals:1  one key pressed in the input with running totals shown
//    and every kind of mark and hint on 29 boxes (as bench_ui's KeystrokeMarked), to
//    the refreshed answer and totals; totals:0 the same sheet without totals.
//  - KeystrokeTopBoxTotals     the same key in the top box instead: every total below
//    it is evaluated again.
//  - CopyTapeFullStore         Edit > Copy Tape with 30 stored calculations of 29 terms
//    and 29 terms on screen, totals shown: the text made and put on the clipboard.
//  - ExportFullStore           File > Export of that store, the dialog answered at once:
//    the CSV text made (every stored calculation's totals evaluated) and written with
//    the safe write, flushed to the disk.
// Each figure is the time of one operation (manual timing), in microseconds.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/qt/qt_ui.h"
#include "shell/main_window.h"
#include "store/export.h"

namespace {

using Clock = std::chrono::steady_clock;

void key(QWidget* w, int code, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// '\b' is the backspace key.
void keys(QWidget* w, std::string_view text) {
    for (const char c : text) {
        if (c == '\b') key(w, Qt::Key_Backspace, QString());
        else key(w, QChar(c).toUpper().unicode(), QString(QChar(c)));
    }
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A scratch folder, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench_tape_XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Dismisses every message; a file dialog chooses the scratch file.
class Answerer : public ui::Responder {
public:
    int messageBox(std::string_view, std::string_view, std::uint32_t flags) override {
        ++shown;
        return ui::dismissAnswer(flags);
    }
    std::optional<std::string> fileDialog(const ui::FileDialogRequest&) override { return file; }
    std::optional<ui::PrintTarget> printDialog(ui::Hwnd) override { return std::nullopt; }
    std::string file;
    int shown = 0;
};

struct ShownWindow {
    explicit ShownWindow(bool totals = true) {
        answerer.file = (folder.path() / "tape.csv").string();
        ui.setResponder(&answerer);
        const ui::Hwnd main = window.create();
        ui.showWindow(main);
        if (totals) window.dispatch(sheet::ID_RUNNING_TOTALS);
        QApplication::processEvents();
        input = qobject_cast<QLineEdit*>(ui.widget(window.sheet().controls().inputBox));
    }
    ScratchFolder folder;
    Answerer answerer;
    ui::QtUi ui;
    shell::MainWindow window{ui};
    QLineEdit* input = nullptr;
};

// 29 boxes that carry every kind of mark and hint; the input holds "2".
bool fillMarked(ShownWindow& shown, bool totals) {
    static const char* const kinds[] = {"10%+", "99999999999999999+", "\b*2+", "\b7+"};
    for (int i = 0; i < 29; ++i) keys(shown.input, i == 28 ? "1,5+" : kinds[i % 4]);
    keys(shown.input, "2");
    return shown.window.sheet().boxCount() == 29 && shown.window.sheet().totals().size() == (totals ? 29u : 0u);
}

void keystroke(benchmark::State& state, bool topBox) {
    const bool totals = state.range(0) == 1;
    ShownWindow shown(totals);
    if (!fillMarked(shown, totals)) {
        state.SkipWithError("the sheet did not reach 29 boxes with totals");
        return;
    }
    const sheet::Sheet& sheet = shown.window.sheet();
    QWidget* target = topBox ? shown.ui.widget(sheet.box(sheet.boxCount())) : shown.input;
    if (topBox) {
        target->setFocus();
        static_cast<QLineEdit*>(target)->end(false);
    }
    const int before = shown.answerer.shown;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        key(target, Qt::Key_5, "5");
        state.SetIterationTime(secondsSince(start));
        key(target, Qt::Key_Backspace, QString());  // back to the same text, untimed
    }
    benchmark::DoNotOptimize(sheet.resultText());
    if (shown.answerer.shown != before) state.SkipWithError("a keystroke showed a message");
}
void KeystrokeTotals(benchmark::State& state) { keystroke(state, false); }
// totals:0 is the same sheet without them, for comparison.
BENCHMARK(KeystrokeTotals)->ArgName("totals")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);
void KeystrokeTopBoxTotals(benchmark::State& state) { keystroke(state, true); }
BENCHMARK(KeystrokeTopBoxTotals)->ArgName("totals")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 30 stored calculations of 29 terms, and 29 terms on screen.
bool fillStore(ShownWindow& shown) {
    const auto fill = [&] {
        for (int i = 0; i < 29; ++i) keys(shown.input, "1234.56+");
    };
    for (int n = 0; n < store::MAX_SAVED; ++n) {
        fill();
        shown.window.dispatch(sheet::ID_CLEAR_BUTTON);
    }
    fill();
    keys(shown.input, "7");
    return shown.window.savedCalcs().count() == store::MAX_SAVED && shown.window.sheet().boxCount() == 29;
}

void CopyTapeFullStore(benchmark::State& state) {
    ShownWindow shown;
    if (!fillStore(shown)) {
        state.SkipWithError("the store or the sheet is not full");
        return;
    }
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        shown.window.dispatch(sheet::ID_COPY_TAPE);
        state.SetIterationTime(secondsSince(start));
    }
    state.SetLabel(std::to_string(shown.ui.clipboardText().size()) + " bytes");
}
BENCHMARK(CopyTapeFullStore)->UseManualTime()->Unit(benchmark::kMicrosecond);

void ExportFullStore(benchmark::State& state) {
    ShownWindow shown;
    if (!fillStore(shown)) {
        state.SkipWithError("the store or the sheet is not full");
        return;
    }
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        shown.window.dispatch(store::ID_EXPORT);
        state.SetIterationTime(secondsSince(start));
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(shown.answerer.file, ec);
    if (ec || shown.answerer.shown != 0) state.SkipWithError("the export was not written");
    else state.SetLabel(std::to_string(size) + " bytes");
}
BENCHMARK(ExportFullStore)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
