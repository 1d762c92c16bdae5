// The file on the disk: links, owners, hard links, folders that take no new file,
// long paths and the folders a failed save leaves behind.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "store/safe_write.h"
#include "store_fixture.h"

namespace store_test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t NOBODY = 65534;

struct stat statOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

bool isLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Runs a save as a user who is not the owner of the test's files: as root in a child
// process that has become nobody; otherwise here, where the files' permissions already
// bind. True when the save succeeded; reason says why not.
bool saveAsAnotherUser(const std::string& path, const std::string& text, std::string& reason) {
    if (::geteuid() != 0) return store::writeFileSafely(path, text, reason);
    int channel[2];
    if (::pipe(channel) != 0) return false;
    pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0) _exit(2);
        std::string why;
        bool ok = store::writeFileSafely(path, text, why);
        (void)!::write(channel[1], why.data(), why.size());
        _exit(ok ? 0 : 1);
    }
    ::close(channel[1]);
    char buffer[512];
    reason.clear();
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) reason.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file-size limit makes writing fail, whoever runs the test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        struct rlimit small = old_;
        small.rlim_cur = bytes;
        handler_ = ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, handler_);
    }

private:
    struct rlimit old_ {};
    sighandler_t handler_;
};

// A link is written through to its file; it stays a link.
TEST_F(SafeWriteTest, WritesThroughLinks) {
    const std::string link = folder.file("link.qor");
    const std::string middle = folder.file("middle.qor");

    // Dangling, into a folder not yet made: the file it names is created.
    ASSERT_EQ(::symlink("sub/target.qor", link.c_str()), 0);
    ASSERT_TRUE(save(link, "first")) << reason;
    EXPECT_TRUE(isLink(link));
    EXPECT_EQ(readFile(folder.file("sub/target.qor")), "first");

    // A chain of two links ends at the same file.
    ASSERT_EQ(::symlink("link.qor", middle.c_str()), 0);
    ASSERT_TRUE(save(middle, "second")) << reason;
    EXPECT_TRUE(isLink(middle) && isLink(link));
    EXPECT_EQ(readFile(folder.file("sub/target.qor")), "second");
}

TEST_F(SafeWriteTest, LoopOfLinksIsRefused) {
    const std::string a = folder.file("a.qor");
    const std::string b = folder.file("b.qor");
    ASSERT_EQ(::symlink("b.qor", a.c_str()), 0);
    ASSERT_EQ(::symlink("a.qor", b.c_str()), 0);
    EXPECT_FALSE(save(a));
    EXPECT_EQ(reason, "its links lead round in a loop");
    EXPECT_TRUE(isLink(a) && isLink(b));
    EXPECT_EQ(folder.names().size(), 2u);
}

// A file with other names is written in place: every name shows the new text.
TEST_F(SafeWriteTest, HardLinksKeepSharingTheFile) {
    const std::string path = folder.file("Saved.qor");
    const std::string other = folder.file("Other.qor");
    writeFile(path, "old");
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    const ino_t inode = statOf(path).st_ino;
    ASSERT_TRUE(save(path)) << reason;
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(readFile(other), "new");
    EXPECT_EQ(statOf(path).st_ino, inode);
    EXPECT_EQ(statOf(path).st_nlink, 2u);
    EXPECT_EQ(folder.names().size(), 2u);  // no temporary left
}

// A save that fails in place puts the old bytes back.
TEST_F(SafeWriteTest, FailureInPlacePutsTheOldTextBack) {
    const std::string path = folder.file("Saved.qor");
    const std::string other = folder.file("Other.qor");
    const std::string old = "Calculator by Quor 1\n\n5=5.00\nSaved: x\n\n";
    writeFile(path, old);
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    {
        FileSizeLimit limit(old.size() + 10);
        EXPECT_FALSE(save(path, std::string(200, '7')));
    }
    EXPECT_EQ(reason, "writing failed: File too large; its old text was put back");
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(readFile(other), old);
}

// As root the file would get a new owner; as another user the rename cannot keep it.
TEST_F(SafeWriteTest, OwnerGroupAndModeStay) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another owner";
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    struct Row {
        const char* name;
        uid_t owner;
        bool asAnother;  // saved by nobody, into a folder that takes its new files
    };
    const Row rows[] = {{"root saves nobody's file", NOBODY, false}, {"nobody saves root's file", 0, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.file(std::string(row.name) + ".qor");
        writeFile(path, "old");
        ASSERT_EQ(::chown(path.c_str(), row.owner, row.owner), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0646), 0);
        bool saved = row.asAnother ? saveAsAnotherUser(path, "new", reason) : save(path);
        ASSERT_TRUE(saved) << reason;
        const struct stat after = statOf(path);
        EXPECT_EQ(readFile(path), "new");
        EXPECT_EQ(after.st_uid, row.owner);
        EXPECT_EQ(after.st_gid, row.owner);
        EXPECT_EQ(after.st_mode & 07777, 0646u);
    }
    EXPECT_EQ(folder.names().size(), 2u);
}

// A shared file that may be written, in a folder that may not: written in place.
TEST_F(SafeWriteTest, FolderThatTakesNoNewFile) {
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    const std::string shared = folder.file("shared");
    ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
    const std::string path = shared + "/Saved.qor";
    writeFile(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(shared.c_str(), 0555), 0);
    }
    const ino_t inode = statOf(path).st_ino;
    EXPECT_TRUE(saveAsAnotherUser(path, "new", reason)) << reason;
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(statOf(path).st_ino, inode);
    // A new file cannot be made there at all: that is refused with the reason.
    EXPECT_FALSE(saveAsAnotherUser(shared + "/New.qor", "new", reason));
    EXPECT_EQ(reason, "no file could be created in its folder: Permission denied");
    ::chmod(shared.c_str(), 0755);
}

// The temporary name may be too long where the file's own is not.
TEST_F(SafeWriteTest, PathWithoutRoomForATemporaryName) {
    std::string deep = folder.path().string();
    const std::string name = "/a.qor";
    while (deep.size() + name.size() < 4095) {
        std::string level = "/" + std::string(std::min<std::size_t>(200, 4095 - deep.size() - name.size() - 1), 'd');
        if (level.size() < 2) break;
        deep += level;
    }
    deep.resize(4095 - name.size());
    if (deep.back() == '/') deep.back() = 'e';
    const std::string path = deep + name;
    ASSERT_EQ(path.size(), 4095u);
    ASSERT_TRUE(save(path, "first")) << reason;  // a new file, written directly
    EXPECT_EQ(readFile(path), "first");
    ASSERT_TRUE(save(path, "second")) << reason;  // an existing one, in place
    EXPECT_EQ(readFile(path), "second");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"a.qor"});
}

// A save that fails takes away the folders it made for the file.
TEST_F(SafeWriteTest, FailedSaveRemovesTheFoldersItMade) {
    ASSERT_EQ(::mkdir(folder.file("kept").c_str(), 0755), 0);
    {
        FileSizeLimit limit(10);
        EXPECT_FALSE(save(folder.file("kept/new/deeper/Saved.qor"), std::string(100, '7')));
        EXPECT_FALSE(save(folder.file("made/Saved.qor"), std::string(100, '7')));
    }
    EXPECT_EQ(reason, "writing failed: File too large");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"kept"});
    EXPECT_TRUE(fs::is_empty(folder.file("kept")));
}

TEST_F(SafeWriteTest, ReadingSaysWhatStandsThere) {
    std::string text;
    EXPECT_EQ(store::readWholeFile(folder.file("none.qor"), text, reason), store::ReadOutcome::Missing);
    ASSERT_EQ(::symlink("none.qor", folder.file("dangling.qor").c_str()), 0);
    EXPECT_EQ(store::readWholeFile(folder.file("dangling.qor"), text, reason), store::ReadOutcome::Missing);
    EXPECT_EQ(store::readWholeFile(folder.path().string(), text, reason), store::ReadOutcome::Failed);
    EXPECT_EQ(reason, "it is a folder");
    writeFile(folder.file("x.qor"), "Calculator by Quor 1\n\n");
    EXPECT_EQ(store::readFileStart(folder.file("x.qor"), 18), "Calculator by Quor");
    EXPECT_EQ(store::readFileStart(folder.file("x.qor"), 100), "Calculator by Quor 1\n\n");
    EXPECT_EQ(store::readFileStart(folder.file("none.qor"), 18), std::nullopt);
    EXPECT_EQ(store::readFileStart("/dev/zero", 18), std::nullopt);
}

}  // namespace
}  // namespace store_test
