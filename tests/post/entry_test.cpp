// Start, stop and the per-call entry of the language processor: a missing
// main dictionary, a memory failure for the work areas, a full lattice.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/basis/process/memory.h"
#include "post/post_api.h"
#include "post/post_dict.h"
#include "post/post_status.h"
#include "tests/kit/allocation_failure.h"
#include "tests/post/post_fixture.h"

using namespace posttest;
using namespace post;

TEST(LangEntry, InitWithoutTheMainDictionaryGives512) {
    const char* old = std::getenv("ZOK_DICT_DIR");
    // The copy is needed because the pointer from getenv may become invalid once setenv changes
    // the same variable. A null result becomes an empty string.
    const std::string keep = old ? old : "";
    setenv("ZOK_DICT_DIR", TestDir().c_str(), 1);
    EXPECT_EQ(ZOKInitLangProc(), kFileError);
    EXPECT_FALSE(PostDictLoaded());
    setenv("ZOK_DICT_DIR", keep.c_str(), 1);
    // Stopping must also report kOk after a start that failed.
    EXPECT_EQ(ZOKTerminateLangProc(), kOk);
}

TEST(LangEntry, WorkAreaMemoryFailureLeavesTheChain) {
    postdic::JpostContent content = EmptyContent();
    content.classWords = {ClassWord("学生", 105)};
    ASSERT_EQ(LoadDictFile(WriteContent("jpost.dic", content)), kOk);
    Chain c;
    // 学 at distance 820 lies within ten percent of the first distance (800 gives 880), so the
    // dictionary word 学生 can lift it over 字.
    c.Add({{Code("字"), 800}, {Code("学"), 820}});
    c.AddText("生");
    // Each of the four work areas in turn: 1, the areas obtained are freed.
    for (int n = 1; n <= 4; ++n) {
        // Counted before the failure is armed. When the nth allocation fails, the n - 1 areas
        // already obtained must be released, which brings the count back to this value.
        const long before = ZOKBasisLiveBlocks();
        ZOKBasisFailAllocation(n);
        EXPECT_EQ(ZOKLangProcessor(c.Head()), kMemory) << n;
        ZOKBasisFailAllocation(0);
        EXPECT_EQ(ZOKBasisLiveBlocks(), before) << n;
    }
    EXPECT_EQ(c.FirstCodes(), "字生");
    EXPECT_EQ(c.At(0)->flags, 0);
    // The same chain now succeeds with the failure disarmed, so the kMemory results came from the
    // allocations and not from the input.
    EXPECT_EQ(ZOKLangProcessor(c.Head()), kOk);
    EXPECT_EQ(c.FirstCodes(), "学生");
    FreePostDict();
}

TEST(LangEntry, FullLatticeOfTheLastSegmentIsReported) {
    postdic::JpostContent content = EmptyContent();
    content.classWords = {ClassWord("生", 209)};
    ASSERT_EQ(LoadDictFile(WriteContent("jpost.dic", content)), kOk);
    Chain c;
    for (int p = 0; p < 40; ++p) {
        // Ten equal candidates that each match the one-character word give 400 possible entries
        // over 40 positions, more than the lattice holds.
        std::vector<std::pair<uint16_t, uint16_t>> cands(10, {Code("生"), 800});
        c.Add(cands);
    }
    EXPECT_EQ(ZOKLangProcessor(c.Head()), kFull);
    for (size_t i = 0; i < c.Size(); ++i) EXPECT_EQ(c.At(i)->flags, 0) << i;
    FreePostDict();
}
