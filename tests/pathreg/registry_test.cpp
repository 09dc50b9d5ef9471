// The registry stand-in through its public calls: the query protocol, values
// written back with every other byte of the file kept, malformed files
// refused, and the file replaced whole or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/registry/registry.h"
#include "registry_fixture.h"
#include "tests/kit/file_faults.h"

using namespace pathregtest;

namespace {

// The registry calls run inside the test process against a text file named by ZOK_REGISTRY_FILE. A
// typical test writes a file, opens the environment key, queries or sets a value through the
// handle, and compares the file's exact bytes with the expected text. Several tests change the
// file between opening and setting, because a set has to work from the file as it is at that
// moment. Write failures are provoked by a size limit in a child process and by an unwritable
// folder. A table of malformed texts checks what opening must refuse.
constexpr const char kEnvKey[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
// Both rights are asked for by default because a handle opened for querying alone is refused by a
// set.
constexpr uint32_t kQuerySet = ZOK_KEY_QUERY_VALUE | ZOK_KEY_SET_VALUE;

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = TestDir();
        file_ = dir_ + "/registry.txt";
        // Only the path is set here; no file exists until a test writes one. Some tests rely on
        // that.
        setenv("ZOK_REGISTRY_FILE", file_.c_str(), 1);
    }
    // The variable belongs to the whole process, so it would otherwise leak into later tests.
    void TearDown() override { unsetenv("ZOK_REGISTRY_FILE"); }

    int32_t Open(ZokHKey* key, uint32_t access = kQuerySet) {
        return ZokRegOpenKeyEx(ZOK_HKEY_LOCAL_MACHINE, kEnvKey, 0, access, key);
    }
    // Asks for the size with a null buffer first, then fetches the data into a buffer of that
    // size. The result includes the terminating NUL of a string value, so expected strings must
    // include it too. The two markers in angle brackets tell a missing value from a failed second
    // call.
    std::string Query(ZokHKey key, const char* name, uint32_t* type) {
        uint32_t size = 0;
        if (ZokRegQueryValueEx(key, name, nullptr, type, nullptr, &size) != ZOK_ERROR_SUCCESS) return "<none>";
        // Filled with 0x7f so that bytes the call fails to write show up in the comparison; zeros
        // could pass for a NUL or for real data.
        std::string data(size, '\x7f');
        if (ZokRegQueryValueEx(key, name, nullptr, type, reinterpret_cast<uint8_t*>(data.data()), &size) !=
            ZOK_ERROR_SUCCESS)
            return "<failed>";
        data.resize(size);
        return data;
    }
    // The size is that of the string as given, so a terminating NUL is passed only when the caller
    // has put one into data.
    int32_t Set(ZokHKey key, const char* name, uint32_t type, const std::string& data) {
        return ZokRegSetValueEx(key, name, 0, type, reinterpret_cast<const uint8_t*>(data.data()),
                                static_cast<uint32_t>(data.size()));
    }

    std::string dir_;
    std::string file_;
};

TEST_F(RegistryTest, QueryFollowsTheWindowsProtocol) {
    WriteFile(file_, FileWithPath("expand_sz", "C:\\a;C:\\b"));
    ZokHKey key = nullptr;
    ASSERT_EQ(Open(&key), ZOK_ERROR_SUCCESS);
    uint32_t type = 0, size = 0;
    ASSERT_EQ(ZokRegQueryValueEx(key, "path", nullptr, &type, nullptr, &size), ZOK_ERROR_SUCCESS);  // any case
    EXPECT_EQ(type, ZOK_REG_EXPAND_SZ);
    EXPECT_EQ(size, 10u);  // nine characters and the NUL
    uint8_t small[4] = {};
    // The size goes both ways: on entry it is the buffer's capacity, 4, and on return the 10 bytes
    // that are needed. A caller can therefore allocate and try again.
    uint32_t smallSize = sizeof small;
    EXPECT_EQ(ZokRegQueryValueEx(key, "PATH", nullptr, &type, small, &smallSize), ZOK_ERROR_MORE_DATA);
    EXPECT_EQ(smallSize, 10u);
    EXPECT_EQ(Query(key, "PATH", &type), std::string("C:\\a;C:\\b\0", 10));
    // The file holds the hex text 08000000. Its byte pairs come back in the order written, which
    // is the little-endian form of 8.
    EXPECT_EQ(Query(key, "NUMBER_OF_PROCESSORS", &type), std::string("\x08\0\0\0", 4));
    EXPECT_EQ(type, ZOK_REG_DWORD);
    EXPECT_EQ(ZokRegQueryValueEx(key, "Missing", nullptr, &type, nullptr, &size), ZOK_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ZokRegCloseKey(key), ZOK_ERROR_SUCCESS);
}

TEST_F(RegistryTest, MissingVariableFileOrKeyIsNoSuchKey) {
    ZokHKey key = nullptr;
    unsetenv("ZOK_REGISTRY_FILE");
    EXPECT_EQ(Open(&key), ZOK_ERROR_FILE_NOT_FOUND);
    setenv("ZOK_REGISTRY_FILE", "", 1);
    EXPECT_EQ(Open(&key), ZOK_ERROR_FILE_NOT_FOUND);
    setenv("ZOK_REGISTRY_FILE", file_.c_str(), 1);
    EXPECT_EQ(Open(&key), ZOK_ERROR_FILE_NOT_FOUND);  // no file
    WriteFile(file_, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zok]\n");
    EXPECT_EQ(Open(&key), ZOK_ERROR_FILE_NOT_FOUND);  // no such key
    // Checked after four failed openings in a row: none of them may leave a handle behind.
    EXPECT_EQ(key, nullptr);
    // Key paths match regardless of letter case, as on Windows.
    WriteFile(file_, "[hkey_local_machine\\system\\currentcontrolset\\control\\session manager\\ENVIRONMENT]\n");
    ASSERT_EQ(Open(&key), ZOK_ERROR_SUCCESS);
    ZokRegCloseKey(key);
    setenv("ZOK_REGISTRY_FILE", dir_.c_str(), 1);  // a directory is no registry file
    // Any error will do here, unlike the cases above, which require the not-found code.
    EXPECT_NE(Open(&key), ZOK_ERROR_SUCCESS);
}

TEST_F(RegistryTest, SetRewritesOneValueAndKeepsTheRest) {
    const std::string before = FileWithPath("expand_sz", "C:\\a");
    WriteFile(file_, before);
    ZokHKey key = nullptr;
    ASSERT_EQ(Open(&key), ZOK_ERROR_SUCCESS);
    // Data with a newline and a ':' must survive the text form.
    ASSERT_EQ(Set(key, "PATH", ZOK_REG_EXPAND_SZ, std::string("C:\\a;D:\\x\ny:z\0", 14)), ZOK_ERROR_SUCCESS);
    ZokRegCloseKey(key);
    // Fourteen bytes were passed, but the file records 13: the closing NUL is left out of the text
    // form and is put back when the value is queried.
    EXPECT_EQ(ReadFile(file_), FileWithPath("expand_sz", "C:\\a;D:\\x\ny:z"));
    ASSERT_EQ(Open(&key), ZOK_ERROR_SUCCESS);
    uint32_t type = 0;
    EXPECT_EQ(Query(key, "PATH", &type), std::string("C:\\a;D:\\x\ny:z\0", 14));
    EXPECT_EQ(type, ZOK_REG_EXPAND_SZ);
    // A new value goes at the end of its key.
    ASSERT_EQ(Set(key, "Added", ZOK_REG_BINARY, std::string("\x01\xff", 2)), ZOK_ERROR_SUCCESS);
    ZokRegCloseKey(key);
    const std::string after = ReadFile(file_);
    // The search covers the last old value, the new line and the next key header as one piece. It
    // succeeds only if the new value sits directly between them.
    EXPECT_NE(after.find(ValueLine("NUMBER_OF_PROCESSORS", "dword", "08000000") + ValueLine("Added", "binary", "01ff") +
                         "[HKEY_CURRENT_USER\\Environment]\n"),
              std::string::npos)
        << after;
}

TEST_F(RegistryTest, SetKeepsChangesMadeByOthersSinceOpening) {
    WriteFile(file_, FileWithPath("sz", "C:\\a"));
    ZokHKey key = nullptr;
    ASSERT_EQ(Open(&key), ZOK_ERROR_SUCCESS);
    // The extra line lands after the handle was opened. If the set wrote back a copy read at
    // opening, this line would be lost.
    WriteFile(file_, FileWithPath("sz", "C:\\a") + ValueLine("Later", "sz", "kept"));
    ASSERT_EQ(Set(key, "PATH", ZOK_REG_SZ, std::string("C:\\b\0", 5)), ZOK_ERROR_SUCCESS);
    ZokRegCloseKey(key);
    EXPECT_EQ(ReadFile(file_), FileWithPath("sz", "C:\\b") + ValueLine("Later", "sz", "kept"));
}

TEST_F(RegistryTest, SetRefusesWhatTheFileCannotHold) {
    WriteFile(file_, FileWithPath("sz", "C:\\a"));
    const std::string before = ReadFile(file_);
    ZokHKey key = nullptr;
    ASSERT_EQ(Open(&key, ZOK_KEY_QUERY_VALUE), ZOK_ERROR_SUCCESS);
    // The same name and data would be accepted from a handle with set access, so the refusal comes
    // from the access right alone.
    EXPECT_EQ(Set(key, "PATH", ZOK_REG_SZ, "x"), ZOK_ERROR_ACCESS_DENIED);  // opened without set access
    ZokRegCloseKey(key);
    ASSERT_EQ(Open(&key), ZOK_ERROR_SUCCESS);
    // Names are written unescaped in front of '=', one to a line. An '=' would end the name early,
    // a newline would split the line, and a leading '[' would look like a key header.
    EXPECT_EQ(Set(key, "a=b", ZOK_REG_SZ, "x"), ZOK_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Set(key, "a\nb", ZOK_REG_SZ, "x"), ZOK_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Set(key, "[a]", ZOK_REG_SZ, "x"), ZOK_ERROR_INVALID_PARAMETER);
    // A dword needs exactly four bytes, and this has three.
    EXPECT_EQ(Set(key, "n", ZOK_REG_DWORD, "abc"), ZOK_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Set(key, "n", 99, "abc"), ZOK_ERROR_INVALID_PARAMETER);
    // The key vanished from the file since opening.
    WriteFile(file_, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zok]\n");
    // A key that was there at opening gets its own error code, distinct from the one for a key
    // never found.
    EXPECT_EQ(Set(key, "PATH", ZOK_REG_SZ, "x"), ZOK_ERROR_KEY_DELETED);
    // The file became malformed since opening: it is not overwritten.
    WriteFile(file_, before + "garbage\n");
    // The appended line has no '=' and so spoils the whole file, even though PATH itself is still
    // readable. Refusing the set keeps the unparsable text from being lost.
    EXPECT_EQ(Set(key, "PATH", ZOK_REG_SZ, "x"), ZOK_ERROR_BADDB);
    EXPECT_EQ(ReadFile(file_), before + "garbage\n");
    ZokRegCloseKey(key);
}

TEST_F(RegistryTest, ReplacementIsANewFileRenamedOverTheOld) {
    const std::string before = FileWithPath("sz", "C:\\a");
    WriteFile(file_, before);
    // Set explicitly so that the mode check below does not depend on the umask or on the default
    // mode of a new file.
    chmod(file_.c_str(), 0640);
    // A second name for the old file: an in-place rewrite would change it too.
    const std::string oldName = dir_ + "/old-link";
    ASSERT_EQ(link(file_.c_str(), oldName.c_str()), 0);
    const ino_t oldInode = InodeOf(file_);
    ZokHKey key = nullptr;
    ASSERT_EQ(Open(&key), ZOK_ERROR_SUCCESS);
    ASSERT_EQ(Set(key, "PATH", ZOK_REG_SZ, "C:\\new"), ZOK_ERROR_SUCCESS);
    ZokRegCloseKey(key);
    // The second link still leads to the old inode, so its unchanged text shows that the old file
    // was never written to.
    EXPECT_EQ(ReadFile(oldName), before);
    EXPECT_EQ(ReadFile(file_), FileWithPath("sz", "C:\\new"));
    EXPECT_NE(InodeOf(file_), oldInode);
    struct stat st {};
    ASSERT_EQ(stat(file_.c_str(), &st), 0);
    // The mask removes the file type bits and leaves the permissions with the set-id and sticky
    // bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // The two entries are registry.txt and old-link.
    EXPECT_EQ(DirectoryEntries(dir_).size(), 2u);  // no temporary file left
}

TEST_F(RegistryTest, ASymbolicLinkStaysAndItsTargetIsReplaced) {
    const std::string target = dir_ + "/real.txt";
    WriteFile(target, FileWithPath("sz", "C:\\a"));
    // The target is a relative name, which resolves against the folder of the link and not the
    // working directory.
    ASSERT_EQ(symlink("real.txt", file_.c_str()), 0);
    ZokHKey key = nullptr;
    ASSERT_EQ(Open(&key), ZOK_ERROR_SUCCESS);
    ASSERT_EQ(Set(key, "PATH", ZOK_REG_SZ, "C:\\b"), ZOK_ERROR_SUCCESS);
    ZokRegCloseKey(key);
    struct stat st {};
    ASSERT_EQ(lstat(file_.c_str(), &st), 0);
    // lstat looks at the link itself. Renaming the new file over file_ instead of over its target
    // would have left a regular file here.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile(target), FileWithPath("sz", "C:\\b"));
}

// A write cut short at any point (here by a file-size limit, as a full disk
// or a crash would) leaves the old file whole and no temporary file behind.
TEST_F(RegistryTest, AnInterruptedWriteLeavesTheOldFileWhole) {
    const std::string before = FileWithPath("sz", "C:\\a");
    WriteFile(file_, before);
    const std::string newPath(200, 'x');
    // The size of the complete new file, taken from the expected text. It gives the limits their
    // meaning: one byte less must fail, and exactly this much must succeed.
    const long newSize = static_cast<long>(FileWithPath("sz", newPath).size());
    // These stop the write before the first byte, after one byte, halfway, and one byte short of
    // the end.
    for (long limit : {0L, 1L, newSize / 2, newSize - 1}) {
        SCOPED_TRACE(limit);
        // Run in a child because the limit lowers the hard limit too, which an ordinary process
        // cannot raise again. The exit status tells the outcomes apart: 0 for the expected write
        // error, 100 when opening failed, 101 for any other result of the set.
        const int status = RunInChildWithFileLimit(file_, limit, [&] {
            ZokHKey key = nullptr;
            if (ZokRegOpenKeyEx(ZOK_HKEY_LOCAL_MACHINE, kEnvKey, 0, kQuerySet, &key) != ZOK_ERROR_SUCCESS) return 100;
            const int32_t rc = ZokRegSetValueEx(key, "PATH", 0, ZOK_REG_SZ,
                                                reinterpret_cast<const uint8_t*>(newPath.data()),
                                                static_cast<uint32_t>(newPath.size()));
            ZokRegCloseKey(key);
            return rc == ZOK_ERROR_CANTWRITE ? 0 : 101;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ReadFile(file_), before);
        EXPECT_EQ(DirectoryEntries(dir_), std::vector<std::string>{"registry.txt"});
    }
    // With room for the whole file the same write succeeds.
    EXPECT_EQ(RunInChildWithFileLimit(file_, newSize, [&] {
                  ZokHKey key = nullptr;
                  if (ZokRegOpenKeyEx(ZOK_HKEY_LOCAL_MACHINE, kEnvKey, 0, kQuerySet, &key)) return 100;
                  const int32_t rc = ZokRegSetValueEx(key, "PATH", 0, ZOK_REG_SZ,
                                                      reinterpret_cast<const uint8_t*>(newPath.data()),
                                                      static_cast<uint32_t>(newPath.size()));
                  ZokRegCloseKey(key);
                  // Success is zero, so the result itself serves as the exit status here.
                  return rc;
              }),
              0);
    EXPECT_EQ(ReadFile(file_), FileWithPath("sz", newPath));
}

// A folder that takes no new file (for root too: a folder that is a
// regular file cannot even hold the registry file, so the folder is made
// unwritable after the key was opened): the old file stays whole, with its
// permissions, and nothing is left beside it.
TEST_F(RegistryTest, AnUnwritableFolderLeavesTheOldFileWhole) {
    const std::string before = FileWithPath("sz", "C:\\a");
    WriteFile(file_, before);
    // A mode stricter than usual, so that a replacement made with default permissions would be
    // noticed.
    ASSERT_EQ(chmod(file_.c_str(), 0600), 0);
    ZokHKey key = nullptr;
    ASSERT_EQ(Open(&key), ZOK_ERROR_SUCCESS);
    // Declared outside the block so that the result can be checked after the lock on the folder
    // has gone.
    int32_t rc;
    {
        testkit::UnwritableFolder locked(dir_);
        if (!locked.active()) {
            // GTEST_SKIP returns from the test at once, so the handle has to be closed first.
            ZokRegCloseKey(key);
            GTEST_SKIP() << "the folder cannot be made unwritable here";
        }
        rc = Set(key, "PATH", ZOK_REG_SZ, "C:\\new");
    }
    EXPECT_EQ(rc, ZOK_ERROR_CANTWRITE);
    EXPECT_EQ(ReadFile(file_), before);
    EXPECT_EQ(testkit::PermissionsOf(file_), 0600);
    EXPECT_EQ(DirectoryEntries(dir_), std::vector<std::string>{"registry.txt"});
    // Writable again: the save succeeds and keeps the permissions.
    EXPECT_EQ(Set(key, "PATH", ZOK_REG_SZ, "C:\\new"), ZOK_ERROR_SUCCESS);
    ZokRegCloseKey(key);
    // Both saves went through the same handle, so a failed write must leave it usable.
    EXPECT_EQ(ReadFile(file_), FileWithPath("sz", "C:\\new"));
    EXPECT_EQ(testkit::PermissionsOf(file_), 0600);
    EXPECT_EQ(DirectoryEntries(dir_), std::vector<std::string>{"registry.txt"});
}

struct BadFile {
    const char* what;
    std::string text;
};

// Some of these texts hold NULs, raw bytes or newlines, so a failure report shows only the label.
void PrintTo(const BadFile& file, std::ostream* os) { *os << file.what; }

class BadRegistryFileTest : public RegistryTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadRegistryFileTest, IsRefusedAtOpening) {
    WriteFile(file_, GetParam().text);
    // Starts as a non-null value that is no real handle. Finding null afterwards shows that a
    // failed opening clears it, not merely that it leaves it alone.
    ZokHKey key = reinterpret_cast<ZokHKey>(1);
    EXPECT_EQ(Open(&key), ZOK_ERROR_BADDB);
    EXPECT_EQ(key, nullptr);
}

// A std::string, so that the table can join it to literals with + and cut it with substr, neither
// of which works on the character array.
const std::string kSection = kEnvironmentSection;

// The length cases show how the data is read: exactly that many bytes, then a newline. "sz:1:ab"
// takes "a" and meets "b" where the line should end, while "sz:3:ab" swallows the newline as data
// and finds none after it. For hex types the length counts digits, so a dword needs 8 and a qword
// 16, and an odd count cannot form whole bytes. Duplicate keys and values are found without regard
// to letter case.
INSTANTIATE_TEST_SUITE_P(
    Table, BadRegistryFileTest,
    ::testing::Values(
        BadFile{"ValueBeforeAnyKey", "PATH=sz:1:a\n" + kSection},
        BadFile{"EmptyKeyPath", "[]\n"},
        BadFile{"EmptyKeyComponent", "[HKEY_LOCAL_MACHINE\\\\SYSTEM]\n"},
        BadFile{"TrailingKeySeparator", "[HKEY_LOCAL_MACHINE\\SYSTEM\\]\n"},
        BadFile{"UnclosedKey", "[HKEY_LOCAL_MACHINE\\SYSTEM\n"},
        BadFile{"KeyWithoutNewline", kSection.substr(0, kSection.size() - 1)},
        BadFile{"CarriageReturnLines", "[HKEY_LOCAL_MACHINE\\SYSTEM]\r\nPATH=sz:1:a\r\n"},
        BadFile{"KeyTwice", kSection + "[hkey_local_machine\\system\\currentcontrolset\\control\\session manager\\environment]\n"},
        BadFile{"ValueTwice", kSection + "PATH=sz:1:a\npath=sz:1:b\n"},
        BadFile{"NoEquals", kSection + "PATH\n"},
        BadFile{"UnknownType", kSection + "PATH=string:1:a\n"},
        BadFile{"NoLength", kSection + "PATH=sz:a\n"},
        BadFile{"LengthNotANumber", kSection + "PATH=sz:x:a\n"},
        BadFile{"NegativeLength", kSection + "PATH=sz:-1:a\n"},
        BadFile{"LeadingZeroLength", kSection + "PATH=sz:01:a\n"},
        BadFile{"HugeLength", kSection + "PATH=sz:99999999999999999999:a\n"},
        BadFile{"LengthPastTheEnd", kSection + "PATH=sz:99:a\n"},
        BadFile{"DataLongerThanLength", kSection + "PATH=sz:1:ab\n"},
        BadFile{"DataShorterThanLength", kSection + "PATH=sz:3:ab\n"},
        BadFile{"TruncatedLastLine", kSection + "PATH=sz:1:a"},
        BadFile{"DwordOfTwoBytes", kSection + "N=dword:4:0a00\n"},
        BadFile{"QwordOfFourBytes", kSection + "N=qword:8:0a000000\n"},
        BadFile{"OddHexDigits", kSection + "N=binary:3:0a0\n"},
        BadFile{"BadHexDigit", kSection + "N=binary:2:zz\n"},
        BadFile{"BinaryGarbage", std::string("\x00\xff\xfe\n", 4)},
        BadFile{"Text", "PATH=C:\\Windows\n"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.what); });

TEST_F(RegistryTest, BlankLinesAndTheDefaultValueAreAccepted) {
    // The line that starts with '=' is a value with an empty name, the default value of its key.
    WriteFile(file_, "\n" + kSection + "\n=sz:3:def\n\n" + ValueLine("PATH", "sz", "") + "\n");
    ZokHKey key = nullptr;
    ASSERT_EQ(Open(&key), ZOK_ERROR_SUCCESS);
    uint32_t type = 0;
    // A null name asks for the default value. The result is four bytes: "def" and the NUL.
    EXPECT_EQ(Query(key, nullptr, &type), std::string("def\0", 4));
    // An empty string is still a value of one byte, its NUL, and so differs from a missing one.
    EXPECT_EQ(Query(key, "PATH", &type), std::string("\0", 1));
    ZokRegCloseKey(key);
}

TEST(RegistryBroadcast, SucceedsAtOnce) {
    // Starts at 7 so that the zero checked below can only have been written by the call.
    uintptr_t result = 7;
    // Success is reported as nonzero here, the opposite of the registry calls, where zero means
    // success.
    EXPECT_NE(ZokBroadcastSettingChange("Environment", ZOK_SMTO_ABORTIFHUNG, 5000, &result), 0);
    EXPECT_EQ(result, 0u);
}

}  // namespace
