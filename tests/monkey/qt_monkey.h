// A seeded random monkey on the calculator's real window.
//
// It starts the program as its main() does (the main window on the Qt back end,
// its recovery file, the real dialogs) and acts on it as a careless person would: keys (digits,
// operators, letters and names, long columns of terms, BackSpace, Delete, the
// arrows, Tab, Return, Escape, the clipboard keys), mouse clicks anywhere in a
// window and on its buttons, every menu
// command by its mnemonic (Alt and the menu's letter, then the item's letter),
// closing windows, and an answer to every dialog it meets: a button of a message
// box, Cancel or a path in its scratch folder for a file dialog, Cancel for the
// print dialog. When the program quits (Exit, or the close box) it starts it again.
//
// The input goes in as the window system's own events (QTest's QWindow entry
// points), so Qt's shortcut map, menu mnemonics, popups and modal blocking all take
// part, as they do for a keyboard and a mouse. Where the keyboard goes is decided
// by the monkey, not by the window system's timing: the window that appeared last,
// or that the monkey last clicked, takes it (as a window manager gives it), and a
// modal dialog or an open drop-down menu always comes first. So every choice
// follows from the seed alone, and a run is replayed by its seed and its number
// of actions. Each action is logged as one line before it is made.
//
// Needs a QApplication; the back end keeps Qt from quitting on the last window closed.
#pragma once

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace shell {
class MainWindow;
}

namespace monkey {

struct Options {
    std::uint64_t seed = 1;
    long actions = 2000;
    // The folder whose files the file dialogs are given; it is made, and a few
    // files (a calculation file, a text file, a folder) are put in it.
    std::string scratch;
    // One line per action, flushed; null for none.
    std::FILE* log = nullptr;
    // False: never Exit nor close the main window, so that one program lives
    // through the whole run (the memory benchmark).
    bool mayQuit = true;
};

// Makes HOME and every XDG folder point into folder (a new folder under the
// temporary one when empty), before Qt reads them, and returns the folder.
std::string scratchHome(std::string folder);

class Monkey {
public:
    explicit Monkey(Options options);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // Runs the program and acts on it until the options' number of actions is done.
    void run();

    long actionsDone() const { return done_; }
    int programStarts() const { return starts_; }
    // When the last action began (the watchdog reads it from another thread).
    std::chrono::steady_clock::time_point lastBeat() const {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(beat_.load()));
    }
    // The text of the action under way.
    std::string lastAction() const;
    // True when the main window is the only window open and no menu is down.
    bool onlyMainWindow() const;
    // The program's main window, or null between two programs.
    shell::MainWindow* mainWindow() const;
    // Called after each action with the number done so far (the memory benchmark
    // reads the heap there).
    void setAfterAction(std::function<void(long)> after) { after_ = std::move(after); }

private:
    struct Program;

    void step();
    void schedule();
    void noticeWindows();
    QWidget* keyboardWindow();
    void logAction(const std::string& text);

    // The kinds of action.
    void programAction(QWidget* window);
    void popupAction(QWidget* popup);
    void dialogAction(QWidget* dialog);
    void answerMessageBox(QWidget* box);
    void fileDialogAction(QWidget* dialog);
    void printDialogAction(QWidget* dialog);
    void randomKey(QWidget* window);
    void typeToken(QWidget* window);
    void clickIn(QWidget* window);
    void clickButton(QWidget* window);
    void menuCommand(QWidget* window);
    void closeWindow(QWidget* window);

    // Input as the window system delivers it.
    void activate(QWidget* window);
    void key(QWidget* window, int key, Qt::KeyboardModifiers mods, const QString& text);
    void typeText(QWidget* window, const std::string& text);
    void click(QWidget* target, QPoint at);

    std::uint64_t pick(std::uint64_t n) { return n ? rng_() % n : 0; }
    bool chance(int percent) { return static_cast<int>(pick(100)) < percent; }

    Options options_;
    std::mt19937_64 rng_;
    std::unique_ptr<Program> program_;
    std::unique_ptr<QObject> stepper_;  // pending steps die with it
    std::vector<QPointer<QWidget>> windows_;  // visible windows, the keyboard's last on top
    QPointer<QWidget> dialogSeen_;
    int dialogSteps_ = 0;
    long done_ = 0;
    int starts_ = 0;
    bool stopping_ = false;
    std::atomic<std::chrono::steady_clock::rep> beat_{0};
    std::string lastAction_;
    std::function<void(long)> after_;
};

}  // namespace monkey
