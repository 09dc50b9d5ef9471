// Rule strokes on rendered text: an underline 3 dots thick under a few
// characters of a horizontal line, and a side line beside a few characters
// of a vertical column, both drawn by ImageMagick and touching the glyphs.
// After the line-cell step of the region each character has a box of its
// own, and the image is byte for byte the one drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kanji/charseg/lines/regions.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/imagelib/image/label.h"
#include "tests/kit/page_builder.h"
#include "tools/glyphs/glyphs.h"

namespace {

using testkit::Bitmap;

constexpr int kEmDots = 56;
constexpr int kPitchDots = 62;
constexpr int kMarginDots = 40;
constexpr int kRuleDots = 3;
constexpr int kRuled = 3;  // characters the rule runs along, from the first
const std::u32string kText = U"王工土口日";
const std::u32string kColumn = U"田口目日山";

struct Ink {
    int x1, y1, x2, y2;
};

bool SetLine(bool vertical, Bitmap* page, std::vector<Ink>* glyphs) {
    const auto& fonts = zokglyphs::TrainingFonts();
    zokglyphs::Renderer renderer;
    if (fonts.empty() || !renderer.Open(fonts.front())) return false;
    zokglyphs::RenderOptions options;
    options.pixelSize = kEmDots;
    options.vertical = vertical;
    const std::u32string& text = vertical ? kColumn : kText;
    const int along = 2 * kMarginDots + static_cast<int>(text.size()) * kPitchDots;
    const int across = 2 * kMarginDots + kEmDots;
    *page = vertical ? Bitmap(across, along) : Bitmap(along, across);
    for (size_t i = 0; i < text.size(); ++i) {
        const zokglyphs::Glyph g = renderer.Render(text[i], options);
        if (!g.hasInk) return false;
        const int alongAt = kMarginDots + static_cast<int>(i) * kPitchDots;
        const int x0 = (vertical ? kMarginDots : alongAt) + g.left;
        const int y0 = (vertical ? alongAt : kMarginDots) + g.top;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (g.At(x, y)) page->Set(x0 + x, y0 + y);
        glyphs->push_back({x0, y0, x0 + g.width - 1, y0 + g.height - 1});
    }
    return true;
}

// The rule along the first characters, its inner rows (columns) over their
// nearest ink edge so that it touches each of them.
std::string RuleRectangle(bool vertical, const std::vector<Ink>& glyphs) {
    Ink r{1 << 14, 1 << 14, -1, -1};
    int edge = 1 << 14;
    for (int i = 0; i < kRuled; ++i) {
        r.x1 = std::min(r.x1, glyphs[i].x1), r.y1 = std::min(r.y1, glyphs[i].y1);
        r.x2 = std::max(r.x2, glyphs[i].x2), r.y2 = std::max(r.y2, glyphs[i].y2);
        edge = std::min(edge, vertical ? glyphs[i].x2 : glyphs[i].y2);
    }
    if (vertical) r.x1 = edge, r.x2 = edge + kRuleDots - 1;
    else r.y1 = edge, r.y2 = edge + kRuleDots - 1;
    return std::to_string(r.x1) + "," + std::to_string(r.y1) + " " + std::to_string(r.x2) + "," +
           std::to_string(r.y2);
}

int Components(Bitmap& page) {
    _OUTBOX* list = nullptr;
    const ZOK_IMAGE& i = page.image();
    if (Ocr2GetRect(i.data, static_cast<int16_t>(i.bytesPerRow / 2), 0, 0, i.width, i.height, &list) == 0) return -1;
    int n = 0;
    for (; list; list = list->next) ++n;
    return n;
}

class RuleRender : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        CsResetCallTable();
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
    }
    void TearDown() override {
        CsFreeRegion(0);
        CsFreeWorkMemory();
        ZOK2CsLabelFree();
    }
};

TEST_P(RuleRender, CharactersComeApartAndTheImageIsKept) {
    const bool vertical = GetParam();
    if (!testkit::HaveProgram("convert") || !testkit::HaveProgram("cmp")) GTEST_SKIP() << "ImageMagick is not installed";
    Bitmap page;
    std::vector<Ink> glyphs;
    if (!SetLine(vertical, &page, &glyphs)) GTEST_SKIP() << "no training font";

    const std::string dir = testkit::ScratchDir(std::string("rule_render_") + (vertical ? "column" : "line"));
    const std::string plain = dir + "/plain.pbm", ruled = dir + "/ruled.pbm";
    const std::string before = dir + "/before.pbm", after = dir + "/after.pbm";
    ASSERT_TRUE(testkit::WritePbm(plain, page));
    ASSERT_EQ(testkit::RunCommand("convert '" + plain + "' -fill black -draw \"rectangle " +
                                  RuleRectangle(vertical, glyphs) + "\" -monochrome '" + ruled + "'"),
              0);
    Bitmap image;
    ASSERT_TRUE(testkit::ReadPbm(ruled, &image));
    ASSERT_TRUE(testkit::WritePbm(before, image));
    // The rule joins the ruled characters into one component.
    EXPECT_EQ(Components(image), static_cast<int>(glyphs.size()) - kRuled + 1);

    ZOK_RECT rect{0, 0, static_cast<int16_t>(image.width()), static_cast<int16_t>(image.height())};
    ASSERT_EQ(CsCreateRegion(&rect, vertical ? kDirVertical : kDirHorizontal, 0, &image.image()), 1);
    const _LNINF* region = regionInf[0];
    ASSERT_NE(region, nullptr);
    ASSERT_EQ(region->lineCount, 1);

    // Every glyph lies in a box, and no box holds two glyphs.
    std::vector<int> owner(glyphs.size(), 0);
    for (const csLine* piece = region->firstLine; piece; piece = piece->nextPiece)
        for (const _BSBOX* b = piece->boxes; b; b = b->next) {
            int held = 0;
            for (size_t g = 0; g < glyphs.size(); ++g) {
                const int cx = (glyphs[g].x1 + glyphs[g].x2) / 2, cy = (glyphs[g].y1 + glyphs[g].y2) / 2;
                if (cx >= b->x1 && cx <= b->x2 && cy >= b->y1 && cy <= b->y2) ++held, ++owner[g];
            }
            EXPECT_LE(held, 1) << "box " << b->x1 << "," << b->y1 << " " << b->x2 << "," << b->y2;
        }
    for (size_t g = 0; g < glyphs.size(); ++g) EXPECT_EQ(owner[g], 1) << "glyph " << g;

    ASSERT_TRUE(testkit::WritePbm(after, image));
    EXPECT_EQ(testkit::RunCommand("cmp -s '" + before + "' '" + after + "'"), 0);
}

INSTANTIATE_TEST_SUITE_P(LineAndColumn, RuleRender, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Column" : "Line"); });

}  // namespace
