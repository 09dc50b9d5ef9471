// The colours of ruled lines, tables and cells: pages drawn by ImageMagick
// (red, dark red and blue rules, a grey cell) with a table laid out by hand
// to match the drawing, the colour rules by page depth, rebuild flag, style
// and slope, the masks of sloped lines (also at the image's edges), memory
// failures and a crash inside the callbacks, and a drawn red-ruled table
// recognised by the engine.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <string>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/colours/colour_groups.h"
#include "pagehub/src/colours/colour_pixels.h"
#include "pagehub/src/binding/guard.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/colours/line_masks.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/colours/rect_colour.h"
#include "pagehub/src/colours/table_colours.h"
#include "platform/win/crash_guard.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/dib_builder.h"
#include "tests/kit/page_builder.h"
#include "tests/pagehub/front_fixture.h"
#include "tests/pagehub_page/hand_table.h"
#include "tests/pagehub_page/image_tools.h"

namespace {
using tabletest::HandTable;
using testkit::Bitmap;
using testkit::DibBlock;
using testkit::Rgb;

constexpr int32_t kGrey200 = 0xC8C8C8;
constexpr int kCrossingSpill = 8;  // levels of another ink that crossing rules add to a rule's mean

int32_t Snapped(int red, int green, int blue, int reversed) {
    int32_t c = 0;
    SnapColor(red, green, blue, &c, reversed);
    return c;
}

// A strong colour in channel `strong` (0 red, 1 green, 2 blue) with at most
// kCrossingSpill in the others.
bool IsInk(int32_t c, int strong) {
    const int channels[] = {ColourRed(c), ColourGreen(c), ColourBlue(c)};
    for (int i = 0; i < 3; ++i) {
        if (i == strong ? channels[i] < 200 : channels[i] > kCrossingSpill) return false;
    }
    return true;
}

class TableColours : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fronttest::BindFullDouble(engine_));
        g_figColorMode = 0;
        g_tableRebuildMode = 0;
    }
    void TearDown() override {
        ZOKBasisFailAllocation(0);
        g_figColorMode = 0;
        g_tableRebuildMode = 0;
        EndPage();
        engine_.reset();
    }
    // Sets the page and makes its 1-bit copy, the image the engine
    // recognises tables on.
    ZOK_IMAGE* UsePage(DibBlock& dib) {
        if (ZOKSetOriginalImage(dib.header(), 300, 300) != 0) return nullptr;
        if (SetCurrentImage(0, nullptr, &g_page.copyImage) != 0) return nullptr;
        return &g_page.copyImage;
    }
    DoubleControls engine_;
};

// The page drawn by ImageMagick (200 x 130): rules at y 30 (red), 60 (dark
// red, rgb 200,0,0: L1 distance 55 from red) and 90 (red) from x 20 to 180;
// blue rules at x 20, 100 and 180 from y 30 to 90; the cell (20..100,
// 30..60) filled grey 200; a blue stray line 3 dots thick from (30, 100) to
// (170, 115). 24 bits, or 1 bit when `oneBit`.
bool DrawnPage(bool oneBit, DibBlock* out) {
    if (!testkit::HaveProgram("convert")) return false;
    const std::string dir = testkit::ScratchDir("table-colours-" + std::to_string(getpid()));
    const std::string path = dir + "/page.ppm";
    const std::string cmd =
        "convert -size 200x130 xc:white +antialias -stroke none -fill 'rgb(200,200,200)' "
        "-draw 'rectangle 21,31 99,59' -fill none -strokewidth 1 "
        "-stroke red -draw 'line 20,30 180,30' -draw 'line 20,90 180,90' "
        "-stroke 'rgb(200,0,0)' -draw 'line 20,60 180,60' "
        "-stroke blue -draw 'line 20,30 20,90' -draw 'line 100,30 100,90' -draw 'line 180,30 180,90' "
        "-strokewidth 3 -draw 'line 30,100 170,115' -depth 8 " +
        std::string(oneBit ? "-threshold 90% " : "") + "'" + path + "' 2>/dev/null";
    if (testkit::RunCommand(cmd) != 0) return false;
    imagetest::Picture picture;
    if (!imagetest::ReadPnm(path, &picture)) return false;
    auto at = [&picture](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * picture.width + x) * 3;
        return Rgb{picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]};
    };
    if (!oneBit) {
        *out = testkit::ColourDib(picture.width, picture.height, at);
        return true;
    }
    Bitmap bits(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) bits.Set(x, y, at(x, y).red < 128);
    *out = testkit::OneBitDib(bits);
    return true;
}

// The drawn table, with its origin at (10, 20): coordinates in the table
// frame are the page's less the origin.
struct DrawnTable {
    HandTable table{10, 20};
    ZOK_line* rows[3];
    ZOK_line* columns[3];
    ZOK_AloneLine* stray;
    ZOK_Cell* grey;
    ZOK_Cell* white;
    explicit DrawnTable(bool strayRightToLeft = false) {
        const int ys[] = {10, 40, 70}, xs[] = {10, 90, 170};
        for (int i = 0; i < 3; ++i) rows[i] = table.AddHorizontal(10, ys[i], 170, ys[i]);
        for (int i = 0; i < 3; ++i) columns[i] = table.AddVertical(xs[i], 10, xs[i], 70);
        stray = strayRightToLeft ? table.AddStray(160, 95, 20, 80, 3) : table.AddStray(20, 80, 160, 95, 3);
        // The top rule in two segments, each carrying the cell below it.
        rows[0]->x2 = 90;
        ZOK_line* second = table.AppendSegment(table.row(0), 90, 10, 170, 10);
        grey = table.AddCell(rows[0], 10, 10, 80, 30);
        white = table.AddCell(second, 90, 10, 80, 30);
    }
};

TEST_F(TableColours, DrawnTableGetsItsInkAndFillColours) {
    DibBlock dib(1, 1, 24, 0);
    if (!DrawnPage(false, &dib)) GTEST_SKIP() << "ImageMagick could not draw the page";
    for (bool rightToLeft : {false, true}) {
        SCOPED_TRACE(rightToLeft ? "stray right to left" : "stray left to right");
        ZOK_IMAGE* image = UsePage(dib);
        ASSERT_NE(image, nullptr);
        DrawnTable t(rightToLeft);
        ASSERT_EQ(SetTableColors(t.table.handle(), image, 0), 0);
        EXPECT_EQ(g_figColorMode, 0);
        ASSERT_EQ(SetCellColors(t.table.handle(), 0), 0);
        // Red and dark red share one snapped colour; blue keeps its own.
        const int32_t red = t.rows[0]->color, blue = t.columns[0]->color;
        EXPECT_TRUE(IsInk(red, 0)) << std::hex << red;
        EXPECT_TRUE(IsInk(blue, 2)) << std::hex << blue;
        for (ZOK_line* l : t.rows) EXPECT_EQ(l->color, red) << "row at " << l->y1;
        EXPECT_EQ(t.table.row(0)->line[1]->color, red);
        for (ZOK_line* l : t.columns) EXPECT_EQ(l->color, blue) << "column at " << l->x1;
        EXPECT_EQ(t.stray->color, blue);
        // Cells: the mean of their paper dots, unsnapped.
        EXPECT_EQ(t.grey->color, kGrey200);
        EXPECT_EQ(t.white->color, kColourWhite);
    }
}

// The 1-bit drawing of the same table: without the rebuild flag every line
// is foreground without a measurement; in rebuild mode level lines are
// measured (black ink) and a sloped one is foreground.
TEST_F(TableColours, DrawnTableOnAOneBitPage) {
    DibBlock dib(1, 1, 1, 0);
    if (!DrawnPage(true, &dib)) GTEST_SKIP() << "ImageMagick could not draw the page";
    for (int rebuild : {0, 1}) {
        for (int reversed : {0, 1}) {
            SCOPED_TRACE("rebuild " + std::to_string(rebuild) + " reversed " + std::to_string(reversed));
            ZOK_IMAGE* image = UsePage(dib);
            ASSERT_NE(image, nullptr);
            DrawnTable t;
            g_tableRebuildMode = rebuild;
            ASSERT_EQ(SetTableColors(t.table.handle(), image, reversed), 0);
            const int32_t fore = rebuild != 0 ? kColourBlack : (reversed ? kColourWhite : kColourBlack);
            for (ZOK_line* l : t.rows) EXPECT_EQ(l->color, fore);
            for (ZOK_line* l : t.columns) EXPECT_EQ(l->color, fore);
            EXPECT_EQ(t.stray->color, reversed ? kColourWhite : kColourBlack);
        }
    }
}

// One level or sloped line on a page that holds no ink where the line is,
// or a dark blue rule there: the colour by page depth, rebuild flag, style
// and slope.
TEST_F(TableColours, ColourRulesOfOneLine) {
    enum Page { kBlankOneBit, kInkOneBit, kBlankColour, kInkColour };
    struct Case {
        const char* name;
        Page page;
        int rebuild, reversed;
        char style;
        bool sloped;
        int32_t colour;
    };
    const Case cases[] = {
        {"1 bit, no rebuild: foreground without measuring", kBlankOneBit, 0, 0, 1, false, kColourBlack},
        {"1 bit, no rebuild, reversed", kBlankOneBit, 0, 1, 1, false, kColourWhite},
        {"1 bit, no rebuild, style 0: background", kInkOneBit, 0, 0, 0, false, kColourWhite},
        {"1 bit, no rebuild, style 0, reversed", kInkOneBit, 0, 1, 0, false, kColourBlack},
        {"1 bit, rebuild, empty strip: background", kBlankOneBit, 1, 0, 1, false, kColourWhite},
        {"1 bit, rebuild, ink on the strip: measured", kInkOneBit, 1, 0, 1, false, kColourBlack},
        {"1 bit, rebuild, style 0", kInkOneBit, 1, 0, 0, false, kColourWhite},
        {"1 bit, rebuild, sloped: foreground", kBlankOneBit, 1, 0, 1, true, kColourBlack},
        {"colour, style 0, reversed: white", kInkColour, 0, 1, 0, false, kColourWhite},
        {"colour, style 0", kInkColour, 1, 0, 0, false, kColourWhite},
        {"colour, empty strip: foreground", kBlankColour, 0, 0, 1, false, kColourBlack},
        {"colour, empty strip in rebuild mode", kBlankColour, 1, 0, 1, false, kColourBlack},
        {"colour, level ink", kInkColour, 0, 0, 1, false, Snapped(0, 0, 160, 0)},
        {"colour, sloped over no ink: foreground", kBlankColour, 0, 0, 1, true, kColourBlack},
    };
    // The ink: a dark blue rule 3 dots thick along y 20..22, x 10..100.
    auto inked = [](int x, int y) { return x >= 10 && x <= 100 && y >= 20 && y <= 22; };
    Bitmap blank(120, 60), ink(120, 60);
    ink.FillRect(10, 20, 91, 3);
    DibBlock pages[] = {testkit::OneBitDib(blank), testkit::OneBitDib(ink),
                        testkit::ColourDib(120, 60, [](int, int) { return Rgb{255, 255, 255}; }),
                        testkit::ColourDib(120, 60, [&](int x, int y) {
                            return inked(x, y) ? Rgb{0, 0, 160} : Rgb{255, 255, 255};
                        })};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZOK_IMAGE* image = UsePage(pages[c.page]);
        ASSERT_NE(image, nullptr);
        HandTable table(0, 0);
        ZOK_line* line = c.sloped ? table.AddHorizontal(10, 20, 100, 40, 3, c.style)
                                  : table.AddHorizontal(10, 21, 100, 21, 3, c.style);
        g_tableRebuildMode = c.rebuild;
        EXPECT_EQ(SetTableColors(table.handle(), image, c.reversed), 0);
        EXPECT_EQ(line->color, c.colour);
        EXPECT_EQ(g_figColorMode, 0);
    }
    ZOK_TABLECTL* none = nullptr;
    EXPECT_EQ(SetTableColors(&none, nullptr, 0), 0);
    EXPECT_EQ(SetTableColors(nullptr, nullptr, 0), 0);
    EXPECT_EQ(SetCellColors(&none, 0), 0);
    EXPECT_EQ(SetCellColors(nullptr, 0), 0);
}

// The mask of a 3-dot line from (10, 10) to (110, 30): 101 x 23 dots at top
// 9, column i holding the black dots of the 3-dot run from row
// i x 20 / 101 + 0.5; the rising line and the vertical twins mirror it.
TEST(LineMasks, SlopedLineMaskFollowsTheLine) {
    Bitmap black(200, 200);
    black.FillRect(0, 0, 200, 200);
    // Page dots right of x 70 are white: their mask columns stay empty.
    Bitmap half(200, 200);
    half.FillRect(0, 0, 70, 200);
    struct Case {
        const char* name;
        bool vertical;
        LineSpan line;
        const Bitmap* page;
    };
    const Case cases[] = {
        {"falling", false, {10, 10, 110, 30, 3}, &black},
        {"falling, given right to left", false, {110, 30, 10, 10, 3}, &black},
        {"rising", false, {10, 30, 110, 10, 3}, &black},
        {"falling over white", false, {10, 10, 110, 30, 3}, &half},
        {"leaning right", true, {10, 10, 30, 110, 3}, &black},
        {"leaning left", true, {30, 10, 10, 110, 3}, &black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZOK_IMAGE mask{};
        LineMaskPlace place;
        const int made = c.vertical ? GetVLineColor(c.line, 0, 0, c.page->image(), &mask, &place)
                                    : GetHLineColor(c.line, 0, 0, c.page->image(), &mask, &place);
        ASSERT_EQ(made, kLineMaskMade);
        const int along = c.vertical ? mask.height : mask.width;
        const int across = c.vertical ? mask.width : mask.height;
        EXPECT_EQ(along, 101);
        EXPECT_EQ(across, 23);
        EXPECT_EQ(mask.bytesPerRow, (mask.width + 31) / 32 * 4);
        EXPECT_EQ(c.vertical ? place.x : place.y, 9);
        EXPECT_EQ(c.vertical ? place.y : place.x, 10);
        EXPECT_EQ(place.vertical, c.vertical);
        const bool mirrored = (!c.vertical && c.line.y1 > c.line.y2 && c.line.x1 < c.line.x2) ||
                              (c.vertical && c.line.x1 > c.line.x2);
        for (int i = 0; i < along; ++i) {
            const int start = static_cast<int>(static_cast<float>(i) * (20.0f / 101.0f) + 0.5f);
            for (int k = 0; k < across; ++k) {
                const int alongDot = c.vertical && mirrored ? along - 1 - i : i;
                const int acrossDot = !c.vertical && mirrored ? across - 1 - k : k;
                const bool inRun = k >= start && k < start + 3;
                const int mx = c.vertical ? acrossDot : alongDot, my = c.vertical ? alongDot : acrossDot;
                const bool pageBlack = c.page->Get(place.x + mx, place.y + my);
                const bool set = (mask.data[my * mask.bytesPerRow + mx / 8] & (0x80 >> (mx % 8))) != 0;
                EXPECT_EQ(set, inRun && pageBlack) << "along " << i << " across " << k;
            }
        }
        FreeLineMask(&mask);
    }
}

// Lines at or past the image's right or bottom edge make no mask (nothing
// measured) instead of dividing by zero; a line running over the edge is
// cut there.
TEST(LineMasks, EdgesOfTheImage) {
    Bitmap page(64, 40);
    page.FillRect(0, 0, 64, 40);
    struct Case {
        const char* name;
        bool vertical;
        LineSpan line;
        int x0, y0;
        int result, width, height;
    };
    const Case cases[] = {
        {"starts at the right edge", false, {64, 5, 80, 9, 2}, 0, 0, kLineMaskEmpty, 0, 0},
        {"starts past the right edge", false, {60, 5, 70, 9, 2}, 10, 0, kLineMaskEmpty, 0, 0},
        {"band below the image", false, {2, 41, 30, 44, 2}, 0, 0, kLineMaskEmpty, 0, 0},
        {"vertical at the bottom edge", true, {5, 40, 9, 60, 2}, 0, 0, kLineMaskEmpty, 0, 0},
        {"vertical band right of the image", true, {5, 2, 9, 30, 2}, 60, 0, kLineMaskEmpty, 0, 0},
        {"over the right edge: cut", false, {50, 5, 80, 9, 2}, 0, 0, kLineMaskMade, 14, 6},
        {"over the bottom edge: cut", true, {5, 30, 9, 60, 2}, 0, 0, kLineMaskMade, 6, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZOK_IMAGE mask{};
        LineMaskPlace place;
        const int made = c.vertical ? GetVLineColor(c.line, c.x0, c.y0, page.image(), &mask, &place)
                                    : GetHLineColor(c.line, c.x0, c.y0, page.image(), &mask, &place);
        EXPECT_EQ(made, c.result);
        EXPECT_EQ(mask.width, c.width);
        EXPECT_EQ(mask.height, c.height);
        EXPECT_EQ(mask.data == nullptr, c.result != kLineMaskMade);
        FreeLineMask(&mask);
    }
    // A stray line picks its direction: fewer columns than rows is vertical.
    ZOK_IMAGE mask{};
    LineMaskPlace place;
    ASSERT_EQ(GetLineColor({5, 2, 9, 30, 1}, 0, 0, page.image(), &mask, &place), kLineMaskMade);
    EXPECT_TRUE(place.vertical);
    FreeLineMask(&mask);
    ASSERT_EQ(GetLineColor({5, 2, 33, 30, 1}, 0, 0, page.image(), &mask, &place), kLineMaskMade);
    EXPECT_FALSE(place.vertical);
    FreeLineMask(&mask);
}

// A table whose sloped line starts past the image's right edge: the
// fallback colour, status 0.
TEST_F(TableColours, SlopedLinePastTheEdgeFallsBack) {
    DibBlock dib = testkit::ColourDib(64, 40, [](int, int) { return Rgb{0, 0, 200}; });
    ZOK_IMAGE* image = UsePage(dib);
    ASSERT_NE(image, nullptr);
    HandTable table(8, 0);
    ZOK_line* past = table.AddHorizontal(56, 5, 90, 12, 2);
    ZOK_line* below = table.AddVertical(5, 40, 9, 70, 2);
    EXPECT_EQ(SetTableColors(table.handle(), image, 1), 0);
    EXPECT_EQ(past->color, kColourWhite);
    EXPECT_EQ(below->color, kColourWhite);
}

// An appended line is measured over all its dots; when nothing is measured
// the colour field it holds tells drawn from not drawn.
TEST_F(TableColours, AppendedLineColours) {
    DibBlock dib = testkit::ColourDib(120, 60, [](int x, int y) {
        return y >= 20 && y < 23 && x >= 10 && x < 100 ? Rgb{230, 20, 10} : Rgb{255, 255, 255};
    });
    ASSERT_NE(UsePage(dib), nullptr);
    struct Case {
        const char* name;
        bool vertical;
        int x1, y1, x2, y2, width;
        int reversed;
        int32_t field;
        int32_t colour;
    };
    const Case cases[] = {
        {"red rule", false, 10, 20, 100, 20, 3, 0, 0, Snapped(230, 20, 10, 0)},
        {"vertical over paper", true, 110, 5, 110, 50, 2, 0, 0, kColourWhite},
        {"off the page, field 0", false, 200, 20, 260, 20, 3, 0, 0, kColourWhite},
        {"off the page, field set", false, 200, 20, 260, 20, 3, 0, 0x123456, kColourBlack},
        {"off the page, reversed, field 0", false, 200, 20, 260, 20, 3, 1, 0, kColourBlack},
        {"off the page, reversed, field set", true, 200, 20, 200, 40, 3, 1, 7, kColourWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandTable table(0, 0);
        ZOK_line* line = c.vertical ? table.AddVertical(c.x1, c.y1, c.x2, c.y2, c.width)
                                    : table.AddHorizontal(c.x1, c.y1, c.x2, c.y2, c.width);
        line->color = c.field;
        _ZOK_lineTable* lt = c.vertical ? table.column(0) : table.row(0);
        EXPECT_EQ(c.vertical ? SetVLineColors(lt, c.reversed, 0) : SetHLineColors(lt, c.reversed, 0), 0);
        EXPECT_EQ(line->color, c.colour);
        EXPECT_EQ(g_figColorMode, 0);
        // An index outside the table changes nothing.
        line->color = 0x010203;
        EXPECT_EQ(SetHLineColors(lt, c.reversed, 1), 0);
        EXPECT_EQ(SetHLineColors(lt, c.reversed, -1), 0);
        EXPECT_EQ(line->color, 0x010203);
    }
    EXPECT_EQ(SetHLineColors(nullptr, 0, 0), 0);
}

// A memory failure in a mask or in the grouping: status 1, the mode
// cleared, the lines measured before it keep their measured colours.
TEST_F(TableColours, MemoryFailureKeepsTheMeasuredLines) {
    DibBlock dib = testkit::ColourDib(120, 60, [](int x, int y) {
        const bool level = y == 10 && x >= 10 && x < 100;
        const bool sloped = y >= 20 && y < 50 && x >= 10 && x <= 100;
        return level || sloped ? Rgb{200, 0, 0} : Rgb{255, 255, 255};
    });
    ZOK_IMAGE* image = UsePage(dib);
    ASSERT_NE(image, nullptr);
    int32_t probe = 0;
    ASSERT_EQ(GetRectColor(0, 0, 4, 4, &probe, kKindAll), 0);  // the copy image is made now
    bool maskFailed = false, groupingFailed = false;
    for (int n = 1; n <= 8 && !(maskFailed && groupingFailed); ++n) {
        HandTable table(0, 0);
        ZOK_line* level = table.AddHorizontal(10, 10, 100, 10, 1);
        ZOK_line* sloped = table.AddHorizontal(10, 20, 100, 45, 3);
        ZOKBasisFailAllocation(n);
        const int result = SetTableColors(table.handle(), image, 0);
        ZOKBasisFailAllocation(0);
        EXPECT_EQ(g_figColorMode, 0);
        if (result == 0) {
            EXPECT_EQ(level->color, Snapped(200, 0, 0, 0));
            break;
        }
        ASSERT_EQ(result, kTableColoursNoMemory);
        EXPECT_EQ(level->color, ColourValue(200, 0, 0));  // measured, not snapped
        if (sloped->color == 0) maskFailed = true;
        if (sloped->color == ColourValue(200, 0, 0)) groupingFailed = true;
    }
    EXPECT_TRUE(maskFailed);
    EXPECT_TRUE(groupingFailed);
}

// A crash while a line is measured: the guard puts the figure colour mode
// back to off.
TEST_F(TableColours, CrashInsideTheCallbackClearsTheMode) {
    ZokInstallCrashHandlers();
    DibBlock dib = testkit::ColourDib(64, 40, [](int, int) { return Rgb{255, 255, 255}; });
    ZOK_IMAGE* image = UsePage(dib);
    ASSERT_NE(image, nullptr);
    HandTable table(0, 0);
    table.AddHorizontal(1, 1, 30, 1);
    table.row(0)->line[0] = reinterpret_cast<ZOK_line*>(static_cast<uintptr_t>(8));  // a line that is not there
    constexpr int kCrashValue = -7;
    const int result =
        RunGuarded("SetTableColors", kCrashValue, [&] { return SetTableColors(table.handle(), image, 0); });
    EXPECT_EQ(result, kCrashValue);
    EXPECT_EQ(g_figColorMode, 0);
}

// With the engine's table recognition, a red-ruled table drawn by
// ImageMagick comes back with red lines and its grey cell.
TEST(TableColoursRealEngine, RedRuledTableComesBackRed) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick missing";
    // A process binds one engine module for good.
    if (g_kanji.module != nullptr) GTEST_SKIP() << "an engine double is bound in this process";
    const std::string dir = testkit::ScratchDir("table-colours-engine-" + std::to_string(getpid()));
    const int xs[] = {150, 420, 700, 960}, ys[] = {120, 240, 360, 470};
    std::string draw;
    for (int y : ys)
        draw += " -draw 'line " + std::to_string(xs[0]) + "," + std::to_string(y) + " " + std::to_string(xs[3]) + "," +
                std::to_string(y) + "'";
    for (int x : xs)
        draw += " -draw 'line " + std::to_string(x) + "," + std::to_string(ys[0]) + " " + std::to_string(x) + "," +
                std::to_string(ys[3]) + "'";
    const std::string path = dir + "/red.ppm";
    const std::string cmd =
        "convert -size 1100x600 xc:white +antialias -stroke none -fill 'rgb(225,225,225)' -draw 'rectangle 152,122 "
        "418,238' -fill none -stroke red -strokewidth 3" +
        draw + " -depth 8 '" + path + "' 2>/dev/null";
    if (testkit::RunCommand(cmd) != 0) GTEST_SKIP() << "convert could not draw";
    imagetest::Picture picture;
    ASSERT_TRUE(imagetest::ReadPnm(path, &picture));
    DibBlock dib = testkit::ColourDib(picture.width, picture.height, [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * picture.width + x) * 3;
        return Rgb{picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]};
    });
    ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
    ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    ZOK_RECT rect{100, 70, 920, 460};
    ZOK_TABLECTL* table = nullptr;
    const int status = ZOKColorTableStructureRecog(&rect, &table);
    if (status == 17) GTEST_SKIP() << "table recognition answered 17 (a placeholder)";
    ASSERT_EQ(status, 0);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->hltables->count, 4);
    ASSERT_EQ(table->vltables->count, 4);
    int cells = 0;
    bool sawGrey = false;
    for (const ZOK_LineTables* tables : {table->hltables, table->vltables}) {
        for (int t = 0; t < tables->count; ++t) {
            for (int i = 0; i < tables->table[t]->maxIndex; ++i) {
                const ZOK_line* l = tables->table[t]->line[i];
                EXPECT_TRUE(IsInk(l->color, 0)) << "line " << l->x1 << "," << l->y1 << ": " << std::hex << l->color;
                if (l->celldata != nullptr && tables == table->hltables) {
                    ++cells;
                    const int32_t c = l->celldata->color;
                    if (c != kColourWhite) {
                        EXPECT_EQ(c, ColourValue(225, 225, 225));
                        sawGrey = true;
                    }
                }
            }
        }
    }
    EXPECT_EQ(cells, 9);
    EXPECT_TRUE(sawGrey);
    ZOKFreeTableInf(table);
    ZOKSetOriginalImage(nullptr, 0, 0);
    ZOKTerminateKanjiRecog();
}

}  // namespace
