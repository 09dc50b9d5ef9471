// Skew and lines of rendered paragraphs rotated by ImageMagick.
//
// A few lines of Japanese text are set glyph by glyph at 300 dpi (42-dot
// em, horizontal lines top to bottom or vertical columns right to left),
// rotated clockwise with `convert -rotate`, and made into a region. The
// slope must come within 20 of tan(angle) x 10^4: positive for horizontal
// text (lines descend to the right), negative for vertical text (columns
// drift left downward). Each glyph's rotated ink box, taken back to the
// area's start edge by the found slope, must lie in the extent of its own
// line, and the lines must come in reading order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kanji/charseg/lines/regions.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/record_pools.h"
#include "tests/kit/page_builder.h"
#include "tools/glyphs/glyphs.h"

namespace {

using testkit::Bitmap;

constexpr int kEmDots = 42;          // 10 pt at 300 dpi
constexpr int kPitchDots = 46;       // along the line
constexpr int kLineSpacingDots = 72; // across
constexpr int kMarginDots = 60;
constexpr int kSlopeTolerance = 20;  // in 1/10000
constexpr int kExtentSlackDots = 3;  // rotation and rounding, besides the bucket width

const std::vector<std::u32string> kLines = {
    U"吾輩は猫である名前はまだ無いどこで生れたかとんと見当がつ",
    U"かぬ何でも薄暗いじめじめした所でニャーニャー泣いていた事",
    U"だけは記憶している吾輩はここで始めて人間というものを見た",
    U"しかもあとで聞くとそれは書生という人間中で一番獰悪な種族",
    U"であったそうだこの書生というのは時々我々を捕えて煮て食う",
    U"という話である",
};

struct GlyphTruth {
    int line;
    int x1, y1, x2, y2;  // ink box, inclusive
};

struct Page {
    Bitmap bitmap;
    std::vector<GlyphTruth> glyphs;
};

// Sets the lines (or columns, right to left) glyph by glyph.
bool SetPage(bool vertical, Page* page) {
    const auto& fonts = zokglyphs::TrainingFonts();
    zokglyphs::Renderer renderer;
    if (fonts.empty() || !renderer.Open(fonts.front())) return false;
    zokglyphs::RenderOptions options;
    options.pixelSize = kEmDots;
    options.vertical = vertical;
    const int lines = static_cast<int>(kLines.size());
    int longest = 0;
    for (const auto& l : kLines) longest = std::max(longest, static_cast<int>(l.size()));
    const int along = 2 * kMarginDots + longest * kPitchDots;
    const int across = 2 * kMarginDots + lines * kLineSpacingDots;
    page->bitmap = vertical ? Bitmap(across, along) : Bitmap(along, across);
    for (int l = 0; l < lines; ++l) {
        for (size_t i = 0; i < kLines[l].size(); ++i) {
            const zokglyphs::Glyph g = renderer.Render(kLines[l][i], options);
            if (!g.hasInk) return false;
            const int alongAt = kMarginDots + static_cast<int>(i) * kPitchDots;
            const int acrossAt = kMarginDots + l * kLineSpacingDots;
            const int emX = vertical ? page->bitmap.width() - acrossAt - kEmDots : alongAt;
            const int emY = vertical ? alongAt : acrossAt;
            const int x0 = emX + g.left, y0 = emY + g.top;
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                    if (g.At(x, y)) page->bitmap.Set(x0 + x, y0 + y);
            page->glyphs.push_back({l, x0, y0, x0 + g.width - 1, y0 + g.height - 1});
        }
    }
    return true;
}

// ImageMagick's rotation: about the centre of the page, onto a canvas that
// holds the whole turned page, centred.
GlyphTruth Rotated(const GlyphTruth& g, int w, int h, int rw, int rh, double degrees) {
    const double t = degrees * M_PI / 180.0, c = std::cos(t), s = std::sin(t);
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (int corner = 0; corner < 4; ++corner) {
        const double x = (corner & 1 ? g.x2 : g.x1) + 0.5 - w / 2.0;
        const double y = (corner & 2 ? g.y2 : g.y1) + 0.5 - h / 2.0;
        const double nx = x * c - y * s + rw / 2.0 - 0.5, ny = x * s + y * c + rh / 2.0 - 0.5;
        minX = std::min(minX, nx), maxX = std::max(maxX, nx);
        minY = std::min(minY, ny), maxY = std::max(maxY, ny);
    }
    return {g.line, static_cast<int>(std::lround(minX)), static_cast<int>(std::lround(minY)),
            static_cast<int>(std::lround(maxX)), static_cast<int>(std::lround(maxY))};
}

class SkewedParagraph : public ::testing::TestWithParam<std::tuple<bool, double>> {
protected:
    void SetUp() override {
        CsResetCallTable();
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
    }
    void TearDown() override {
        CsFreeRegion(0);
        CsFreeWorkMemory();
    }
};

TEST_P(SkewedParagraph, SlopeAndLines) {
    const bool vertical = std::get<0>(GetParam());
    const double degrees = std::get<1>(GetParam());
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    Page page;
    if (!SetPage(vertical, &page)) GTEST_SKIP() << "no training font";

    // One folder per case: the cases may run side by side.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& ch : name)
        if (ch == '/') ch = '_';
    const std::string dir = testkit::ScratchDir("skewed_paragraph_" + name);
    const std::string in = dir + "/page.pbm", out = dir + "/rotated.pbm";
    ASSERT_TRUE(testkit::WritePbm(in, page.bitmap));
    char angle[32];
    std::snprintf(angle, sizeof angle, "%.2f", degrees);
    ASSERT_EQ(testkit::RunCommand("convert '" + in + "' -background white -rotate " + angle +
                                  " -threshold 50% '" + out + "'"),
              0);
    Bitmap turned;
    ASSERT_TRUE(testkit::ReadPbm(out, &turned));

    ZOK_RECT rect{0, 0, static_cast<int16_t>(turned.width()), static_cast<int16_t>(turned.height())};
    ASSERT_EQ(CsCreateRegion(&rect, vertical ? kDirVertical : kDirHorizontal, 0, &turned.image()), 1);
    const _LNINF* region = regionInf[0];
    ASSERT_NE(region, nullptr);

    const double expected = std::tan(degrees * M_PI / 180.0) * kSlopeUnit * (vertical ? -1 : 1);
    EXPECT_NEAR(region->slope, expected, kSlopeTolerance);
    EXPECT_EQ(csLastSlope, region->slope);

    std::vector<const csLine*> lines;
    for (const csLine* l = region->firstLine; l; l = l->nextLine) lines.push_back(l);
    ASSERT_EQ(region->lineCount, static_cast<int16_t>(kLines.size()));
    ASSERT_EQ(lines.size(), kLines.size());

    const int slope = region->slope;
    const int slack = outBoxHistDot * std::abs(slope) / kSlopeUnit + kExtentSlackDots;
    for (const GlyphTruth& g0 : page.glyphs) {
        const GlyphTruth g =
            Rotated(g0, page.bitmap.width(), page.bitmap.height(), turned.width(), turned.height(), degrees);
        const int alongAt = vertical ? g.y1 - rect.y : g.x1 - rect.x;
        const int off = (alongAt * slope + kSlopeUnit / 2) / kSlopeUnit;
        const int low = (vertical ? g.x1 : g.y1) - off, high = (vertical ? g.x2 : g.y2) - off;
        const csLine* line = lines[g.line];
        EXPECT_LE(line->extStart, low + slack) << "line " << g.line << " glyph at " << g.x1 << "," << g.y1;
        EXPECT_GE(line->extEnd, high - slack) << "line " << g.line << " glyph at " << g.x1 << "," << g.y1;
    }
}

INSTANTIATE_TEST_SUITE_P(Rotations, SkewedParagraph,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(0.5, 1.0, 2.0)),
                         [](const auto& info) {
                             const double d = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param) ? "Vertical" : "Horizontal") +
                                    (d == 0.5 ? "Half" : d == 1.0 ? "One" : "Two") + "Degrees";
                         });

}  // namespace
