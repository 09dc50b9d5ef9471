// Decision paths on rendered lines with the oracle recognizer in place of
// the classifier: close neighbours cut apart, characters of
// separate strokes merged, and a fatal exit from inside recognition that
// returns its code. In each case the chain's characters must be the
// glyphs of the truth, box for box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "kanji/charseg/driver/area_recog.h"
#include "kanji/charseg/decision/char_decide.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/engine/engine_start.h"
#include "tests/kit/oracle_recognizer.h"
#include "tests/charseg/engine_suite.h"
#include "tests/kit/env_scope.h"
#include "tests/kit/page_builder.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace {

constexpr uint16_t kHalfBlank = 0xA000;
constexpr double kBoxIoU = 0.85;

double IoU(const ZOK_RECT& r, const zokglyphs::PageBox& b) {
    const int x1 = std::max<int>(r.x, b.x1), y1 = std::max<int>(r.y, b.y1);
    const int x2 = std::min<int>(r.x + r.width - 1, b.x2), y2 = std::min<int>(r.y + r.height - 1, b.y2);
    const double inter = x2 < x1 || y2 < y1 ? 0.0 : double(x2 - x1 + 1) * (y2 - y1 + 1);
    const double a = double(r.width) * r.height, c = double(b.x2 - b.x1 + 1) * (b.y2 - b.y1 + 1);
    return inter / (a + c - inter);
}

class OraclePaths : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_FALSE(zokglyphs::TrainingFonts().empty());
        ASSERT_TRUE(renderer_.Open(zokglyphs::TrainingFonts().front()));
    }
    zokglyphs::SetPage Set(const char* text, int spacing, bool vertical = false) {
        zokglyphs::PageLayout layout;
        layout.pointSize = 10.5;
        layout.spacing = spacing;
        layout.vertical = vertical;
        zokglyphs::SetPage page = zokglyphs::SetText(renderer_, text, layout);
        EXPECT_TRUE(page.ok) << page.error;
        return page;
    }
    // The characters of the chain (blanks and line ends left out).
    static std::vector<const _ZOK_CandInf*> Characters(const _ZOK_CandInf* chain) {
        std::vector<const _ZOK_CandInf*> out;
        for (const _ZOK_CandInf* r = chain; r; r = r->next) {
            const uint16_t c = r->nominee[0].code;
            if (c != kLineEndCode && c != kSpaceCode && c != kHalfBlank) out.push_back(r);
        }
        return out;
    }
    zokglyphs::Renderer renderer_;
};

TEST_F(OraclePaths, CutsEqualTheGlyphs) {
    struct Case {
        const char* name;
        const char* text;
        int spacing;  // dots after each character; negative: neighbours touch
        bool vertical;
    } cases[] = {
        // Neighbours set closer than their advance (a few dots apart).
        {"close neighbours", "田口田口国口", -6, false},
        {"close neighbours, vertical", "田口田口国口", -6, true},
        {"separate strokes merged", "い川ハ旧い川", 0, false},
        {"separate strokes merged, vertical", "い川ハ旧い川", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zokglyphs::SetPage page = Set(c.text, c.spacing, c.vertical);
        testkit::OracleRecognizer oracle(page.glyphs);
        ZOK_RECT rect{0, 0, static_cast<int16_t>(page.Width()), static_cast<int16_t>(page.Height())};
        _ZOK_CandInf* chain = nullptr;
        ASSERT_EQ(ZOK2CharRecog(&page.image, 0, &rect, c.vertical ? 1 : 0, &chain), 0);
        const auto chars = Characters(chain);
        ASSERT_EQ(chars.size(), page.glyphs.size());
        for (size_t i = 0; i < chars.size(); ++i) {
            EXPECT_EQ(chars[i]->nominee[0].code, page.glyphs[i].code) << i;
            EXPECT_GE(IoU(chars[i]->rect, page.glyphs[i].box), kBoxIoU) << i;
        }
        ZOK2FreeCandInf(chain);
    }
}

// A doubtful result scripted on one glyph sends the decision down one of
// its rarer roads; the chain must still be the truth's glyphs, and the road
// must have been taken.
TEST_F(OraclePaths, ScriptedResultsTakeTheRarerRoads) {
    struct Case {
        const char* name;
        const char* text;
        size_t scripted;  // glyph given a doubtful distance
        uint16_t distance;
        int CsDecisionTally::*road;
    } cases[] = {
        // The first box re-cut, its merge alternatives sent.
        {"re-cut with merge alternatives", "田口国", 0, 900, &CsDecisionTally::singleRecuts},
        // A box after another re-cut into pieces: the group before it opens again.
        {"re-opening of the previous group", "田口国", 1, 900, &CsDecisionTally::reopenedPrevious},
        // A narrow digit hands the cut to the box after it ...
        {"alternatives before a re-cut of the next box", "田1田口", 1, 950, &CsDecisionTally::beforeRecut},
        // ... whose alternatives end short of the group: boxes reserved.
        {"reserved boxes", "田1田口", 1, 950, &CsDecisionTally::reservedBoxes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zokglyphs::SetPage page = Set(c.text, 0);
        // The digit is read as its full-width form.
        for (auto& g : page.glyphs)
            if (g.codePoint > 0x20 && g.codePoint < 0x7F) g.code = zokglyphs::UnicodeToSjis(g.codePoint + 0xFEE0);
        testkit::OracleRecognizer oracle(page.glyphs);
        const zokglyphs::PageBox& b = page.glyphs[c.scripted].box;
        oracle.Script({_OTBOX{static_cast<int16_t>(b.x1), static_cast<int16_t>(b.y1), static_cast<int16_t>(b.x2),
                              static_cast<int16_t>(b.y2)},
                       {{page.glyphs[c.scripted].code, c.distance, 0}},
                       false,
                       0});
        csDecisionTally = {};
        ZOK_RECT rect{0, 0, static_cast<int16_t>(page.Width()), static_cast<int16_t>(page.Height())};
        _ZOK_CandInf* chain = nullptr;
        ASSERT_EQ(ZOK2CharRecog(&page.image, 0, &rect, 0, &chain), 0);
        EXPECT_GT(csDecisionTally.*c.road, 0);
        const auto chars = Characters(chain);
        ASSERT_EQ(chars.size(), page.glyphs.size());
        for (size_t i = 0; i < chars.size(); ++i) {
            EXPECT_EQ(chars[i]->nominee[0].code, page.glyphs[i].code) << i;
            EXPECT_GE(IoU(chars[i]->rect, page.glyphs[i].box), kBoxIoU) << i;
        }
        ZOK2FreeCandInf(chain);
    }
    // Without a script every box reads well at once: none of these roads.
    zokglyphs::SetPage page = Set("田口国", 0);
    testkit::OracleRecognizer oracle(page.glyphs);
    csDecisionTally = {};
    ZOK_RECT rect{0, 0, static_cast<int16_t>(page.Width()), static_cast<int16_t>(page.Height())};
    _ZOK_CandInf* chain = nullptr;
    ASSERT_EQ(ZOK2CharRecog(&page.image, 0, &rect, 0, &chain), 0);
    EXPECT_EQ(csDecisionTally.singleRecuts + csDecisionTally.reopenedPrevious + csDecisionTally.beforeRecut +
                  csDecisionTally.reservedBoxes,
              0);
    ZOK2FreeCandInf(chain);
}

// Dotted leaders are taken without recognition: two pitches of six dots
// are two triples (…), three pitches three pairs (‥); with only the
// category of … enabled every one of them is coded ….
TEST_F(OraclePaths, DottedLeadersFollowTheEnabledCategories) {
    constexpr uint16_t kEllipsis = 0x8163, kTwoDots = 0x8164;
    constexpr int kDotEntries[] = {3, 4, 34, 35};  // '．' '・' '…' '‥'
    struct Case {
        const char* name;
        const char* text;
        std::vector<int> enabled;  // of the four dot entries
        uint16_t code;             // of every leader character
    } cases[] = {
        {"two pitches: triples", "田口国……国口田口田", {3, 4, 34, 35}, kEllipsis},
        {"three pitches: pairs", "田口国‥‥‥国口田口田", {3, 4, 34, 35}, kTwoDots},
        {"only the ellipsis enabled", "田口国‥‥‥国口田口田", {34}, kEllipsis},
    };
    uint8_t saved[4];
    for (int i = 0; i < 4; ++i) saved[i] = CategoryEnable[kDotEntries[i]];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int e : kDotEntries) CategoryEnable[e] = 0;
        for (int e : c.enabled) CategoryEnable[e] = 1;
        zokglyphs::SetPage page = Set(c.text, 0);
        testkit::OracleRecognizer oracle(page.glyphs);
        ZOK_RECT rect{0, 0, static_cast<int16_t>(page.Width()), static_cast<int16_t>(page.Height())};
        _ZOK_CandInf* chain = nullptr;
        ASSERT_EQ(ZOK2CharRecog(&page.image, 0, &rect, 0, &chain), 0);
        const auto chars = Characters(chain);
        ASSERT_EQ(chars.size(), page.glyphs.size());
        for (size_t i = 0; i < chars.size(); ++i) {
            const bool leader = page.glyphs[i].code == kEllipsis || page.glyphs[i].code == kTwoDots;
            EXPECT_EQ(chars[i]->nominee[0].code, leader ? c.code : page.glyphs[i].code) << i;
            EXPECT_GE(IoU(chars[i]->rect, page.glyphs[i].box), kBoxIoU) << i;
        }
        ZOK2FreeCandInf(chain);
    }
    for (int i = 0; i < 4; ++i) CategoryEnable[kDotEntries[i]] = saved[i];
}

TEST_F(OraclePaths, FatalExitInsideRecognitionReturnsItsCode) {
    zokglyphs::SetPage page = Set("田口国\n口田国", 0);
    testkit::OracleRecognizer oracle(page.glyphs);
    ZOK_RECT rect{0, 0, static_cast<int16_t>(page.Width()), static_cast<int16_t>(page.Height())};
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    ASSERT_EQ(ZOK2PartCharRecog(&page.image, 0, &rect, 0, &cursor, &chain), 0);
    ASSERT_GT(cursor, 0);
    oracle.FatalAt(oracle.Calls() + 2, 518);  // inside the second line
    EXPECT_EQ(ZOK2PartCharRecog(&page.image, 0, &rect, 0, &cursor, &chain), 518);
    // The area is gone; the line already handed out comes back with the code.
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(Characters(chain).size(), 3u);
    ZOK2FreeCandInf(chain);
}

}  // namespace
