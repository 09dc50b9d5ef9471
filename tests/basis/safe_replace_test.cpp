// The crash-safe file replacement: a new file and a replaced one get the
// right permissions and contents, the old file is replaced by a rename (a
// second name of it keeps the old contents), a symbolic link stays, and
// every failure (write cut short, no descriptor for the temporary file, a
// folder that is a regular file, a directory in the way) leaves the old
// file whole and no temporary file behind. The byte-order helpers are
// checked against bytes spelled out by hand.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/basis/files/byte_order.h"
#include "platform/basis/files/safe_replace.h"
#include "tests/kit/file_faults.h"
#include "tests/kit/page_builder.h"

namespace {

using basis::ReplaceResult;

// A file that cannot be opened also reads as "", so an empty result alone does not prove that the
// file exists; the tests check the result code or the folder listing as well.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed by the end of the statement. An
    // existing file is emptied and rewritten in place, which keeps its permissions and its other
    // names.
    std::ofstream(path, std::ios::binary) << text;
}

ReplaceResult Replace(const std::string& path, const std::string& text, const basis::ReplaceOptions& options = {}) {
    return basis::ReplaceFileContents(path, text.data(), text.size(), options);
}

class SafeReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a folder named after itself. The tests compare whole folder listings to
        // catch leftover temporary files, so they must not share one.
        dir_ = testkit::ScratchDir(std::string("safe-replace-") +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        file_ = dir_ + "/dict.bin";
    }
    std::string dir_, file_;
};

TEST_F(SafeReplaceTest, NewFileGetsTheChosenModeLessTheUmask) {
    // The umask belongs to the whole process, so it is put back before the first ASSERT, which
    // could leave the test early. The mode to expect is 0666 with the bits of 027 removed: 0640.
    const mode_t savedMask = ::umask(027);
    basis::ReplaceOptions options;
    options.newFileMode = 0666;
    const ReplaceResult result = Replace(file_, "new", options);
    ::umask(savedMask);
    ASSERT_EQ(result, ReplaceResult::kDone);
    EXPECT_EQ(Read(file_), "new");
    EXPECT_EQ(testkit::PermissionsOf(file_), 0640);
    EXPECT_EQ(testkit::FolderEntries(dir_), std::vector<std::string>{"dict.bin"});
}

TEST_F(SafeReplaceTest, ReplacementKeepsTheOldPermissionsAndIsARename) {
    for (int mode : {0600, 0640, 0604}) {
        SCOPED_TRACE(mode);
        // From the second round on, this writes into the file the last replacement put there,
        // while second-name still refers to the one before it. That is why the old name is removed
        // and linked anew in each round.
        Write(file_, "old contents");
        ASSERT_EQ(::chmod(file_.c_str(), static_cast<mode_t>(mode)), 0);
        const std::string second = dir_ + "/second-name";
        ::unlink(second.c_str());
        // Both names now lead to the same file. A rename moves only file_ to the new one, whereas
        // writing in place would change what second-name reads.
        ASSERT_EQ(::link(file_.c_str(), second.c_str()), 0);
        ASSERT_EQ(Replace(file_, std::string(100000, 'n')), ReplaceResult::kDone);
        EXPECT_EQ(Read(file_), std::string(100000, 'n'));
        EXPECT_EQ(testkit::PermissionsOf(file_), mode);
        EXPECT_EQ(Read(second), "old contents");  // the old file was never rewritten in place
        EXPECT_EQ(testkit::FolderEntries(dir_), (std::vector<std::string>{"dict.bin", "second-name"}));
    }
    ASSERT_EQ(Replace(file_, ""), ReplaceResult::kDone);  // empty contents are a file too
    EXPECT_EQ(Read(file_), "");
}

TEST_F(SafeReplaceTest, ASymbolicLinkStaysAndItsTargetIsReplaced) {
    const std::string sub = dir_ + "/real";
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    Write(sub + "/target.bin", "old");
    ASSERT_EQ(::chmod((sub + "/target.bin").c_str(), 0600), 0);
    // The link text is relative, so it counts from the folder the link is in, not from the working
    // directory of the process.
    ASSERT_EQ(::symlink("real/target.bin", file_.c_str()), 0);
    ASSERT_EQ(Replace(file_, "new"), ReplaceResult::kDone);
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report a regular file even with the
    // link intact.
    ASSERT_EQ(::lstat(file_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Read(sub + "/target.bin"), "new");
    EXPECT_EQ(testkit::PermissionsOf(sub + "/target.bin"), 0600);
    EXPECT_EQ(testkit::FolderEntries(sub), std::vector<std::string>{"target.bin"});  // the temporary file went there
}

// A write cut short at any byte (a full disk) fails before the rename.
TEST_F(SafeReplaceTest, AWriteCutShortLeavesTheOldFileWhole) {
    Write(file_, "old contents");
    ASSERT_EQ(::chmod(file_.c_str(), 0600), 0);
    const std::string text(5000, 'x');
    // The limits stop the 5000 bytes before the first one, after one, part of the way through and
    // just one short of the end.
    for (long limit : {0L, 1L, 4096L, 4999L}) {
        SCOPED_TRACE(limit);
        ReplaceResult result;
        {
            // The inner block ends the limit before the checks, so they run under normal
            // conditions.
            testkit::FileSizeLimit small(limit);
            result = Replace(file_, text);
        }
        EXPECT_EQ(result, ReplaceResult::kNotWritten);
        EXPECT_EQ(Read(file_), "old contents");
        EXPECT_EQ(testkit::PermissionsOf(file_), 0600);
        EXPECT_EQ(testkit::FolderEntries(dir_), std::vector<std::string>{"dict.bin"});
    }
    {
        // A limit of exactly the text's size must be enough, which shows that the temporary file
        // never grows beyond the contents.
        testkit::FileSizeLimit exact(5000);
        EXPECT_EQ(Replace(file_, text), ReplaceResult::kDone);
    }
    EXPECT_EQ(Read(file_), text);
}

TEST_F(SafeReplaceTest, NoTemporaryFileNoChange) {
    Write(file_, "old");
    ReplaceResult result;
    {
        // The block matters here: the checks below have to open files themselves, which they could
        // not do while no descriptor is free.
        testkit::NoFreeDescriptors full;
        result = Replace(file_, "new");
    }
    EXPECT_EQ(result, ReplaceResult::kNotWritten);
    EXPECT_EQ(Read(file_), "old");
    EXPECT_EQ(testkit::FolderEntries(dir_), std::vector<std::string>{"dict.bin"});
}

TEST_F(SafeReplaceTest, AnUnwritableFolderLeavesTheOldFileWhole) {
    Write(file_, "old");
    ASSERT_EQ(::chmod(file_.c_str(), 0600), 0);
    ReplaceResult result;
    {
        testkit::UnwritableFolder locked(dir_);
        // Permission bits do not hold back every user, root for one. Without this way out the
        // replacement would succeed there and the test would fail for no fault of the code.
        if (!locked.active()) GTEST_SKIP() << "the folder cannot be made unwritable here";
        result = Replace(file_, "new");
    }
    EXPECT_EQ(result, ReplaceResult::kNotWritten);
    EXPECT_EQ(Read(file_), "old");
    EXPECT_EQ(testkit::PermissionsOf(file_), 0600);
    EXPECT_EQ(testkit::FolderEntries(dir_), std::vector<std::string>{"dict.bin"});
}

// A folder that is a regular file cannot take a temporary file, whoever
// the user (root included).
TEST_F(SafeReplaceTest, AFolderThatIsAFileIsRefused) {
    Write(dir_ + "/plain", "plain file");
    EXPECT_EQ(Replace(dir_ + "/plain/dict.bin", "new"), ReplaceResult::kNotWritten);
    EXPECT_EQ(Read(dir_ + "/plain"), "plain file");
    EXPECT_EQ(testkit::FolderEntries(dir_), std::vector<std::string>{"plain"});
}

TEST_F(SafeReplaceTest, ADirectoryInTheWayFailsTheRename) {
    // A file cannot be renamed over a directory. The temporary file is already complete by then,
    // so the result is kNotRenamed and not kNotWritten.
    ASSERT_EQ(::mkdir(file_.c_str(), 0755), 0);
    Write(file_ + "/inside", "kept");
    basis::ReplaceOptions options;
    // Clearing up has to work with a prefix chosen by the caller as well; the listing at the end
    // would show a leftover under that name.
    options.temporaryPrefix = "utmp.bin.";
    EXPECT_EQ(Replace(file_, "new", options), ReplaceResult::kNotRenamed);
    EXPECT_EQ(Read(file_ + "/inside"), "kept");
    EXPECT_EQ(testkit::FolderEntries(dir_), std::vector<std::string>{"dict.bin"});
}

TEST_F(SafeReplaceTest, ArgumentsAreChecked) {
    EXPECT_EQ(basis::ReplaceFileContents("", "x", 1), ReplaceResult::kNotWritten);
    EXPECT_EQ(basis::ReplaceFileContents(file_, nullptr, 1), ReplaceResult::kNotWritten);
    // A path that ends in a slash names no file to replace.
    EXPECT_EQ(basis::ReplaceFileContents(dir_ + "/", "x", 1), ReplaceResult::kNotWritten);
    // This has to come before the next call, which is valid and creates the file: a null pointer
    // is allowed when the size is 0.
    EXPECT_EQ(testkit::FolderEntries(dir_), std::vector<std::string>{});
    EXPECT_EQ(basis::ReplaceFileContents(file_, nullptr, 0), ReplaceResult::kDone);
    EXPECT_EQ(Read(file_), "");
}

TEST(PathParts, FolderOf) {
    // A bare name belongs to the current folder ".", and a file directly under the root keeps "/"
    // instead of an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/c.rcg", "/a/b"}, {"c.rcg", "."}, {"/c.rcg", "/"}, {"a/c.rcg", "a"}};
    for (const auto& [path, folder] : cases) EXPECT_EQ(basis::FolderOf(path), folder) << path;
}

TEST(ByteOrder, ReadsAndWritesAgainstHandBytes) {
    const uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(basis::LoadU16Be(bytes), 0x1234);
    EXPECT_EQ(basis::LoadU16Le(bytes), 0x3412);
    EXPECT_EQ(basis::LoadU32Be(bytes), 0x12345678u);
    // The leading bytes have their top bit set. If they were widened as signed values, the ones
    // would run into the bytes above them.
    const uint8_t high[] = {0xFF, 0xFE, 0x80, 0x01};
    EXPECT_EQ(basis::LoadU32Be(high), 0xFFFE8001u);  // no sign extension
    std::vector<uint8_t> out;
    basis::AppendU16Be(out, 0xF163);
    basis::AppendU32Be(out, 0x89ABCDEF);
    basis::AppendBytes(out, "\x01\x02", 2);
    // Each append adds to the end in call order, 2 + 4 + 2 = 8 bytes, with the highest byte of
    // each number first.
    EXPECT_EQ(out, (std::vector<uint8_t>{0xF1, 0x63, 0x89, 0xAB, 0xCD, 0xEF, 1, 2}));
    uint8_t buffer[4] = {};
    basis::StoreU32Be(buffer, 0x00000100);
    EXPECT_EQ(basis::LoadU32Be(buffer), 0x100u);
    // Loading the value back would also succeed if both helpers used the wrong order. This fixes
    // the layout itself: 0x100 is stored as 00 00 01 00.
    EXPECT_EQ(buffer[2], 1);
}

}  // namespace
