#include "tests/monkey/qt_monkey.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/qt/qt_ui.h"
#include "shell/main_window.h"
#include "store/recovery.h"

namespace monkey {

namespace {

std::mutex actionMutex;

// What a person types into the input and the variables: single characters, and
// now and then a whole name or a piece of a calculation.
constexpr char PRINTABLE[] = "0123456789+-*/^!%'\\().,E abcdefghijklmnopqrstuvwxyz";
constexpr const char* TOKENS[] = {
    "sin(", "log(", "log(1000)", "ln", "sqrt", "pi", "x", "y", "z", "1E+5", "12+", "3-", "atwo(1,(-1))",
    "7.9%2.9", "2^-1", "2.5!", "(1+2", ")", "hyp(3,4)", "K(0.5)", "0.1+", "1/0", "asin(2)", "gamma(",
    "sn(1,0.5)", "170!", "1E+308*10", "-2^2", "0.5-", "999999999999999+",
};

struct NamedKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* text;
};
constexpr NamedKey KEYS[] = {
    {"BackSpace", Qt::Key_Backspace, Qt::NoModifier, "\b"},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, "\x7f"},
    {"Left", Qt::Key_Left, Qt::NoModifier, ""},
    {"Right", Qt::Key_Right, Qt::NoModifier, ""},
    {"Up", Qt::Key_Up, Qt::NoModifier, ""},
    {"Down", Qt::Key_Down, Qt::NoModifier, ""},
    {"Home", Qt::Key_Home, Qt::NoModifier, ""},
    {"End", Qt::Key_End, Qt::NoModifier, ""},
    {"Shift+Left", Qt::Key_Left, Qt::ShiftModifier, ""},
    {"Shift+Right", Qt::Key_Right, Qt::ShiftModifier, ""},
    {"Shift+Home", Qt::Key_Home, Qt::ShiftModifier, ""},
    {"Shift+End", Qt::Key_End, Qt::ShiftModifier, ""},
    {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t"},
    {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, ""},
    {"Return", Qt::Key_Return, Qt::NoModifier, "\r"},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b"},
    {"Space", Qt::Key_Space, Qt::NoModifier, " "},
    {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, "\x01"},
    {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "\x03"},
    {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, "\x18"},
    {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, "\x16"},
    {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, "\x1a"},
    {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier, ""},
    {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, ""},
    {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, ""},
    {"Alt", Qt::Key_Alt, Qt::AltModifier, ""},
    {"F10", Qt::Key_F10, Qt::NoModifier, ""},
};

// The names the file dialogs are given, inside the scratch folder: files that
// exist or not, a text file, a folder, a folder that does not exist yet.
constexpr const char* SCRATCH_NAMES[] = {
    "a.qor", "b", "notes.txt", "folder", "new/c.qor", "CalcByQuor/Saved.qor", "example.qor",
};

// The letter after a single "&", or 0.
QChar mnemonicOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return QChar();
}

std::string plain(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char('&'));
    return t.toStdString();
}

// A window's title in quotes.
std::string quoted(const QString& title) {
    std::string s = "'";
    s += title.toStdString();
    s += "'";
    return s;
}

std::string describe(const QWidget* w) {
    if (!w) return "nothing";
    std::string s = w->metaObject()->className();
    const QWidget* top = w->window();
    if (!top->windowTitle().isEmpty()) s += " in " + quoted(top->windowTitle());
    return s;
}

bool isMessageBox(const QWidget* w) { return qobject_cast<const QMessageBox*>(w) != nullptr; }

std::vector<QWidget*> visibleParts(QWidget* window) {
    std::vector<QWidget*> parts{window};
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && w->width() > 0 && w->height() > 0 && !w->isWindow()) parts.push_back(w);
    return parts;
}

// Where the window system delivers a key or a click for a widget: its window's
// own platform window (a popup's, or a dialog's).
QWindow* platformWindow(QWidget* w) {
    QWidget* top = w->window();
    return top ? top->windowHandle() : nullptr;
}

}  // namespace

// The program as its main() starts it, in two halves: the window is made, then
// (once the monkey is ready to answer what the recovery may ask) the recovery
// starts and the window is shown.
struct Monkey::Program {
    Program() : ui(std::make_unique<ui::QtUi>()), window(std::make_unique<shell::MainWindow>(*ui)) {
        handle = window->create();
    }
    void start() {
        window->startRecovery(store::recoveryFolder());
        ui->showWindow(handle);
    }
    ~Program() {
        window.reset();
        // The window's widgets go at the next turn of the loop; they must go
        // before the back end they belong to.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui.reset();
    }
    QWidget* mainWidget() const { return ui->widget(window->handle()); }

    std::unique_ptr<ui::QtUi> ui;
    std::unique_ptr<shell::MainWindow> window;
    ui::Hwnd handle = 0;
};

std::string scratchHome(std::string scratch) {
    if (scratch.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/calcbyquor-monkey-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(2);
        }
        scratch = pattern;
    }
    mkdir(scratch.c_str(), 0700);
    const std::string runtime = scratch + "/.runtime";
    mkdir(runtime.c_str(), 0700);
    setenv("HOME", scratch.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (scratch + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (scratch + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (scratch + "/.cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (scratch + "/.local/state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    return scratch;
}

Monkey::Monkey(Options options) : options_(std::move(options)), rng_(options_.seed) {
    QDir().mkpath(QString::fromStdString(options_.scratch) + QStringLiteral("/folder"));
    QFile notes(QString::fromStdString(options_.scratch) + QStringLiteral("/notes.txt"));
    if (notes.open(QIODevice::WriteOnly)) notes.write("A note, not a calculation.\n");
}

Monkey::~Monkey() = default;

std::string Monkey::lastAction() const {
    const std::lock_guard lock(actionMutex);
    return lastAction_;
}

void Monkey::logAction(const std::string& text) {
    {
        const std::lock_guard lock(actionMutex);
        lastAction_ = std::to_string(done_) + " " + text;
    }
    if (options_.log) {
        std::fprintf(options_.log, "%ld %s\n", done_, text.c_str());
        std::fflush(options_.log);
    }
}

void Monkey::run() {
    while (done_ < options_.actions) {
        program_ = std::make_unique<Program>();
        ++starts_;
        windows_.clear();
        stepper_ = std::make_unique<QObject>();
        schedule();
        program_->start();
        program_->ui->runMessageLoop();
        stepper_.reset();
        if (done_ < options_.actions && !stopping_) logAction("the program ended; it is started again");
        program_.reset();
    }
}

// One step at a time: the next is asked for before this one acts, so that a
// dialog this action opens (a local event loop) is answered by the next.
void Monkey::schedule() {
    QTimer::singleShot(0, stepper_.get(), [this] { step(); });
}

void Monkey::step() {
    if (stopping_) return;
    if (done_ >= options_.actions) {
        stopping_ = true;
        program_->ui->postQuit(0);
        return;
    }
    ++done_;
    beat_ = std::chrono::steady_clock::now().time_since_epoch().count();
    schedule();
    noticeWindows();
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popupAction(popup);
    } else if (QWidget* modal = QApplication::activeModalWidget()) {
        dialogAction(modal);
    } else {
        QWidget* w = keyboardWindow();
        int boxes = 0;
        for (const auto& p : windows_) boxes += isMessageBox(p);
        if (isMessageBox(w) && (boxes >= 3 || chance(70)))
            dialogAction(w);
        else
            programAction(w);
    }
    if (after_) after_(done_);
}

// Windows that appeared take the keyboard, in a fixed order, but for those shown
// without activation; windows that went give it back to the one that had it before.
void Monkey::noticeWindows() {
    std::vector<QWidget*> visible;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w->isVisible() && (type == Qt::Window || type == Qt::Dialog)) visible.push_back(w);
    }
    std::erase_if(windows_, [&](const QPointer<QWidget>& p) {
        return !p || std::find(visible.begin(), visible.end(), p.data()) == visible.end();
    });
    std::vector<QWidget*> fresh;
    for (QWidget* w : visible)
        if (std::none_of(windows_.begin(), windows_.end(), [w](const QPointer<QWidget>& p) { return p == w; }))
            fresh.push_back(w);
    std::sort(fresh.begin(), fresh.end(), [](const QWidget* a, const QWidget* b) {
        const auto key = [](const QWidget* w) {
            return std::make_pair(std::string(w->metaObject()->className()), w->windowTitle().toStdString());
        };
        return key(a) < key(b);
    });
    for (QWidget* w : fresh) {
        // A window shown without being activated (a notice that does not take the
        // keyboard) goes under the one that has it.
        if (w->testAttribute(Qt::WA_ShowWithoutActivating) && !windows_.empty())
            windows_.emplace(windows_.end() - 1, w);
        else
            windows_.emplace_back(w);
    }
}

shell::MainWindow* Monkey::mainWindow() const { return program_ ? program_->window.get() : nullptr; }

bool Monkey::onlyMainWindow() const {
    if (!program_ || QApplication::activePopupWidget() || QApplication::activeModalWidget()) return false;
    QWidget* main = program_->mainWidget();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w != main && w->isVisible() && (type == Qt::Window || type == Qt::Dialog)) return false;
    }
    return true;
}

QWidget* Monkey::keyboardWindow() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (!windows_.empty()) return windows_.back();
    return program_->mainWidget();
}

// --- input, as the window system delivers it ---

// What a click on a window, or the window manager, does: the window becomes the
// active one, synchronously, so that where the keyboard goes never depends on when
// the window system answers.
void Monkey::activate(QWidget* window) {
    if (!window || (window->windowType() == Qt::Popup)) return;
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    auto it = std::find_if(windows_.begin(), windows_.end(), [window](const QPointer<QWidget>& p) { return p == window; });
    if (it != windows_.end()) std::rotate(it, it + 1, windows_.end());
}

void Monkey::key(QWidget* window, int code, Qt::KeyboardModifiers mods, const QString& text) {
    const QPointer<QWidget> guard(window);
    activate(window);
    QWindow* w = platformWindow(window);
    if (!w) return;
    const QPointer<QWindow> alive(w);
    qt_handleKeyEvent(w, QEvent::KeyPress, code, mods, text);
    if (alive) qt_handleKeyEvent(w, QEvent::KeyRelease, code, mods, text);
}

void Monkey::typeText(QWidget* window, const std::string& text) {
    for (const char c : text) {
        // A person typing does not look up: the keys go where the keyboard is now.
        QWidget* to = keyboardWindow();
        if (!to) to = window;
        const bool upper = c >= 'A' && c <= 'Z';
        key(to, QTest::asciiToKey(c), upper ? Qt::ShiftModifier : Qt::NoModifier, QString(QChar(c)));
    }
}

void Monkey::click(QWidget* target, QPoint at) {
    QWidget* top = target->window();
    activate(top);
    QWindow* w = platformWindow(target);
    if (!w) return;
    const QPointer<QWindow> alive(w);
    const QPointF local = target->mapTo(top, at);
    const QPointF global = top->mapToGlobal(local);
    // Far enough apart in time that two clicks never make a double click.
    static int timestamp = 0;
    timestamp += 1000;
    qt_handleMouseEvent(w, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier,
                        timestamp);
    if (alive)
        qt_handleMouseEvent(w, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, Qt::NoModifier,
                            timestamp + 50);
}

// --- the actions ---

void Monkey::programAction(QWidget* window) {
    const bool help = window != program_->mainWidget() && !isMessageBox(window);
    int helpWindows = 0;
    for (const auto& p : windows_) helpWindows += p && p != program_->mainWidget() && !isMessageBox(p);
    const int r = static_cast<int>(pick(100));
    if (help && helpWindows > 3) closeWindow(window);
    else if (r < 50) randomKey(window);
    else if (r < 62) typeToken(window);
    else if (r < 68) clickButton(window);
    else if (r < 75) clickIn(window);
    else if (r < 91) menuCommand(window);
    else if (r < 97 && windows_.size() > 1) {
        QWidget* other = windows_[pick(windows_.size() - 1)];
        logAction("click into the window " + quoted(other->windowTitle()));
        activate(other);
    } else if (help || (r >= 99 && options_.mayQuit)) closeWindow(window);
    else randomKey(window);
}

void Monkey::randomKey(QWidget* window) {
    if (chance(45)) {
        const char c = PRINTABLE[pick(sizeof PRINTABLE - 1)];
        logAction("key '" + std::string(1, c) + "' to " + describe(window->focusWidget() ? window->focusWidget() : window));
        typeText(window, std::string(1, c));
        return;
    }
    const NamedKey& k = KEYS[pick(std::size(KEYS))];
    logAction(std::string("key ") + k.name + " to " + describe(window->focusWidget() ? window->focusWidget() : window));
    key(window, k.key, k.mods, QString::fromLatin1(k.text));
}

void Monkey::typeToken(QWidget* window) {
    if (chance(10)) {
        // A long column in one go: the sheet's deepest states (the last box it
        // takes, a window at its tallest) come only so.
        const std::string term = std::to_string(1 + pick(9)) + (chance(50) ? "+" : "-");
        const std::uint64_t terms = 5 + pick(26);
        std::string column;
        for (std::uint64_t i = 0; i < terms; ++i) column += term;
        logAction("type the column \"" + column + "\" to " +
                  describe(window->focusWidget() ? window->focusWidget() : window));
        typeText(window, column);
        return;
    }
    const char* token = TOKENS[pick(std::size(TOKENS))];
    logAction(std::string("type \"") + token + "\" to " + describe(window->focusWidget() ? window->focusWidget() : window));
    typeText(window, token);
}

void Monkey::clickIn(QWidget* window) {
    const std::vector<QWidget*> parts = visibleParts(window);
    QWidget* target = parts[pick(parts.size())];
    const QPoint at(static_cast<int>(pick(static_cast<std::uint64_t>(target->width()))),
                    static_cast<int>(pick(static_cast<std::uint64_t>(target->height()))));
    logAction("click " + describe(target) + " at " + std::to_string(at.x()) + "," + std::to_string(at.y()));
    click(target, at);
}

// The buttons are few among the window's parts, and what they do (Clear, and
// Clear/Save into a store that fills) needs many presses.
void Monkey::clickButton(QWidget* window) {
    std::vector<QPushButton*> buttons;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isVisible() && b->window() == window) buttons.push_back(b);
    if (buttons.empty()) {
        clickIn(window);
        return;
    }
    QPushButton* b = buttons[pick(buttons.size())];
    logAction("click the button '" + b->text().toStdString() + "' in " + quoted(window->windowTitle()));
    click(b, b->rect().center());
}

// A menu command as the keyboard gives it: Alt and the menu's letter open the
// drop-down, the item's letter chooses the item (pressed again while other items
// share it, then Return); an item without a letter is reached with the arrows.
void Monkey::menuCommand(QWidget* window) {
    const ui::Hwnd h = program_->ui->handleOf(window);
    QMenuBar* bar = h ? program_->ui->menuBar(h) : nullptr;
    std::vector<QAction*> entries;
    if (bar)
        for (QAction* a : bar->actions())
            if (a->menu() && !mnemonicOf(a->text()).isNull()) entries.push_back(a);
    if (entries.empty()) {
        randomKey(window);
        return;
    }
    QAction* entry = entries[pick(entries.size())];
    std::vector<QAction*> items;
    for (QAction* a : entry->menu()->actions())
        if (!a->isSeparator() && a->isVisible() && (options_.mayQuit || plain(a->text()) != "Exit"))
            items.push_back(a);
    if (items.empty()) return;
    QAction* item = items[pick(items.size())];
    logAction("menu " + plain(entry->text()) + " > " + plain(item->text()));

    const QChar letter = mnemonicOf(entry->text());
    key(window, letter.unicode(), Qt::AltModifier, QString(letter.toLower()));
    const QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || menu->menuAction() != entry) {
        logAction("  the menu did not open");
        return;
    }
    const QPointer<QAction> wanted(item);
    const QChar itemLetter = mnemonicOf(item->text());
    int sharing = 0;
    for (QAction* a : items) sharing += !itemLetter.isNull() && mnemonicOf(a->text()) == itemLetter;
    if (sharing == 1) {
        key(menu, itemLetter.unicode(), Qt::NoModifier, QString(itemLetter.toLower()));
        return;
    }
    for (std::size_t tries = 0; tries <= items.size() && menu && wanted; ++tries) {
        if (menu->activeAction() == wanted) {
            key(menu, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            return;
        }
        if (sharing > 1) key(menu, itemLetter.unicode(), Qt::NoModifier, QString(itemLetter.toLower()));
        else key(menu, Qt::Key_Down, Qt::NoModifier, QString());
    }
    if (menu && menu->isVisible()) logAction("  the item could not be reached");
}

void Monkey::closeWindow(QWidget* window) {
    logAction("close the window " + quoted(window->windowTitle()));
    activate(window);
    window->close();
}

void Monkey::popupAction(QWidget* popup) {
    const int r = static_cast<int>(pick(100));
    if (r < 35) {
        logAction("key Escape to the drop-down " + describe(popup));
        key(popup, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    } else if (r < 50) {
        logAction("key Return to the drop-down " + describe(popup));
        key(popup, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    } else if (r < 75) {
        static constexpr Qt::Key ARROWS[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
        static constexpr const char* NAMES[] = {"Up", "Down", "Left", "Right"};
        const std::size_t i = pick(4);
        logAction(std::string("key ") + NAMES[i] + " to the drop-down " + describe(popup));
        key(popup, ARROWS[i], Qt::NoModifier, QString());
    } else if (r < 85) {
        const char c = PRINTABLE[pick(sizeof PRINTABLE - 1)];
        logAction("key '" + std::string(1, c) + "' to the drop-down " + describe(popup));
        key(popup, QTest::asciiToKey(c), Qt::NoModifier, QString(QChar(c)));
    } else {
        const QPoint at(static_cast<int>(pick(static_cast<std::uint64_t>(std::max(1, popup->width())))),
                        static_cast<int>(pick(static_cast<std::uint64_t>(std::max(1, popup->height())))));
        logAction("click the drop-down " + describe(popup) + " at " + std::to_string(at.x()) + "," +
                  std::to_string(at.y()));
        click(popup, at);
    }
}

// Every dialog gets an answer; one that stays open after many is rejected, so
// that the run goes on (and the log says so).
void Monkey::dialogAction(QWidget* dialog) {
    if (dialog != dialogSeen_) {
        dialogSeen_ = dialog;
        dialogSteps_ = 0;
    }
    if (++dialogSteps_ > 12) {
        logAction("the dialog " + quoted(dialog->windowTitle()) + " stayed open after 12 answers: rejected");
        if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
        else dialog->close();
        return;
    }
    if (isMessageBox(dialog)) answerMessageBox(dialog);
    else if (qobject_cast<QFileDialog*>(dialog)) fileDialogAction(dialog);
    else if (dialog->inherits("QAbstractPrintDialog")) printDialogAction(dialog);
    else {
        logAction("key Escape to the dialog " + describe(dialog));
        key(dialog, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    }
}

void Monkey::answerMessageBox(QWidget* widget) {
    auto* box = static_cast<QMessageBox*>(widget);
    const std::string caption = quoted(box->windowTitle());
    const QList<QAbstractButton*> buttons = box->buttons();
    const int r = static_cast<int>(pick(100));
    if (r < 60 && !buttons.isEmpty()) {
        // The buttons in the order they stand.
        std::vector<QAbstractButton*> sorted(buttons.begin(), buttons.end());
        std::sort(sorted.begin(), sorted.end(), [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
        QAbstractButton* b = sorted[pick(sorted.size())];
        logAction("answer " + caption + ": click " + plain(b->text()));
        click(b, b->rect().center());
    } else if (r < 80) {
        logAction("answer " + caption + ": Return");
        key(box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    } else {
        logAction("answer " + caption + ": Escape");
        key(box, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    }
}

void Monkey::fileDialogAction(QWidget* dialog) {
    auto* fd = static_cast<QFileDialog*>(dialog);
    const std::string title = quoted(fd->windowTitle());
    auto* nameBox = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const int r = static_cast<int>(pick(100));
    if (r < 40 || dialogSteps_ > 6 || !nameBox) {
        logAction("answer " + title + ": Escape");
        key(fd, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    } else if (r < 90) {
        const std::string path = options_.scratch + "/" + SCRATCH_NAMES[pick(std::size(SCRATCH_NAMES))];
        logAction("answer " + title + ": the name " + path + ", Return");
        click(nameBox, nameBox->rect().center());
        // The name goes in at once: typed key by key, the dialog's completer would
        // open and close a list between the keys.
        nameBox->setText(QString::fromStdString(path));
        key(fd, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    } else {
        clickIn(fd);
    }
}

void Monkey::printDialogAction(QWidget* dialog) {
    const std::string title = quoted(dialog->windowTitle());
    QPushButton* cancel = nullptr;
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) cancel = buttons->button(QDialogButtonBox::Cancel);
    if (cancel && cancel->isVisible() && chance(50)) {
        logAction("answer " + title + ": click Cancel");
        click(cancel, cancel->rect().center());
    } else {
        logAction("answer " + title + ": Escape");
        key(dialog, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    }
}

}  // namespace monkey
