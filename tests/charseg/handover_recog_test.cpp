// The hand-over with the real recognizer and the generated dictionaries:
// glyphs of a trained design set on a line and in a column, their boxes
// made from line boxes at their true ink boxes, sent and taken back. The
// line record comes from the truth of the setting: its far edge is the last
// row (or column) of the em band, its sizes the em size.
#include <gtest/gtest.h>

#include <vector>

#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/char/entry/recog_entry.h"
#include "kanji/charseg/handover/handover.h"
#include "kanji/charseg/handover/recog_queues.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/settings.h"
#include "tools/glyphs/glyphs.h"

namespace {

constexpr int kEm = 40;      // dots
constexpr int kMargin = 4;   // dots around the band
constexpr int kBandStart = kMargin + kEm;

// 日 本 語 の 文 字 社 会 東 京
const uint16_t kText[] = {0x93FA, 0x967B, 0x8CEA, 0x82CC, 0x95B6, 0x8E9A, 0x8ED0, 0x89EF, 0x938C, 0x8B9E};
constexpr int kGlyphs = static_cast<int>(std::size(kText));

struct SetGlyph {
    uint16_t code;
    _BSBOX box;  // tight ink box
    int lead;    // ink's leading edge (top, or left in a column) inside the em band
};

struct Setting {
    std::vector<uint8_t> bits;
    ZOK_IMAGE image{};
    std::vector<SetGlyph> glyphs;
};

// The text set glyph by glyph: a line along the pen, or a column of em
// squares. The characters have no vertical forms, so a column sets them
// upright.
Setting Set(bool vertical) {
    Setting s;
    const int along = kGlyphs * kEm * 3 / 2 + 2 * kMargin, across = 3 * kEm + 2 * kMargin;
    const int width = vertical ? across : along, height = vertical ? along : across;
    const int bytesPerRow = (width + 15) / 16 * 2;
    s.bits.assign(static_cast<size_t>(bytesPerRow) * height, 0);
    s.image = ZOK_IMAGE{s.bits.data(), static_cast<int16_t>(width), static_cast<int16_t>(height),
                        static_cast<int16_t>(bytesPerRow)};
    zokglyphs::Renderer renderer;
    const auto& fonts = zokglyphs::TrainingFonts();
    if (fonts.empty() || !renderer.Open(fonts.front())) return s;
    zokglyphs::RenderOptions options;
    options.pixelSize = kEm;
    int pen = kMargin + kEm / 2;
    for (uint16_t code : kText) {
        const zokglyphs::Glyph g = renderer.Render(zokglyphs::SjisToUnicode(code), options);
        if (!g.hasInk) return Setting{};
        const int x0 = vertical ? kBandStart + g.left : pen + g.left;
        const int y0 = vertical ? pen + g.top : kBandStart + g.top;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (g.At(x, y)) {
                    const int px = x0 + x;
                    s.bits[static_cast<size_t>(y0 + y) * bytesPerRow + (px >> 3)] |= static_cast<uint8_t>(0x80 >> (px & 7));
                }
        SetGlyph set{code, {}, vertical ? g.left : g.top};
        set.box = _BSBOX{static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x0 + g.width - 1),
                         static_cast<int16_t>(y0 + g.height - 1), 0, 0, nullptr, nullptr};
        s.glyphs.push_back(set);
        pen += vertical ? kEm : std::max(g.advance, g.left + g.width) + kEm / 8;
    }
    return s;
}

class HandoverRecognition : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
        ASSERT_EQ(ZOKInitKanjiData(), 0) << "the generated dictionaries are needed (ZOK_DICT_DIR)";
        ZOK2SetCharClass0(0xFF00);
        ASSERT_EQ(ZOKInitKanjiRcg(), 0);
        savedParameters_ = recogParameters;
        recogParameters = kDefaultRecogParameters;
        CsResetCallTable();
        CsResetQueues();
    }
    void TearDown() override {
        recogParameters = savedParameters_;
        ZOKTateYokoFlag = 0;
        ZOKFreeKanjiRcg();
        ZOKFreeKanjiData();
        CsResetQueues();
        CsFreeWorkMemory();
    }

private:
    uint32_t savedParameters_ = 0;
};

TEST_P(HandoverRecognition, GlyphsComeBackWithTheirOwnCode) {
    const bool vertical = GetParam();
    Setting s = Set(vertical);
    ASSERT_EQ(static_cast<int>(s.glyphs.size()), kGlyphs) << "no training font";
    csLine line{};
    line.curEnd = kBandStart + kEm - 1;
    line.charWidth = kEm;
    line.charHeight = kEm;
    _LNINF region{};
    region.direction = vertical ? 1 : 0;
    region.curLine = &line;
    std::vector<_BSBOX*> boxes;
    for (SetGlyph& g : s.glyphs) boxes.push_back(&g.box);

    for (int k = 0; k < kGlyphs; ++k) {
        const SetGlyph& g = s.glyphs[k];
        _ZOK_CandInf* box = CsNewGroupCandidate(boxes.data(), k, k);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(CsTwin(csRecognizeBoxByCode, region.direction)(&region, k, box, &s.image), 1);
        // The recognizer was handed the truth's line size and distance.
        EXPECT_EQ(RecogBox.lineSize, kEm);
        EXPECT_EQ(RecogBox.centreOffset, kEm - g.lead);
        ASSERT_EQ(CsNoPendingResult(), 0);
        _ZOK_CandInf* taken = nullptr;
        int group = -1, next = 0;
        const int state = CsTakeResult(&taken, &group, &next, 0, region.direction);
        ASSERT_EQ(taken, box);
        EXPECT_EQ(group, k);
        EXPECT_EQ(taken->nominee[0].code, g.code) << std::hex << g.code << (vertical ? " in a column" : " on a line");
        _ZOK_CandInf copy = *taken;
        EXPECT_EQ(state, CsResultState(&copy, region.direction));
        EXPECT_NE(state, kResultPoor) << std::hex << g.code << " distance " << std::dec << taken->nominee[0].score;
        EXPECT_EQ(taken->flags & 0x3, state);
        EXPECT_EQ(CsNoPendingResult(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(LineAndColumn, HandoverRecognition, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Column" : "Line"; });

}  // namespace
