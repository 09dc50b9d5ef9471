// The post-processing entry end to end: switched off it leaves the chain
// alone; switched on with the generated jpost.dic it joins voicing marks,
// applies both rule passes around the language processor and reorders a
// misread line; a failing language processor keeps only the first pass.
#include <gtest/gtest.h>

#include "kanji/japanese/post_processor.h"
#include "platform/basis/process/engine_const.h"
#include "platform/basis/process/memory.h"
#include "tests/japanese/jp_chain.h"
#include "tests/japanese/jp_fixture.h"
#include "tests/kit/allocation_failure.h"

using namespace jptest;

namespace {

TEST(PostProcessorOff, ChainUntouchedInBothDirections) {
    RulesFixture fixture;
    g_pConst->postProcMode = 0;
    for (int direction : {0, 1}) {
        Chain chain(TextRecs("Ａ∨Ｂカ゛"));
        EXPECT_EQ(ZOKPostProcessor(direction, chain.Head()), 0);
        EXPECT_EQ(chain.FirstCodes(), "Ａ∨Ｂカ゛");
        for (int i = 0; i < chain.Size(); ++i) EXPECT_EQ(chain.At(i)->flags, 0);
        EXPECT_EQ(PostProcDirection(), direction);
    }
    g_pConst->postProcMode = 2;
    EXPECT_EQ(ZOKPostProcessor(0, nullptr), 0);
}

class PostProcessorOn : public ::testing::Test {
protected:
    static void SetUpTestSuite() { status_ = ZOK2InitJPostProc(); }
    static void TearDownTestSuite() { ZOK2TerminateJPostProc(); }
    void SetUp() override { ASSERT_EQ(status_, 0) << "jpost.dic missing from the dictionary directory?"; }
    static int status_;
    RulesFixture fixture_;
};
int PostProcessorOn::status_ = -1;

// The text with the character at `wrong` read as a look-alike first and
// the right code second.
std::vector<Rec> Misread(const std::string& text, int wrong, const std::string& lookAlike) {
    std::vector<Rec> recs = TextRecs(text);
    recs[wrong].codes = {Code(lookAlike), recs[wrong].codes[0]};
    return recs;
}

TEST_F(PostProcessorOn, ReordersAMisreadLine) {
    struct Case { const char* text; int wrong; const char* lookAlike; } cases[] = {
        {"東京大学", 1, "亰"}, {"研究開発", 3, "初"}, {"経済新聞", 2, "親"}};
    for (const Case& c : cases) {
        Chain chain(Misread(c.text, c.wrong, c.lookAlike));
        EXPECT_EQ(ZOKPostProcessor(0, chain.Head()), 0);
        EXPECT_EQ(chain.FirstCodes(), c.text) << c.text;
    }
}

TEST_F(PostProcessorOn, JoinsMarksAndRunsBothPasses) {
    // ∨ is decided in the first pass, ＋ between kanji numerals in the second;
    // the joined ガ after a katakana stays katakana.
    Chain chain(TextRecs("Ａ∨Ｂ三＋五アカ゛"));
    EXPECT_EQ(ZOKPostProcessor(0, chain.Head()), 0);
    EXPECT_EQ(chain.FirstCodes(), "ＡＶＢ三十五アガ");
    EXPECT_EQ(PostProcChainHead(), chain.Head());
}

TEST_F(PostProcessorOn, FailingLanguageProcessorKeepsTheFirstPass) {
    Chain chain(TextRecs("Ａ∨Ｂ三＋五"));
    ZOKBasisFailAllocation(1);  // the language processor's first work area
    const int status = ZOKPostProcessor(0, chain.Head());
    ZOKBasisFailAllocation(0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(chain.FirstCodes(), "ＡＶＢ三＋五");
    EXPECT_EQ(chain.At(4)->flags & kFlagSettled, 0);
}

}  // namespace
