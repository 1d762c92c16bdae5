// The settings file: where it lives, what it keeps, and a file that cannot be read.
#include <string>
#include <vector>

#include "store/settings.h"
#include "store_fixture.h"

namespace store_test {
namespace {

// The configuration folder counts only when it is an absolute path; unset, empty or relative, it
// gives way to ".config" under the home folder. With no home either, the path is empty. A slash at
// the end of either folder is not doubled.
TEST(SettingsPath, FollowsTheConfigurationFolderRule) {
    const struct {
        const char* xdg;
        const char* home;
        const char* path;
    } cases[] = {
        {"/cfg", "/home/ann", "/cfg/CalcByQuor/settings.ini"},
        {"/cfg/", "/home/ann", "/cfg/CalcByQuor/settings.ini"},
        {nullptr, "/home/ann", "/home/ann/.config/CalcByQuor/settings.ini"},
        {"", "/home/ann/", "/home/ann/.config/CalcByQuor/settings.ini"},
        {"relative/cfg", "/home/ann", "/home/ann/.config/CalcByQuor/settings.ini"},
        {nullptr, nullptr, ""},
        {"relative", "", ""},
    };
    // An unset folder is a null pointer, which must not be streamed as text, so a word stands in
    // for it.
    for (const auto& c : cases)
        EXPECT_EQ(store::settingsPathFor(c.xdg, c.home), c.path) << (c.xdg ? c.xdg : "(unset)");
}

class SettingsTest : public ::testing::Test {
protected:
    std::string path() const { return (folder.path() / "CalcByQuor" / "settings.ini").string(); }
    // Writes the file behind the back of any SettingsFile, which sees the new text only at its
    // next load().
    void put(std::string_view text) {
        std::filesystem::create_directories(folder.path() / "CalcByQuor");
        writeFile(path(), text);
    }
    TempFolder folder;
    std::string reason;
};

// No put() comes first, so the save has to make the CalcByQuor folder too.
TEST_F(SettingsTest, MissingGivesTheDefaultsQuietlyAndASaveMakesIt) {
    store::SettingsFile file(path());
    EXPECT_EQ(file.load(), store::Settings{});
    EXPECT_EQ(file.problem(), "");
    ASSERT_TRUE(file.save({.runningTotals = true}, reason)) << reason;
    EXPECT_EQ(readFile(path()), "# Calculator by Quor settings\nrunning_totals = true\n");

    // A second object shows that the value came from the disk; its save changes the line in place
    // and adds no second one.
    store::SettingsFile again(path());
    EXPECT_TRUE(again.load().runningTotals);
    ASSERT_TRUE(again.save({.runningTotals = false}, reason));
    EXPECT_EQ(readFile(path()), "# Calculator by Quor settings\nrunning_totals = false\n");
}

// A later version's keys, and the person's comments, stay where they stand.
TEST_F(SettingsTest, KeepsWhatItDoesNotKnow) {
    // The known key's line is rewritten without its outer spaces, while the comment keeps its
    // carriage return.
    put("; mine\r\ncolour = dark\n\n  running_totals=true  \nwidth = 3\n");
    store::SettingsFile file(path());
    EXPECT_TRUE(file.load().runningTotals);
    ASSERT_TRUE(file.save({.runningTotals = false}, reason));
    EXPECT_EQ(readFile(path()), "; mine\r\ncolour = dark\n\nrunning_totals = false\nwidth = 3\n");

    // The same object loads again, so nothing of the earlier text may reach this save. The last
    // line has no line end: one is added before the new key.
    put("colour = dark");
    ASSERT_TRUE(file.load() == store::Settings{});
    ASSERT_TRUE(file.save({.runningTotals = true}, reason));
    EXPECT_EQ(readFile(path()), "colour = dark\nrunning_totals = true\n");
}

TEST_F(SettingsTest, UnreadableGivesTheDefaultsAndSaysWhy) {
    const struct {
        const char* name;
        // A std::string, since one text holds a zero byte: 21 characters, a line feed, the zero
        // and \x01 make the 24 given.
        std::string text;
        const char* problem;
    } cases[] = {
        {"a value that means nothing", "running_totals = yes\n", "line 1 gives running_totals neither true nor false"},
        {"a line that is no setting", "# ok\nrunning_totals = true\ntotals on\n", "line 3 is no \"key = value\" setting"},
        {"no text", std::string("running_totals = true\n\0\x01", 24), "it is not a text file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.text);
        store::SettingsFile file(path());
        EXPECT_EQ(file.load(), store::Settings{});
        EXPECT_EQ(file.problem(), c.problem);
        EXPECT_NE(file.problemNotice().find(path()), std::string::npos);
        // The next change writes it anew.
        ASSERT_TRUE(file.save({.runningTotals = true}, reason));
        // Nothing of the unreadable text is kept, not even the "# ok" comment.
        EXPECT_EQ(readFile(path()), "# Calculator by Quor settings\nrunning_totals = true\n");
    }

    // The last case left a file here, and a folder of that name cannot be made until it is gone.
    std::filesystem::remove(path());
    std::filesystem::create_directory(path());
    store::SettingsFile folderThere(path());
    EXPECT_EQ(folderThere.load(), store::Settings{});
    EXPECT_NE(folderThere.problem(), "");
    EXPECT_FALSE(folderThere.save({.runningTotals = true}, reason));
    EXPECT_NE(reason, "");
}

}  // namespace
}  // namespace store_test
