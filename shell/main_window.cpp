// The main window: creation in its fixed order, the menu bar, the messages it
// handles, and the command table.
#include "shell/main_window.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "shell/help_window.h"
#include "store/export.h"

namespace shell {

namespace {

using sheet::MenuItem;
struct Menu {
    const char* title;
    std::span<const MenuItem> items;
};

constexpr MenuItem SEPARATOR = sheet::MENU_SEPARATOR;

// The texts are the program's own, "&" mnemonics, dots and the blank after
// "&Save " included. The Memory menu must stay third: the stored calculations
// append their items to it by that position. The shortcuts are the ones every
// desktop program has; the menus show them beside the texts. Copy, Cut and Paste
// keep the edit boxes' own keys, which their texts name.
constexpr MenuItem FILE_ITEMS[] = {
    {"&New Calculation", ID_NEW_CALCULATION, "Ctrl+N"}, {"&Open", ID_OPEN, "Ctrl+O"}, SEPARATOR,
    {"&Save ", ID_SAVE, "Ctrl+S"}, {"Save &As...", ID_SAVE_AS, "Ctrl+Shift+S"}, {"&Export...", store::ID_EXPORT},
    SEPARATOR,
    {"&Print", ID_PRINT, "Ctrl+P"}, SEPARATOR,
    {"E&xit", ID_EXIT, "Ctrl+Q"},
};
constexpr MenuItem EDIT_ITEMS[] = {
    {"U&ndo", ID_UNDO, "Ctrl+Z"}, {"&Redo", ID_REDO, "Ctrl+Y"}, SEPARATOR,
    {"&Copy...Ctrl+C", ID_COPY}, {"C&ut.....Ctrl+X", ID_CUT}, {"&Paste..Ctrl+V", ID_PASTE}, SEPARATOR,
    sheet::TERM_ITEMS[0], sheet::TERM_ITEMS[1],
    SEPARATOR,
    {"Copy &Tape", sheet::ID_COPY_TAPE, "Ctrl+Shift+C"},
};
// Floating-14, a separator, then the Fixed modes; then what is shown beside the column.
constexpr auto DISPLAY_ITEMS = [] {
    std::array<MenuItem, sheet::DISPLAY_MODES.size() + 3> items{};
    std::size_t at = 0;
    for (const sheet::DisplayModeRow& mode : sheet::DISPLAY_MODES) {
        items[at++] = {mode.menuText, mode.menuId};
        if (mode.mode == sheet::DisplayMode::Floating14) items[at++] = SEPARATOR;
    }
    items[at++] = SEPARATOR;
    items[at++] = {"&Running Totals", ID_RUNNING_TOTALS};
    return items;
}();
constexpr MenuItem TRIG_ITEMS[] = {
    {"&Degrees", ID_DEGREES}, {"&Radians", ID_RADIANS},
};
constexpr MenuItem VARIABLES_ITEMS[] = {
    {"&Show Variables", ID_SHOW_VARIABLES}, {"&Hide Variables", ID_HIDE_VARIABLES},
    {"&Clear Variables", ID_CLEAR_VARIABLES},
};
constexpr MenuItem HELP_ITEMS[] = {
    {"&Instructions", ID_INSTRUCTIONS, "F1"}, {"&Functions", ID_FUNCTIONS}, {"&Menus", ID_MENUS}, SEPARATOR,
    {"&About", ID_ABOUT},
};
constexpr Menu MENU_BAR[] = {
    {"&File", FILE_ITEMS},       {"&Edit", EDIT_ITEMS},   {"&Memory", sheet::MEMORY_MENU_ITEMS},
    {"&Display", DISPLAY_ITEMS}, {"&Trig", TRIG_ITEMS},   {"&Variables", VARIABLES_ITEMS},
    {"&Help", HELP_ITEMS},
};
static_assert(MENU_BAR[store::MEMORY_MENU_POSITION].items.size() == store::MEMORY_MENU_FIXED_ITEMS);

}  // namespace

std::string aboutText() {
    return "CalculatorByQuor- Version " CALC_VERSION "\n"
           "\n"
           "A desktop calculator for adding columns of numbers: every term you enter "
           "stays on screen, like a paper tape, and can be changed at any time.\n"
           "\n"
           "Type a number followed by + or - and it pops up into a box of its own; "
           "the answer follows every keystroke.\n"
           "\n"
           "The Help menu explains the instructions, the functions and the menus.";
}

const MainWindow::Command MainWindow::commands_[] = {
    {ID_INSTRUCTIONS, [](MainWindow& w) { w.openHelp(HelpKind::Instructions); }},
    {ID_FUNCTIONS, [](MainWindow& w) { w.openHelp(HelpKind::Functions); }},
    {ID_MENUS, [](MainWindow& w) { w.openHelp(HelpKind::Menus); }},
    {ID_ABOUT, [](MainWindow& w) { w.about(); }},
    // Exit goes through the close handler like the close box, so unsaved work is asked about.
    {ID_EXIT, [](MainWindow& w) { w.ui_.close(w.window_); }},
    {ID_RUNNING_TOTALS, [](MainWindow& w) { w.toggleRunningTotals(); }},
};

MainWindow::MainWindow(ui::UiOps& ui, store::Clock clock)
    : ui_(ui),
      sheet_(ui),
      savedCalcs_(sheet_, clock),
      calcFile_(savedCalcs_),
      helpWindows_(ui),
      history_(sheet_, savedCalcs_, calcFile_),
      clock_(std::move(clock)) {}

// The window's procedure is this object: the window must not outlive it. The help
// windows it owns go with it.
MainWindow::~MainWindow() {
    recovery_.reset();
    if (window_) ui_.destroyWindow(window_);
}

int MainWindow::mainWindowX() const { return ui_.screenSize().w / 2 - 200; }

ui::Hwnd MainWindow::create() {
    const int frameCorrection = sheet_.frameCorrection();
    window_ = ui_.createWindow(MAIN_WINDOW_TITLE, MAIN_WINDOW_STYLE,
                               {mainWindowX(), MAIN_WINDOW_Y, sheet::WINDOW_WIDTH,
                                sheet::BASE_WINDOW_HEIGHT + frameCorrection},
                               0, this, BACKGROUND_COLOUR);
    ui_.setIcon(window_, programIcon());

    calcFile_.initFileDialogs(window_);
    sheet_.createControls(window_);
    buildMenuBar();

    sheet_.resetModes();
    sheet_.refreshResult();
    sheet_.focusInput();
    settleClientHeight();
    history_.reset();
    return window_;
}

void MainWindow::buildMenuBar() {
    menuBar_ = ui_.createMenu();
    int barPos = 0;
    for (const Menu& menu : MENU_BAR) {
        const ui::Hmenu popup = ui_.createPopupMenu();
        sheet::appendMenuItems(ui_, popup, menu.items);
        ui::MenuItemInfo entry;
        entry.text = menu.title;
        entry.submenu = popup;
        ui_.insertMenuItem(menuBar_, barPos++, entry);
    }
    ui_.setMenu(window_, menuBar_);
}

// Caption, menu bar (one line or more) and frame take whatever the platform gives
// them; the correction makes the bare sheet's client area 146 pixels high and
// every later height of the window carries it.
void MainWindow::settleClientHeight() {
    const int clientHeight = ui_.clientSize(window_).h;
    if (clientHeight == sheet::BASE_CLIENT_HEIGHT) return;
    sheet_.setFrameCorrection(sheet::BASE_CLIENT_HEIGHT - clientHeight);
    ui_.moveWindow(window_, {mainWindowX(), MAIN_WINDOW_Y, sheet::WINDOW_WIDTH,
                             sheet::BASE_WINDOW_HEIGHT + sheet_.frameCorrection()});
}

void MainWindow::dispatch(sheet::CommandId id) {
    if (id == ID_UNDO) {
        history_.undo();
    } else if (id == ID_REDO) {
        history_.redo();
    } else {
        // A written file stays written: saving is no step.
        const bool undoable = id != store::ID_SAVE && id != store::ID_SAVE_AS;
        history_.command([this, id] { runCommand(id); }, undoable);
    }
}

void MainWindow::runCommand(sheet::CommandId id) {
    if (sheet::runSheetCommand(id, sheet_, savedCalcs_, ui_.getFocus())) return;
    if (store::runStoreCommand(id, savedCalcs_, calcFile_)) return;
    for (const Command& command : commands_) {
        if (command.id == id) {
            command.run(*this);
            return;
        }
    }
}

// Every command opens a new window, also when one of the kind is open.
void MainWindow::openHelp(HelpKind kind) {
    helpWindows_.open(kind, window_, [this] { return savedCalcs_.timestampText(); });
}

void MainWindow::about() { ui_.messageBox(aboutText(), ABOUT_CAPTION, ui::MB_OK); }

void MainWindow::startSettings(std::string path) {
    settingsFile_ = std::make_unique<store::SettingsFile>(std::move(path));
    settings_ = settingsFile_->load();
    if (!settingsFile_->problem().empty())
        ui_.showNotice(settingsFile_->problemNotice(), store::SETTINGS_CAPTION, ui::MB_OK | ui::MB_ICONWARNING);
    sheet_.setRunningTotals(settings_.runningTotals);
}

// The choice is the person's, for every later run too; a settings file that cannot be
// written says so and leaves the choice made for this run.
void MainWindow::toggleRunningTotals() {
    sheet_.setRunningTotals(!sheet_.runningTotalsShown());
    settings_.runningTotals = sheet_.runningTotalsShown();
    if (!settingsFile_) return;
    std::string reason;
    if (!settingsFile_->save(settings_, reason))
        ui_.showNotice("Can't save the settings file " + settingsFile_->path() + ":\n" + reason +
                           ".\n\nThe choice holds until the calculator is closed.",
                       store::SETTINGS_CAPTION, ui::MB_OK | ui::MB_ICONWARNING);
}

void MainWindow::startRecovery(std::string folder) {
    recovery_ = std::make_unique<store::Recovery>(savedCalcs_, calcFile_, window_, std::move(folder), clock_);
    recovery_->offerEndedRuns();
    history_.reset();  // undo goes back to the start of this run, not before it
}

void MainWindow::openFileArgument(const std::string& name) {
    calcFile_.openNamedFile(name);
    history_.reset();
    if (recovery_) recovery_->changed();
}

void MainWindow::onCommand(int id, int code, ui::Hwnd control) {
    if (code == ui::EN_CHANGE)
        history_.edited(control, [this] { sheet_.onEditChange(); });
    else if (code == ui::CODE_COMMAND)
        dispatch(sheet::commandOf(id));
    if (recovery_) recovery_->changed();
}

std::optional<std::string> MainWindow::onPaste(ui::Hwnd control, std::string_view text, bool endsAtEnd) {
    std::optional<std::string> pasted = sheet_.pasting(control, text, endsAtEnd);
    if (pasted && !pasted->empty()) history_.pasting();
    // A pasted tape may have filled boxes before anything is inserted.
    if (recovery_) recovery_->changed();
    return pasted;
}

bool MainWindow::onKey(ui::Hwnd control, const ui::KeyPress& key) {
    if (key == ui::KeyPress{'Z', true, true, false}) {
        dispatch(ID_REDO);
        return true;
    }
    // Other keys (Ctrl+A, Ctrl+C...) are the box's: they neither make nor end a step.
    if (key.alt || key.shift || (key.ctrl && key.key != ui::KEY_ENTER && key.key != 'L')) return false;
    bool taken = false;
    history_.command([&] { taken = tapeKey(control, key); });
    if (taken && recovery_) recovery_->changed();
    return taken;
}

bool MainWindow::tapeKey(ui::Hwnd control, const ui::KeyPress& key) {
    if (key.alt || key.shift) return false;
    const sheet::SheetControls& c = sheet_.controls();
    if (key.ctrl) {
        if (key.key == ui::KEY_ENTER) dispatch(sheet::ID_CLEAR_SAVE_BUTTON);
        else if (key.key == 'L') dispatch(sheet::ID_CLEAR_BUTTON);
        else return false;
        return true;
    }
    if (key.key == ui::KEY_ENTER) {
        if (control == c.inputBox) {
            sheet_.popInput();
            return true;
        }
        // In a term's box Enter ends its edit: the keyboard goes back to the input.
        if (sheet_.boxOf(control) == 0) return false;
        sheet_.focusInput();
        ui_.setCaret(c.inputBox, static_cast<int>(sheet::boxLength(ui_.getText(c.inputBox))));
        return true;
    }
    if (key.key == ui::KEY_UP || key.key == ui::KEY_DOWN) return moveFocus(control, key.key == ui::KEY_UP);
    return false;
}

// Up goes from the input to the newest box and on to older ones; Down comes back.
// At either end the focus stays; the caret goes to the end of the box it lands in.
bool MainWindow::moveFocus(ui::Hwnd from, bool up) {
    const sheet::SheetControls& c = sheet_.controls();
    const int boxes = sheet_.boxCount();
    const int at = from == c.inputBox ? 0 : sheet_.boxOf(from);  // 0 the input, i box i (1 the newest)
    if (at == 0 && from != c.inputBox) return false;
    const int to = up ? std::min(at + 1, boxes) : std::max(at - 1, 0);
    const ui::Hwnd target = to == 0 ? c.inputBox : sheet_.box(to);
    if (target == from) return false;
    ui_.setFocus(target);
    ui_.setCaret(target, static_cast<int>(sheet::boxLength(ui_.getText(target))));
    return true;
}

bool MainWindow::onClose() {
    if (calcFile_.closePrompt() && recovery_) recovery_->runEnded();
    return true;
}

void MainWindow::onTimer(int id) {
    if (id == store::RECOVERY_TIMER_ID && recovery_) recovery_->timerFired();
}

void MainWindow::onEndSession() {
    if (recovery_) recovery_->sessionEnding();
}

void MainWindow::onActivate() { sheet_.focusInput(); }

void MainWindow::onPaint(ui::PaintContext& pc) {
    const int screenHeight = ui_.screenSize().h;
    pc.fillRect({BAND_LEFT, BAND_TOP, sheet::WINDOW_WIDTH - BAND_LEFT, screenHeight - BAND_TOP}, BAND_COLOUR);
}

}  // namespace shell
