// The main window: creation in its fixed order, the menu bar, the messages it
// handles, and the command table.
#include "shell/main_window.h"

#include <array>
#include <span>

#include "shell/help_window.h"
#include "store/printing.h"

namespace shell {

namespace {

// One item of a drop-down menu; a null text is a separator.
struct MenuItem {
    const char* text;
    int id;
};
struct Menu {
    const char* title;
    std::span<const MenuItem> items;
};

constexpr MenuItem SEPARATOR{nullptr, 0};

// The texts are the program's own, "&" mnemonics, dots and the blank after
// "&Save " included. The Memory menu must stay third: the stored calculations
// append their items to it by that position.
constexpr MenuItem FILE_ITEMS[] = {
    {"&New Calculation", ID_NEW_CALCULATION}, {"&Open", ID_OPEN}, SEPARATOR,
    {"&Save ", ID_SAVE}, {"Save &As...", ID_SAVE_AS}, SEPARATOR,
    {"&Print", ID_PRINT}, SEPARATOR,
    {"E&xit", ID_EXIT},
};
constexpr MenuItem EDIT_ITEMS[] = {
    {"&Copy...Ctrl+C", ID_COPY}, {"C&ut.....Ctrl+X", ID_CUT}, {"&Paste..Ctrl+V", ID_PASTE},
};
constexpr MenuItem MEMORY_ITEMS[] = {
    {"&Save 1", ID_SAVE_1}, {"&Recall 1", ID_RECALL_1}, SEPARATOR,
    {"S&ave 2", ID_SAVE_2}, {"R&ecall 2", ID_RECALL_2}, SEPARATOR,
    {"Sa&ve 3", ID_SAVE_3}, {"Re&call 3", ID_RECALL_3},
};
// Floating-14, a separator, then the Fixed modes.
constexpr auto DISPLAY_ITEMS = [] {
    std::array<MenuItem, sheet::DISPLAY_MODES.size() + 1> items{};
    std::size_t at = 0;
    for (const sheet::DisplayModeRow& mode : sheet::DISPLAY_MODES) {
        items[at++] = {mode.menuText, mode.menuId};
        if (mode.mode == sheet::DisplayMode::Floating14) items[at++] = SEPARATOR;
    }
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
    {"&Instructions", ID_INSTRUCTIONS}, {"&Functions", ID_FUNCTIONS}, {"&Menus", ID_MENUS}, SEPARATOR,
    {"&About", ID_ABOUT},
};
constexpr Menu MENU_BAR[] = {
    {"&File", FILE_ITEMS},       {"&Edit", EDIT_ITEMS},   {"&Memory", MEMORY_ITEMS},
    {"&Display", DISPLAY_ITEMS}, {"&Trig", TRIG_ITEMS},   {"&Variables", VARIABLES_ITEMS},
    {"&Help", HELP_ITEMS},
};
static_assert(MENU_BAR[store::MEMORY_MENU_POSITION].items.size() == store::MEMORY_MENU_FIXED_ITEMS);

}  // namespace

std::string aboutText() {
    return "CalculatorByQuor- Version 9.0\n"
           "\n"
           "A desktop calculator for adding columns of numbers: every term you enter "
           "stays on screen, like a paper tape, and can be changed at any time.\n"
           "\n"
           "Type a number followed by + or - and it pops up into a box of its own; "
           "the answer follows every keystroke.\n"
           "\n"
           "The Help menu explains the instructions, the functions and the menus.";
}

// Every command with a fixed id; the Recall Calc items (ids above 120) are added at
// run time and handled after this table.
const MainWindow::Command MainWindow::commands_[] = {
    {ID_INSTRUCTIONS, [](MainWindow& w, ui::Hwnd) { w.openHelp(HelpKind::Instructions); }},
    {ID_FUNCTIONS, [](MainWindow& w, ui::Hwnd) { w.openHelp(HelpKind::Functions); }},
    {ID_MENUS, [](MainWindow& w, ui::Hwnd) { w.openHelp(HelpKind::Menus); }},
    {ID_ABOUT, [](MainWindow& w, ui::Hwnd) { w.about(); }},
    // Exit goes through the close handler like the close box, so unsaved work is asked about.
    {ID_EXIT, [](MainWindow& w, ui::Hwnd) { w.ui_.close(w.window_); }},

    {sheet::ID_CLEAR_BUTTON, [](MainWindow& w, ui::Hwnd) { w.sheet_.clearCommand(w.savedCalcs_); }},
    {sheet::ID_CLEAR_SAVE_BUTTON, [](MainWindow& w, ui::Hwnd) { w.sheet_.clearSaveCommand(w.savedCalcs_); }},

    {ID_RADIANS, [](MainWindow& w, ui::Hwnd) { w.sheet_.angleCommand(ID_RADIANS); }},
    {ID_DEGREES, [](MainWindow& w, ui::Hwnd) { w.sheet_.angleCommand(ID_DEGREES); }},

    {ID_NEW_CALCULATION, [](MainWindow& w, ui::Hwnd) { w.calcFile_.newCalculation(); }},
    {ID_OPEN, [](MainWindow& w, ui::Hwnd) { w.calcFile_.openCommand(); }},
    {ID_SAVE, [](MainWindow& w, ui::Hwnd) { w.calcFile_.saveCommand(); }},
    {ID_SAVE_AS, [](MainWindow& w, ui::Hwnd) { w.calcFile_.saveAsCommand(); }},
    {ID_PRINT, [](MainWindow& w, ui::Hwnd) { store::printCalculations(w.savedCalcs_, w.window_); }},

    {ID_SHOW_VARIABLES, [](MainWindow& w, ui::Hwnd) { w.sheet_.showVariables(); }},
    {ID_HIDE_VARIABLES, [](MainWindow& w, ui::Hwnd) { w.sheet_.hideVariables(); }},
    {ID_CLEAR_VARIABLES, [](MainWindow& w, ui::Hwnd) { w.sheet_.clearVariables(); }},
    {sheet::ID_SAVE_TO_X, [](MainWindow& w, ui::Hwnd) { w.sheet_.saveToVariable(0); }},
    {sheet::ID_SAVE_TO_Y, [](MainWindow& w, ui::Hwnd) { w.sheet_.saveToVariable(1); }},
    {sheet::ID_SAVE_TO_Z, [](MainWindow& w, ui::Hwnd) { w.sheet_.saveToVariable(2); }},

    {ID_COPY, [](MainWindow& w, ui::Hwnd) { w.sheet_.copyCommand(); }},
    {ID_CUT, [](MainWindow& w, ui::Hwnd) { w.sheet_.cutCommand(); }},
    {ID_PASTE, [](MainWindow& w, ui::Hwnd) { w.sheet_.pasteCommand(); }},

    {ID_SAVE_1, [](MainWindow& w, ui::Hwnd) { w.sheet_.saveMemory(1); }},
    {ID_SAVE_2, [](MainWindow& w, ui::Hwnd) { w.sheet_.saveMemory(2); }},
    {ID_SAVE_3, [](MainWindow& w, ui::Hwnd) { w.sheet_.saveMemory(3); }},
    {ID_RECALL_1, [](MainWindow& w, ui::Hwnd focus) { w.sheet_.recallMemory(1, focus); }},
    {ID_RECALL_2, [](MainWindow& w, ui::Hwnd focus) { w.sheet_.recallMemory(2, focus); }},
    {ID_RECALL_3, [](MainWindow& w, ui::Hwnd focus) { w.sheet_.recallMemory(3, focus); }},

    // A display command's mode code is its id minus 99.
    {99, [](MainWindow& w, ui::Hwnd) { w.sheet_.displayModeCommand(99); }},
    {100, [](MainWindow& w, ui::Hwnd) { w.sheet_.displayModeCommand(100); }},
    {102, [](MainWindow& w, ui::Hwnd) { w.sheet_.displayModeCommand(102); }},
    {104, [](MainWindow& w, ui::Hwnd) { w.sheet_.displayModeCommand(104); }},
    {106, [](MainWindow& w, ui::Hwnd) { w.sheet_.displayModeCommand(106); }},
    {108, [](MainWindow& w, ui::Hwnd) { w.sheet_.displayModeCommand(108); }},
    {110, [](MainWindow& w, ui::Hwnd) { w.sheet_.displayModeCommand(110); }},
    {114, [](MainWindow& w, ui::Hwnd) { w.sheet_.displayModeCommand(114); }},

    {store::ID_CLEAR_CALCULATIONS, [](MainWindow& w, ui::Hwnd) { w.savedCalcs_.clearCalculations(); }},
};

MainWindow::MainWindow(ui::UiOps& ui, store::Clock clock)
    : ui_(ui), sheet_(ui), savedCalcs_(sheet_, std::move(clock)), calcFile_(savedCalcs_) {}

// The window's procedure is this object: the window must not outlive it.
MainWindow::~MainWindow() {
    if (window_) ui_.destroyWindow(window_);
}

int MainWindow::mainWindowX() const { return ui_.screenSize().w / 2 - 200; }

ui::Hwnd MainWindow::create() {
    const int frameCorrection = sheet_.state.frameCorrection;
    window_ = ui_.createWindow(MAIN_WINDOW_TITLE, MAIN_WINDOW_STYLE,
                               {mainWindowX(), MAIN_WINDOW_Y, sheet::WINDOW_WIDTH,
                                sheet::BASE_WINDOW_HEIGHT + frameCorrection},
                               0, this, BACKGROUND_COLOUR);
    ui_.setIcon(window_, programIcon());

    calcFile_.initFileDialogs(window_);
    sheet_.createControls(window_);
    buildMenuBar();

    ui_.setText(sheet_.controls.angleLabel, "Degrees");
    sheet_.state.angleMode = engine::Angle::Degrees;
    ui_.setText(sheet_.controls.modeLabel, "Fixed-2");
    sheet_.state.displayMode = sheet::DisplayMode::Fixed2;

    sheet_.refreshResult();
    ui_.setFocus(sheet_.controls.inputBox);
    settleClientHeight();
    return window_;
}

void MainWindow::buildMenuBar() {
    menuBar_ = ui_.createMenu();
    int barPos = 0;
    for (const Menu& menu : MENU_BAR) {
        const ui::Hmenu popup = ui_.createPopupMenu();
        int pos = 0;
        for (const MenuItem& item : menu.items) {
            ui::MenuItemInfo info;
            info.separator = item.text == nullptr;
            if (!info.separator) {
                info.text = item.text;
                info.id = item.id;
            }
            ui_.insertMenuItem(popup, pos++, info);
        }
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
    sheet_.state.frameCorrection = sheet::BASE_CLIENT_HEIGHT - clientHeight;
    ui_.moveWindow(window_, {mainWindowX(), MAIN_WINDOW_Y, sheet::WINDOW_WIDTH,
                             sheet::BASE_WINDOW_HEIGHT + sheet_.state.frameCorrection});
}

void MainWindow::dispatch(int id) {
    const ui::Hwnd focus = ui_.getFocus();
    for (const Command& command : commands_) {
        if (command.id == id) {
            command.run(*this, focus);
            return;
        }
    }
    if (id > store::ID_CLEAR_CALCULATIONS) savedCalcs_.recallCalculation(id - store::ID_CLEAR_CALCULATIONS);
}

// Every command opens a new window, also when one of the kind is open.
void MainWindow::openHelp(HelpKind kind) {
    openHelpWindow(ui_, kind, window_, [this] { return savedCalcs_.timestampText(); });
}

void MainWindow::about() { ui_.messageBox(aboutText(), ABOUT_CAPTION, ui::MB_OK); }

void MainWindow::onCommand(int id, int code, ui::Hwnd) {
    if (code == ui::EN_CHANGE)
        sheet_.onEditChange();
    else if (code == ui::CODE_COMMAND)
        dispatch(id);
}

bool MainWindow::onClose() {
    calcFile_.closePrompt();
    return true;
}

void MainWindow::onActivate() { ui_.setFocus(sheet_.controls.inputBox); }

void MainWindow::onPaint(ui::PaintContext& pc) {
    const int screenHeight = ui_.screenSize().h;
    pc.fillRect({BAND_LEFT, BAND_TOP, sheet::WINDOW_WIDTH - BAND_LEFT, screenHeight - BAND_TOP}, BAND_COLOUR);
}

}  // namespace shell
