// Special-term dictionaries: selection by the two masks, loading only what
// is newly wanted, the all-or-nothing failure, the mixed byte order of the
// files, corrupt files, and term words in the lattice.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/basis/process/memory.h"
#include "post/post_api.h"
#include "post/post_status.h"
#include "post/term_dict.h"
#include "tests/kit/allocation_failure.h"
#include "tests/post/post_fixture.h"

using namespace posttest;
using namespace post;

namespace {

// Term files are built byte by byte, because they mix byte orders: sizes and index are big-endian,
// word cells little-endian. The fixture points ZOK_DICT_DIR at the test's own folder and
// initialises the term dictionaries; a test then puts files into exdic and switches dictionaries
// on with ZOK2SetSpecialTermDict. That call does the reading, so the files must be in place before
// it. What was loaded is checked in the global g_terms, and the last test follows a term word on
// into the lattice.
void PutBe16(std::vector<uint8_t>& b, uint16_t v) { b.push_back(uint8_t(v >> 8)), b.push_back(uint8_t(v)); }
void PutLe16(std::vector<uint8_t>& b, uint16_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
void PutBe32(std::vector<uint8_t>& b, uint32_t v) { PutBe16(b, uint16_t(v >> 16)), PutBe16(b, uint16_t(v)); }

// A term file holding the given words (one bucket per word, class 105).
std::vector<uint8_t> TermFile(const std::vector<std::string>& words) {
    std::vector<uint16_t> cells;
    std::vector<std::pair<uint16_t, uint32_t>> keys;
    for (const auto& w : words) {
        auto codes = Sjis(w);
        // The last character is the search key, and the offset counts cells, not bytes, from the
        // start of the word list. Words ending in the same character would give two buckets with
        // one key, so pass words with different endings.
        keys.push_back({codes.back(), static_cast<uint32_t>(cells.size())});
        // The length sits in the high byte: two characters give 0x0200.
        cells.push_back(static_cast<uint16_t>(codes.size() << 8));
        // 0x69 is class 105, and 0x41 is the same attribute ClassWord uses by default.
        cells.push_back(0x6941);
        // Stores the other characters from back to front, leaving out the last one, which the key
        // already holds. 図面 takes three cells: length, class, 図.
        for (size_t i = codes.size() - 1; i-- > 0;) cells.push_back(codes[i]);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<uint8_t> b(12, 0xEE);  // the first 12 bytes may hold anything
    // Sizes are in bytes: two per cell, and eight per index entry (key 2, count 2, offset 4). With
    // the 12 free bytes and three sizes the words start at byte 24, and a file holding only 図面 is
    // 24 + 6 + 8 = 38 bytes long.
    PutBe32(b, static_cast<uint32_t>(2 * cells.size()));
    PutBe32(b, static_cast<uint32_t>(8 * keys.size()));
    PutBe32(b, 0);
    for (uint16_t c : cells) PutLe16(b, c);
    for (auto [key, offset] : keys) PutBe16(b, key), PutBe16(b, 1), PutBe32(b, offset);
    return b;
}

class TermDictTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("ZOK_DICT_DIR");
        // Copied at once, because the setenv below may invalidate the pointer getenv returned.
        oldDir_ = old ? old : "";
        dir_ = TestDir();
        mkdir((dir_ + "/exdic").c_str(), 0755);
        setenv("ZOK_DICT_DIR", dir_.c_str(), 1);
        ASSERT_EQ(ZOKInitSPDict(), kOk);
    }
    void TearDown() override {
        ZOKFreeSPDict();
        setenv("ZOK_DICT_DIR", oldDir_.c_str(), 1);
    }
    void Put(const std::string& file, const std::vector<uint8_t>& bytes) { WriteFile(dir_ + "/exdic/" + file, bytes); }
    std::string dir_, oldDir_;
};

}  // namespace

TEST_F(TermDictTest, MasksLoadOnlyWhatIsNewlyWanted) {
    Put("tdxcad.dic", TermFile({"図面"}));
    Put("tdxapl.dic", TermFile({"応用"}));
    // The second argument selects dictionaries 0 to 31 and the first those from 32 up, one bit
    // each, so (1, 1) further down means 0 and 32.
    ASSERT_EQ(ZOK2SetSpecialTermDict(0, 1), kOk);
    EXPECT_TRUE(TermDictEnabled(0));
    EXPECT_FALSE(TermDictEnabled(32));
    // Remembered to prove that adding dictionary 32 does not reload this one.
    uint16_t* cad = g_terms.lists[0];
    ASSERT_EQ(ZOK2SetSpecialTermDict(1, 1), kOk);
    EXPECT_TRUE(TermDictEnabled(32));
    EXPECT_EQ(g_terms.lists[0], cad);  // kept, not read again
    EXPECT_GE(FindTermWordKey(Code("用"), 32), 0);
    EXPECT_EQ(FindTermWordKey(Code("用"), 0), -1);
    // Clearing both masks unloads: the counts return to 0 and searches find nothing.
    ASSERT_EQ(ZOK2SetSpecialTermDict(0, 0), kOk);
    EXPECT_FALSE(TermDictEnabled(0));
    EXPECT_FALSE(TermDictEnabled(32));
    EXPECT_EQ(g_terms.counts[0], 0u);
    EXPECT_EQ(FindTermWordKey(Code("面"), 0), -1);
}

TEST_F(TermDictTest, MissingFileUnloadsEverything) {
    Put("tdxcad.dic", TermFile({"図面"}));
    ASSERT_EQ(ZOK2SetSpecialTermDict(0, 1), kOk);
    // Mask 3 asks for dictionaries 0 and 1. Dictionary 0 was already loaded and its file is still
    // there, but it is dropped too, so the next call with the same mask has to read both.
    EXPECT_EQ(ZOK2SetSpecialTermDict(0, 3), kTermFileMissing);  // tdxlan.dic is missing
    EXPECT_FALSE(TermDictEnabled(0));
    EXPECT_EQ(g_terms.lowMask, 0u);
    EXPECT_EQ(g_terms.counts[0], 0u);
    Put("tdxlan.dic", TermFile({"言語"}));
    ASSERT_EQ(ZOK2SetSpecialTermDict(0, 3), kOk);
    EXPECT_TRUE(TermDictEnabled(0));
    EXPECT_TRUE(TermDictEnabled(1));
}

TEST_F(TermDictTest, WordCellsAreLittleEndianAndTheIndexBigEndian) {
    std::vector<uint8_t> b(12, 0);
    // Six bytes of words, which is three cells, then eight bytes for a single index entry.
    PutBe32(b, 6);
    PutBe32(b, 8);
    PutBe32(b, 0);
    PutLe16(b, 0x0200);
    PutLe16(b, 0x6941);
    b.push_back(0x42), b.push_back(0x83);  // the stored character ィ 0x8342
    b.push_back(0x42), b.push_back(0x83);  // index key 0x4283
    PutBe16(b, 1);
    PutBe32(b, 0);
    Put("tdxint.dic", b);
    ASSERT_EQ(ZOK2SetSpecialTermDict(0, 4), kOk);
    // Cell 2 follows the length and class cells. The file holds the bytes 42 83 in both places,
    // and only the byte order used for reading makes them 0x8342 here and 0x4283 in the index.
    EXPECT_EQ(g_terms.lists[2][2], 0x8342);
    EXPECT_EQ(g_terms.indexes[2][0].key, 0x4283);
}

TEST_F(TermDictTest, CorruptFilesGive512AndMemoryFailureOne) {
    std::vector<uint8_t> huge = TermFile({"図面"});
    // Byte 12 is the top byte of the word list size, so 6 becomes 0x7F000006, far more than the
    // file holds.
    huge[12] = 0x7F;
    Put("tdxcad.dic", huge);
    EXPECT_EQ(ZOK2SetSpecialTermDict(0, 1), kFileError);
    std::vector<uint8_t> overrun = TermFile({"図面"});
    overrun[24] = 0x00, overrun[25] = 0x40;  // length 64 in a list of three cells
    Put("tdxcad.dic", overrun);
    EXPECT_EQ(ZOK2SetSpecialTermDict(0, 1), kFileError);
    // Ten bytes end before the first size field.
    Put("tdxcad.dic", std::vector<uint8_t>(10, 0));
    EXPECT_EQ(ZOK2SetSpecialTermDict(0, 1), kFileError);
    // A valid file again, so only the failing allocation can cause the error that follows.
    Put("tdxcad.dic", TermFile({"図面"}));
    const long before = ZOKBasisLiveBlocks();
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(ZOK2SetSpecialTermDict(0, 1), kMemory);
    ZOKBasisFailAllocation(0);
    EXPECT_EQ(ZOKBasisLiveBlocks(), before);
    EXPECT_EQ(g_terms.lowMask, 0u);
}

TEST_F(TermDictTest, TermWordsEnterTheLatticeWithTheirNumber) {
    Put("tdxmed.dic", TermFile({"血圧"}));
    // Bit 11 is dictionary 11, the number the lattice entry must carry.
    ASSERT_EQ(ZOK2SetSpecialTermDict(0, 1 << 11), kOk);
    WorkScope scope;
    // The main dictionary has no words, so an entry for 血圧 can only come from the term file.
    ASSERT_EQ(LoadDictFile(WriteContent("jpost.dic", EmptyContent())), kOk);
    Chain c;
    c.AddText("血圧");
    SetSegment(c);
    ASSERT_EQ(BuildLattice(), kOk);
    // 血圧 ends at position 1, and words are listed under the position of their last character.
    const PositionRange r = g_work->ranges[1];
    ASSERT_GE(r.first, 0);
    EXPECT_EQ(g_work->lattice[r.first].source, kSourceTerm);
    EXPECT_EQ(g_work->lattice[r.first].termDict, 11u);
    EXPECT_EQ(g_work->lattice[r.first].score, 2000);
    EXPECT_EQ(EntryClassScore(g_work->lattice[r.first]), 1000);
}
