// The page setter: every true glyph box is the ink box ImageMagick's trim
// finds around that glyph, pages come out byte for byte the same, and the
// layout controls (columns right to left, touching glyphs, indents and
// wrapping, pitch, half-width Latin, rules, digit pairs in one cell of a
// column, slanted spans in a line, a Latin face for the ASCII characters)
// place ink where they say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/kit/page_builder.h"
#include "tests/kit/page_degrade.h"
#include "tools/glyphs/page_setter.h"

namespace {

using zokglyphs::GlyphTruth;
using zokglyphs::PageBox;
using zokglyphs::PageLayout;
using zokglyphs::SetPage;

// FreePad starts at this width and steps down, so a crowded glyph ends up with a narrower frame.
constexpr int kTrimPad = 6;  // dots of white looked for around a glyph

// gtest builds a new fixture for each test, so every test starts with a freshly opened renderer on
// the same first training font.
class PageSetter : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the index below, since [0] on an empty list is undefined. A fatal
        // failure in SetUp also keeps the test body from running.
        ASSERT_FALSE(zokglyphs::TrainingFonts().empty());
        ASSERT_TRUE(renderer_.Open(zokglyphs::TrainingFonts()[0]));
    }
    // ASSERT macros need a void function, so a failed page is reported here but still returned. A
    // test that indexes glyphs or lines has to check their counts itself.
    SetPage Set(const std::string& text, const PageLayout& layout) {
        SetPage page = zokglyphs::SetText(renderer_, text, layout);
        EXPECT_TRUE(page.ok) << page.error;
        return page;
    }
    zokglyphs::Renderer renderer_;
};

// Box ends are inclusive: x 0..4 and 4..9 meet in column 4, while 0..4 and 5..9 do not. An empty
// box meets nothing, so an empty rule never narrows a frame in FreePad.
bool Intersect(const PageBox& a, const PageBox& b) {
    return !a.Empty() && !b.Empty() && a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// Widens the box on both sides, so x 3..5 with pad 2 becomes 1..7. The result may run off the
// page; FreePad rejects such a frame.
PageBox Grown(const PageBox& b, int pad) { return PageBox{b.x1 - pad, b.y1 - pad, b.x2 + pad, b.y2 + pad}; }

// The widest white frame (up to kTrimPad) around glyph i that reaches no
// other glyph or rule.
int FreePad(const SetPage& page, size_t i) {
    // Tries the widest frame first. With x2 at 10 and a neighbour starting at 14, pad 4 reaches
    // column 14 and is refused, and pad 3 is the answer.
    int pad = kTrimPad;
    while (pad > 0) {
        const PageBox crop = Grown(page.glyphs[i].box, pad);
        // x2 and y2 are the last dots inside the box, so they must stay below the width and
        // height.
        bool clear = crop.x1 >= 0 && crop.y1 >= 0 && crop.x2 < page.Width() && crop.y2 < page.Height();
        // The glyph's own box always lies inside the crop and has to be skipped. The loop stops at
        // the first neighbour hit.
        for (size_t k = 0; clear && k < page.glyphs.size(); ++k) clear = k == i || !Intersect(crop, page.glyphs[k].box);
        for (const auto& line : page.lines) clear = clear && !Intersect(crop, line.rule);
        if (clear) break;
        --pad;
    }
    // Zero means that even a one-dot frame leaves the page or meets other ink; ExpectBoxesAreTrims
    // treats that as a failure.
    return pad;
}

// Every glyph's true box is the box ImageMagick's trim finds in a crop of
// the page written to `pbm` around it.
void ExpectBoxesAreTrims(const SetPage& page, const std::string& pbm) {
    // A fatal failure here leaves just this helper, so the calling test carries on with its next
    // page.
    ASSERT_TRUE(page.WritePbm(pbm));
    for (size_t i = 0; i < page.glyphs.size(); ++i) {
        const PageBox& b = page.glyphs[i].box;
        const int pad = FreePad(page, i);
        // Trim strips border of the background colour, so it can find the ink box only with white
        // on all sides. Layouts whose glyphs touch can't be checked this way.
        ASSERT_GE(pad, 1) << "glyph " << i << " has no white around it";
        testkit::TrimBox trim;
        // The size counts both end dots and the pad twice: a box at x 10..19 with pad 6 is cropped
        // from 4 with width 22, and trim must then report left 6 and width 10.
        ASSERT_TRUE(testkit::TrimOfCrop(pbm, b.x1 - pad, b.y1 - pad, b.x2 - b.x1 + 1 + 2 * pad,
                                        b.y2 - b.y1 + 1 + 2 * pad, &trim));
        // Left and top are measured from the crop's corner. A smaller value than the pad means ink
        // outside the true box, a larger one a box that is too loose.
        EXPECT_EQ(trim.left, pad) << "glyph " << i;
        EXPECT_EQ(trim.top, pad) << "glyph " << i;
        EXPECT_EQ(trim.width, b.x2 - b.x1 + 1) << "glyph " << i;
        EXPECT_EQ(trim.height, b.y2 - b.y1 + 1) << "glyph " << i;
    }
}

TEST_F(PageSetter, GlyphBoxesAreTheInkBoxesImageMagickTrims) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick's convert is missing";
    PageLayout horizontal;
    horizontal.lineLength = 8 * zokglyphs::EmDots(horizontal);
    // Copied after the line length is set, so the vertical and full-width layouts share it.
    PageLayout vertical = horizontal;
    vertical.vertical = true;
    vertical.rule = zokglyphs::LineRule::kSide;
    PageLayout fullWidth = horizontal;
    fullWidth.halfWidthLatin = false;
    fullWidth.rule = zokglyphs::LineRule::kUnder;
    const struct {
        const char* name;
        const char* text;
        PageLayout layout;
    } cases[] = {
        {"horizontal", "漢字とかな、Ab1g。\n「ー」ぁ", horizontal},
        {"vertical", "縦書き「ー」、。\nAb1ぁ", vertical},
        {"fullwidth", "Ab1。ｱ", fullWidth},
    };
    const std::string dir = testkit::ScratchDir("page_setter_trim");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SetPage page = Set(c.text, c.layout);
        // Keeps a page with few or no glyphs from passing because the loop over them has nothing
        // to check. The full-width text sets exactly five.
        ASSERT_GE(page.glyphs.size(), 5u);
        ExpectBoxesAreTrims(page, dir + "/" + c.name + ".pbm");
    }
}

TEST_F(PageSetter, OutputIsByteIdenticalFromRunToRun) {
    PageLayout layout;
    layout.vertical = true;
    layout.spacing = -3;
    layout.rule = zokglyphs::LineRule::kSide;
    const std::string text = "同じ頁は同じバイト。\nABC 123";
    const SetPage a = Set(text, layout);
    // A second renderer, opened anew, shows that the page does not depend on what the first one
    // has drawn before.
    zokglyphs::Renderer other;
    ASSERT_TRUE(other.Open(zokglyphs::TrainingFonts()[0]));
    const SetPage b = zokglyphs::SetText(other, text, layout);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(a.Pbm(), b.Pbm());
    ASSERT_EQ(a.glyphs.size(), b.glyphs.size());
    // The PBM bytes cover the ink alone; the codes and boxes are a separate record and need their
    // own comparison.
    for (size_t i = 0; i < a.glyphs.size(); ++i) {
        EXPECT_EQ(a.glyphs[i].code, b.glyphs[i].code);
        EXPECT_EQ(a.glyphs[i].box.x1, b.glyphs[i].box.x1);
        EXPECT_EQ(a.glyphs[i].box.y2, b.glyphs[i].box.y2);
    }
}

TEST_F(PageSetter, CodesComeFromCp932AndLatinWidthFollowsTheLayout) {
    PageLayout half, full;
    full.halfWidthLatin = false;
    const struct {
        PageLayout layout;
        const char* text;
        std::vector<uint16_t> codes;
    } cases[] = {
        {half, "漢字。ー", {0x8ABF, 0x8E9A, 0x8142, 0x815B}},
        {half, "A1 ｱ", {0x41, 0x31, 0xB1}},  // the space sets no glyph
        {full, "A1 ｱ", {0x8260, 0x8250, 0xB1}},
    };
    for (const auto& c : cases) {
        const SetPage page = Set(c.text, c.layout);
        // Collected in glyph order, so the comparison also catches a swapped, lost or extra glyph.
        std::vector<uint16_t> codes;
        for (const GlyphTruth& g : page.glyphs) codes.push_back(g.code);
        EXPECT_EQ(codes, c.codes) << c.text;
    }
    const SetPage narrow = Set("AAAA", half), wide = Set("AAAA", full);
    // The left side leaves out the inclusive +1, so exactly half the width still passes: 80
    // against 160 gives 158 < 160, but 81 gives 160 and fails.
    EXPECT_LT(2 * (narrow.lines[0].band.x2 - narrow.lines[0].band.x1),
              wide.lines[0].band.x2 - wide.lines[0].band.x1 + 1);
}

TEST_F(PageSetter, ColumnsRunRightToLeftAndDownwards) {
    PageLayout layout;
    layout.vertical = true;
    const SetPage page = Set("あいう\nかき", layout);
    ASSERT_EQ(page.lines.size(), 2u);
    ASSERT_EQ(page.glyphs.size(), 5u);
    const int em = page.emDots;
    EXPECT_EQ(page.lines[0].band.x2 - page.lines[0].band.x1 + 1, em);
    // From left edge to left edge is one column plus the gap: with an em of 40 dots, 40 + 20 = 60.
    // The difference is positive because the second column lies to the left.
    EXPECT_EQ(page.lines[0].band.x1 - page.lines[1].band.x1, em + em / 2);  // default gap em / 2
    for (size_t i = 0; i < page.glyphs.size(); ++i) {
        const GlyphTruth& g = page.glyphs[i];
        const PageBox& band = page.lines[g.line].band;
        EXPECT_TRUE(g.box.x1 >= band.x1 && g.box.x2 <= band.x2) << i;
        // The order downwards holds within a column; glyph 3 opens the second column and starts
        // again at the top.
        if (i > 0 && page.glyphs[i - 1].line == g.line) {
            EXPECT_GT(g.box.y1, page.glyphs[i - 1].box.y2) << i;
        }
    }
    EXPECT_GT(page.glyphs[0].box.x1, page.glyphs[3].box.x2);  // the first column is the right one
}

TEST_F(PageSetter, NegativeSpacingMakesNeighboursTouch) {
    PageLayout layout;
    const SetPage apart = Set("一一", layout);
    // The first page has to be set before this line, because both pages use the same layout
    // object.
    layout.spacing = -zokglyphs::EmDots(layout) / 4;
    const SetPage touching = Set("一一", layout);
    // Both counts are checked before glyph 1 is read from either page.
    for (const SetPage* page : {&apart, &touching}) ASSERT_EQ(page->glyphs.size(), 2u);
    // Beyond x2 + 1 means at least one white column between the bars; the touching page below may
    // have adjoining or overlapping boxes.
    EXPECT_GT(apart.glyphs[1].box.x1, apart.glyphs[0].box.x2 + 1);
    const PageBox& first = touching.glyphs[0].box;
    const PageBox& second = touching.glyphs[1].box;
    EXPECT_LE(second.x1, first.x2 + 1);
    // One row of ink runs through both bars.
    bool joined = false;
    // Looks at the rows the two boxes share and stops at the first that is black from the left end
    // of the first bar to the right end of the second. Without a shared row the flag stays false.
    for (int y = std::max(first.y1, second.y1); y <= std::min(first.y2, second.y2) && !joined; ++y) {
        joined = true;
        for (int x = first.x1; x <= second.x2 && joined; ++x) joined = touching.Ink(x, y);
    }
    EXPECT_TRUE(joined);
}

TEST_F(PageSetter, IndentsWrappingPitchAndRules) {
    PageLayout layout;
    const int em = zokglyphs::EmDots(layout);
    layout.pitch = em + 4;
    layout.lineGap = em;
    layout.indent = 3;
    layout.firstIndent = em;
    // Room for four cells after the plain indent, but three on a paragraph's first line. With an
    // em of 40 the pitch is 44 and the length 179; the first line starts 43 in, leaving 136, and
    // three cells take 132. So the six characters of the second paragraph wrap into three and
    // three.
    layout.lineLength = 4 * layout.pitch + layout.indent;
    layout.rule = zokglyphs::LineRule::kUnder;
    const SetPage page = Set("あああ\nいいいいいい", layout);
    ASSERT_EQ(page.lines.size(), 3u);
    const int margin = em;
    // Both paragraphs open with the indent plus the first-line indent; the wrapped third line has
    // the plain indent alone.
    const int starts[] = {margin + 3 + em, margin + 3 + em, margin + 3};
    // A band covers whole cells, so the last character counts with its full pitch and not just its
    // ink.
    const int lengths[] = {3 * layout.pitch, 3 * layout.pitch, 3 * layout.pitch};
    for (int i = 0; i < 3; ++i) {
        const auto& line = page.lines[i];
        EXPECT_EQ(line.band.x1, starts[i]) << i;
        EXPECT_EQ(line.band.x2 - line.band.x1 + 1, lengths[i]) << i;
        // Lines advance by the em of the band plus a gap of one em.
        EXPECT_EQ(line.band.y1, margin + i * 2 * em) << i;
        // The underline: below the band, inked over its length.
        EXPECT_GT(line.rule.y1, line.band.y2);
        EXPECT_EQ(line.rule.x1, line.band.x1);
        for (int x = line.rule.x1; x <= line.rule.x2; x += 7) EXPECT_TRUE(page.Ink(x, line.rule.y1)) << x;
    }
    for (size_t i = 1; i < page.glyphs.size(); ++i) {
        // Across a line break the distance is not the pitch. Within a line all characters are the
        // same, so their left ink edges are offset alike in their cells.
        if (page.glyphs[i].line != page.glyphs[i - 1].line) continue;
        EXPECT_EQ(page.glyphs[i].box.x1 - page.glyphs[i - 1].box.x1, layout.pitch);  // same glyph, fixed pitch
    }
    // These calls go straight to SetText, because the fixture's Set would report the expected
    // failure as an error.
    PageLayout bad;
    bad.pixelSize = 2;
    EXPECT_FALSE(zokglyphs::SetText(renderer_, "あ", bad).ok);
    EXPECT_FALSE(zokglyphs::SetText(renderer_, "\xE3\x81", PageLayout{}).ok);  // cut UTF-8
}

// The mean column of the ink in one row of a glyph's box.
double InkCentre(const SetPage& page, const PageBox& box, int y) {
    double sum = 0;
    int count = 0;
    for (int x = box.x1; x <= box.x2; ++x)
        if (page.Ink(x, y)) sum += x, ++count;
    // A row without ink gives 0, which can't be told from a true column 0. The callers pass the
    // top and bottom rows of an ink box, which hold ink.
    return count ? sum / count : 0;
}

TEST_F(PageSetter, SpanFormsSetCellPairsAndSlantedWords) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick's convert is missing";
    using zokglyphs::SpanForm;
    using zokglyphs::TextSpan;
    PageLayout column;
    column.vertical = true;
    const SetPage cells = zokglyphs::SetSpans(
        renderer_, {TextSpan{"第"}, TextSpan{"1247", SpanForm::kCellPairs}, TextSpan{"回"}}, column);
    ASSERT_TRUE(cells.ok) << cells.error;
    ASSERT_EQ(cells.glyphs.size(), 6u);
    const int em = cells.emDots;
    const PageBox& band = cells.lines[0].band;
    // Glyph 0 is the kanji, so the pairs are glyphs 1 and 2, then 3 and 4; each index here names
    // the left digit.
    for (size_t pair : {1u, 3u}) {
        const PageBox& a = cells.glyphs[pair].box;
        const PageBox& b = cells.glyphs[pair + 1].box;
        SCOPED_TRACE(pair);
        EXPECT_LT(a.x2, b.x1);                         // side by side, first on the left
        EXPECT_TRUE(a.y1 <= b.y2 && b.y1 <= a.y2);     // in one cell
        EXPECT_TRUE(a.x1 >= band.x1 && b.x2 <= band.x2);
        EXPECT_GT(a.y2 - a.y1, a.x2 - a.x1);           // upright digits, taller than wide
        // Compares the sums of the edges, which are twice the centres, and so avoids halves. The
        // tolerance of em / 4 therefore allows the pair to sit em / 8 off centre.
        EXPECT_LT(std::abs((a.x1 + b.x2) - (band.x1 + band.x2)), em / 4);  // centred across the column
    }
    // The cells follow one another, and the next character, one em apart.
    EXPECT_NEAR(cells.glyphs[3].box.y1 - cells.glyphs[1].box.y1, em, 2);
    EXPECT_GT(cells.glyphs[5].box.y1, cells.glyphs[4].box.y2);
    // Tags run on across spans: the 7 is at index 3 in its own span but carries 4.
    EXPECT_EQ(cells.glyphs[4].tag, 4);

    PageLayout line;
    line.spacing = zokglyphs::EmDots(line) / 4;  // white between the leaning glyphs' boxes
    // The two pages differ just in the form of the second span, so a difference between them comes
    // from the slant.
    const SetPage plain = zokglyphs::SetSpans(renderer_, {TextSpan{"漢 "}, TextSpan{"lid"}}, line);
    const SetPage slanted =
        zokglyphs::SetSpans(renderer_, {TextSpan{"漢 "}, TextSpan{"lid", SpanForm::kSlanted}}, line);
    ASSERT_TRUE(plain.ok && slanted.ok) << slanted.error;
    ASSERT_EQ(slanted.glyphs.size(), 4u);
    EXPECT_EQ(slanted.glyphs[0].box.x1, plain.glyphs[0].box.x1);  // the plain span is not moved
    // The l leans right by a fifth of its height: its top row's ink lies
    // that far right of its bottom row's, where upright it lies above it.
    const PageBox& up = plain.glyphs[1].box;
    const PageBox& leant = slanted.glyphs[1].box;
    EXPECT_EQ(leant.y2 - leant.y1, up.y2 - up.y1);
    // The upright letter's own offset between top and bottom, such as from a one-sided serif, is
    // subtracted so that the slant alone is left. At a fifth, a height difference of 30 rows gives
    // 6 dots.
    const double upright = InkCentre(plain, up, up.y1) - InkCentre(plain, up, up.y2);
    const double lean = InkCentre(slanted, leant, leant.y1) - InkCentre(slanted, leant, leant.y2);
    EXPECT_NEAR(lean - upright, zokglyphs::kDefaultSlant * (up.y2 - up.y1), 1.0);

    const std::string dir = testkit::ScratchDir("page_setter_spans");
    {
        SCOPED_TRACE("cells");
        ExpectBoxesAreTrims(cells, dir + "/cells.pbm");
    }
    {
        SCOPED_TRACE("slanted");
        ExpectBoxesAreTrims(slanted, dir + "/slanted.pbm");
    }
}

TEST_F(PageSetter, SpanFormsOutsideTheirDirectionFail) {
    using zokglyphs::SpanForm;
    using zokglyphs::TextSpan;
    PageLayout line, column;
    column.vertical = true;
    const struct {
        const char* name;
        TextSpan span;
        // Held by reference, so the two layouts have to outlive the table.
        const PageLayout& layout;
    } cases[] = {
        {"cell pairs in a line", {"12", SpanForm::kCellPairs}, line},
        {"slanted in a column", {"ab", SpanForm::kSlanted}, column},
        {"odd cell pair", {"123", SpanForm::kCellPairs}, column},
        {"full-width cell pair", {"1２", SpanForm::kCellPairs}, column},
    };
    for (const auto& c : cases) {
        // The plain span in front is valid by itself, so the refusal comes from the second span,
        // and one bad span fails the whole page.
        const SetPage page = zokglyphs::SetSpans(renderer_, {TextSpan{"あ"}, c.span}, c.layout);
        EXPECT_FALSE(page.ok) << c.name;
        EXPECT_FALSE(page.error.empty()) << c.name;
    }
}

// A Latin face sets the ASCII characters, with its own shapes and advances,
// on the main face's baseline; the Japanese characters keep their place in
// the band; a column refuses it.
TEST_F(PageSetter, ALatinFaceSetsTheAsciiOnTheMainFacesBaseline) {
    const char* const kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";  // fonts-dejavu-extra
    zokglyphs::Renderer latin;
    zokglyphs::FontFace face;
    face.path = kLatinFont;
    // A machine without this font skips the test and does not fail it.
    if (!latin.Open(face)) GTEST_SKIP() << kLatinFont << " is missing";
    PageLayout line, column;
    column.vertical = true;
    const std::string text = "漢Hg字 x";
    const SetPage own = Set(text, line);
    const SetPage mixed = zokglyphs::SetMixedText(renderer_, latin, text, line);
    ASSERT_TRUE(mixed.ok) << mixed.error;
    ASSERT_EQ(mixed.glyphs.size(), 5u);  // the space sets no glyph
    ASSERT_EQ(own.glyphs.size(), 5u);
    zokglyphs::RenderOptions em;
    // The reference glyphs are drawn at the em the page reports, so their sizes can be compared
    // dot for dot.
    em.pixelSize = mixed.emDots;
    const zokglyphs::Glyph latinH = latin.Render(U'H', em), latinG = latin.Render(U'g', em);
    const PageBox& h = mixed.glyphs[1].box;
    EXPECT_EQ(h.x2 - h.x1 + 1, latinH.width);
    EXPECT_EQ(h.y2 - h.y1 + 1, latinH.height);
    // An H has no descender, so its lowest ink row marks the baseline in either face.
    EXPECT_EQ(h.y2, own.glyphs[1].box.y2) << "the H of both faces stands on one baseline";
    EXPECT_EQ(mixed.glyphs[2].box.y2 - mixed.glyphs[2].box.y1 + 1, latinG.height);
    EXPECT_GT(mixed.glyphs[2].box.y2, h.y2) << "g descends below the baseline";
    for (size_t i : {0u, 3u}) {
        EXPECT_EQ(mixed.glyphs[i].box.y1, own.glyphs[i].box.y1) << "glyph " << i;
        EXPECT_EQ(mixed.glyphs[i].box.y2, own.glyphs[i].box.y2) << "glyph " << i;
    }
    // Only the first kanji is compared across the line: the second follows Latin letters whose
    // advances differ between the faces.
    EXPECT_EQ(mixed.glyphs[0].box.x1, own.glyphs[0].box.x1);
    const SetPage refused = zokglyphs::SetMixedText(renderer_, latin, text, column);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.empty());
}

TEST_F(PageSetter, ImageMagickDegradesTheSetPage) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick's convert is missing";
    const SetPage page = Set("劣化する頁", PageLayout{});
    const std::string dir = testkit::ScratchDir("page_setter_degrade");
    ASSERT_TRUE(page.WritePbm(dir + "/clean.pbm"));
    auto inkOf = [](const testkit::Bitmap& b) {
        long n = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) n += b.Get(x, y);
        return n;
    };
    testkit::Bitmap clean;
    ASSERT_TRUE(testkit::ReadPbm(dir + "/clean.pbm", &clean));
    const long cleanInk = inkOf(clean);
    const struct {
        testkit::Degradation d;
        int moreInk;  // +1 more ink than the clean page, -1 less, 0 either
    } cases[] = {{{2.0, 0, 0, 0.0, 1}, 0}, {{0.0, 1, 0, 0.0, 1}, 1}, {{0.0, 0, 1, 0.0, 1}, -1}, {{0.0, 0, 0, 1.0, 7}, 0}};
    for (const auto& c : cases) {
        const std::string a = dir + "/a.pbm", b = dir + "/b.pbm";
        ASSERT_TRUE(testkit::DegradePbm(dir + "/clean.pbm", a, c.d));
        // The noise is drawn twice from the same input and seed, and the two files must match byte
        // for byte.
        if (c.d.specks > 0.0) {
            ASSERT_TRUE(testkit::DegradePbm(dir + "/clean.pbm", b, c.d));
            EXPECT_EQ(testkit::ReadFileText(a), testkit::ReadFileText(b));  // the seed fixes the noise
        }
        testkit::Bitmap out;
        ASSERT_TRUE(testkit::ReadPbm(a, &out));
        if (c.d.rotateDeg != 0.0) {
            // Turning by 2 degrees adds about 0.035 of the width to the height, so a fortieth
            // (0.025) leaves a margin: for 400 dots, about 14 against 10.
            EXPECT_GT(out.height(), clean.height() + clean.width() / 40);  // the turn needs room
        } else {
            EXPECT_EQ(out.width(), clean.width());
            EXPECT_GT(testkit::CountDifferences(out, clean), 0);
        }
        // The turn and the specks have 0 here and are not held to a direction, so neither branch
        // runs for them.
        if (c.moreInk > 0) {
            EXPECT_GT(inkOf(out), cleanInk);
        } else if (c.moreInk < 0) {
            EXPECT_LT(inkOf(out), cleanInk);
        }
    }
}

}  // namespace
