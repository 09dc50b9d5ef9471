// The dictionary file: the empty dictionary, a save checked byte by byte
// and loaded back, a table of corrupt files, the zero-length file and the
// default dictionary, switching, the crash-safe save (the old file stays
// whole when the temporary file cannot be written or renamed), the
// shut-down save, the fallback that cannot recurse, import, and memory
// failures while loading.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "kanji/common/setup/engine_setup_api.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/file_faults.h"
#include "tests/kit/page_builder.h"
#include "tests/udict/udict_support.h"

ZOK_API int ZOKInitKanjiData();
ZOK_API int ZOKFreeKanjiData();

namespace {

class DictFileTest : public ::testing::Test {
protected:
    // Leaves each test with a loaded, empty dictionary whose file user.rcg lies in the test's own
    // folder. The default dictionary's folder is redirected to dic before the first switch, so a
    // fallback cannot reach the real one.
    void SetUp() override {
        dir_ = testkit::ScratchDir("udict-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        scope_ = std::make_unique<udtest::DictDirScope>(dir_ + "/dic");
        ::mkdir((dir_ + "/dic").c_str(), 0755);
        // The argument 0 drops the tables without saving; 1 saves first. What an earlier test left
        // in memory must not be written by the switch that follows.
        ZOKTerminateUserDict(0);
        path_ = dir_ + "/user.rcg";
        ASSERT_EQ(udtest::Use(path_), 0);
    }
    // The allocation failure is turned off first: a test that stopped at an ASSERT may have left
    // it armed, and it would then hit the next test.
    void TearDown() override {
        ZOKBasisFailAllocation(0);
        ZOKTerminateUserDict(0);
    }
    // Registers a black box with one white dot in the middle under the given code. The ASSERT in
    // this helper returns from the helper alone; the test itself goes on and is marked as failed.
    void AddBox(uint16_t code, int w, int h) {
        testkit::Bitmap page(w + 8, h + 8);
        page.FillRect(4, 4, w, h);
        page.Set(4 + w / 2, 4 + h / 2, false);
        ZOK_RECT rect{4, 4, static_cast<int16_t>(w), static_cast<int16_t>(h)};
        ASSERT_EQ(ZOK2CharUserADD(&page.image(), &rect, code, 1, nullptr), 0);
    }
    // Lists the records in the order of registration, not of their codes. The call moves the
    // cursor itself, and its first non-zero status ends the loop.
    std::vector<ZOK_UDICT_Info> All() {
        std::vector<ZOK_UDICT_Info> out;
        ZOK_UDICT_Info info{};
        for (int cursor = 0; ZOK2CharUserGetRecDate(&cursor, &info) == 0;) out.push_back(info);
        return out;
    }
    std::string dir_, path_;
    // Held by pointer so that a test can end the redirection early, as
    // EngineStartAndShutDownLoadAndSave does.
    std::unique_ptr<udtest::DictDirScope> scope_;
};

// Order counts: the same records registered in another order are not equal. The fields are
// compared one by one, since a memcmp of whole structs could also see padding bytes between them.
bool SameRecords(const std::vector<ZOK_UDICT_Info>& a, const std::vector<ZOK_UDICT_Info>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].code != b[i].code || a[i].itemPosition != b[i].itemPosition || a[i].time != b[i].time ||
            a[i].userValue != b[i].userValue || std::memcmp(a[i].pattern, b[i].pattern, sizeof a[i].pattern) != 0 ||
            std::memcmp(a[i].mesh, b[i].mesh, sizeof a[i].mesh) != 0)
            return false;
    }
    return true;
}

// A big-endian header of three words (0 pattern bytes, 8 item bytes, 0 index entries), then the
// one item an empty dictionary has: the sentinel with code F163, count 0 and first pattern 0.
const std::vector<uint8_t> kEmptyDictionary = {0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0xF1, 0x63, 0, 0, 0, 0, 0, 0};

TEST_F(DictFileTest, TheEmptyDictionaryIsTwentyBytes) {
    EXPECT_EQ(udtest::ReadAll(path_), kEmptyDictionary);  // created by the switch
    // The sentinel is counted as an item, so an empty dictionary has one item but no patterns and
    // no index entries.
    EXPECT_EQ(udict::g_dict.items.count, 1);
    EXPECT_EQ(udict::g_dict.patterns.count, 0);
    EXPECT_EQ(udict::g_dict.index.count, 0);
    EXPECT_EQ(udict::g_dict.patterns.capacityBytes, udict::kPatternGrowBytes);
    EXPECT_EQ(udict::g_dict.items.capacityBytes, 8 + udict::kItemGrowBytes);
    AddBox(0x88A4, 10, 10);
    ASSERT_EQ(ZOK2CharUserALLDEL(), 0);
    // Despite its name, JcUD_UnLoad writes the file and keeps the tables in memory. The tests here
    // call it twice in a row or register more patterns after it.
    ASSERT_EQ(JcUD_UnLoad(), 0);
    EXPECT_EQ(udtest::ReadAll(path_), kEmptyDictionary);  // no trailer
    // The new file keeps the old one's permissions; no temporary file stays.
    for (int mode : {0640, 0600}) {
        // Each save replaces the file by renaming a new one over it, so the permissions survive
        // just because they are carried over.
        ASSERT_EQ(::chmod(path_.c_str(), static_cast<mode_t>(mode)), 0);
        ASSERT_EQ(JcUD_UnLoad(), 0);
        EXPECT_EQ(testkit::PermissionsOf(path_), mode);
        EXPECT_EQ(testkit::FolderEntries(dir_), (std::vector<std::string>{"dic", "user.rcg"}));
    }
}

TEST_F(DictFileTest, SaveWritesTheLayoutAndLoadsBack) {
    // The codes come out of order and one comes twice, so that file order, code order and
    // registration order can be told apart below.
    AddBox(0x8B00, 10, 12);
    AddBox(0x8900, 20, 8);
    AddBox(0x8B00, 7, 7);
    // Set directly in the table, to give the trailer one value that is not the default.
    udict::g_dict.patterns.records[1].userValue = 0x00ABCDEF;
    const std::vector<ZOK_UDICT_Info> before = All();
    ASSERT_EQ(JcUD_UnLoad(), 0);
    EXPECT_EQ(testkit::FolderEntries(dir_), (std::vector<std::string>{"dic", "user.rcg"}));

    const std::vector<uint8_t> b = udtest::ReadAll(path_);
    // Patterns, items with the sentinel, and index entries. The size is then 12 + 1692 + 32 + 36 +
    // 12 + 12 = 1796 bytes.
    const size_t n = 3, k = 4, m = 3;
    ASSERT_EQ(b.size(), 12 + n * 564 + k * 8 + m * 12 + 12 + 4 * n);
    EXPECT_EQ(udtest::BigEndian32(b, 0), n * 564);
    EXPECT_EQ(udtest::BigEndian32(b, 4), k * 8);
    EXPECT_EQ(udtest::BigEndian32(b, 8), m);
    EXPECT_EQ(b[12], 0x8B);  // first pattern's code, high byte first
    EXPECT_EQ(b[13], 0x00);
    EXPECT_EQ(b[12 + 564], 0x89);
    EXPECT_EQ(b[12 + 563], 0);  // reserved byte
    // Items in code order: 8900 -> pattern 1, 8B00 -> 0, 8B00 -> 2, sentinel -> 3.
    const size_t items = 12 + n * 564;
    // The first word holds the code in its high half and the pattern count in its low half; the
    // second is the first pattern. The two 8B00 registrations keep an item each, the earlier one
    // first.
    const uint32_t expectItems[4][2] = {{0x89000001, 1}, {0x8B000001, 0}, {0x8B000001, 2}, {0xF1630000, 3}};
    for (size_t i = 0; i < k; ++i) {
        EXPECT_EQ(udtest::BigEndian32(b, items + 8 * i), expectItems[i][0]) << i;
        EXPECT_EQ(udtest::BigEndian32(b, items + 8 * i + 4), expectItems[i][1]) << i;
    }
    const size_t entries = items + k * 8;
    // An entry is item, pattern, time. The first registration, 8B00, is pattern 0 but item 1,
    // because the later 8900 sorts before it.
    const uint32_t expectEntries[3][2] = {{1, 0}, {0, 1}, {2, 2}};
    for (size_t i = 0; i < m; ++i) {
        EXPECT_EQ(udtest::BigEndian32(b, entries + 12 * i), expectEntries[i][0]);
        EXPECT_EQ(udtest::BigEndian32(b, entries + 12 * i + 4), expectEntries[i][1]);
        EXPECT_EQ(static_cast<int32_t>(udtest::BigEndian32(b, entries + 12 * i + 8)), before[i].time);
    }
    const size_t trailer = entries + m * 12;
    // The trailer starts with the mark 6, a zero word and the byte count of the user values, one
    // 32-bit value for each pattern.
    EXPECT_EQ(udtest::BigEndian32(b, trailer), 6u);
    EXPECT_EQ(udtest::BigEndian32(b, trailer + 4), 0u);
    EXPECT_EQ(udtest::BigEndian32(b, trailer + 8), 4 * n);
    // The values start 12 bytes into the trailer, so the one of pattern 1 is at 12 + 4 = 16.
    EXPECT_EQ(udtest::BigEndian32(b, trailer + 16), 0x00ABCDEFu);

    // Away and back: the switch saves, the return loads the same records.
    ASSERT_EQ(udtest::Use(dir_ + "/other.rcg"), 0);
    EXPECT_TRUE(All().empty());
    ASSERT_EQ(udtest::Use(path_), 0);
    EXPECT_TRUE(SameRecords(All(), before));
    EXPECT_EQ(udtest::Use(path_), 0);  // the same path: nothing happens

    // A file written independently in the layout loads as written.
    udtest::DictFile f = udtest::DictFile::Consistent({0x8A00, 0x8800, 0x8A00});
    ASSERT_TRUE(udtest::WriteAll(dir_ + "/made.rcg", f.Bytes()));
    ASSERT_EQ(udtest::Use(dir_ + "/made.rcg"), 0);
    const std::vector<ZOK_UDICT_Info> made = All();
    ASSERT_EQ(made.size(), 3u);
    // The patterns stay in the order of the file, although the items are sorted by code. The times
    // 1000, 1001 and 1002 come from the made file.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(made[i].code, f.patterns[i].code);
        EXPECT_EQ(made[i].userValue, static_cast<int32_t>(f.patterns[i].userValue));
        EXPECT_EQ(made[i].time, 1000 + i);
        EXPECT_EQ(std::memcmp(made[i].mesh, f.patterns[i].mesh.data(), 49), 0);
    }
    ASSERT_EQ(JcUD_UnLoad(), 0);
    // Saving a file that was just loaded gives the same bytes, so loading loses nothing and
    // reorders nothing.
    EXPECT_EQ(udtest::ReadAll(dir_ + "/made.rcg"), f.Bytes());  // byte for byte
}

struct Corruption {
    const char* name;
    // Gets the model and its serialized bytes. A case either cuts the bytes directly or changes
    // the model and serializes it again; a change to the model alone would have no effect.
    void (*apply)(udtest::DictFile&, std::vector<uint8_t>&);
};

// The cases start from the file for 8A00 and 8800: patterns 0 and 1, items 0 and 1 in code order,
// item 2 as the sentinel, and two entries. The numbers below depend on that, so another base file
// needs other numbers.
const Corruption kCorruptions[] = {
    {"header cut", [](udtest::DictFile&, std::vector<uint8_t>& b) { b.resize(7); }},
    {"huge pattern section", [](udtest::DictFile& f, std::vector<uint8_t>& b) {
         f.headerPatternBytes = 0xFFFFFF00;
         b = f.Bytes();
     }},
    {"huge item section", [](udtest::DictFile& f, std::vector<uint8_t>& b) {
         // A multiple of the 8-byte item size, so a check for whole items lets it pass and the
         // size itself has to be refused.
         f.headerItemBytes = 0xFFFFFFF8;
         b = f.Bytes();
     }},
    {"huge entry count", [](udtest::DictFile& f, std::vector<uint8_t>& b) {
         // Times 12 bytes an entry, this count does not fit into 32 bits.
         f.headerEntries = 0x7FFFFFFF;
         b = f.Bytes();
     }},
    {"no items", [](udtest::DictFile& f, std::vector<uint8_t>& b) {
         // Even the empty dictionary has its sentinel, so a file with no items at all is not
         // valid.
         f.headerItemBytes = 0;
         b = f.Bytes();
     }},
    {"patterns cut", [](udtest::DictFile&, std::vector<uint8_t>& b) { b.resize(12 + 564 + 100); }},
    {"items cut", [](udtest::DictFile&, std::vector<uint8_t>& b) { b.resize(12 + 2 * 564 + 10); }},
    {"entries cut", [](udtest::DictFile&, std::vector<uint8_t>& b) { b.resize(12 + 2 * 564 + 3 * 8 + 13); }},
    {"trailer mark", [](udtest::DictFile& f, std::vector<uint8_t>& b) {
         f.trailerMark = 5;
         b = f.Bytes();
     }},
    {"trailer zero word", [](udtest::DictFile& f, std::vector<uint8_t>& b) {
         f.trailerZero = 1;
         b = f.Bytes();
     }},
    {"trailer count", [](udtest::DictFile& f, std::vector<uint8_t>& b) {
         // Twelve bytes are three user values, but the file has two patterns.
         f.trailerBytes = 12;
         b = f.Bytes();
     }},
    {"trailer values cut", [](udtest::DictFile&, std::vector<uint8_t>& b) { b.resize(b.size() - 2); }},
    {"entry past the patterns", [](udtest::DictFile& f, std::vector<uint8_t>& b) {
         // The patterns are 0 and 1, so 2 is the first index outside.
         f.entries[1].pattern = 2;
         b = f.Bytes();
     }},
    {"item past the patterns", [](udtest::DictFile& f, std::vector<uint8_t>& b) {
         // The item starts at the last pattern and claims two, so it would reach pattern 2, which
         // does not exist.
         f.items[0].count = 2;
         f.items[0].first = 1;
         b = f.Bytes();
     }},
    {"negative item count", [](udtest::DictFile& f, std::vector<uint8_t>& b) {
         // As a signed 16-bit number this count is -1.
         f.items[0].count = 0xFFFF;
         b = f.Bytes();
     }},
    {"empty item", [](udtest::DictFile& f, std::vector<uint8_t>& b) {
         // A count of 0 belongs to the sentinel; an item before it has to have a pattern.
         f.items[1].count = 0;
         b = f.Bytes();
     }},
    {"sentinel not at the end of the patterns", [](udtest::DictFile& f, std::vector<uint8_t>& b) {
         // The sentinel's first pattern must equal the number of patterns, here 2.
         f.items[2].first = 1;
         b = f.Bytes();
     }},
    {"entry item far past the items", [](udtest::DictFile& f, std::vector<uint8_t>& b) {
         f.entries[0].item = 0x7FFFFFFF;
         b = f.Bytes();
     }},
    {"entry item negative", [](udtest::DictFile& f, std::vector<uint8_t>& b) {
         f.entries[0].item = 0xFFFFFFFF;
         b = f.Bytes();
     }},
    {"entry item is the sentinel", [](udtest::DictFile& f, std::vector<uint8_t>& b) {
         // Item 2 exists but is the sentinel, which has no pattern, so an entry may not name it.
         f.entries[1].item = 2;
         b = f.Bytes();
     }},
};

TEST_F(DictFileTest, CorruptFilesAreRefusedWithTheirStatus) {
    AddBox(0x8800, 9, 9);
    const std::vector<ZOK_UDICT_Info> mine = All();
    // Taken with a dictionary loaded. Its three tables (patterns, items, index) are one block
    // each, hence the blocks - 3 once nothing is loaded.
    const long blocks = ZOKBasisLiveBlocks();
    for (const Corruption& c : kCorruptions) {
        SCOPED_TRACE(c.name);
        udtest::DictFile f = udtest::DictFile::Consistent({0x8A00, 0x8800});
        std::vector<uint8_t> bytes = f.Bytes();
        c.apply(f, bytes);
        const std::string bad = dir_ + "/bad.rcg";
        ASSERT_TRUE(udtest::WriteAll(bad, bytes));
        // The loader itself: 512, and no tables left behind.
        ASSERT_EQ(JcUD_UnLoad(), 0);
        ZOKTerminateUserDict(0);
        EXPECT_EQ(udict::LoadFile(bad.c_str()), udict::kNoDictionary);
        EXPECT_FALSE(udict::g_dict.Loaded());
        EXPECT_EQ(ZOKBasisLiveBlocks(), blocks - 3);
        // Through the switch: the previous dictionary comes back.
        ASSERT_EQ(udict::LoadFile(path_.c_str()), 0);
        // The status is kDefaultTaken even though the previous dictionary came back and not the
        // default one. The path and the records are therefore checked separately.
        EXPECT_EQ(udtest::Use(bad), udict::kDefaultTaken);
        EXPECT_STREQ(UserDictPathUtf8(), path_.c_str());
        EXPECT_TRUE(SameRecords(All(), mine));
        EXPECT_EQ(udtest::ReadAll(bad), bytes);  // a refused file is not touched
    }
    // The sound file of the table loads.
    ASSERT_TRUE(udtest::WriteAll(dir_ + "/good.rcg", udtest::DictFile::Consistent({0x8A00, 0x8800}).Bytes()));
    EXPECT_EQ(udtest::Use(dir_ + "/good.rcg"), 0);
    EXPECT_EQ(All().size(), 2u);
    // Without a trailer the user values are 0.
    udtest::DictFile bare = udtest::DictFile::Consistent({0x8A00});
    // A file may end after the index entries. It loads like any other, unlike one whose trailer is
    // damaged.
    bare.trailer = false;
    ASSERT_TRUE(udtest::WriteAll(dir_ + "/bare.rcg", bare.Bytes()));
    ASSERT_EQ(udtest::Use(dir_ + "/bare.rcg"), 0);
    ASSERT_EQ(All().size(), 1u);
    EXPECT_EQ(All()[0].userValue, 0);
}

// An index entry whose item field is 0x7FFFFFFF: a registration would shift
// it past the largest int. The file is refused and the registration then
// works on the previous dictionary.
TEST_F(DictFileTest, AnEntryItemFarOutsideIsRefused) {
    udtest::DictFile f = udtest::DictFile::Consistent({0x8A00, 0x8800});
    f.entries[0].item = 0x7FFFFFFF;
    const std::string bad = dir_ + "/bad.rcg";
    ASSERT_TRUE(udtest::WriteAll(bad, f.Bytes()));
    ZOKTerminateUserDict(0);
    EXPECT_EQ(udict::LoadFile(bad.c_str()), udict::kNoDictionary);
    EXPECT_FALSE(udict::g_dict.Loaded());
    // Loads the dictionary at the current path, which the failed LoadFile did not change.
    ASSERT_EQ(ZOKJUserDictSET(), 0);
    EXPECT_EQ(udtest::Use(bad), udict::kDefaultTaken);  // the previous dictionary comes back
    EXPECT_STREQ(UserDictPathUtf8(), path_.c_str());
    // A registration moves the item numbers of the entries, so the tables are checked for
    // consistency right after it.
    AddBox(0x8800, 9, 9);
    EXPECT_TRUE(udict::TablesConsistent());
    EXPECT_EQ(All().size(), 1u);
}

TEST_F(DictFileTest, AZeroLengthFileIsReplacedByTheDefault) {
    const std::string empty = dir_ + "/zero.rcg";
    ASSERT_TRUE(udtest::WriteAll(empty, {}));
    // A zero-length file is treated differently from a corrupt one: it is deleted and the default
    // dictionary is taken, not the previous one. The default file does not exist yet and is
    // created empty in the redirected folder.
    EXPECT_EQ(udtest::Use(empty), udict::kDefaultTaken);
    EXPECT_FALSE(udtest::Exists(empty));
    const std::string fallback = dir_ + "/dic/urcgdict.rcg";
    EXPECT_STREQ(UserDictPathUtf8(), fallback.c_str());
    EXPECT_EQ(udtest::ReadAll(fallback), kEmptyDictionary);
    EXPECT_TRUE(udict::g_dict.Loaded());
}

TEST_F(DictFileTest, SwitchArguments) {
    const std::wstring tooLong(260, L'a');
    // A path that is too long or null is refused with -1 before a switch begins, unlike the
    // missing folder below, which fails during the switch and goes back.
    EXPECT_EQ(ZOK2CharUserCHANGE(tooLong.c_str()), -1);
    EXPECT_EQ(ZOK2CharUserCHANGE(nullptr), -1);
    // A file that cannot be created: back to the previous dictionary.
    EXPECT_EQ(udtest::Use(dir_ + "/missing/dir/x.rcg"), udict::kDefaultTaken);
    EXPECT_STREQ(UserDictPathUtf8(), path_.c_str());
    EXPECT_TRUE(udict::g_dict.Loaded());
}

// Fills the file table so that no further file can be opened.
class NoMoreFiles {
public:
    // Lowers the soft limit to 64 so that a few opens fill the table, then opens /dev/null until
    // an open fails. While the object lives the test cannot open files either, so results are
    // stored and checked after its scope.
    NoMoreFiles() {
        getrlimit(RLIMIT_NOFILE, &old_);
        rlimit low = old_;
        low.rlim_cur = 64;
        setrlimit(RLIMIT_NOFILE, &low);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) fds_.push_back(fd);
    }
    ~NoMoreFiles() {
        for (int fd : fds_) ::close(fd);
        setrlimit(RLIMIT_NOFILE, &old_);
    }

private:
    rlimit old_{};
    std::vector<int> fds_;
};

TEST_F(DictFileTest, UnreadableFilesAndNoDefaultEndWithoutRecursion) {
    ZOKTerminateUserDict(0);  // nothing to save
    const std::string other = dir_ + "/other.rcg";
    ASSERT_TRUE(udtest::WriteAll(other, kEmptyDictionary));
    int status = 0;
    {
        NoMoreFiles full;
        // The new file, the previous dictionary and the default all fail to open. The fallback has
        // to stop after trying them and report that no dictionary is loaded.
        status = udtest::Use(other);
    }
    EXPECT_EQ(status, udict::kNoDictionary);
    EXPECT_STREQ(UserDictPathUtf8(), path_.c_str());
    EXPECT_FALSE(udict::g_dict.Loaded());
    // Not even an empty default file was left behind.
    EXPECT_FALSE(udtest::Exists(dir_ + "/dic/urcgdict.rcg"));
    EXPECT_EQ(ZOKJUserDictSET(), 0);  // files can be opened again

    // An unreadable file with a default dictionary directory path that
    // would not fit: no default, 512.
    ZOKTerminateUserDict(0);
    // A folder name of 300 characters, so that the path of the default dictionary is too long
    // before a file is opened.
    udtest::DictDirScope longDir(std::string(300, 'd'));
    {
        NoMoreFiles full;
        status = ZOKJUserDictSET();
    }
    EXPECT_EQ(status, udict::kNoDictionary);
}

// The old file stays whole when the new one cannot be written or renamed.
TEST_F(DictFileTest, AFailedSaveLeavesTheOldFileWhole) {
    AddBox(0x8800, 9, 9);
    AddBox(0x8900, 9, 9);
    ASSERT_EQ(JcUD_UnLoad(), 0);
    const std::vector<uint8_t> old = udtest::ReadAll(path_);
    // This third pattern is in memory alone. It shows later that the failed saves neither wrote it
    // nor lost it.
    AddBox(0x8A00, 9, 9);

    ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
    const std::vector<std::string> files = {"dic", "user.rcg"};

    // The file size limit stops the temporary file after 600 bytes.
    int status, terminate;
    {
        testkit::FileSizeLimit small(600);
        status = JcUD_UnLoad();
        // The shut-down save fails in the same way and then does not free the tables, as the
        // patterns would be lost with them.
        terminate = ZOKTerminateUserDict(1);
    }
    EXPECT_EQ(status, udict::kSaveFailed);
    EXPECT_EQ(terminate, udict::kSaveFailed);
    // Checked outside the limit's scope, where files can be written normally again.
    EXPECT_TRUE(udict::g_dict.Loaded());  // kept for a later save
    EXPECT_EQ(udtest::ReadAll(path_), old);
    EXPECT_EQ(testkit::PermissionsOf(path_), 0600);
    EXPECT_EQ(testkit::FolderEntries(dir_), files);

    // A folder that is a regular file cannot take the temporary file (for
    // root too): 535 and the file in the way untouched.
    ASSERT_TRUE(udtest::WriteAll(dir_ + "/plain", {7}));
    EXPECT_EQ(udict::SaveFile((dir_ + "/plain/user.rcg").c_str()), udict::kSaveFailed);
    EXPECT_EQ(udtest::ReadAll(dir_ + "/plain"), std::vector<uint8_t>{7});
    ASSERT_EQ(::unlink((dir_ + "/plain").c_str()), 0);
    // The dictionary's own folder made unwritable (where that can be done).
    {
        testkit::UnwritableFolder locked(dir_);
        // Root may write in spite of the permissions, so the check runs just where the lock took
        // effect.
        if (locked.active()) {
            EXPECT_EQ(JcUD_UnLoad(), udict::kSaveFailed);
        }
    }
    EXPECT_EQ(udtest::ReadAll(path_), old);
    EXPECT_EQ(testkit::FolderEntries(dir_), files);

    // A switch whose save fails changes nothing.
    int change;
    {
        testkit::FileSizeLimit small(600);
        // The switch saves the current dictionary before it touches the new path. When that fails,
        // the path and the tables stay and other.rcg is not created.
        change = udtest::Use(dir_ + "/other.rcg");
    }
    EXPECT_EQ(change, udict::kSaveFailed);
    EXPECT_STREQ(UserDictPathUtf8(), path_.c_str());
    EXPECT_EQ(All().size(), 3u);
    EXPECT_FALSE(udtest::Exists(dir_ + "/other.rcg"));

    // The rename cannot replace a directory: the temporary file goes.
    ASSERT_EQ(::rename(path_.c_str(), (dir_ + "/kept.rcg").c_str()), 0);
    ASSERT_EQ(::mkdir(path_.c_str(), 0755), 0);
    ASSERT_TRUE(udtest::WriteAll(path_ + "/inside", {1, 2, 3}));
    EXPECT_EQ(JcUD_UnLoad(), udict::kSaveFailed);
    EXPECT_EQ(testkit::FolderEntries(dir_), (std::vector<std::string>{"dic", "kept.rcg", "user.rcg"}));
    EXPECT_EQ(udtest::ReadAll(path_ + "/inside"), (std::vector<uint8_t>{1, 2, 3}));
    // Clears the path again, so that the last save below can succeed.
    ASSERT_EQ(testkit::RunCommand("rm -rf '" + path_ + "'"), 0);

    // The shut-down save then succeeds, leaving only the dictionaries.
    EXPECT_EQ(ZOKTerminateUserDict(1), 0);
    EXPECT_FALSE(udict::g_dict.Loaded());
    EXPECT_EQ(testkit::FolderEntries(dir_), (std::vector<std::string>{"dic", "kept.rcg", "user.rcg"}));
    const std::vector<uint8_t> now = udtest::ReadAll(path_);
    // The third header word is the number of entries: all three boxes are there after the failed
    // saves above.
    EXPECT_EQ(udtest::BigEndian32(now, 8), 3u);
}

TEST_F(DictFileTest, EngineStartAndShutDownLoadAndSave) {
    // Starting the engine needs the real character dictionaries, so the redirection ends here. The
    // user dictionary keeps its own path in the scratch folder.
    scope_.reset();  // the character dictionaries of the build
    AddBox(0x8800, 9, 9);
    ASSERT_EQ(ZOKInitKanjiData(), 0);  // the dictionary in memory stays
    EXPECT_EQ(All().size(), 1u);
    // Starting the engine neither reloaded the file nor saved to it: the box is still in memory
    // alone.
    EXPECT_EQ(udtest::ReadAll(path_), kEmptyDictionary);
    int status;
    {
        // A file with one pattern takes 620 bytes, so 100 stop the save made by the shut-down.
        testkit::FileSizeLimit small(100);
        status = ZOKFreeKanjiData();
    }
    EXPECT_EQ(status, udict::kSaveFailed);
    EXPECT_EQ(udtest::ReadAll(path_), kEmptyDictionary);
    EXPECT_TRUE(udict::g_dict.Loaded());  // kept for another try
    // The engine can start again after the failed shut-down and still finds the unsaved box.
    ASSERT_EQ(ZOKInitKanjiData(), 0);
    EXPECT_EQ(All().size(), 1u);
    EXPECT_EQ(ZOKFreeKanjiData(), 0);
    EXPECT_FALSE(udict::g_dict.Loaded());
    EXPECT_EQ(udtest::BigEndian32(udtest::ReadAll(path_), 8), 1u);
}

TEST_F(DictFileTest, LoadingUnderMemoryFailure) {
    // Written behind the back of the empty dictionary still in memory. It has to be dropped
    // without a save below, or this file would be overwritten.
    ASSERT_TRUE(udtest::WriteAll(path_, udtest::DictFile::Consistent({0x8A00, 0x8800}).Bytes()));
    const long blocks = ZOKBasisLiveBlocks();
    ZOKTerminateUserDict(0);
    // Loading allocates the three tables in turn. Whichever one fails, those before it are freed,
    // so the block count is the same in each round.
    for (int failAt = 1; failAt <= 3; ++failAt) {
        ZOKBasisFailAllocation(failAt);
        // A lack of memory is reported as such; it does not lead to the previous or the default
        // dictionary.
        EXPECT_EQ(ZOKJUserDictSET(), udict::kNoMemory) << failAt;
        ZOKBasisFailAllocation(0);
        EXPECT_FALSE(udict::g_dict.Loaded());
        EXPECT_EQ(ZOKBasisLiveBlocks(), blocks - 3);
    }
    // Loading makes three allocations, so a failure set for the fourth is not reached. It stays
    // armed, which is why it is turned off before All().
    ZOKBasisFailAllocation(4);
    EXPECT_EQ(ZOKJUserDictSET(), 0);
    ZOKBasisFailAllocation(0);
    EXPECT_EQ(All().size(), 2u);
}

TEST_F(DictFileTest, ImportAddsEveryPatternOfAnotherFile) {
    AddBox(0x8900, 9, 9);
    udtest::DictFile f = udtest::DictFile::Consistent({0x8B00, 0x8800, 0x8A00});
    ASSERT_TRUE(udtest::WriteAll(dir_ + "/import.rcg", f.Bytes()));
    EXPECT_EQ(ZOK2ConvertPtrDict((dir_ + "/import.rcg").c_str()), 0);
    std::vector<ZOK_UDICT_Info> all = All();
    ASSERT_EQ(all.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        // Imported patterns follow the existing one in the order of the file, so pattern i of the
        // file becomes record 1 + i.
        EXPECT_EQ(all[1 + i].code, f.patterns[i].code);
        EXPECT_EQ(all[1 + i].userValue, static_cast<int32_t>(f.patterns[i].userValue));
        EXPECT_EQ(std::memcmp(all[1 + i].pattern, f.patterns[i].bits.data(), 512), 0);
    }
    EXPECT_TRUE(udict::TablesConsistent());

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int status;
    };
    udtest::DictFile noEntries = f;
    noEntries.entries.clear();
    udtest::DictFile badTrailer = f;
    // The valid mark is 6.
    badTrailer.trailerMark = 7;
    udtest::DictFile shortTrailer = f;
    // Eight bytes are two user values for three patterns.
    shortTrailer.trailerBytes = 8;
    udtest::DictFile bare = udtest::DictFile::Consistent({0x8C00});
    bare.trailer = false;
    udtest::DictFile moreEntries = udtest::DictFile::Consistent({0x8C00});
    // Two entries now share the single pattern.
    moreEntries.entries.push_back(moreEntries.entries[0]);
    std::vector<uint8_t> cut = f.Bytes();
    // Cuts into the last four-byte user value, so the count is right but the bytes are not all
    // there.
    cut.resize(cut.size() - 3);
    // A zero-length file is accepted and adds nothing. The file without a trailer has to stay
    // last: it remains on disk as case.rcg and is imported again further down to fill the table.
    const Case cases[] = {
        {"zero length", {}, 0},
        {"no index entries", noEntries.Bytes(), udict::kNoDictionary},
        {"trailer mark", badTrailer.Bytes(), udict::kNoDictionary},
        {"trailer count", shortTrailer.Bytes(), udict::kNoDictionary},
        {"trailer cut", cut, udict::kNoDictionary},
        {"more entries than patterns", moreEntries.Bytes(), udict::kNoDictionary},
        {"header cut", {0, 0, 2}, udict::kNoDictionary},
        {"no trailer", bare.Bytes(), 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(udtest::WriteAll(dir_ + "/case.rcg", c.bytes));
        EXPECT_EQ(ZOK2ConvertPtrDict((dir_ + "/case.rcg").c_str()), c.status) << c.name;
    }
    all = All();
    // Of all the cases just the one without a trailer added a record; a refused import added none.
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[4].code, 0x8C00);
    EXPECT_EQ(all[4].userValue, 0);
    // Memory: the user values cannot be had, or a table cannot grow half
    // way (the patterns added before stay).
    ZOKBasisFailAllocation(1);
    // The first allocation is the one for the user values, made before a pattern is added, so the
    // count stays at 5.
    EXPECT_EQ(ZOK2ConvertPtrDict((dir_ + "/import.rcg").c_str()), udict::kNoMemory);
    ZOKBasisFailAllocation(0);
    EXPECT_EQ(All().size(), 5u);
    while (udict::g_dict.index.count < 8) ASSERT_EQ(ZOK2ConvertPtrDict((dir_ + "/case.rcg").c_str()), 0);
    ZOKBasisFailAllocation(2);  // values, then the pattern table's growth at the 10th
    EXPECT_EQ(ZOK2ConvertPtrDict((dir_ + "/import.rcg").c_str()), udict::kNoMemory);
    ZOKBasisFailAllocation(0);
    // Eight records and the first of the three imported ones fit. The second would be the tenth
    // and needs the growth that fails, and the one already added stays.
    EXPECT_EQ(udict::g_dict.index.count, 9);
    EXPECT_TRUE(udict::TablesConsistent());
    all = All();
    EXPECT_EQ(ZOK2ConvertPtrDict((dir_ + "/none.rcg").c_str()), udict::kNoDictionary);
    EXPECT_EQ(ZOK2ConvertPtrDict(nullptr), udict::kNoDictionary);
    // An import needs a loaded dictionary to add to; without one even a good file is refused.
    ZOKTerminateUserDict(0);
    EXPECT_EQ(ZOK2ConvertPtrDict((dir_ + "/import.rcg").c_str()), udict::kNoDictionary);
}

// The registration limit: 10,000 index entries, also for imports, which
// keep what they added before the limit.
TEST_F(DictFileTest, TenThousandRegistrations) {
    std::vector<uint16_t> codes(udict::kMaxRegistrations - 1);
    // The codes repeat after 3000 steps, so each occurs three or four times among the 9999 and the
    // file has many items with equal codes.
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<uint16_t>(0x889F + (i % 3000));
    ASSERT_TRUE(udtest::WriteAll(path_, udtest::DictFile::Consistent(codes).Bytes()));
    // Drops the empty dictionary without saving, as a save would overwrite the file just written.
    ZOKTerminateUserDict(0);
    ASSERT_EQ(ZOKJUserDictSET(), 0);
    ASSERT_EQ(udict::g_dict.index.count, udict::kMaxRegistrations - 1);
    ASSERT_TRUE(udtest::WriteAll(dir_ + "/three.rcg", udtest::DictFile::Consistent({0x8800, 0x8801, 0x8802}).Bytes()));
    // One place is free: the first of the three patterns takes it and the second meets the limit.
    // The status is an error although the dictionary has changed.
    EXPECT_EQ(ZOK2ConvertPtrDict((dir_ + "/three.rcg").c_str()), udict::kTooMany);
    EXPECT_EQ(udict::g_dict.index.count, udict::kMaxRegistrations);
    testkit::Bitmap page(20, 20);
    page.FillRect(2, 2, 5, 5);
    ZOK_RECT rect{0, 0, 20, 20};
    EXPECT_EQ(ZOK2CharUserADD(&page.image(), &rect, 0x8800, 1, nullptr), udict::kTooMany);
    // One deletion frees one place, so the same registration that was just refused now succeeds.
    ASSERT_EQ(ZOK2CharUserDEL(0), 0);
    EXPECT_EQ(ZOK2CharUserADD(&page.image(), &rect, 0x8800, 1, nullptr), 0);
    EXPECT_TRUE(udict::TablesConsistent());
}

}  // namespace

namespace {
// Mutated and truncated files (fixed seed): each is refused with 512 or
// loads into consistent tables that every operation can use safely.
TEST_F(DictFileTest, MutatedFilesLoadSafelyOrAreRefused) {
    const std::vector<uint8_t> good = udtest::DictFile::Consistent({0x8A00, 0x8800, 0x8A00}).Bytes();
    uint32_t seed = 12345;
    // The comma first updates the seed and then returns its upper 24 bits. The low bits are left
    // out because they repeat quickly in such a generator.
    auto next = [&seed]() { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
    const std::string file = dir_ + "/mutant.rcg";
    int loaded = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes = good;
        // In every third round the file is cut to a random length below its full size, possibly to
        // nothing.
        if (round % 3 == 0) bytes.resize(next() % bytes.size());
        const int flips = 1 + static_cast<int>(next() % 3);
        for (int f = 0; f < flips && !bytes.empty(); ++f) {
            // Mostly the header, items, entries and trailer, where counts live.
            const size_t at = next() % 2 ? next() % 12 : bytes.size() - 1 - next() % std::min<size_t>(bytes.size(), 80);
            bytes[at] = static_cast<uint8_t>(next());
        }
        ASSERT_TRUE(udtest::WriteAll(file, bytes));
        ZOKTerminateUserDict(0);
        const int status = udict::LoadFile(file.c_str());
        // These two results are the allowed ones. In particular, a damaged size must not end as a
        // failed allocation, which has its own status.
        ASSERT_TRUE(status == 0 || status == udict::kNoDictionary) << round << " " << status;
        EXPECT_EQ(udict::g_dict.Loaded(), status == 0);
        if (status == 0) {
            ++loaded;
            ASSERT_TRUE(udict::TablesConsistent());
            All();
            // The three walks read, list and delete through the loaded tables, so a bad index that
            // passed the loader would show up here.
            ZOK_UDICT_Info info{};
            for (int cursor = 0; ZOK2CharUserGetRec(&cursor, &info) == 0;) {
            }
            // Record 0 is deleted until none is left, which also checks that each deletion keeps
            // the remaining numbers usable.
            while (ZOK2CharUserDEL(0) == 0) {
            }
            EXPECT_EQ(udict::g_dict.patterns.count, 0);
        }
        // After a good load the emptied dictionary is there to import into; after a refused one
        // there is none. The status is ignored, as both outcomes are allowed.
        ZOK2ConvertPtrDict(file.c_str());  // with or without a dictionary
    }
    // Guards the test itself: if every file were refused, the walks above would not have run at
    // all.
    EXPECT_GT(loaded, 0);
}
}  // namespace
