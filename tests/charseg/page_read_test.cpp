// End to end: rendered Japanese text read back by the engine as a host sets
// it up (generated dictionaries, the default parameter word, post-processing
// on). A three-line area stepped with ZOK2PartCharRecog hands out one line
// per step and then the whole chain; each line's rectangle holds its glyphs;
// a short paragraph reads back through ZOK2CharRecog, horizontal and
// vertical, with its lines exact and few character errors. Lines of
// figures with thousands commas at 400 dpi read to their end. Small kana
// read as themselves or their large kana, whole, in every trained design.
// A character of two strokes whose second stroke is cut still reads whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "kanji/charseg/driver/area_recog.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/settings.h"
#include "kanji/engine/engine_start.h"
#include "kanji/japanese/post_processor.h"
#include "tests/kit/env_scope.h"
#include "tests/charseg/real_engine_fixture.h"
#include "tests/kit/page_builder.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"
#include "tools/glyphs/code_distance.h"

namespace {

constexpr double kPointSize = 10.5;
// Generous guards; the bench has the tight targets. Columns allow more: the
// classifier reads the column form of 。 (a ring at the top right of its
// cell) as ゜, and the vertical re-check passes that could mend it are not
// built yet.
constexpr double kMaxCharErrors = 0.05;
constexpr double kMaxCharErrorsVertical = 0.10;
// ァ ィ ェ ッ ョ: small katakana, each the code before its large form.
constexpr uint16_t kSmallKana[] = {0x8340, 0x8342, 0x8346, 0x8362, 0x8387};

const char* const kThreeLines = "吾輩は猫である。\n名前はまだ無い。\nどこで生れたか。";
const char* const kParagraph =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。"
    "何でも薄暗いじめじめした所で泣いていた事だけは記憶している。";

int LineEnds(const _ZOK_CandInf* chain) {
    int n = 0;
    for (const _ZOK_CandInf* r = chain; r; r = r->next) n += r->nominee[0].code == kLineEndCode;
    return n;
}

class PageRead : public RealEngineTest {
protected:
    static void SetUpTestSuite() { StartEngine(1); }
    static void TearDownTestSuite() { StopEngine(); }
    void SetUp() override {
        if (!DictionariesPresent()) GTEST_SKIP() << "dictionaries not generated";
        ASSERT_TRUE(EngineReady());
        ASSERT_EQ(recogParameters, kDefaultRecogParameters);
        ASSERT_FALSE(zokglyphs::TrainingFonts().empty());
        ASSERT_TRUE(renderer_.Open(zokglyphs::TrainingFonts().front()));
    }
    zokglyphs::SetPage Set(const char* text, bool vertical, int lineLength = 0) {
        zokglyphs::PageLayout layout;
        layout.vertical = vertical;
        layout.pointSize = kPointSize;
        layout.lineLength = lineLength;
        zokglyphs::SetPage page = zokglyphs::SetText(renderer_, text, layout);
        EXPECT_TRUE(page.ok) << page.error;
        return page;
    }
    static std::vector<std::vector<uint16_t>> Truth(const zokglyphs::SetPage& page) {
        std::vector<std::vector<uint16_t>> lines;
        for (const auto& g : page.glyphs) {
            if (g.box.Empty()) continue;
            if (g.line >= static_cast<int>(lines.size())) lines.resize(static_cast<size_t>(g.line) + 1);
            lines[static_cast<size_t>(g.line)].push_back(g.code);
        }
        return lines;
    }
    zokglyphs::Renderer renderer_;
};

TEST_F(PageRead, SteppedAreaHandsOutOneLinePerStep) {
    zokglyphs::SetPage page = Set(kThreeLines, false);
    ZOK_RECT rect{0, 0, static_cast<int16_t>(page.Width()), static_cast<int16_t>(page.Height())};
    int cursor = 0, previous = 0;
    std::vector<int> cursors;
    for (int step = 0; step < 10 && cursor != -1; ++step) {
        _ZOK_CandInf* chain = nullptr;
        ASSERT_EQ(ZOK2PartCharRecog(&page.image, 0, &rect, 0, &cursor, &chain), 0) << step;
        if (cursor == -1) {
            EXPECT_EQ(LineEnds(chain), 3);
            const auto lines = FirstCodeLines(chain);
            ASSERT_EQ(lines.size(), 3u);
            // Each line's rectangle holds its glyphs' true boxes.
            int line = 0;
            for (const _ZOK_CandInf* r = chain; r; r = r->next) {
                if (r->nominee[0].code == kLineEndCode) {
                    ++line;
                    continue;
                }
                for (const auto& g : page.glyphs) {
                    if (g.line != line || g.box.Empty()) continue;
                    EXPECT_LE(r->lineRect.x, g.box.x1) << line;
                    EXPECT_LE(r->lineRect.y, g.box.y1) << line;
                    EXPECT_GE(r->lineRect.x + r->lineRect.width - 1, g.box.x2) << line;
                    EXPECT_GE(r->lineRect.y + r->lineRect.height - 1, g.box.y2) << line;
                }
            }
            ZOK2FreeCandInf(chain);
            break;
        }
        EXPECT_GT(cursor, previous);
        EXPECT_EQ(LineEnds(chain), 1) << step;
        previous = cursor;
        cursors.push_back(cursor);
    }
    EXPECT_EQ(cursors.size(), 3u);
    EXPECT_EQ(cursor, -1);
}

TEST_F(PageRead, ParagraphReadsBackInBothDirections) {
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        const int em = zokglyphs::EmDots(zokglyphs::PageLayout{});
        zokglyphs::SetPage page = Set(kParagraph, vertical, em * 18);
        const auto truth = Truth(page);
        ZOK_RECT rect{0, 0, static_cast<int16_t>(page.Width()), static_cast<int16_t>(page.Height())};
        _ZOK_CandInf* chain = nullptr;
        ASSERT_EQ(ZOK2CharRecog(&page.image, 0, &rect, vertical ? 1 : 0, &chain), 0);
        const auto lines = FirstCodeLines(chain);
        EXPECT_EQ(LineEnds(chain), static_cast<int>(truth.size()));
        ASSERT_EQ(lines.size(), truth.size());
        int errors = 0, total = 0;
        for (size_t i = 0; i < truth.size(); ++i) {
            errors += zokglyphs::CodeEditDistance(lines[i], truth[i]);
            total += static_cast<int>(truth[i].size());
        }
        const double rate = static_cast<double>(errors) / total;
        std::printf("%s paragraph: %d errors in %d characters (%.2f %%)\n", vertical ? "vertical" : "horizontal",
                    errors, total, rate * 100);
        EXPECT_LE(rate, vertical ? kMaxCharErrorsVertical : kMaxCharErrors);
        ZOK2FreeCandInf(chain);
    }
}

// A figure with a thousands comma at 400 dpi: the comma and the digit after
// it once left a group waiting for merge alternatives that were never sent,
// the piece finished around it, and the area ended with 516 in the blank
// step. Each line reads to its end: status 0, one line, and records that
// reach the last glyph.
TEST_F(PageRead, FiguresWithACommaReadToTheLineEnd) {
    constexpr int kDpi = 400;
    const std::vector<zokglyphs::FontFace> faces = zokglyphs::FontsOf({"ipa-gothic"});
    if (faces.empty()) GTEST_SKIP() << "no IPA Gothic face";
    zokglyphs::Renderer gothic;
    ASSERT_TRUE(gothic.Open(faces.front()));
    struct Case {
        const char* text;
        double points;
    };
    const Case cases[] = {{"4,500", 9}, {"4,500", 10.5}, {"4,500", 12}, {"価格は4,500円、重さは1,250グラムです。", 10.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.points) + " pt");
        zokglyphs::PageLayout layout;
        layout.pointSize = c.points;
        layout.dpi = kDpi;
        zokglyphs::SetPage page = zokglyphs::SetText(gothic, c.text, layout);
        ASSERT_TRUE(page.ok) << page.error;
        ZOK_RECT rect{0, 0, static_cast<int16_t>(page.Width()), static_cast<int16_t>(page.Height())};
        _ZOK_CandInf* chain = nullptr;
        ASSERT_EQ(ZOK2CharRecog(&page.image, 0, &rect, 0, &chain), 0);
        EXPECT_EQ(LineEnds(chain), 1);
        EXPECT_EQ(FirstCodeLines(chain).size(), 1u);
        int reach = -1;
        for (const _ZOK_CandInf* r = chain; r; r = r->next)
            if (r->rect.width > 0 && !IsChainBlank(r->nominee[0].code))
                reach = std::max(reach, r->rect.x + r->rect.width - 1);
        EXPECT_GE(reach, page.glyphs.back().box.x2);
        ZOK2FreeCandInf(chain);
    }
}

// Small kana have no category of their own: the classifier reads each as
// its large kana, which must therefore be in the size bucket a small kana's
// box falls in (lower than a full line, below its centre). Read whole with
// the large category missing there, a small kana came out as a symbol of
// that bucket (ョ as ∋, ッ as ｙ), or was cut into pieces (ェ as コ and ：).
// Each line of small kana reads with one record per glyph, each the glyph
// itself or its large form.
TEST_F(PageRead, SmallKanaReadAsTheirKana) {
    const char* const kText = "チェックしたバージョンのオプションとファイルをインタラクティブに";
    struct Case {
        const char* design;
        double points;
        bool vertical;
    };
    const Case cases[] = {{"ipa-mincho", 10, false}, {"noto-serif", 11, false}, {"noto-serif", 12, false},
                          {"noto-sans", 11, false},  {"ipa-mincho", 10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.design) + " " + std::to_string(c.points) + (c.vertical ? " vertical" : ""));
        const std::vector<zokglyphs::FontFace> faces = zokglyphs::FontsOf({c.design});
        if (faces.empty()) continue;
        zokglyphs::Renderer renderer;
        ASSERT_TRUE(renderer.Open(faces.front()));
        zokglyphs::PageLayout layout;
        layout.vertical = c.vertical;
        layout.pointSize = c.points;
        zokglyphs::SetPage page = zokglyphs::SetText(renderer, kText, layout);
        ASSERT_TRUE(page.ok) << page.error;
        ZOK_RECT rect{0, 0, static_cast<int16_t>(page.Width()), static_cast<int16_t>(page.Height())};
        _ZOK_CandInf* chain = nullptr;
        ASSERT_EQ(ZOK2CharRecog(&page.image, 0, &rect, c.vertical ? 1 : 0, &chain), 0);
        const auto lines = FirstCodeLines(chain);
        ZOK2FreeCandInf(chain);
        const auto truth = Truth(page);
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_EQ(lines[0].size(), truth[0].size());
        for (size_t i = 0; i < truth[0].size(); ++i) {
            const uint16_t want = truth[0][i], got = lines[0][i];
            if (std::find(std::begin(kSmallKana), std::end(kSmallKana), want) == std::end(kSmallKana)) continue;
            EXPECT_TRUE(got == want || got == want + 1) << i << std::hex << ": " << want << " read " << got;
        }
    }
}

// リ after 「 in IPA Gothic: the first reading of the group (「リ as one)
// is poor, 「 alone good, then the left stroke of リ alone reads well (⊥),
// so it asks for no merges; the right stroke is cut at a valley, and the
// alternatives of the left stroke reached only into the first piece, so
// リ as a whole was never read and came out as ⊥ and 丿.
TEST_F(PageRead, TwoStrokeKanaBesideACutStrokeReadsWhole) {
    const std::vector<zokglyphs::FontFace> faces = zokglyphs::FontsOf({"ipa-gothic"});
    if (faces.empty()) GTEST_SKIP() << "no IPA Gothic face";
    zokglyphs::Renderer gothic;
    ASSERT_TRUE(gothic.Open(faces.front()));
    for (const double points : {10.0, 10.5, 11.0, 12.0}) {
        SCOPED_TRACE(std::to_string(points) + " pt");
        zokglyphs::PageLayout layout;
        layout.pointSize = points;
        zokglyphs::SetPage page = zokglyphs::SetText(gothic, "終了した「リ", layout);
        ASSERT_TRUE(page.ok) << page.error;
        ZOK_RECT rect{0, 0, static_cast<int16_t>(page.Width()), static_cast<int16_t>(page.Height())};
        _ZOK_CandInf* chain = nullptr;
        ASSERT_EQ(ZOK2CharRecog(&page.image, 0, &rect, 0, &chain), 0);
        const auto lines = FirstCodeLines(chain);
        ZOK2FreeCandInf(chain);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], Truth(page)[0]);
    }
}

}  // namespace
