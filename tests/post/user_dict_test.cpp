// The user word dictionary: file creation, add / delete / enumerate,
// round trips through the file, crash-safe saving, corrupt files, the
// fallback file and the lattice bonus of user words.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "post/post_api.h"
#include "post/post_dict.h"
#include "post/post_status.h"
#include "post/user_dict.h"
#include "tests/kit/file_faults.h"
#include "tests/post/post_fixture.h"

using namespace posttest;
using namespace post;

namespace {

// Drives the user word dictionary through its public calls and checks the status codes, the words
// listed back and the exact bytes on disk. A typical test names a file with
// ZOK2PostProcUserCHANGE, which makes it current, edits through Add and Del, and reads back
// through ByKey or ReadFile. The loaded dictionary and its path are global state shared by the
// tests, so the fixture closes and clears them before and after every test. Edits stay in memory
// until a save, a change of file or a shut-down writes them, and the failure tests rely on that
// gap between memory and file.
class UserDictTest : public ::testing::Test {
protected:
    void SetUp() override {
        CloseUserDict(0);
        SetUserDictPath("");
        dir_ = TestDir();
        // Some tests change into dir_, so the starting directory is kept here and TearDown goes
        // back to it; otherwise later tests would run from the wrong place.
        ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    }
    void TearDown() override {
        CloseUserDict(0);
        SetUserDictPath("");
        ASSERT_EQ(chdir(cwd_), 0);
    }
    std::string Path(const std::string& name) { return dir_ + "/" + name; }
    // Converts the text to Shift-JIS codes and hands back the status of the call unchanged. When
    // out is given it receives the position of the new word, counted in key order for byDate 0 and
    // in date order for 1.
    int Add(const std::string& word, int kind, int byDate = 0, int* out = nullptr) {
        auto codes = Sjis(word);
        return ZOK2PostProcUserADD(codes.data(), static_cast<int>(codes.size()), kind, byDate, out);
    }
    int Del(const std::string& word, int kind) {
        auto codes = Sjis(word);
        return ZOK2PostProcUserDEL(codes.data(), static_cast<int>(codes.size()), kind);
    }
    // Every word in key order, as text.
    std::vector<std::string> ByKey() {
        std::vector<std::string> words;
        Pp_UserRec rec;
        // The loop has no step of its own: the call with 0 gives the first record and moves index
        // off 0, and the following calls go on from there. A nonzero status ends the list, so a
        // dictionary that is not loaded simply gives no words.
        for (int index = 0; ZOK2PostProcUserGetRec(&index, &rec) == 0;) words.push_back(Text(rec));
        return words;
    }
    // Builds a chain with a single candidate per character, so its first codes are the word
    // itself. Only the first wordLength cells of the record are read.
    static std::string Text(const Pp_UserRec& rec) {
        Chain c;
        for (int i = 0; i < rec.wordLength; ++i) c.Add({{rec.word[i], 0}});
        return c.FirstCodes();
    }
    std::string dir_;
    char cwd_[PATH_MAX];
};

}  // namespace

TEST_F(UserDictTest, NewFileIsTheEmptyDictionary) {
    ASSERT_EQ(ZOK2PostProcUserCHANGE(Path("words.pst").c_str()), kOk);
    // Big-endian fields: word list size 0, index size 8 and record count 0 make the 12-byte
    // header. The 8 bytes after it are the one index entry that even an empty dictionary has, the
    // sentinel: key 0xF163, count 0, offset 0. That gives the 20 bytes that other tests take as
    // the size of an empty file.
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0xF1, 0x63, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ReadFile(Path("words.pst")), expected);
    Pp_UserRec rec;
    int index = 0;
    EXPECT_EQ(ZOK2PostProcUserGetRec(&index, &rec), kEnd);
}

TEST_F(UserDictTest, AddChecksCodesKindsAndDuplicates) {
    ASSERT_EQ(ZOK2PostProcUserCHANGE(Path("words.pst").c_str()), kOk);
    EXPECT_EQ(Add("ＡＢ", 0), kOk);
    EXPECT_EQ(Add("ＡＢ", 0), kAlreadyThere);
    // The kind is part of a word's identity: the same text is a duplicate only under the same
    // kind.
    EXPECT_EQ(Add("ＡＢ", 1), kOk);
    // 0x8140 is the full-width space in Shift-JIS. These codes are passed raw, since the Add
    // helper only takes text.
    uint16_t spaced[] = {Code("Ａ"), 0x8140};
    EXPECT_EQ(ZOK2PostProcUserADD(spaced, 2, 0, 0, nullptr), kHasSpace);
    uint16_t low[] = {Code("Ａ"), 0x0000};
    EXPECT_EQ(ZOK2PostProcUserADD(low, 2, 0, 0, nullptr), kBadCode);
    uint16_t high[] = {0xFD00};
    EXPECT_EQ(ZOK2PostProcUserADD(high, 1, 0, 0, nullptr), kBadCode);
    // Length 0 is refused with the same status as a bad code.
    EXPECT_EQ(ZOK2PostProcUserADD(high, 0, 0, 0, nullptr), kBadCode);
    EXPECT_EQ(Add("ＣＤ", 24), kBadKind);
    EXPECT_EQ(Add("ＣＤ", -1), kBadKind);
    // The bucket of the last character is looked up before the kind is checked. Ｂ has a bucket, so
    // kind 24 is reported as out of range; on the next line Ｚ has none, and the same kind gives
    // the plain "not found" answer, 1.
    EXPECT_EQ(Del("ＡＢ", 24), kKindOutOfRange);
    EXPECT_EQ(Del("ＡＺ", 24), 1);  // no word ends in Ｚ
    EXPECT_EQ(Del("ＡＢ", 0), kOk);
    // The word of kind 1 is still there, but it does not match a delete of kind 0.
    EXPECT_EQ(Del("ＡＢ", 0), 1);
    EXPECT_EQ(ByKey(), (std::vector<std::string>{"ＡＢ"}));
}

TEST_F(UserDictTest, BucketsKeepLongestFirstThenRegistrationOrder) {
    ASSERT_EQ(ZOK2PostProcUserCHANGE(Path("words.pst").c_str()), kOk);
    // A value no position can have, so that a call which leaves the output unset is noticed.
    int at = -5;
    EXPECT_EQ(Add("学生", 0, 0, &at), kOk);
    EXPECT_EQ(at, 0);
    EXPECT_EQ(Add("大学院生", 0, 0, &at), kOk);
    // Words are bucketed by their last character, here 生 for all three. Four characters go before
    // two, so this later word takes position 0 and pushes 学生 to 1.
    EXPECT_EQ(at, 0);
    EXPECT_EQ(Add("先生", 0, 1, &at), kOk);
    EXPECT_EQ(at, 2);  // by date: the third record
    EXPECT_EQ(ByKey(), (std::vector<std::string>{"大学院生", "学生", "先生"}));
    Pp_UserRec rec;
    // A positive index asks for that record directly and is left as it was. The -1 further down
    // means "the one after the last record given", so it continues from 1 to record 2, 先生.
    int index = 1;
    ASSERT_EQ(ZOK2PostProcUserGetRec(&index, &rec), kOk);
    EXPECT_EQ(Text(rec), "学生");
    EXPECT_EQ(index, 1);
    index = -1;
    ASSERT_EQ(ZOK2PostProcUserGetRec(&index, &rec), kOk);
    EXPECT_EQ(Text(rec), "先生");
    EXPECT_EQ(rec.posKind, 0);
    EXPECT_EQ(rec.posNameLength, 4);
    EXPECT_EQ(rec.posName[0], Code("一"));
    EXPECT_NE(rec.date, 0u);
    // Three records have the positions 0 to 2, so 3 is the first one past the end.
    index = 3;
    EXPECT_EQ(ZOK2PostProcUserGetRec(&index, &rec), kEnd);
    // 犬 (0x8CA2) sorts before 生 (0x90B6): a new bucket in front.
    EXPECT_EQ(Add("犬", 0, 0, &at), kOk);
    EXPECT_EQ(at, 0);
    EXPECT_EQ(ByKey(), (std::vector<std::string>{"犬", "大学院生", "学生", "先生"}));

    std::vector<std::string> byDate;
    // Starting from 0, the call itself sets index to -1, which turns the next pass into a request
    // for the following record.
    for (index = 0; ZOK2PostProcUserGetRecDate(&index, &rec) == 0;) {
        EXPECT_EQ(index, -1);
        byDate.push_back(Text(rec));
    }
    // Date order is the order of registration and does not follow the moves in the buckets: 犬 is
    // first by key but last here.
    EXPECT_EQ(byDate, (std::vector<std::string>{"学生", "大学院生", "先生", "犬"}));

    // Two different removals: 学生 leaves from the middle of a bucket that lives on, while 犬 was the
    // only word of its bucket.
    EXPECT_EQ(Del("学生", 0), kOk);
    EXPECT_EQ(Del("犬", 0), kOk);
    EXPECT_EQ(ByKey(), (std::vector<std::string>{"大学院生", "先生"}));
    EXPECT_EQ(ZOK2PostProcUserALLDEL(), kOk);
    index = 0;
    EXPECT_EQ(ZOK2PostProcUserGetRec(&index, &rec), kEnd);
    index = 0;
    EXPECT_EQ(ZOK2PostProcUserGetRecDate(&index, &rec), kEnd);
}

TEST_F(UserDictTest, WordsSurviveAChangeOfFile) {
    ASSERT_EQ(ZOK2PostProcUserCHANGE(Path("a.pst").c_str()), kOk);
    ASSERT_EQ(Add("東京", 1), kOk);
    ASSERT_EQ(Add("学生", 0), kOk);
    ASSERT_EQ(ZOK2PostProcUserCHANGE(Path("b.pst").c_str()), kOk);  // saves a.pst
    EXPECT_TRUE(ByKey().empty());
    ASSERT_EQ(ZOK2PostProcUserCHANGE(Path("a.pst").c_str()), kOk);
    EXPECT_EQ(ByKey(), (std::vector<std::string>{"東京", "学生"}));
    // The duplicate check also has to work on words that were read from the file, not just on
    // those added since.
    EXPECT_EQ(Add("東京", 1), kAlreadyThere);
    // No temporary file is left behind.
    struct stat st {};
    EXPECT_NE(stat(Path("utmp.pst").c_str(), &st), 0);
}

TEST_F(UserDictTest, FailedSaveKeepsTheOldFileWhole) {
    ASSERT_EQ(ZOK2PostProcUserCHANGE(Path("a.pst").c_str()), kOk);
    ASSERT_EQ(Add("東京", 1), kOk);
    ASSERT_EQ(chmod(Path("a.pst").c_str(), 0600), 0);
    ASSERT_EQ(SaveUserDict(), kOk);
    EXPECT_EQ(testkit::PermissionsOf(Path("a.pst")), 0600);  // a save keeps the old permissions
    const std::vector<uint8_t> saved = ReadFile(Path("a.pst"));
    // Makes memory differ from the file: one word takes 46 bytes on disk, two take 72. A save that
    // got through would therefore show up as changed content.
    ASSERT_EQ(Add("学生", 0), kOk);
    // The temporary file is cut short (a full disk): 1286, the dictionary
    // file unchanged, with its permissions, and nothing left beside it.
    for (long limit : {0L, 10L, static_cast<long>(saved.size())}) {
        SCOPED_TRACE(limit);
        int rc;
        {
            // The limit ends with this block, so the checks below run without it.
            testkit::FileSizeLimit small(limit);
            rc = SaveUserDict();
        }
        EXPECT_EQ(rc, kWriteFailed);
        EXPECT_EQ(ReadFile(Path("a.pst")), saved);
        EXPECT_EQ(testkit::PermissionsOf(Path("a.pst")), 0600);
        EXPECT_EQ(testkit::FolderEntries(dir_), std::vector<std::string>{"a.pst"});
    }
    // A failed change of file keeps the current dictionary loaded and current.
    {
        testkit::FileSizeLimit small(0);
        EXPECT_EQ(ZOK2PostProcUserCHANGE(Path("b.pst").c_str()), kWriteFailed);
    }
    EXPECT_EQ(std::string(g_user.path), Path("a.pst"));
    EXPECT_EQ(ByKey(), (std::vector<std::string>{"東京", "学生"}));
    EXPECT_EQ(testkit::FolderEntries(dir_), std::vector<std::string>{"a.pst"});

    // A folder that is a regular file cannot take the temporary file (for
    // root too): 1286, the file in the way untouched.
    WriteFile(Path("plain"), {1, 2, 3});
    // Only the path changes here; the words stay in memory, and the save is sent to a folder that
    // cannot exist because plain is a file.
    SetUserDictPath(Path("plain/a.pst").c_str());
    EXPECT_EQ(SaveUserDict(), kWriteFailed);
    EXPECT_EQ(ReadFile(Path("plain")), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(testkit::FolderEntries(dir_), (std::vector<std::string>{"a.pst", "plain"}));
    SetUserDictPath(Path("a.pst").c_str());
    // The dictionary's own folder made unwritable (where that can be done).
    {
        testkit::UnwritableFolder locked(dir_);
        // Root is not held back by folder permissions, so the save is only expected to fail where
        // the lock took hold.
        if (locked.active()) {
            EXPECT_EQ(SaveUserDict(), kWriteFailed);
        }
    }
    EXPECT_EQ(ReadFile(Path("a.pst")), saved);
    EXPECT_EQ(testkit::FolderEntries(dir_), (std::vector<std::string>{"a.pst", "plain"}));

    // The rename fails (a directory stands at the path): 535, and the
    // temporary file is removed, since the old file was never deleted.
    ASSERT_EQ(rename(Path("a.pst").c_str(), Path("kept.pst").c_str()), 0);
    ASSERT_EQ(mkdir(Path("a.pst").c_str(), 0755), 0);
    // The entry inside makes the directory non-empty, and finding x again afterwards shows that
    // the failed save did not clear the directory away to make room.
    ASSERT_EQ(mkdir(Path("a.pst/x").c_str(), 0755), 0);
    EXPECT_EQ(SaveUserDict(), kRenameFailed);
    EXPECT_EQ(testkit::FolderEntries(dir_), (std::vector<std::string>{"a.pst", "kept.pst", "plain"}));
    EXPECT_EQ(testkit::FolderEntries(Path("a.pst")), std::vector<std::string>{"x"});
}

// A shut-down whose save fails keeps the words in memory, so that the next
// start does not find the dictionary empty and a later shut-down saves them.
TEST_F(UserDictTest, FailedShutDownSaveKeepsTheWordsForALaterOne) {
    ASSERT_EQ(ZOK2PostProcUserCHANGE(Path("a.pst").c_str()), kOk);
    ASSERT_EQ(Add("東京", 1), kOk);
    ASSERT_EQ(Add("学生", 0), kOk);
    int rc;
    {
        // Nothing has been written since the file was created, so both words exist only in memory
        // when this save fails.
        testkit::FileSizeLimit small(0);
        rc = ZOKTerminateLangProc();
    }
    EXPECT_EQ(rc, kWriteFailed);
    EXPECT_EQ(ReadFile(Path("a.pst")).size(), 20u);  // the old, empty dictionary, whole
    EXPECT_TRUE(UserDictLoaded());
    // The engine starts again: the words in memory are newer than the file and stay.
    ASSERT_EQ(ZOKInitLangProc(), kOk);
    EXPECT_EQ(ByKey(), (std::vector<std::string>{"東京", "学生"}));
    EXPECT_EQ(ZOKTerminateLangProc(), kOk);
    EXPECT_FALSE(UserDictLoaded());
    // The shut-down that succeeded has unloaded the dictionary, so the words found now can only
    // come from a.pst. The path is not set again, so it has to outlive the shut-down.
    ASSERT_EQ(LoadUserDict(), kOk);
    EXPECT_EQ(ByKey(), (std::vector<std::string>{"東京", "学生"}));
}

TEST_F(UserDictTest, CorruptFilesAreRefused) {
    ASSERT_EQ(ZOK2PostProcUserCHANGE(Path("good.pst").c_str()), kOk);
    ASSERT_EQ(Add("東京", 1), kOk);
    ASSERT_EQ(Add("学生", 0), kOk);
    // Changing to another file is what writes good.pst with its two words; before that it holds
    // only the empty dictionary.
    ASSERT_EQ(ZOK2PostProcUserCHANGE(Path("other.pst").c_str()), kOk);
    const std::vector<uint8_t> good = ReadFile(Path("good.pst"));
    struct Case {
        const char* name;
        void (*mutate)(std::vector<uint8_t>&);
    };
    // Sizes and offsets refer to the 72-byte file. Cutting to 8 bytes leaves less than the 12-byte
    // header. Byte 12 is the length of the first word, so 0x60 claims 96 characters in a list of 6
    // cells. The fifth byte from the end, 67, is the low byte of the last record's offset, which
    // becomes 0x70 (112).
    const Case cases[] = {
        {"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 5); }},
        {"header only", [](std::vector<uint8_t>& b) { b.resize(8); }},
        {"huge word list", [](std::vector<uint8_t>& b) { b[0] = 0x7F; }},
        {"no index", [](std::vector<uint8_t>& b) { b[4] = b[5] = b[6] = b[7] = 0; }},
        {"word longer than the list", [](std::vector<uint8_t>& b) { b[12] = 0x60; }},
        {"record outside the list", [](std::vector<uint8_t>& b) { b[b.size() - 5] = 0x70; }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one refusal cannot come from the damage of an
        // earlier case.
        std::vector<uint8_t> bytes = good;
        c.mutate(bytes);
        WriteFile(Path("bad.pst"), bytes);
        CloseUserDict(0);
        SetUserDictPath(Path("bad.pst").c_str());
        EXPECT_EQ(LoadUserDict(), kFileError) << c.name;
        EXPECT_FALSE(UserDictLoaded()) << c.name;
    }
    // A failed change brings the previous dictionary back.
    SetUserDictPath("");
    ASSERT_EQ(ZOK2PostProcUserCHANGE(Path("good.pst").c_str()), kOk);
    EXPECT_EQ(ZOK2PostProcUserCHANGE(Path("bad.pst").c_str()), kFallbackInUse);
    EXPECT_EQ(std::string(g_user.path), Path("good.pst"));
    EXPECT_EQ(ByKey(), (std::vector<std::string>{"東京", "学生"}));
}

// Two words, 東京 (bucket 0, cells 0-2) and 学生 (bucket 1, cells 3-5): the
// file's header at 0, the cells at 12, the index entries at 24 (8 bytes
// each: key, count, offset) and the records at 48 (12 bytes each: bucket,
// offset, time).
class DamagedUserDictTest : public UserDictTest {
protected:
    // Each word takes one leading cell and two characters, so 6 cells of 2 bytes follow the
    // 12-byte header: 12 + 12 = 24. The index has two buckets and the sentinel, 3 entries of 8
    // bytes: 24 + 24 = 48.
    static constexpr size_t kIndexAt = 24, kRecordsAt = 48;
    std::vector<uint8_t> GoodFile() {
        // These are EXPECT checks because an ASSERT returns without a value, which does not
        // compile in a function that returns the bytes.
        EXPECT_EQ(ZOK2PostProcUserCHANGE(Path("good.pst").c_str()), kOk);
        EXPECT_EQ(Add("東京", 1), kOk);
        EXPECT_EQ(Add("学生", 0), kOk);
        EXPECT_EQ(ZOK2PostProcUserCHANGE(Path("other.pst").c_str()), kOk);
        CloseUserDict(0);
        // With no path left there is no previous dictionary to return to, so a refused change
        // gives kFileError and not kFallbackInUse.
        SetUserDictPath("");
        std::vector<uint8_t> bytes = ReadFile(Path("good.pst"));
        EXPECT_EQ(bytes.size(), 72u);
        return bytes;
    }
    static void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
        // The file is big-endian, so the highest byte goes first: 5 is stored as 00 00 00 05.
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
    static void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
        b[at] = static_cast<uint8_t>(v >> 8);
        b[at + 1] = static_cast<uint8_t>(v);
    }
};

TEST_F(DamagedUserDictTest, ARecordBucketThatWouldWrapIsRefused) {
    std::vector<uint8_t> bytes = GoodFile();
    // A range check written as bucket + 1 below the number of entries would see 0 and accept the
    // record.
    Put32(bytes, kRecordsAt, 0xFFFFFFFF);  // bucket + 1 is 0 in 32 bits
    WriteFile(Path("bad.pst"), bytes);
    EXPECT_EQ(ZOK2PostProcUserCHANGE(Path("bad.pst").c_str()), kFileError);
    EXPECT_FALSE(UserDictLoaded());
    Pp_UserRec rec;
    int index = 0;
    EXPECT_EQ(ZOK2PostProcUserGetRecDate(&index, &rec), kEnd);
    EXPECT_EQ(ReadFile(Path("bad.pst")), bytes);  // a refused file is not touched
}

TEST_F(DamagedUserDictTest, EveryOutOfRangeFieldIsRefused) {
    const std::vector<uint8_t> good = GoodFile();
    struct Case {
        const char* name;
        size_t at;
        int bytes;  // 2 or 4
        uint32_t value;
    };
    // In the sound file the buckets start at cells 0 and 3, and the sentinel, entry 2 at kIndexAt
    // + 16, has count 0 and offset 6, the end of the list. Offsets in records count from the start
    // of the whole list: the first record has 0 and the second 3. So 1 falls inside 東京, 3 in the
    // first record belongs to the other bucket, and 0 in the second record names a word already
    // taken.
    const Case cases[] = {
        {"word list size wraps with the slack", 0, 4, 0xFFFFFFFE},
        {"index size wraps with the slack", 4, 4, 0xFFFFFFF8},
        {"record count far too large", 8, 4, 0xFFFFFFFF},
        {"word of length 0", 12, 2, 0x0011},
        {"word longer than the list", 12, 2, 0xFF11},
        {"bucket count past the list", kIndexAt + 2, 2, 0xFFFF},
        {"bucket offset far outside", kIndexAt + 4, 4, 0xFFFFFFFF},
        {"two buckets on the same words", kIndexAt + 8 + 4, 4, 0},
        {"sentinel key", kIndexAt + 16, 2, 0x90B6},
        {"sentinel count", kIndexAt + 16 + 2, 2, 1},
        {"sentinel offset before the end", kIndexAt + 16 + 4, 4, 5},
        {"record names the sentinel", kRecordsAt, 4, 2},
        {"record offset far outside", kRecordsAt + 4, 4, 0xFFFFFFFF},
        {"record offset inside a word", kRecordsAt + 4, 4, 1},
        {"record offset in another bucket", kRecordsAt + 4, 4, 3},
        {"two records for one word", kRecordsAt + 12 + 4, 4, 0},
        {"fewer records than words", 8, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        if (c.bytes == 4) {
            Put32(bytes, c.at, c.value);
        } else {
            Put16(bytes, c.at, static_cast<uint16_t>(c.value));
        }
        // With the count lowered to 1, the second record is cut off too. The file length then fits
        // the header, and the only thing left to refuse is that two words share one record.
        if (c.at == 8 && c.value == 1) bytes.resize(bytes.size() - 12);
        WriteFile(Path("bad.pst"), bytes);
        CloseUserDict(0);
        SetUserDictPath(Path("bad.pst").c_str());
        EXPECT_EQ(LoadUserDict(), kFileError);
        EXPECT_FALSE(UserDictLoaded());
    }
    // The sound file loads.
    WriteFile(Path("bad.pst"), good);
    CloseUserDict(0);
    SetUserDictPath(Path("bad.pst").c_str());
    // The same path and the same steps succeed with undamaged bytes, so the refusals above come
    // from the changed fields alone.
    EXPECT_EQ(LoadUserDict(), kOk);
    EXPECT_EQ(ByKey(), (std::vector<std::string>{"東京", "学生"}));
}

TEST_F(UserDictTest, EmptyFileIsReplacedByTheFallbackFile) {
    // The fallback file has a bare name and is created in the current directory, so the test moves
    // into its own folder first.
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    WriteFile(Path("zero.pst"), {});
    SetUserDictPath(Path("zero.pst").c_str());
    EXPECT_EQ(LoadUserDict(), kFallbackInUse);
    EXPECT_EQ(std::string(g_user.path), "upstdict.pst");
    EXPECT_EQ(ReadFile(Path("upstdict.pst")).size(), 20u);
    struct stat st {};
    EXPECT_NE(stat(Path("zero.pst").c_str(), &st), 0);
}

TEST_F(UserDictTest, BarePathSavesThroughTheCurrentDirectory) {
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    ASSERT_EQ(ZOK2PostProcUserCHANGE("bare.pst"), kOk);
    ASSERT_EQ(Add("学生", 0), kOk);
    EXPECT_EQ(ZOKTerminateLangProc(), kOk);
    // The 20 bytes of an empty dictionary, then 3 cells of 2 bytes for the word (its leading cell
    // and two characters), one 8-byte index entry and one 12-byte record: 46.
    EXPECT_EQ(ReadFile(Path("bare.pst")).size(), 20u + 3 * 2 + 8 + 12);
    const std::string tooLong(200, 'a');
    EXPECT_EQ(ZOK2PostProcUserCHANGE(tooLong.c_str()), kEnd);
}

TEST_F(UserDictTest, UserWordsEnterTheLatticeWithABonus) {
    ASSERT_EQ(ZOK2PostProcUserCHANGE(Path("words.pst").c_str()), kOk);
    ASSERT_EQ(Add("東京都", 1), kOk);
    WorkScope scope;
    // The system dictionary is empty, so a dictionary word in the lattice can only come from the
    // user's list.
    ASSERT_EQ(LoadDictFile(WriteContent("jpost.dic", EmptyContent())), kOk);
    Chain c;
    c.AddText("東");
    // 京 is only the second candidate, so the word is found by looking past the first one at each
    // position.
    c.Add({{Code("亰"), 800}, {Code("京"), 850}});
    c.AddText("都");
    SetSegment(c);
    ASSERT_EQ(BuildLattice(), kOk);
    // Lattice words are filed under the position of their last character: 都 is at position 2,
    // counted from 0.
    const PositionRange r = g_work->ranges[2];
    ASSERT_GE(r.first, 0);
    EXPECT_EQ(g_work->lattice[r.first].source, kSourceUser);
    // The three characters count 1000, 900 and 1000; their mean in whole numbers is 2900 / 3 =
    // 966, and a user word gets 1000 on top.
    EXPECT_EQ(g_work->lattice[r.first].score, (1000 + 900 + 1000) / 3 + 1000);  // 1966
}

TEST_F(UserDictTest, WithoutADictionaryEditsAreRefused) {
    // No file was ever named, so there is nothing to add to. Deleting reports "not found", and
    // clearing everything succeeds because nothing is left to clear.
    EXPECT_EQ(Add("学生", 0), kMemory);
    EXPECT_EQ(Del("学生", 0), 1);
    EXPECT_EQ(ZOK2PostProcUserALLDEL(), kOk);
    EXPECT_TRUE(ByKey().empty());
}

TEST_F(UserDictTest, EnumerationSurvivesEditsBetweenCalls) {
    ASSERT_EQ(ZOK2PostProcUserCHANGE(Path("a.pst").c_str()), kOk);
    ASSERT_EQ(Add("大学院生", 0), kOk);
    ASSERT_EQ(Add("学生", 0), kOk);
    ASSERT_EQ(Add("先生", 0), kOk);
    Pp_UserRec rec;
    // Reading record 2 directly also sets the place from which a later -1 goes on.
    int index = 2;
    ASSERT_EQ(ZOK2PostProcUserGetRec(&index, &rec), kOk);
    EXPECT_EQ(Text(rec), "先生");
    // A smaller dictionary comes in; the old cursor must not read past it.
    ASSERT_EQ(ZOK2PostProcUserCHANGE(Path("b.pst").c_str()), kOk);
    ASSERT_EQ(Add("犬", 0), kOk);
    // The old place lies beyond the single word of b.pst, so going on must end the list. Index 0
    // below starts again and finds that word.
    index = -1;
    EXPECT_EQ(ZOK2PostProcUserGetRec(&index, &rec), kEnd);
    index = -1;
    EXPECT_EQ(ZOK2PostProcUserGetRecDate(&index, &rec), kEnd);
    index = 0;
    ASSERT_EQ(ZOK2PostProcUserGetRec(&index, &rec), kOk);
    EXPECT_EQ(Text(rec), "犬");
}

TEST_F(UserDictTest, SameWordFromTwoListsStartsOnePath) {
    ASSERT_EQ(ZOK2PostProcUserCHANGE(Path("words.pst").c_str()), kOk);
    ASSERT_EQ(Add("学生", 0), kOk);
    WorkScope scope;
    postdic::JpostContent content = EmptyContent();
    content.classWords = {ClassWord("学生", 1)};  // another class, so the user word could be added
    ASSERT_EQ(LoadDictFile(WriteContent("jpost.dic", content)), kOk);
    Chain c;
    c.AddText("学生");
    SetSegment(c);
    ASSERT_EQ(BuildLattice(), kOk);
    const PositionRange r = g_work->ranges[1];
    // The user word (2000), the class word (1000), and a one-character
    // katakana-run pseudo-word for the final kanji.
    ASSERT_EQ(r.last - r.first, 2);
    EXPECT_EQ(g_work->lattice[r.first].source, kSourceUser);
    EXPECT_EQ(g_work->lattice[r.first + 1].source, kSourceClass);
    EXPECT_EQ(g_work->lattice[r.first + 2].source, kSourcePseudo);
    EXPECT_EQ(SearchPaths(0), -1);  // the user word is not a full score, the class word repeats it
    EXPECT_EQ(SearchPaths(1), 0);
    // Three words end here but only two paths come out, because the class word covers the same
    // characters as the user word and starts no path of its own.
    ASSERT_EQ(g_work->pathCount, 2);
    for (int i = 0; i < g_work->pathCount; ++i)
        EXPECT_NE(g_work->paths[i].entries[0], static_cast<uint32_t>(r.first + 1)) << i;
}
