// The calculator's main window: its creation, its menu bar, the messages it
// handles, and the table that routes every menu and button command to its action.
//
// One MainWindow owns the calculation on screen (sheet::Sheet), the stored
// calculations (store::SavedCalcs) and the calculation file (store::CalcFile). It
// reaches the windowing system only through ui::UiOps, so the same code runs on the
// Qt back end and on the headless one the tests use.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui_ops.h"
#include "shell/help_window.h"
#include "shell/undo.h"
#include "sheet/sheet.h"
#include "store/calc_file.h"
#include "store/recovery.h"
#include "store/saved_calcs.h"
#include "store/settings.h"
#include "store/store_commands.h"

namespace shell {

// CALC_VERSION: the one version the build states (the top CMakeLists).
inline constexpr const char* MAIN_WINDOW_TITLE = "Calculator by Quor-" CALC_VERSION;
inline constexpr std::uint32_t MAIN_WINDOW_STYLE = ui::WS_CAPTION | ui::WS_SYSMENU | ui::WS_MINIMIZEBOX;
inline constexpr ui::Rgb BACKGROUND_COLOUR{255, 255, 198};  // light yellow
inline constexpr ui::Rgb BAND_COLOUR{203, 232, 255};        // light blue, right of x 187
inline constexpr int BAND_LEFT = 187;
inline constexpr int BAND_TOP = 20;
inline constexpr int MAIN_WINDOW_Y = 20;

inline constexpr const char* ABOUT_CAPTION = "About-CalculatorByQuor";

// Command ids of the main window's own commands: the Help menu and Exit.
inline constexpr sheet::CommandId ID_INSTRUCTIONS{1};
inline constexpr sheet::CommandId ID_EXIT{2};
inline constexpr sheet::CommandId ID_FUNCTIONS{16};
inline constexpr sheet::CommandId ID_MENUS{17};
inline constexpr sheet::CommandId ID_ABOUT{19};
// The Edit menu's Undo and Redo, for the whole tape (shell/undo.h).
inline constexpr sheet::CommandId ID_UNDO{56};
inline constexpr sheet::CommandId ID_REDO{57};

// The commands of the sheet and the store, on the main window's menus.
using sheet::ID_CLEAR_VARIABLES;
using sheet::ID_COPY;
using sheet::ID_CUT;
using sheet::ID_DEGREES;
using sheet::ID_HIDE_VARIABLES;
using sheet::ID_PASTE;
using sheet::ID_RADIANS;
using sheet::ID_RUNNING_TOTALS;
using sheet::ID_SHOW_VARIABLES;
using store::ID_NEW_CALCULATION;
using store::ID_OPEN;
using store::ID_PRINT;
using store::ID_SAVE;
using store::ID_SAVE_AS;

// The 32 by 32, 16-colour program icon: a calculator printing its tape.
const ui::Icon& programIcon();

// The About box's text: its first line, then blank-line-separated lines.
std::string aboutText();

class MainWindow : public ui::WindowProc {
public:
    explicit MainWindow(ui::UiOps& ui, store::Clock clock = store::systemLocalTime);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Creates the window with its controls and menu bar, sets the modes, shows the
    // answer of the empty calculation, focuses the input and settles the client
    // height at 146 pixels. The window is not shown yet.
    ui::Hwnd create();

    // After create(), before the window is shown: keeps this run's work in a recovery
    // file in folder (store::recoveryFolder() for the program), after offering what
    // runs that ended without the close prompt left there (store/recovery.h).
    void startRecovery(std::string folder);
    // After create(), before the window is shown: the settings of the file at path
    // (store::settingsPath() for the program) are applied, and kept there when the person
    // changes one; a file that cannot be read gives the defaults and one notice. Without
    // it the defaults hold and nothing is kept.
    void startSettings(std::string path);
    const store::Settings& settings() const { return settings_; }
    store::Recovery* recovery() { return recovery_.get(); }
    // After startRecovery, before the window is shown: the file named on the command
    // line, opened as File > Open opens the one chosen in its dialog.
    void openFileArgument(const std::string& name);

    ui::Hwnd handle() const { return window_; }
    ui::Hmenu menuBar() const { return menuBar_; }
    sheet::Sheet& sheet() { return sheet_; }
    store::SavedCalcs& savedCalcs() { return savedCalcs_; }
    store::CalcFile& calcFile() { return calcFile_; }
    TapeHistory& history() { return history_; }

    // A menu item or a button (code 0): the sheet's commands, the store's, then the
    // window's own; unknown ids do nothing. What a command changes of the tape is one
    // step of the history, which Undo and Redo walk.
    void dispatch(sheet::CommandId id);

    void onCommand(int id, int code, ui::Hwnd control) override;
    std::optional<std::string> onPaste(ui::Hwnd control, std::string_view text, bool endsAtEnd) override;
    // The tape's keys: Enter in the input pops its term, Ctrl+Enter is Clear/Save,
    // Ctrl+L is Clear, Ctrl+Shift+Z is Redo, Up and Down move between the boxes.
    bool onKey(ui::Hwnd control, const ui::KeyPress& key) override;
    bool onClose() override;
    void onActivate() override;
    void onPaint(ui::PaintContext& pc) override;
    void onTimer(int id) override;
    void onEndSession() override;

private:
    void buildMenuBar();
    void settleClientHeight();
    void openHelp(HelpKind kind);
    void about();
    void toggleRunningTotals();
    int mainWindowX() const;
    void runCommand(sheet::CommandId id);
    bool tapeKey(ui::Hwnd control, const ui::KeyPress& key);
    bool moveFocus(ui::Hwnd from, bool up);  // false when it stays

    // The window's own commands.
    struct Command {
        sheet::CommandId id;
        void (*run)(MainWindow&);
    };
    static const Command commands_[];

    ui::UiOps& ui_;
    sheet::Sheet sheet_;
    store::SavedCalcs savedCalcs_;
    store::CalcFile calcFile_;
    HelpWindows helpWindows_;
    TapeHistory history_;
    store::Clock clock_;  // the stamps' and the recovery's "now"
    std::unique_ptr<store::Recovery> recovery_;  // null until startRecovery
    std::unique_ptr<store::SettingsFile> settingsFile_;  // null until startSettings
    store::Settings settings_;
    ui::Hwnd window_ = 0;
    ui::Hmenu menuBar_ = 0;
};

}  // namespace shell
