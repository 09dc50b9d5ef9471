// The path setup program run as installers run it: exit codes, debug
// messages on standard error, and the PATH value before and after.
#include <gtest/gtest.h>

#include "registry_fixture.h"

using namespace pathregtest;

namespace {

// Each test writes a registry file into its own scratch directory, runs the program on it as a
// child process, and checks the exit code, the captured output and the bytes of the file
// afterwards. The table tests cover edits that succeed with exit code 0. The tests after it pin
// down the failures: 2 for a bad argument, 5 when the key cannot be opened, 4 when PATH is missing
// or not a string, and 3 when its data has an inner NUL. Where a failing run had a registry file,
// that file must stay byte for byte the same.
class PathregTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = TestDir();
        file_ = dir_ + "/registry.txt";
    }
    RunResult Run(const std::vector<std::string>& args, RunOptions options = {}) {
        // An empty registryFile would leave the variable unset in the child, so the test's own
        // file is filled in. A test that asks for an empty variable keeps it empty, and one that
        // wants no variable at all must call RunPathreg directly.
        if (options.registryFile.empty() && !options.setEmptyVariable) options.registryFile = file_;
        return RunPathreg(args, options);
    }
    std::string dir_;
    std::string file_;
};

struct EditCase {
    // The registry type is used for both the starting and the expected file, so each case also
    // checks that an edit leaves the type alone.
    const char* what;
    std::string type;
    std::string before;
    std::vector<std::string> args;
    std::string after;  // equal to before: the file is not rewritten at all
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EditCase. It prints the short label in place of a dump of the struct.
void PrintTo(const EditCase& edit, std::ostream* os) { *os << edit.what; }

class PathEditTest : public PathregTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(PathEditTest, WritesTheExpectedValue) {
    const EditCase& c = GetParam();
    const std::string before = FileWithPath(c.type, c.before);
    WriteFile(file_, before);
    // A save puts a new file in place of the old one, so the inode changes even when the bytes
    // come out equal. Comparing contents alone could not tell a needless rewrite from no write.
    const ino_t inode = InodeOf(file_);
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadFile(file_), FileWithPath(c.type, c.after));
    if (c.after == c.before) {
        EXPECT_EQ(InodeOf(file_), inode) << "rewritten without a change";
    }
    // Only registry.txt may remain; a second entry would be a temporary file left behind.
    EXPECT_EQ(DirectoryEntries(dir_).size(), 1u);
}

// The cases share one rule: a value is tidied only when an edit really changes it. Deleting C:\zok
// from "C:\a;;C:\b;" matches nothing, so the empty entries stay, while adding it to ";C:\a;;C:\b;"
// gives "C:\a;C:\b;C:\zok". Entries are compared whole and without regard to ASCII case; spaces,
// quotes and a trailing backslash all count as part of the entry. The first field of each case
// becomes the test name, so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, PathEditTest,
    ::testing::Values(
        // Already present in other letter case, beside an empty entry and a trailing separator.
        EditCase{"AddPresentInOtherCase", "expand_sz", "C:\\Windows;;C:\\ZOK\\Bin;", {"/ADD:c:\\zok\\bin"},
                 "C:\\Windows;;C:\\ZOK\\Bin;"},
        EditCase{"DeleteDropsEmptyEntries", "expand_sz", "C:\\Windows;;C:\\ZOK\\Bin;", {"/DEL:c:\\zok\\bin"},
                 "C:\\Windows"},
        EditCase{"AddToOneEntryExpand", "expand_sz", "%SystemRoot%", {"/ADD:C:\\zok"}, "%SystemRoot%;C:\\zok"},
        EditCase{"AddToOneEntryPlain", "sz", "C:\\Windows", {"/ADD:C:\\zok"}, "C:\\Windows;C:\\zok"},
        EditCase{"AddCleansTheOldValue", "sz", ";C:\\a;;C:\\b;", {"/ADD:C:\\zok"}, "C:\\a;C:\\b;C:\\zok"},
        EditCase{"DeleteNothingGiven", "sz", "C:\\a;;C:\\b;", {"/DEL:"}, "C:\\a;;C:\\b;"},
        EditCase{"AddNothingGiven", "sz", "C:\\a;;C:\\b;", {"/ADD:"}, "C:\\a;;C:\\b;"},
        EditCase{"DeleteAbsent", "sz", "C:\\a;;C:\\b;", {"/DEL:C:\\zok"}, "C:\\a;;C:\\b;"},
        EditCase{"DeleteEveryCopy", "sz", "C:\\zok;C:\\a;c:\\ZOK;C:\\b;C:\\zok", {"/DEL:C:\\Zok"}, "C:\\a;C:\\b"},
        EditCase{"DeleteTheOnlyEntry", "sz", "C:\\zok", {"/DEL:C:\\zok"}, ""},
        EditCase{"AddToEmptyPath", "expand_sz", "", {"/ADD:C:\\zok"}, "C:\\zok"},
        EditCase{"DeleteFromEmptyPath", "sz", "", {"/DEL:C:\\zok"}, ""},
        EditCase{"AddTrailingSpaceKept", "sz", "C:\\zok", {"/ADD:C:\\zok "}, "C:\\zok;C:\\zok "},
        EditCase{"DeleteTrailingSpaceExact", "sz", "C:\\zok;C:\\zok ", {"/DEL:C:\\zok "}, "C:\\zok"},
        EditCase{"EntriesAreNotTrimmed", "sz", " C:\\zok;C:\\a", {"/DEL:C:\\zok"}, " C:\\zok;C:\\a"},
        EditCase{"TrailingBackslashIsAnotherEntry", "sz", "C:\\zok\\", {"/ADD:C:\\zok"}, "C:\\zok\\;C:\\zok"},
        // argv is joined with single spaces: a directory with a space arrives whole.
        EditCase{"SpacesJoined", "sz", "C:\\a", {"/ADD:C:\\Program", "Files\\Zok"}, "C:\\a;C:\\Program Files\\Zok"},
        EditCase{"QuotesKept", "sz", "C:\\a", {"/ADD:\"C:\\Program Files\\Zok\""},
                 "C:\\a;\"C:\\Program Files\\Zok\""},
        EditCase{"QuotedIsNotUnquoted", "sz", "\"C:\\Program Files\\Zok\"", {"/DEL:C:\\Program Files\\Zok"},
                 "\"C:\\Program Files\\Zok\""},
        EditCase{"QuotedDeleted", "sz", "C:\\a;\"C:\\Program Files\\Zok\"", {"/DEL:\"c:\\program files\\zok\""},
                 "C:\\a"},
        EditCase{"TextBeforeSwitchIgnored", "sz", "C:\\a", {"-q", "x/ADD:C:\\zok"}, "C:\\a;C:\\zok"},
        EditCase{"AddWinsOverDelete", "sz", "C:\\a;C:\\b", {"/DEL:C:\\a", "/ADD:C:\\c"}, "C:\\a;C:\\b;C:\\c"},
        EditCase{"SwitchesAreCaseSensitive", "sz", "C:\\a", {"/add:C:\\x", "/DEL:C:\\a"}, ""},
        // A separator in the directory is matched entry by entry: nothing is duplicated.
        EditCase{"AddWithTrailingSeparatorPresent", "sz", "C:\\zok;C:\\a", {"/ADD:C:\\zok;"}, "C:\\zok;C:\\a"},
        EditCase{"AddWithTrailingSeparatorAbsent", "sz", "C:\\a", {"/ADD:C:\\zok;"}, "C:\\a;C:\\zok"},
        EditCase{"AddSeveralAppendsTheMissing", "sz", "C:\\a;C:\\b", {"/ADD:c:\\b;C:\\c;;C:\\c"}, "C:\\a;C:\\b;C:\\c"},
        EditCase{"DeleteSeveral", "sz", "C:\\a;C:\\b;C:\\c", {"/DEL:C:\\c;c:\\A"}, "C:\\b"},
        // Shift-JIS: the trail byte of a double-byte character is not a letter to fold
        // ("\x83\x41" and "\x83\x61" are different katakana).
        EditCase{"DoubleByteTrailNotFolded", "sz", "C:\\\x83\x41", {"/ADD:C:\\\x83\x61"}, "C:\\\x83\x41;C:\\\x83\x61"},
        EditCase{"DoubleByteWithAsciiCase", "sz", "C:\\\x83\x41\\BIN", {"/DEL:c:\\\x83\x41\\bin"}, ""},
        // A path with a newline and the separator-like ':' survives the registry file.
        EditCase{"OddBytesKept", "sz", "C:\\a\nb", {"/ADD:D:x"}, "C:\\a\nb;D:x"}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.what); });

TEST_F(PathregTest, RepeatedAddChangesNothing) {
    WriteFile(file_, FileWithPath("expand_sz", "C:\\a"));
    // The first run appends the directory without its trailing separator. The second must then
    // recognise it as present, although the argument still ends in ';'.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Run({"/ADD:C:\\Program Files\\Zok;"}).exitCode, 0);
    EXPECT_EQ(ReadFile(file_), FileWithPath("expand_sz", "C:\\a;C:\\Program Files\\Zok"));
}

TEST_F(PathregTest, Utf8LocaleFoldsAsciiAfterMultibyteCharacters) {
    // In UTF-8 "\xe3\x83\x87" is one character; the following letter has case.
    WriteFile(file_, FileWithPath("sz", "C:\\\xe3\x83\x87" "A"));
    RunOptions utf8;
    utf8.locale = "C.UTF-8";
    // The literal is split because a hex escape takes in every hex digit that follows, and "a" is
    // one. Read as Shift-JIS, the bytes before it would pair up differently and make the letter a
    // trail byte that is not folded, so this deletion depends on the locale being honoured.
    EXPECT_EQ(Run({"/DEL:C:\\\xe3\x83\x87" "a"}, utf8).exitCode, 0);
    EXPECT_EQ(ReadFile(file_), FileWithPath("sz", ""));
}

TEST_F(PathregTest, BadArgumentExits2) {
    WriteFile(file_, FileWithPath("sz", "C:\\a"));
    // Naming the vector type in the first element lets the compiler deduce the list's type; the
    // nested braces after it could not supply one. {"/ADD", "C:\\zok"} joins to "/ADD C:\zok",
    // which lacks the colon of the switch and is refused.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"C:\\zok"}, {"ADD:C:\\zok"}, {"/add:C:\\zok"}, {"/ADD", "C:\\zok"}, {"/DEL"}}) {
        const RunResult r = Run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, "Bad Argument\n");
    }
    EXPECT_EQ(ReadFile(file_), FileWithPath("sz", "C:\\a"));
}

TEST_F(PathregTest, BadArgumentIsCheckedBeforeTheRegistry) {
    // RunPathreg is called directly because Run would supply a registry path. Exit code 2, not 5,
    // shows which check comes first.
    const RunResult r = RunPathreg({"nothing"}, RunOptions{});  // no registry file at all
    EXPECT_EQ(r.exitCode, 2);
}

TEST_F(PathregTest, NoKeyExits5) {
    // This file does hold a PATH, but under another key, so a search that ignored the key headers
    // would wrongly find and edit it.
    const std::string noKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zok]\n" + ValueLine("PATH", "sz", "C:\\a");
    WriteFile(file_, noKey);
    const std::vector<std::string> args{"/ADD:C:\\zok"};
    RunOptions unset;  // no ZOK_REGISTRY_FILE at all
    RunOptions empty;
    empty.setEmptyVariable = true;
    RunOptions missing;
    missing.registryFile = dir_ + "/missing.txt";
    RunOptions directory;
    directory.registryFile = dir_;
    RunOptions noKeyFile;
    noKeyFile.registryFile = file_;
    for (const RunOptions& options : {unset, empty, missing, directory, noKeyFile}) {
        SCOPED_TRACE(options.registryFile);
        const RunResult r = RunPathreg(args, options);
        EXPECT_EQ(r.exitCode, 5);
        EXPECT_EQ(r.err, "Failed To RegOpenKeyEx\n");
    }
    EXPECT_EQ(ReadFile(file_), noKey);
    // The run with missing.txt must not have created that file.
    EXPECT_EQ(DirectoryEntries(dir_).size(), 1u);
}

TEST_F(PathregTest, MalformedFileExits5AndIsLeftAlone) {
    // The length 5 takes in the four characters of C:\a and the newline, which leaves no line end
    // after the data. The fault comes after a valid PATH, so the whole file has to be checked
    // before any value is used.
    const std::string bad = FileWithPath("sz", "C:\\a") + "PATH2=sz:5:C:\\a\n";  // data longer than its length
    WriteFile(file_, bad);
    const RunResult r = Run({"/ADD:C:\\zok"});
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_EQ(r.err, "Failed To RegOpenKeyEx\n");
    EXPECT_EQ(ReadFile(file_), bad);
}

TEST_F(PathregTest, NoPathValueExits4) {
    // Built by hand because FileWithPath always writes a PATH value.
    const std::string text = std::string(kEnvironmentSection) + ValueLine("TEMP", "sz", "C:\\tmp");
    WriteFile(file_, text);
    const RunResult r = Run({"/ADD:C:\\zok"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.err, "Failed To RegQueryValueEx(first)\n");
    EXPECT_EQ(ReadFile(file_), text);
}

TEST_F(PathregTest, PathThatIsNotAStringExits4) {
    // The types stored as bytes are given as hex text, as in the file. The multi_sz data needs an
    // explicit length, since a string made from a plain pointer would stop at the first NUL.
    for (const auto& [type, data] : {std::pair<std::string, std::string>{"dword", "01000000"},
                                     {"binary", "433a5c61"}, {"multi_sz", std::string("C:\\a\0C:\\b", 8)},
                                     {"none", ""}}) {
        SCOPED_TRACE(type);
        const std::string text = FileWithPath(type, data);
        WriteFile(file_, text);
        const RunResult r = Run({"/ADD:C:\\zok"});
        EXPECT_EQ(r.exitCode, 4);
        EXPECT_EQ(r.err, "Failed To RegQueryValueEx(first)\n");
        EXPECT_EQ(ReadFile(file_), text);
    }
}

TEST_F(PathregTest, PathWithAnInnerNulExits3) {
    // Handled as a C string, this value would end after C:\a, and writing it back would drop the
    // rest. The program has to give up instead, after the first query has succeeded.
    const std::string text = FileWithPath("sz", std::string("C:\\a\0C:\\b", 8));
    WriteFile(file_, text);
    const RunResult r = Run({"/DEL:C:\\b"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "Failed To RegQueryValueEx(second)\n");
    EXPECT_EQ(ReadFile(file_), text);
}

TEST_F(PathregTest, TrailingNulsInTheDataEndTheString) {
    // Six bytes: the four characters of C:\a and two NULs. Unlike an inner NUL these carry no text
    // after them, so they are dropped and the new entry follows directly.
    WriteFile(file_, FileWithPath("sz", std::string("C:\\a\0\0", 6)));
    EXPECT_EQ(Run({"/ADD:C:\\zok"}).exitCode, 0);
    EXPECT_EQ(ReadFile(file_), FileWithPath("sz", "C:\\a;C:\\zok"));
}

// A failed write is told on the debug output, keeps the old value, and still exits 0.
TEST_F(PathregTest, FailedWriteKeepsTheValueAndExits0) {
    const std::string text = FileWithPath("expand_sz", "C:\\a");
    WriteFile(file_, text);
    RunOptions limited;
    limited.registryFile = file_;
    // Adding ";C:\zok" makes the data 11 bytes instead of 4, and the length field grows from one
    // digit to two. The new file is therefore 8 bytes longer than the limit allows.
    limited.fileSizeLimit = static_cast<long>(text.size());  // the new file is longer than this
    const RunResult r = Run({"/ADD:C:\\zok"}, limited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "Failed To Set PATH Registory!\n");
    EXPECT_EQ(ReadFile(file_), text);
    EXPECT_EQ(DirectoryEntries(dir_), std::vector<std::string>{"registry.txt"});
}

}  // namespace
