// The main dictionary: a hand-made file read back table by table, key
// search, existing class words, and a table of corrupt files that must give
// 512 (never a crash or a huge allocation), plus a memory failure.
#include <gtest/gtest.h>

#include "platform/basis/process/memory.h"
#include "post/post_dict.h"
#include "post/post_status.h"
#include "tests/kit/allocation_failure.h"
#include "tests/post/post_fixture.h"

using namespace posttest;
using namespace post;

namespace {

// Every test here opens a WorkScope first, because loading fills the global g_postDict and the
// scope is what empties it again. A sample dictionary goes to disk through the writer, comes back
// through LoadDictFile, and is then judged by its tables, its search functions or the returned
// status. The corrupt cases share one good file and overwrite a few bytes of a copy. Their helpers
// rely on the layout: a header of big-endian section sizes, then the sections in the same order.
postdic::JpostContent SampleContent() {
    postdic::JpostContent c = EmptyContent();
    c.classWords = {ClassWord("学生", 105), ClassWord("先生", 105), ClassWord("生", 209), ClassWord("東京", 213)};
    c.joinWords = {JoinWord("は", 10, 20), JoinWord("が", 10, 21)};
    c.connRows[105] = {7, 9};
    c.matrix[7 * 181 + 20] = '1';
    return c;
}

uint32_t BeU32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
// Inverse of BeU32: the highest byte goes first, so 143 is stored as 00 00 00 8F.
void PutBeU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
// The header takes 28 bytes, seven sizes of four bytes, and a section starts after it and all
// earlier sections. Section 1 of the good file is therefore at 28 + 144 = 172. The sizes are read
// from the buffer itself, so call this before changing the size of an earlier section.
size_t SectionOffset(const std::vector<uint8_t>& b, int section) {
    size_t at = 28;
    for (int s = 0; s < section; ++s) at += BeU32(b, 4 * s);
    return at;
}

}  // namespace

TEST(MainDict, ReadsBackEveryTable) {
    WorkScope scope;
    const std::string path = WriteContent("jpost.dic", SampleContent());
    ASSERT_EQ(LoadDictFile(path), kOk);
    ASSERT_TRUE(PostDictLoaded());
    // EmptyContent puts classes 0 and 1 in the same group, while class 5 belongs to no group and
    // joins nothing.
    EXPECT_EQ(g_postDict.classJoin[0 * 12 + 1], '1');
    EXPECT_EQ(g_postDict.classJoin[0 * 12 + 5], '0');
    EXPECT_EQ(g_postDict.connLists[105].count, 2);
    EXPECT_EQ(g_postDict.connLists[105].pairs[0], 7);
    // Each connection takes two cells in pairs, so the second row number is at index 2, not 1.
    EXPECT_EQ(g_postDict.connLists[105].pairs[2], 9);
    // A list with count 0 has no pair block and allows nothing.
    EXPECT_EQ(g_postDict.connLists[106].count, 0);
    EXPECT_EQ(g_postDict.connLists[106].pairs, nullptr);
    EXPECT_TRUE(MatrixAllows(7, 20));
    EXPECT_FALSE(MatrixAllows(7, 21));
    // Rows run from 0 to 230. Row 231 would give cell 231 * 181 + 20 = 41831, past the 41811 cells
    // of the matrix, so it has to be refused before the lookup.
    EXPECT_FALSE(MatrixAllows(231, 20));

    // Words are filed under their last character, so 学生, 先生 and 生 all share this bucket.
    const int bucket = FindClassWordKey(Code("生"));
    ASSERT_GE(bucket, 0);
    // Longest first inside the bucket: 学生 / 先生 (two characters) before 生.
    const uint16_t* first = g_postDict.cls.cells + g_postDict.cls.index[bucket].offset;
    EXPECT_EQ(RecordLength(first), 2);
    EXPECT_GE(FindJoinWordKey(Code("は")), 0);
    // は is stored as a join word only; the class words have an index of their own and must not
    // find it.
    EXPECT_EQ(FindClassWordKey(Code("は")), -1);
    EXPECT_EQ(FindClassWordKey(0xFC00), -1);  // above every key
}

TEST(MainDict, ClassWordExistsNeedsTheClassAndTheCharacters) {
    WorkScope scope;
    ASSERT_EQ(LoadDictFile(WriteContent("jpost.dic", SampleContent())), kOk);
    auto w = Sjis("学生");
    EXPECT_EQ(ClassWordExists(w.data(), 2, 105), 1);
    EXPECT_EQ(ClassWordExists(w.data(), 2, 213), 0);  // right characters, other class
    // 女生 ends in 生 like the stored words, so only comparing the character before it can tell them
    // apart.
    auto x = Sjis("女生");
    EXPECT_EQ(ClassWordExists(x.data(), 2, 105), 0);
    auto one = Sjis("生");
    EXPECT_EQ(ClassWordExists(one.data(), 1, 209), 1);
    auto none = Sjis("犬");
    EXPECT_EQ(ClassWordExists(none.data(), 1, 105), 0);
}

TEST(MainDict, CorruptFilesGiveTheFileStatus) {
    WorkScope scope;
    const std::vector<uint8_t> good = ReadFile(WriteContent("good.dic", SampleContent()));
    // ReadFile returns an empty vector when it cannot open the file, and the cases below index
    // into fixed places, so the size is checked before any of them runs.
    ASSERT_GT(good.size(), 28u + 144 + 41811);
    struct Case {
        const char* name;
        void (*mutate)(std::vector<uint8_t>&);
    };
    const Case cases[] = {
        {"empty file", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"header cut short", [](std::vector<uint8_t>& b) { b.resize(20); }},
        {"class-join size 143", [](std::vector<uint8_t>& b) { PutBeU32(b, 0, 143); }},
        {"class-join size 145", [](std::vector<uint8_t>& b) { PutBeU32(b, 0, 145); }},
        {"matrix size 41810", [](std::vector<uint8_t>& b) { PutBeU32(b, 8, 41810); }},
        {"file cut in the class words", [](std::vector<uint8_t>& b) { b.resize(b.size() - 12); }},
        {"huge join-word size", [](std::vector<uint8_t>& b) { PutBeU32(b, 12, 0xFFFFFFF0u); }},
        {"odd join-word size", [](std::vector<uint8_t>& b) {
             // Words are made of 16-bit cells, so a section size that is not even cannot be valid.
             PutBeU32(b, 12, BeU32(b, 12) + 1);
         }},
        {"negative list count", [](std::vector<uint8_t>& b) {
             // The count is a signed 16-bit number: FF FF reads as -1, and 7F FF in the next case
             // as 32767, the largest positive value.
             const size_t at = SectionOffset(b, 1);
             b[at] = 0xFF, b[at + 1] = 0xFF;
         }},
        {"list count past its section", [](std::vector<uint8_t>& b) {
             const size_t at = SectionOffset(b, 1);
             b[at] = 0x7F, b[at + 1] = 0xFF;
         }},
        {"word of length 0", [](std::vector<uint8_t>& b) { b[SectionOffset(b, 5)] = 0; }},
        {"word longer than its bucket", [](std::vector<uint8_t>& b) { b[SectionOffset(b, 5)] = 200; }},
        {"index offset past the list", [](std::vector<uint8_t>& b) {
             // The offset field lies four bytes into an index entry; this one belongs to the first
             // bucket.
             PutBeU32(b, SectionOffset(b, 6) + 4, 0x00FFFFFFu);
         }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one mutation from leaking into the next.
        std::vector<uint8_t> bytes = good;
        c.mutate(bytes);
        const std::string path = TestDir() + "/bad.dic";
        WriteFile(path, bytes);
        const long before = ZOKBasisLiveBlocks();
        EXPECT_EQ(LoadDictFile(path), kFileError) << c.name;
        EXPECT_FALSE(PostDictLoaded()) << c.name;
        // A failed load may leave the tables read before the error in place, so the block count
        // can only be compared after they are freed.
        FreePostDict();
        EXPECT_EQ(ZOKBasisLiveBlocks(), before) << c.name;
    }
    EXPECT_EQ(LoadDictFile(TestDir() + "/missing.dic"), kFileError);
}

TEST(MainDict, WrongMatrixSizeLeavesTheEarlierTablesLoaded) {
    WorkScope scope;
    std::vector<uint8_t> bytes = ReadFile(WriteContent("good.dic", SampleContent()));
    // One more than the 41811 bytes the matrix needs. The matrix is section 2, so the class-join
    // table and the connection lists have been read by the time the size is refused.
    PutBeU32(bytes, 8, 41812);
    const std::string path = TestDir() + "/bad.dic";
    WriteFile(path, bytes);
    EXPECT_EQ(LoadDictFile(path), kFileError);
    EXPECT_NE(g_postDict.classJoin, nullptr);
    EXPECT_NE(g_postDict.connLists, nullptr);
    EXPECT_EQ(g_postDict.connMatrix, nullptr);
}

TEST(MainDict, MemoryFailureAtEachAllocationGivesOne) {
    WorkScope scope;
    const std::string path = WriteContent("jpost.dic", SampleContent());
    // Lets the first allocation fail, then the second, and so on. When n is higher than the number
    // of allocations a load makes, the load succeeds, which is why kOk is accepted too.
    for (int n = 1; n <= 8; ++n) {
        const long before = ZOKBasisLiveBlocks();
        ZOKBasisFailAllocation(n);
        const int rc = LoadDictFile(path);
        // Switched off before anything else runs, so a count the load did not use up cannot hit a
        // later allocation.
        ZOKBasisFailAllocation(0);
        EXPECT_TRUE(rc == kMemory || rc == kOk) << n;
        FreePostDict();
        EXPECT_EQ(ZOKBasisLiveBlocks(), before) << n;
    }
}
