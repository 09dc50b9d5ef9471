// The generated jpost.dic: it loads through ZOKInitLangProc from the
// dictionary directory, and reorders the candidates of real sentences whose
// right characters were recognised at a lower rank.
#include <gtest/gtest.h>

#include "post/post_api.h"
#include "post/post_dict.h"
#include "post/post_status.h"
#include "tests/post/post_fixture.h"

using namespace posttest;
using namespace post;

namespace {

class GeneratedDict : public ::testing::Test {
protected:
    static void SetUpTestSuite() { status_ = ZOKInitLangProc(); }
    static void TearDownTestSuite() { ZOKTerminateLangProc(); }
    void SetUp() override { ASSERT_EQ(status_, kOk) << "jpost.dic missing from the dictionary directory?"; }
    static int status_;
};
int GeneratedDict::status_ = -1;

// A chain of the text in which the character at `wrong` has a look-alike
// first and the right code second.
Chain Misread(const std::string& text, size_t wrong, const std::string& lookAlike) {
    Chain c;
    const auto codes = Sjis(text);
    for (size_t i = 0; i < codes.size(); ++i) {
        if (i == wrong) c.Add({{Code(lookAlike), 800}, {codes[i], 830}});
        else c.Add({{codes[i], 800}});
    }
    return c;
}

}  // namespace

TEST_F(GeneratedDict, LoadsWithWordsInBothLists) {
    EXPECT_TRUE(PostDictLoaded());
    EXPECT_GT(g_postDict.cls.entryCount, 1000u);
    EXPECT_GT(g_postDict.join.entryCount, 20u);
    auto word = Sjis("学生");
    EXPECT_EQ(ClassWordExists(word.data(), 2, 105), 1);
}

TEST_F(GeneratedDict, ReordersAMisreadCharacterOfARealSentence) {
    struct Case {
        const char* text;
        size_t wrong;
        const char* lookAlike;
    };
    const Case cases[] = {
        {"東京大学", 1, "亰"},
        {"経済新聞", 2, "親"},
        {"研究開発", 3, "初"},
        {"新しい技術", 3, "枝"},
        {"会議室で話す", 1, "義"},
        {"大学生が", 1, "字"},
        {"日本語の", 2, "話"},
    };
    for (const Case& k : cases) {
        Chain c = Misread(k.text, k.wrong, k.lookAlike);
        EXPECT_EQ(ZOKLangProcessor(c.Head()), kOk) << k.text;
        EXPECT_EQ(c.FirstCodes(), k.text);
        EXPECT_TRUE(c.At(k.wrong)->flags & kFlagLangChanged) << k.text;
        EXPECT_EQ(c.At(k.wrong)->nominee[1].code, Code(k.lookAlike)) << k.text;
    }
}
