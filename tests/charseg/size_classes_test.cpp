// Size classes of characters: Latin runs, single characters and the
// candidates of a box group, on hand-built rows of character records.
#include <gtest/gtest.h>

#include <vector>

#include "kanji/charseg/cells/size_classes.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/seg_tables.h"
#include "kanji/common/setup/settings.h"

namespace {

constexpr uint16_t kKanji = 0x88A0;       // 亜
constexpr uint16_t kFullOne = 0x8250;     // １
constexpr uint16_t kFullA = 0x8260;       // Ａ
constexpr uint16_t kLatin = 0x0004;

// One character along x: its left end, width and first code.
struct Glyph {
    int x, width;
    uint16_t code;
    uint16_t flags;
};

class SizeClasses : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CsInitWorkMemory(), 0); }
    void TearDown() override {
        ZOKTateYokoFlag = 0;
        CsFreeWorkMemory();
    }

    // Records chained by index into charBox[0 ..], classed as one piece.
    std::vector<uint16_t> Classify(const std::vector<Glyph>& glyphs, int pitch, uint16_t lineClass = 0) {
        records_.assign(glyphs.size(), _ZOK_CandInf{});
        for (size_t i = 0; i < glyphs.size(); ++i) {
            _ZOK_CandInf& r = records_[i];
            r.rect = ZOK_RECT{static_cast<int16_t>(glyphs[i].x), 10, static_cast<int16_t>(glyphs[i].width), 40};
            r.nominee[0].code = glyphs[i].code;
            r.flags = glyphs[i].flags;
            r.next = reinterpret_cast<_ZOK_CandInf*>(static_cast<intptr_t>(i + 1));
            charBox[i] = &r;
        }
        csLine line{};
        line.pitch = static_cast<int16_t>(pitch);
        line.lineFlags = lineClass;
        _LNINF region{};
        region.curLine = &line;
        CsSetSizeClasses(&region, 0, static_cast<int>(glyphs.size()) - 1, 0);
        std::vector<uint16_t> classes;
        for (const _ZOK_CandInf& r : records_) classes.push_back(r.flags & kSizeClassMask);
        return classes;
    }

    std::vector<_ZOK_CandInf> records_;
};

TEST_F(SizeClasses, FinalCharactersOfAPiece) {
    struct Case {
        const char* name;
        std::vector<Glyph> glyphs;
        int pitch;
        std::vector<uint16_t> classes;
    };
    const Case cases[] = {
        // Two letters at 55 % of the pitch: the run is small.
        {"run at 55 %", {{0, 40, kKanji, 0}, {42, 20, kFullA, kLatin}, {64, 20, kFullA, kLatin}, {86, 40, kKanji, 0}},
         40, {0, kSizeSmall, kSizeSmall, 0}},
        // The first letter measures 60 %, the second 55 %: both small.
        {"one of two under 60 %", {{0, 40, kKanji, 0}, {42, 20, kFullA, kLatin}, {66, 20, kFullA, kLatin},
                                   {86, 40, kKanji, 0}},
         40, {0, kSizeSmall, kSizeSmall, 0}},
        // Letters at full pitch stay full width.
        {"wide letters", {{0, 40, kFullA, kLatin}, {42, 40, kFullA, kLatin}}, 42, {0, 0}},
        // A single １ at 58 % becomes small; a kanji of the same size does not.
        {"single one", {{0, 40, kKanji, 0}, {43, 25, kFullOne, kLatin}, {71, 40, kKanji, 0}}, 50,
         {0, kSizeSmall, 0}},
        {"kanji of that size", {{0, 40, kKanji, 0}, {43, 25, kKanji, 0}, {71, 40, kKanji, 0}}, 50, {0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Classify(c.glyphs, c.pitch), c.classes) << c.name;

    // After a vertical recognition the single character is not marked.
    ZOKTateYokoFlag = 1;
    EXPECT_EQ(Classify(cases[3].glyphs, 50), (std::vector<uint16_t>{0, 0, 0}));
    ZOKTateYokoFlag = 0;
    // Double-width lines mark the larger letters of a run medium and clear
    // a run that holds a small one.
    EXPECT_EQ(Classify(cases[2].glyphs, 42, 0x6000), (std::vector<uint16_t>{kSizeMedium, kSizeMedium}));
    EXPECT_EQ(Classify(cases[0].glyphs, 40, 0x6000), (std::vector<uint16_t>{kSizeMedium, 0, 0, kSizeMedium}));
}

TEST_F(SizeClasses, ABrokenChainIsFatal) {
    const std::vector<Glyph> glyphs = {{0, 40, kKanji, 0}, {42, 40, kKanji, 0}, {84, 40, kKanji, 0}};
    Classify(glyphs, 40);
    records_[0].next = reinterpret_cast<_ZOK_CandInf*>(intptr_t{0});  // does not advance
    csLine line{};
    line.pitch = 40;
    _LNINF region{};
    region.curLine = &line;
    CsSetSizeClasses(&region, 0, 2, 0);  // no frame armed: the fatal exit returns
    EXPECT_EQ(records_[1].flags & kSizeClassMask, 0);
}

TEST_F(SizeClasses, CandidatesOfABoxGroup) {
    struct Case {
        const char* name;
        uint16_t flags;
        bool following;  // a box after the candidate, 2 dots on
        uint16_t lineClass;
        uint16_t expected;
    };
    const Case cases[] = {
        {"cut piece, no following box", kCandSplitPiece, false, 0, 0},
        {"cut piece with a close box", kCandSplitPiece, true, 0, kSizeSmall},
        {"narrow group", 0, true, 0, kSizeSmall},
        {"dot run", kCandDotRun, true, 0, 0},
        {"double width line", 0, true, 0x6000, 0},
        {"double width, dot run", kCandDotRun, true, 0x6000, kSizeMedium},
        {"half width line", 0, true, 0x8000, kSizeLarge},
        {"half width, cut piece alone", kCandSplitPiece, false, 0x8000, kSizeLarge},
    };
    for (const Case& c : cases) {
        _BSBOX boxes[2] = {};
        boxes[0].x1 = 0, boxes[0].x2 = 19, boxes[0].y1 = 0, boxes[0].y2 = 39;
        boxes[1].x1 = 22, boxes[1].x2 = 61, boxes[1].y1 = 0, boxes[1].y2 = 39;
        _BSBOX* list[3] = {&boxes[0], c.following ? &boxes[1] : nullptr, nullptr};
        _ZOK_CandInf candidate{};
        candidate.rect = ZOK_RECT{0, 0, 20, 40};
        candidate.flags = c.flags;
        csLine line{};
        line.pitch = 40;
        line.lineFlags = c.lineClass;
        _LNINF region{};
        region.curLine = &line;
        CsSizeRatio pair{-1, -1};
        CsClassifyBoxSizeH(&region, &candidate, &pair, list, 0, 0);
        EXPECT_EQ(candidate.flags & kSizeClassMask, c.expected) << c.name;
        EXPECT_EQ(pair.size, 20) << c.name;
        EXPECT_EQ(pair.ratio, 50) << c.name;
    }
}

}  // namespace
