/*
 * Keeps a settings file as a list of text lines, so that writing it changes only the values that
 * are known here. load reads the file, checks its lines and keeps them in lines_; text lays the
 * settings over those kept lines; save writes that text and then keeps it as the new lines_. A
 * load before the first save is therefore what carries comments and unknown keys over. problem_ is
 * set by a load that fails and cleared by the next load or by a save that has written the file.
 */
#include "store/settings.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "store/safe_write.h"
#include "store/user_folders.h"

namespace store {

namespace {

constexpr std::string_view RUNNING_TOTALS_KEY = "running_totals";
constexpr std::string_view BLANKS = " \t\r";

// A text of blanks alone returns early: there first would be npos, and substr throws for a start
// past the end. For " a b " first is 1 and the last non-blank is at 3, which gives "a b".
std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(BLANKS) - first + 1);
}

bool isComment(std::string_view line) {
    const std::string_view t = trimmed(line);
    return t.empty() || t.front() == '#' || t.front() == ';';
}

// The key of a "key = value" line, and its value; nothing for any other line.
struct Entry {
    std::string_view key, value;
};
// The split is at the first "=", so "a = b = c" has the key "a" and the value "b = c". The value
// may be empty, the key may not.
std::optional<Entry> entryOf(std::string_view line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = trimmed(line.substr(0, eq));
    if (key.empty() || key.find_first_of(BLANKS) != std::string_view::npos) return std::nullopt;
    return Entry{key, trimmed(line.substr(eq + 1))};
}

std::optional<bool> truthOf(std::string_view value) {
    if (value == "true") return true;
    if (value == "false") return false;
    return std::nullopt;
}

std::string line(std::string_view key, bool value) {
    return std::string(key) + " = " + (value ? "true" : "false");
}

}  // namespace

std::string settingsPathFor(const char* xdgConfigHome, const char* home) {
    const std::string folder = programFolderFor(xdgConfigHome, home, ".config");
    return folder.empty() ? folder : folder + "/settings.ini";
}

std::string settingsPath() {
#ifdef _WIN32
    const std::string folder = programFolderIn(std::getenv("APPDATA"));
    return folder.empty() ? folder : folder + "\\settings.ini";
#else
    return settingsPathFor(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
#endif
}

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {}

Settings SettingsFile::load() {
    problem_.clear();
    lines_.clear();
    if (path_.empty()) return {};
    std::string text;
    std::string reason;
    switch (readWholeFile(path_, text, reason)) {
    case ReadOutcome::Missing: return {};
    case ReadOutcome::Failed: problem_ = reason; return {};
    case ReadOutcome::Read: break;
    }
    if (text.find('\0') != std::string::npos) {
        problem_ = "it is not a text file";
        return {};
    }
    std::vector<std::string> lines;
    // A last line without a line feed ends at the end of the text, and a final line feed starts no
    // further line: "a\nb" and "a\nb\n" both give two lines.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos) lf = text.size();
        lines.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    Settings settings;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (isComment(lines[n])) continue;
        const std::optional<Entry> entry = entryOf(lines[n]);
        const std::string where = "line " + std::to_string(n + 1) + " ";
        if (!entry) {
            problem_ = where + "is no \"key = value\" setting";
            return {};
        }
        if (entry->key == RUNNING_TOTALS_KEY) {
            const std::optional<bool> value = truthOf(entry->value);
            if (!value) {
                problem_ = where + "gives " + std::string(RUNNING_TOTALS_KEY) + " neither true nor false";
                return {};
            }
            settings.runningTotals = *value;
        }
    }
    // The lines are kept only once every one has passed. After an early return lines_ is empty, so
    // the next save starts a new file from the heading.
    lines_ = std::move(lines);
    return settings;
}

std::string SettingsFile::problemNotice() const {
    return "The settings file " + path_ + " could not be read:\n" + problem_ +
           ".\n\nThe calculator starts with its default settings. The file stays as it is until a setting is changed.";
}

std::string SettingsFile::text(const Settings& settings) const {
    std::vector<std::string> out = lines_;
    if (out.empty()) out.push_back("# Calculator by Quor settings");
    bool written = false;
    for (std::string& l : out) {
        if (isComment(l)) continue;
        const std::optional<Entry> entry = entryOf(l);
        if (!entry || entry->key != RUNNING_TOTALS_KEY) continue;
        // There is no break after this: a key that stands twice gets the same value in both lines,
        // so load, where the last one counts, reads what was saved.
        l = line(RUNNING_TOTALS_KEY, settings.runningTotals);
        written = true;
    }
    if (!written) out.push_back(line(RUNNING_TOTALS_KEY, settings.runningTotals));
    std::string joined;
    for (const std::string& l : out) joined += l + "\n";
    return joined;
}

bool SettingsFile::save(const Settings& settings, std::string& reason) {
    if (path_.empty()) return true;
    const std::string written = text(settings);
    if (!writeFileSafely(path_, written, reason)) return false;
    problem_.clear();
    lines_.clear();
    for (std::size_t start = 0; start < written.size();) {
        // text ends each line with a line feed, so this search finds one every time.
        const std::size_t lf = written.find('\n', start);
        lines_.push_back(written.substr(start, lf - start));
        start = lf + 1;
    }
    return true;
}

}  // namespace store
