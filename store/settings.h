// The settings file: what a person turns on beyond the calculator's own behaviour, kept
// between runs. Lines of "key = value"; blank lines and lines that start with "#" or ";"
// are comments. Keys this version does not know (a later version's) are kept as they
// stand, with the comments, whenever the file is written again.
//
// It is read once at start and written, with the safe write, when a setting changes.
// A file that is missing gives the defaults; one that cannot be read, or holds a line
// that is no setting or a value that means nothing, gives the defaults and a reason for
// its one notice, and is written anew at the next change.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace store {

inline constexpr const char* SETTINGS_CAPTION = "Settings";

struct Settings {
    bool runningTotals = false;  // key running_totals, true or false
    friend bool operator==(const Settings&, const Settings&) = default;
};

// $XDG_CONFIG_HOME/CalcByQuor/settings.ini, else $HOME/.config/CalcByQuor/settings.ini;
// on Windows %APPDATA%\CalcByQuor\settings.ini. Empty when the environment names none.
std::string settingsPath();
// The POSIX rule from the two variables (null when unset). A relative XDG_CONFIG_HOME
// is no configuration folder and is passed over.
std::string settingsPathFor(const char* xdgConfigHome, const char* home);

class SettingsFile {
public:
    // An empty path keeps nothing: load gives the defaults, save writes nothing.
    explicit SettingsFile(std::string path);

    const std::string& path() const { return path_; }
    // The settings of the file; the defaults when it is missing or cannot be read, and
    // then problem() says why not (empty when it was read, or is missing).
    Settings load();
    const std::string& problem() const { return problem_; }
    // The notice's text for problem().
    std::string problemNotice() const;

    // The file's text for settings: the lines read last, each setting's value in its
    // own line, and settings the file did not hold added at its end.
    std::string text(const Settings& settings) const;
    // Writes text(settings); false when it fails, and reason says why.
    bool save(const Settings& settings, std::string& reason);

private:
    std::string path_;
    std::string problem_;
    std::vector<std::string> lines_;  // as read; empty for a missing or unreadable file
};

}  // namespace store
