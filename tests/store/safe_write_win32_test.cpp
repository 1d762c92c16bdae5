// The file on a Windows disk: names past 260 characters, hard links, the names of
// devices, the folders a failed save leaves behind, and what reading finds.
#include <string>

#include "store/safe_write.h"
#include "store_fixture.h"
#include "windows_support.h"

namespace store_test {
namespace {

namespace fs = std::filesystem;

// Past the 260 characters of a plain Windows name: written new, then replaced.
TEST_F(SafeWriteTest, NameLongerThanThePlainFormAllows) {
    std::string deep = folder.path().string();
    while (deep.size() < 400) deep += "\\" + std::string(60, 'd');
    const std::string path = deep + "\\Saved.qor";
    ASSERT_TRUE(save(path, "first")) << reason;  // every folder on the way made
    ASSERT_TRUE(save(path, "second")) << reason;
    std::string text;
    ASSERT_EQ(store::readWholeFile(path, text, reason), store::ReadOutcome::Read) << reason;
    EXPECT_EQ(text, "second");
    EXPECT_EQ(store::readFileStart(path, 3), "sec");
}

// A file with other names is written in place: every name shows the new text.
TEST_F(SafeWriteTest, HardLinksKeepSharingTheFile) {
    const std::string path = folder.file("Saved.qor");
    const std::string other = folder.file("Other.qor");
    writeFile(path, "old");
    if (!makeHardLink(path, other)) GTEST_SKIP() << "this file system has no hard links";
    ASSERT_TRUE(save(path)) << reason;
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(readFile(other), "new");
    EXPECT_EQ(folder.names().size(), 2u);  // no temporary left
}

// A name the system keeps for a device names the device, in any folder: refused.
TEST_F(SafeWriteTest, DeviceNamesAreRefused) {
    for (const std::string& path : {std::string("\\\\.\\NUL"), folder.file("NUL")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(save(path));
        EXPECT_EQ(reason, "it is not a regular file");
    }
    EXPECT_TRUE(folder.names().empty());
}

// A save that fails takes away the folders it made for the file: here the file's own
// name is one Windows does not allow.
TEST_F(SafeWriteTest, FailedSaveRemovesTheFoldersItMade) {
    fs::create_directory(folder.file("kept"));
    EXPECT_FALSE(save(folder.file("kept\\new\\deeper\\Saved?.qor")));
    EXPECT_FALSE(save(folder.file("made\\Saved?.qor")));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"kept"});
    EXPECT_TRUE(fs::is_empty(folder.file("kept")));
}

TEST_F(SafeWriteTest, ReadingSaysWhatStandsThere) {
    std::string text;
    EXPECT_EQ(store::readWholeFile(folder.file("none.qor"), text, reason), store::ReadOutcome::Missing);
    EXPECT_EQ(store::readWholeFile(folder.file("no folder\\none.qor"), text, reason), store::ReadOutcome::Missing);
    EXPECT_EQ(store::readWholeFile(folder.path().string(), text, reason), store::ReadOutcome::Failed);
    EXPECT_EQ(reason, "it is a folder");
    EXPECT_EQ(store::readWholeFile("\\\\.\\NUL", text, reason), store::ReadOutcome::Failed);
    EXPECT_EQ(reason, "it is a device");
    writeFile(folder.file("x.qor"), "Calculator by Quor 1\r\n\r\n");
    EXPECT_EQ(store::readWholeFile(folder.file("x.qor"), text, reason), store::ReadOutcome::Read);
    EXPECT_EQ(text, "Calculator by Quor 1\r\n\r\n");  // bytes as they are: no line ends translated
    EXPECT_EQ(store::readFileStart(folder.file("x.qor"), 18), "Calculator by Quor");
    EXPECT_EQ(store::readFileStart(folder.file("none.qor"), 18), std::nullopt);
    EXPECT_EQ(store::readFileStart("\\\\.\\NUL", 18), std::nullopt);
}

}  // namespace
}  // namespace store_test
