// The next-character index of the main dictionary's buckets: for buckets of
// the generated jpost.dic and of a hand-made one, and for sets of next
// codes (none, one, several, repeated, absent), a query gives exactly the
// bucket's one-character words and the words whose next character is one
// of the codes, in record order; a bucket is indexed when asked for again;
// and a lattice built through the index finds every word of a hand-made
// bucket that fits and no other.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "post/follow_index.h"
#include "post/post_api.h"
#include "post/post_dict.h"
#include "post/post_status.h"
#include "tests/post/post_fixture.h"

using namespace posttest;
using namespace post;

namespace {

// The offsets a walk over the bucket would try first: one-character words
// and those whose first stored character is one of the codes.
std::vector<uint32_t> Walked(const WordList& list, int header, int bucket, const std::vector<uint16_t>& codes) {
    std::vector<uint32_t> out;
    for (uint32_t pos = list.index[bucket].offset; pos < list.index[bucket + 1].offset;) {
        const int length = RecordLength(list.cells + pos);
        bool fits = length == 1;
        for (uint16_t c : codes) fits = fits || list.cells[pos + header] == c;
        if (fits) out.push_back(pos);
        pos += static_cast<uint32_t>(length - 1 + header);
    }
    return out;
}

// The query's offsets; a bucket asked for the first time has no index yet
// (the caller walks it), the second time it has.
std::vector<uint32_t> Queried(FollowIndex& index, const WordList& list, int header, int bucket,
                              const std::vector<uint16_t>& codes) {
    const uint32_t* words = nullptr;
    uint32_t count = 0;
    const int n = static_cast<int>(codes.size());
    if (!FollowCandidates(index, list, header, bucket, codes.data(), n, &words, &count)) {
        EXPECT_TRUE(FollowCandidates(index, list, header, bucket, codes.data(), n, &words, &count));
    }
    return std::vector<uint32_t>(words, words + count);
}

// Next codes of a bucket's own words, so that queries find something.
std::vector<uint16_t> NextCodes(const WordList& list, int header, int bucket) {
    std::vector<uint16_t> codes;
    for (uint32_t pos = list.index[bucket].offset; pos < list.index[bucket + 1].offset;) {
        const int length = RecordLength(list.cells + pos);
        if (length > 1) codes.push_back(list.cells[pos + header]);
        pos += static_cast<uint32_t>(length - 1 + header);
    }
    return codes;
}

class GeneratedFollow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { status_ = ZOKInitLangProc(); }
    static void TearDownTestSuite() { ZOKTerminateLangProc(); }
    void SetUp() override { ASSERT_EQ(status_, kOk) << "jpost.dic missing from the dictionary directory?"; }
    static int status_;
};
int GeneratedFollow::status_ = -1;

TEST_F(GeneratedFollow, QueriesGiveTheWalksWordsInRecordOrder) {
    struct ListCase {
        const char* what;
        const WordList* list;
        FollowIndex* index;
        int header;
    };
    std::mt19937 random(4747);
    for (const ListCase& l : {ListCase{"join words", &g_postDict.join, &g_postDict.joinFollow, kJoinHeaderCells},
                              ListCase{"class words", &g_postDict.cls, &g_postDict.clsFollow, kWordHeaderCells}}) {
        ASSERT_GT(l.list->entryCount, 1u) << l.what;
        const uint32_t buckets = l.list->entryCount - 1;
        for (int trial = 0; trial < 400; ++trial) {
            const int bucket = static_cast<int>(trial < 200 ? random() % buckets : trial % buckets);
            const std::vector<uint16_t> own = NextCodes(*l.list, l.header, bucket);
            std::vector<uint16_t> codes;
            const int wanted = static_cast<int>(random() % 11);  // up to the ten ranks of a position
            for (int i = 0; i < wanted; ++i) {
                const bool fromBucket = !own.empty() && random() % 3 != 0;
                codes.push_back(fromBucket ? own[random() % own.size()] : static_cast<uint16_t>(0x889F + random() % 3000));
            }
            if (trial % 7 == 0 && !codes.empty()) codes.push_back(codes.front());  // a code at two ranks
            ASSERT_EQ(Queried(*l.index, *l.list, l.header, bucket, codes), Walked(*l.list, l.header, bucket, codes))
                << l.what << ", bucket " << bucket << ", " << codes.size() << " codes";
        }
    }
}

TEST_F(GeneratedFollow, BucketsOutsideTheIndexAreRefused) {
    const uint16_t code = 0x82A0;
    const uint32_t* words = nullptr;
    uint32_t count = 0;
    const WordList& list = g_postDict.cls;
    EXPECT_FALSE(FollowCandidates(g_postDict.clsFollow, list, kWordHeaderCells, -1, &code, 1, &words, &count));
    EXPECT_FALSE(FollowCandidates(g_postDict.clsFollow, list, kWordHeaderCells, static_cast<int>(list.entryCount) - 1,
                                  &code, 1, &words, &count));
    EXPECT_FALSE(FollowCandidates(g_postDict.clsFollow, list, kWordHeaderCells, 0, &code, 1, nullptr, &count));
}

TEST(HandMadeFollow, ABucketIsIndexedWhenAskedForAgain) {
    WorkScope scope;
    postdic::JpostContent content = EmptyContent();
    content.classWords = {ClassWord("学生", 105), ClassWord("先生", 105)};
    ASSERT_EQ(LoadDictFile(WriteContent("jpost.dic", content)), kOk);
    const int bucket = FindClassWordKey(Code("生"));
    ASSERT_GE(bucket, 0);
    const uint16_t code = Code("学");
    const uint32_t* words = nullptr;
    uint32_t count = 0;
    FollowIndex& index = g_postDict.clsFollow;
    EXPECT_FALSE(FollowCandidates(index, g_postDict.cls, kWordHeaderCells, bucket, &code, 1, &words, &count));
    ASSERT_TRUE(FollowCandidates(index, g_postDict.cls, kWordHeaderCells, bucket, &code, 1, &words, &count));
    EXPECT_TRUE(index.buckets[bucket].made);
    EXPECT_EQ(count, 1u) << "学生 only";
}

TEST(HandMadeFollow, ALatticeFindsEveryWordThatFits) {
    WorkScope scope;
    postdic::JpostContent content = EmptyContent();
    // One bucket (last character 生) of words with three next characters.
    content.classWords = {ClassWord("学生", 105), ClassWord("先生", 105), ClassWord("生", 105),
                          ClassWord("大学生", 105), ClassWord("人生", 105), ClassWord("中学生", 106)};
    ASSERT_EQ(LoadDictFile(WriteContent("jpost.dic", content)), kOk);
    const int bucket = FindClassWordKey(Code("生"));
    ASSERT_GE(bucket, 0);
    const std::vector<uint16_t> codes = {Code("学"), Code("人"), Code("学")};
    EXPECT_EQ(Queried(g_postDict.clsFollow, g_postDict.cls, kWordHeaderCells, bucket, codes),
              Walked(g_postDict.cls, kWordHeaderCells, bucket, codes));
    EXPECT_EQ(Queried(g_postDict.clsFollow, g_postDict.cls, kWordHeaderCells, bucket, {}),
              Walked(g_postDict.cls, kWordHeaderCells, bucket, {}));
    // 大/中, then 学/人, then 生: every word but 先生 fits.
    Chain c;
    c.Add({{Code("大"), 800}, {Code("中"), 810}});
    c.Add({{Code("学"), 800}, {Code("人"), 810}});
    c.Add({{Code("生"), 800}});
    SetSegment(c);
    ASSERT_EQ(BuildLattice(), kOk);
    int found = 0;
    for (int e = 0; e < g_work->latticeCount; ++e)
        found += g_work->lattice[e].endPos == 2 && g_work->lattice[e].source == kSourceClass;
    EXPECT_EQ(found, 5) << "every word but 先生";
}

}  // namespace
