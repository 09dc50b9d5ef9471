// The hand-writing exports: clean failures without jocr5.dic, the class
// mapping and the bounds of the host's rectangle with one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "chain_fixture.h"
#include "kanji/char/chain/chain_dic_recog.h"
#include "kanji/common/setup/settings.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

namespace {

// Runs the hand-writing exports against a scratch dictionary directory named by ZOK_DICT_DIR. The
// recognizers are shared by the whole process, so they are deleted before the variable changes and
// again afterwards; otherwise one test could go on using the dictionary of another. A test that
// wants a dictionary calls InstallHandDictionary before its first export, and one that does not
// call it sees the exports fail.
class ChainHand : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("ZOK_DICT_DIR");
        saved_ = old ? old : "";
        DeleteChainDicRecogs();
        dir_ = chaintest::TestScratch("hand");
        setenv("ZOK_DICT_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        DeleteChainDicRecogs();
        ZOKBasisFailAllocation(0);
        setenv("ZOK_DICT_DIR", saved_.c_str(), 1);
    }
    void InstallHandDictionary() {
        chaintest::SynthDic s;
        s.codePage = 66468;
        s.codes = chaintest::MixedCodes();
        s.classWidth = 2;
        s.masks.clear();
        // Four groups of four categories: 0 to 3 get 0x1, 4 to 7 get 0x4, 8 to 11 get 0x100 and 12
        // to 15 get 0x20. The counts expected from ZokHandSetClass are therefore multiples of
        // four.
        for (int c = 0; c < 16; ++c) s.masks.push_back(c < 4 ? 0x1 : c < 8 ? 0x4 : c < 12 ? 0x100 : 0x20);
        chaintest::WriteFile(dir_, "jocr5.dic", chaintest::Build(s));
    }
    std::string dir_, saved_;
};

TEST_F(ChainHand, WithoutDictionaryEveryExportFails) {
    uint16_t codes[] = {0x4188};
    EXPECT_EQ(ZokHandSetClass(0), -1);
    EXPECT_EQ(ZokHandSetUserDefineChar(codes, 1), -1);
    testkit::Bitmap b(20, 20);
    b.FillRect(2, 2, 10, 10);
    _ZOK_CandInf r{};
    r.rect = ZOK_RECT{0, 0, 20, 20};
    EXPECT_EQ(RecogTavHand(&r, &b.image()), -1);
    EXPECT_EQ(PeekChainDicRecog(kChainHandInstance), nullptr);
}

TEST_F(ChainHand, ClassesMapToChainClasses) {
    InstallHandDictionary();
    EXPECT_EQ(ZokHandSetClass(0), 16);              // all
    EXPECT_EQ(ZokHandSetClass(0x200), 4);           // hiragana -> 0x100
    // Two class bits add their groups: 4 categories of 0x20 and 4 of 0x1 make 8.
    EXPECT_EQ(ZokHandSetClass(0x100 | 0x2000), 8);  // kanji -> 0x20, symbols -> 0x1
    EXPECT_EQ(ZokHandSetClass(2), 4);               // digit mode -> 0x4
    // With their bytes swapped these read 0x889F and 0x9000.
    uint16_t codes[] = {static_cast<uint16_t>(0x9F88), static_cast<uint16_t>(0x0090)};
    EXPECT_EQ(ZokHandSetUserDefineChar(codes, 1), 0);
    EXPECT_EQ(ZokHandSetUserDefineChar(codes, 2), 2);
    EXPECT_NE(PeekChainDicRecog(kChainHandInstance), nullptr);
    EXPECT_EQ(PeekChainDicRecog(kChainHandInstance)->Ratio(), kChainHandRatio);
}

TEST_F(ChainHand, RectangleIsCheckedAgainstTheImage) {
    InstallHandDictionary();
    testkit::Bitmap b(40, 40);
    b.FillRect(5, 5, 20, 20);
    _ZOK_CandInf r{};
    // The rectangle is left, top, width, height, so it ends at -10 + 45 = 35 and still covers the
    // ink from 5 to 25.
    r.rect = ZOK_RECT{-10, -10, 45, 45};  // clipped to the image
    EXPECT_EQ(RecogTavHand(&r, &b.image()), 0);
    EXPECT_NE(r.nominee[0].code, 0);
    r.rect = ZOK_RECT{0, 0, 30000, 30000};  // clipped to 40 x 40: fine
    EXPECT_EQ(RecogTavHand(&r, &b.image()), 0);
    // The left edge at 50 is already past the 40 columns, so clipping leaves nothing.
    r.rect = ZOK_RECT{50, 50, 10, 10};  // outside
    EXPECT_EQ(RecogTavHand(&r, &b.image()), -1);
    r.rect = ZOK_RECT{0, 0, 0, 10};
    EXPECT_EQ(RecogTavHand(&r, &b.image()), -1);
    EXPECT_EQ(RecogTavHand(&r, nullptr), -1);
    // A tiny rectangle reads a period without matching.
    r.rect = ZOK_RECT{5, 5, 4, 4};
    EXPECT_EQ(RecogTavHand(&r, &b.image()), 0);
    EXPECT_EQ(r.nominee[0].code, 0x8144);
    EXPECT_EQ(r.nominee[0].score, 100);
    // Larger than the recognizer takes, inside a big image.
    testkit::Bitmap big(500, 500);
    big.FillRect(0, 0, 500, 500);
    r.rect = ZOK_RECT{0, 0, 480, 480};
    EXPECT_EQ(RecogTavHand(&r, &big.image()), -1);
    // Memory for the feature grid.
    r.rect = ZOK_RECT{0, 0, 40, 40};
    // Failed memory gives 1, apart from the -1 of a refused rectangle. TearDown resets the
    // setting.
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(RecogTavHand(&r, &b.image()), 1);
}

TEST_F(ChainHand, ParameterBitChoosesTheTopListSize) {
    InstallHandDictionary();
    const uint32_t saved = recogParameters;
    recogParameters = saved | 0x100;
    ASSERT_NE(GetHandChainDicRecog(), nullptr);
    EXPECT_EQ(GetHandChainDicRecog()->Dic().TopListSize(), 10);
    // The existing instance must go first, so that the next GetHandChainDicRecog builds one with
    // the bit cleared and a top list of 100 instead of 10.
    DeleteChainDicRecogs();
    recogParameters = saved & ~0x100u;
    EXPECT_EQ(GetHandChainDicRecog()->Dic().TopListSize(), 100);
    recogParameters = saved;
}

}  // namespace
