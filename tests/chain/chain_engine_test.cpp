// The generated jocr4.dic with the engine: it loads and passes the value
// checks, reads glyphs of a real font, and engine start-up succeeds with the
// generated dictionaries and fails with 512 when jocr4.dic is missing or
// refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "chain_fixture.h"
#include "kanji/engine/engine_start.h"
#include "kanji/char/chain/chain_dic_recog.h"
#include "tests/kit/page_builder.h"
#include "platform/basis/process/dict_dir.h"
#include "tools/glyphs/glyphs.h"

namespace {

std::string BuiltDicDir() {
    const char* dir = std::getenv("ZOK_DICT_DIR");
    return dir ? dir : "";
}

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

class ChainEngine : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = BuiltDicDir();
        DeleteChainDicRecogs();
    }
    void TearDown() override {
        DeleteChainDicRecogs();
        setenv("ZOK_DICT_DIR", saved_.c_str(), 1);
    }
    std::string saved_;
};

// A 1-bit image of a glyph with a margin and its ink rectangle.
struct Rendered {
    testkit::Bitmap bitmap;
    ZOK_RECT ink{};
};

Rendered Render(zokglyphs::Renderer& r, char32_t cp, int size) {
    zokglyphs::RenderOptions ro;
    ro.pixelSize = size;
    const zokglyphs::Glyph g = r.Render(cp, ro);
    Rendered out;
    out.bitmap = testkit::Bitmap(g.width + 6, g.height + 6);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.At(x, y)) out.bitmap.Set(x + 3, y + 3);
    out.ink = ZOK_RECT{3, 3, static_cast<int16_t>(g.width), static_cast<int16_t>(g.height)};
    return out;
}

TEST_F(ChainEngine, GeneratedDictionaryLoads) {
    const std::string path = saved_ + "/jocr4.dic";
    ASSERT_TRUE(Exists(path)) << path;
    std::unique_ptr<ChainDic> dic(OpenChainDic(basis::Utf8ToWide(path).c_str()));
    EXPECT_EQ(dic->Version(), 1);
    EXPECT_EQ(dic->M(), 392);
    EXPECT_GE(dic->Count(), 3900);
    EXPECT_GE(dic->D(), 96);
    EXPECT_LE(dic->D(), 160);
    EXPECT_EQ(dic->PriorA(), 500);
    EXPECT_EQ(dic->ClassWidth(), 4);
    EXPECT_EQ(dic->EnabledCount(), dic->Count());
    for (int c = 1; c < dic->Count(); ++c) ASSERT_LT(dic->Code(c - 1), dic->Code(c));
    // The vertical forms are symbols; the special row has the host's codes.
    EXPECT_EQ(dic->Code(dic->Count() - 1), 0xF054);
    EXPECT_EQ(dic->Mask(dic->Count() - 1), 0x1u);
    bool circledOne = false;
    for (int c = 0; c < dic->Count(); ++c) circledOne = circledOne || dic->Code(c) == 0x8740;
    EXPECT_TRUE(circledOne);
}

TEST_F(ChainEngine, ReadsGlyphsOfARealFont) {
    const auto faces = zokglyphs::FontsOf({"ipa-gothic"});
    if (faces.empty()) GTEST_SKIP() << "no IPA Gothic";
    zokglyphs::Renderer r;
    ASSERT_TRUE(r.Open(faces[0]));
    struct Sample {
        char32_t cp;
        uint16_t code;
    };
    const Sample samples[] = {{U'あ', 0x82A0}, {U'漢', 0x8ABF}, {U'字', 0x8E9A}, {U'Ａ', 0x8260},
                              {U'３', 0x8252}, {U'カ', 0x834A}, {U'語', 0x8CEA}, {U'＠', 0x8197}};
    int right = 0;
    for (const Sample& s : samples) {
        Rendered g = Render(r, s.cp, 40);
        _ZOK_CandInf record{};
        record.rect = g.ink;
        // The line is the em square; its far edge is 40 - top below the box top.
        ASSERT_EQ(RecogFont(&record, &g.bitmap.image(), 46, 40, 0), 0);
        if (record.nominee[0].code == s.code) ++right;
        EXPECT_GT(record.nominee[0].score, 0);
        EXPECT_GE(record.nominee[1].score, record.nominee[0].score);
    }
    EXPECT_GE(right, 7);
}

TEST_F(ChainEngine, TinyBoxIsNeverMatched) {
    testkit::Bitmap b(10, 10);
    b.FillRect(3, 3, 4, 4);
    _ZOK_CandInf record{};
    record.rect = ZOK_RECT{3, 3, 4, 4};
    ASSERT_EQ(RecogFont(&record, &b.image(), 40, 5, 0), 0);
    // A solid dot stays a period (its mesh is full); 9/10 of 100 only on a change.
    EXPECT_EQ(record.nominee[0].code, 0x8144);
    EXPECT_EQ(record.nominee[0].score, 100);
    testkit::Bitmap empty(0, 0);
    EXPECT_EQ(RecogFont(&record, &empty.image(), 40, 5, 0), -1);
}

TEST_F(ChainEngine, StartUpNeedsAnAcceptableChainDictionary) {
    for (const char* name : {"jocr1.dic", "jocr2.dic", "jocr3.dic", "jocr4.dic"})
        if (!Exists(saved_ + "/" + name)) GTEST_SKIP() << name << " not generated";
    const std::string dir = chaintest::TestScratch("start");
    // -L copies the files behind links, so the bad file written below stays in the copy.
    ASSERT_EQ(testkit::RunCommand("cp -rL '" + saved_ + "/.' '" + dir + "'"), 0);
    setenv("ZOK_DICT_DIR", dir.c_str(), 1);
    _ZOK_MODE mode{};
    mode.value[1] = 1;
    EXPECT_EQ(ZOK2InitKanjiRecog(&mode), 0);
    EXPECT_NE(PeekChainDicRecog(kChainFontInstance), nullptr);
    EXPECT_EQ(ZOK2TerminateKanjiRecog(), 0);
    EXPECT_EQ(PeekChainDicRecog(kChainFontInstance), nullptr);

    // Refused: a file whose m is not 392.
    chaintest::SynthDic bad;
    bad.codes = chaintest::MixedCodes();
    bad.m = 391;
    chaintest::WriteFile(dir, "jocr4.dic", chaintest::Build(bad));
    EXPECT_EQ(ZOK2InitKanjiRecog(&mode), 512);
    ZOK2TerminateKanjiRecog();
    // Missing.
    ASSERT_EQ(std::remove((dir + "/jocr4.dic").c_str()), 0);
    EXPECT_EQ(ZOK2InitKanjiRecog(&mode), 512);
    ZOK2TerminateKanjiRecog();
    EXPECT_EQ(ZOK2InitKanjiRecog(nullptr), 2);
}

}  // namespace
