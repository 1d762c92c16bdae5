// The tape's commands on the whole main window: Running Totals kept in the settings file
// between runs, a settings file that cannot be read, and Copy Tape's keys.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "store/settings.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/temp_folder.h"

namespace shell_test {
namespace {

#ifdef _WIN32
// The variable whose value decides where store::settingsPath() points; setting it moves the
// settings into a folder of the test's choosing.
constexpr const char* CONFIG_VARIABLE = "APPDATA";
void setVariable(const char* name, const std::string& value) { _putenv_s(name, value.c_str()); }
// On Windows, _putenv_s with an empty value removes the variable, so this matches unsetenv below.
void unsetVariable(const char* name) { _putenv_s(name, ""); }
#else
constexpr const char* CONFIG_VARIABLE = "XDG_CONFIG_HOME";
void setVariable(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }
void unsetVariable(const char* name) { unsetenv(name); }
#endif

// Points the configuration variable at a scratch folder for the length of one test and puts the
// old value back afterwards. The folder outlives each window, so calling run() again within a test
// acts as a restart that finds the settings the last run left.
class TapeCommands : public ShellTest {
protected:
    // The settings of this test live in a scratch configuration folder, never the real one.
    TapeCommands() : config("shell_settings_") {
        // The value is copied into configWas before setVariable, because changing the environment
        // may invalidate the pointer getenv returned.
        const char* was = std::getenv(CONFIG_VARIABLE);
        if (was) configWas = was;
        setVariable(CONFIG_VARIABLE, config.path().string());
    }
    // Runs before the members are destroyed, so the variable stops naming the scratch folder while
    // config still exists.
    ~TapeCommands() override {
        if (configWas) {
            setVariable(CONFIG_VARIABLE, *configWas);
        } else {
            unsetVariable(CONFIG_VARIABLE);
        }
    }
    // A run as the program starts one: the window, then its settings.
    void run() {
        // The old window goes before start() makes the next one, so only the settings file can
        // carry a choice over; on the first call there is none to drop.
        window.reset();
        start();
        window->startSettings(store::settingsPath());
    }
    // Reads the check mark from the menu itself, found by command id, so it tests what the person
    // sees and not the sheet's own flag.
    bool totalsChecked() {
        const ui::Hmenu display = ui.getSubMenu(ui.getMenu(main), 3);
        for (int pos = 0; pos < ui.menuItemCount(display); ++pos) {
            const ui::MenuItemInfo item = ui.menuItem(display, pos);
            if (item.id == sheet::toInt(sheet::ID_RUNNING_TOTALS)) return item.checked;
        }
        // ASSERT macros need a void function, so this records the failure and returns false.
        ADD_FAILURE() << "no Running Totals item";
        return false;
    }
    int width() { return ui.windowRect(main).w; }
    // Where the program's rule puts it; inside the scratch folder.
    std::string settingsFile() {
        const std::string path = store::settingsPath();
        EXPECT_EQ(std::filesystem::path(path), config.path() / "CalcByQuor" / "settings.ini");
        return path;
    }

    test_support::TempFolder config;
    // Empty when the variable was not set at all, which the destructor must tell apart from a set
    // value.
    std::optional<std::string> configWas;
};

TEST_F(TapeCommands, RunningTotalsAreRememberedBetweenRuns) {
    run();
    EXPECT_FALSE(totalsChecked());
    EXPECT_EQ(width(), sheet::WINDOW_WIDTH);
    EXPECT_FALSE(std::filesystem::exists(settingsFile())) << "nothing is written before a change";

    type("12+5-");
    command(sheet::ID_RUNNING_TOTALS);
    EXPECT_TRUE(totalsChecked());
    EXPECT_EQ(width(), sheet::WINDOW_WIDTH + sheet::TOTALS_COLUMN_WIDTH);
    // Read while the window is still open: the command itself writes the file, not the closing.
    EXPECT_EQ(test_support::readFile(settingsFile()), "# Calculator by Quor settings\nrunning_totals = true\n");

    run();
    EXPECT_TRUE(sheet().runningTotalsShown());
    EXPECT_TRUE(totalsChecked());
    EXPECT_EQ(width(), sheet::WINDOW_WIDTH + sheet::TOTALS_COLUMN_WIDTH);
    // The minus pops "+5", so the newest box's running total is 12 + 5 = 17.00.
    type("12+5-");
    EXPECT_EQ(ui.getText(sheet().totalBox(1)), "17.00");

    command(sheet::ID_RUNNING_TOTALS);
    EXPECT_FALSE(totalsChecked());
    EXPECT_EQ(width(), sheet::WINDOW_WIDTH);
    // A third run shows that switching the column off is remembered too.
    run();
    EXPECT_FALSE(sheet().runningTotalsShown());
}

TEST_F(TapeCommands, ASettingsFileThatCannotBeReadGivesTheDefaultsAndOneNotice) {
    std::filesystem::create_directories(config.path() / "CalcByQuor");
    test_support::writeFile(settingsFile(), "running_totals = maybe\n");
    run();
    // Fatal on a wrong count, since the next lines index the first notice.
    ASSERT_EQ(ui.shownNotices().size(), 1u);
    EXPECT_EQ(ui.shownNotices()[0].caption, "Settings");
    EXPECT_NE(ui.shownNotices()[0].text.find(settingsFile()), std::string::npos);
    EXPECT_FALSE(sheet().runningTotalsShown());
    EXPECT_EQ(test_support::readFile(settingsFile()), "running_totals = maybe\n") << "left as it is";

    // The window works as ever, and the next choice writes the file anew.
    EXPECT_EQ(ui.getFocus(), input());
    type("1+2");
    EXPECT_EQ(visible().result, "3.00");
    command(sheet::ID_RUNNING_TOTALS);
    EXPECT_EQ(test_support::readFile(settingsFile()), "# Calculator by Quor settings\nrunning_totals = true\n");
    EXPECT_EQ(ui.shownNotices().size(), 1u);
}

TEST_F(TapeCommands, ASettingsFileThatCannotBeWrittenSaysSoAndTheChoiceHolds) {
    // The folder makes both directions fail: run() gives the first notice for reading, the command
    // the second for writing.
    std::filesystem::create_directories(settingsFile());  // a folder where the file would go
    run();
    ASSERT_EQ(ui.shownNotices().size(), 1u);
    command(sheet::ID_RUNNING_TOTALS);
    EXPECT_TRUE(sheet().runningTotalsShown());
    ASSERT_EQ(ui.shownNotices().size(), 2u);
    // rfind with position 0 matches only at the start, so whatever follows the path is left open.
    EXPECT_EQ(ui.shownNotices()[1].text.rfind("Can't save the settings file " + settingsFile(), 0), 0u);
}

TEST_F(TapeCommands, CopyTapeHasItsKeysAndLeavesCopyAlone) {
    run();
    type("12+5");
    // A known text first, so a shortcut that copied nothing would show.
    ui.setClipboardText("before");
    ASSERT_TRUE(ui.pressShortcut(main, "Ctrl+Shift+C"));
    EXPECT_EQ(ui.clipboardText(), "12\n+5\n= 17.00\n");
    EXPECT_FALSE(ui.pressShortcut(main, "Ctrl+C")) << "the boxes' own copy keys";
}

}  // namespace
}  // namespace shell_test
