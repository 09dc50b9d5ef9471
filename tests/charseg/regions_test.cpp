// Direction codes, twin tables, and regions made from small block pages:
// their lines, the cell path, slot 0, and the release of a region.
#include <gtest/gtest.h>

#include <vector>

#include "kanji/charseg/lines/regions.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/imagelib/image/label.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

namespace {

using testkit::Bitmap;

// Gives each test an empty region table, the default call table and fresh work memory. The tests
// share global state (regionInf, zukeiRect, csCalls, ZOKCs_MaxRect), so whatever one changes must
// be put back before the next. TearDown runs even when the assertion in SetUp fails, which is why
// it checks regionInf before walking the slots. Regions go before the work memory, and the slot
// limit returns to 1 last because the loop still needs the value the test used.
class Regions : public ::testing::Test {
protected:
    void SetUp() override {
        CsResetCallTable();
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
    }
    void TearDown() override {
        for (int i = 0; regionInf && i < ZOKCs_MaxRect; ++i) CsFreeRegion(i);
        CsFreeWorkMemory();
        CsResetCallTable();
        ZOKCs_MaxRect = 1;
    }
};

struct Extent {
    int start, end;
    bool operator==(const Extent&) const = default;
};

// A null region gives an empty list, so a comparison fails instead of crashing. The checks inside
// are EXPECT because ASSERT can't be used in a function that returns a value.
std::vector<Extent> LineExtents(const _LNINF* region) {
    std::vector<Extent> out;
    for (const csLine* l = region ? region->firstLine : nullptr; l; l = l->nextLine) {
        EXPECT_EQ(l->curStart, l->extStart);
        EXPECT_EQ(l->curEnd, l->extEnd);
        out.push_back({l->extStart, l->extEnd});
    }
    return out;
}

// Three rows of six 30 x 30 blocks: rows at y 20, 80, 140; columns at x 20,
// 60, ... 220 (10 dots apart), so the page reads as three horizontal lines
// or six vertical ones.
constexpr int kBlock = 30;
Bitmap BlockPage() {
    Bitmap b(280, 200);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 6; ++col) b.FillRect(20 + col * 40, 20 + row * 60, kBlock, kBlock);
    return b;
}
// Ends are inclusive: a block starting at 20 and 30 dots thick ends at 49.
const std::vector<Extent> kRowsTopFirst = {{20, 49}, {80, 109}, {140, 169}};
// Vertical lines are listed from right to left, so the column at x 220 comes first.
const std::vector<Extent> kColumnsRightFirst = {{220, 249}, {180, 209}, {140, 169}, {100, 129}, {60, 89}, {20, 49}};

TEST(DirectionCode, MapsTheVariantBits) {
    // In these cases a value with 0x4000 set and 0x8000 clear becomes 2 plus its lowest bit, so
    // 0x4001 gives 3 and 0x7FFF gives 3 as well. Values with 0x8000 set, -1 among them, and the
    // plain 4 come back unchanged.
    const struct {
        int dir, code;
    } cases[] = {{0, 0},          {1, 1},          {2, 2},           {3, 3},   {0x4000, 2}, {0x4001, 3},
                 {0x7FFF, 3},     {0xC000, 0xC000}, {0x8001, 0x8001}, {-1, -1}, {4, 4}};
    for (const auto& c : cases) EXPECT_EQ(CsDirectionCode(c.dir), c.code) << std::hex << c.dir;
}

// Only the addresses of these two matter: the test compares table entries and never calls them.
void Horizontal() {}
void Vertical() {}

TEST(TwinTables, FormsAndRegionSteps) {
    using Fn = void (*)();
    // The forms differ at codes 2 and 3: crossed swaps the pair there, repeated starts it again.
    const CsTwinTable<Fn> crossed = {Horizontal, Vertical, Vertical, Horizontal};
    const CsTwinTable<Fn> repeated = {Horizontal, Vertical, Horizontal, Vertical};
    EXPECT_EQ(CsCrossedTwins<Fn>(Horizontal, Vertical), crossed);
    EXPECT_EQ(CsRepeatedTwins<Fn>(Horizontal, Vertical), repeated);
    EXPECT_EQ(CsPairTwins<Fn>(Horizontal, Vertical), crossed);
    // Codes outside 0 to 3 must give null, not an entry read past the table.
    for (int code : {-1, 4, 0x8001}) EXPECT_EQ(CsTwin(crossed, code), nullptr) << code;

    // Every table of the region step: code 0 and 3 horizontal, 1 and 2 vertical.
    const bool vertical[4] = {false, true, true, false};
    for (int code = 0; code < 4; ++code) {
        const bool v = vertical[code];
        EXPECT_EQ(CsTwin(csBucketSpansByCode, code), v ? CsBucketSpansV : CsBucketSpansH) << code;
        EXPECT_EQ(CsTwin(csSkewByCode, code), v ? CsEstimateSkewV : CsEstimateSkewH) << code;
        EXPECT_EQ(CsTwin(csProjectionSpansByCode, code), v ? CsProjectionSpansV : CsProjectionSpansH) << code;
        EXPECT_EQ(CsTwin(csMakeLinesByCode, code), v ? CsMakeLinesV : CsMakeLinesH) << code;
        EXPECT_EQ(CsTwin(csBorderMarksByCode, code), v ? CsMarkBorderLinesV : CsMarkBorderLinesH) << code;
    }
}

// The low bit alone does not tell the direction: 1 gives columns, but 0x4001 becomes code 3 and
// gives rows.
TEST_F(Regions, LinesByDirectionArgument) {
    const struct {
        int dir, code;
        const std::vector<Extent>* lines;
    } cases[] = {{0, 0, &kRowsTopFirst},
                 {0x4001, 3, &kRowsTopFirst},
                 {1, 1, &kColumnsRightFirst},
                 {0x4000, 2, &kColumnsRightFirst}};
    for (const auto& c : cases) {
        Bitmap page = BlockPage();
        ZOK_RECT rect{0, 0, 280, 200};
        // Any non-null pointer would do here; it only has to be seen replaced by null afterwards.
        zukeiRect[0] = reinterpret_cast<_OUTBOX*>(&rect);  // the area path clears the slot
        ASSERT_EQ(CsCreateRegion(&rect, c.dir, 0, &page.image()), 1) << c.dir;
        const _LNINF* region = regionInf[0];
        EXPECT_EQ(zukeiRect[0], nullptr);
        EXPECT_EQ(region->direction, c.code);
        EXPECT_EQ(region->slope, 0);
        EXPECT_EQ(LineExtents(region), *c.lines) << c.dir;
        EXPECT_EQ(CsRegionLineCount(0), static_cast<int16_t>(c.lines->size()));
        EXPECT_EQ(region->curLine, region->firstLine);
        ASSERT_NE(region->curBox, nullptr);  // the cell step built the line boxes
        EXPECT_EQ(region->curBox, region->firstLine->boxes);
        EXPECT_EQ(region->prevSize, -1);
        EXPECT_EQ(region->prevGap, -1);
        CsFreeRegion(0);
        EXPECT_EQ(regionInf[0], nullptr);
    }
}

TEST_F(Regions, CellRegionFromTheCallersList) {
    // Here the caller labels the page and hands the component list over. Unlike the area path in
    // LinesByDirectionArgument, this one must leave zukeiRect alone, which the marker shows.
    Bitmap page = BlockPage();
    _OUTBOX* list = nullptr;
    ASSERT_EQ(Ocr2GetRect(page.image().data, page.image().bytesPerRow / 2, 0, 0, 280, 200, &list), 1);
    ZOK_RECT rect{0, 0, 280, 200};
    _OUTBOX* const marker = list;
    zukeiRect[0] = marker;
    ASSERT_EQ(CsCreateCellRegion(&rect, 0, 0, list, &page.image()), 1);
    EXPECT_EQ(LineExtents(regionInf[0]), kRowsTopFirst);
    EXPECT_EQ(zukeiRect[0], marker);
    CsFreeRegion(0);
    zukeiRect[0] = nullptr;

    // Codes without defined steps make no region.
    for (int dir : {4, 0x8001, 0xC000, -1}) {
        EXPECT_EQ(CsCreateCellRegion(&rect, dir, 0, list, &page.image()), 0) << dir;
        EXPECT_EQ(CsCreateRegion(&rect, dir, 0, &page.image()), 0) << dir;
        EXPECT_EQ(regionInf[0], nullptr);
    }
    ZOK2CsLabelFree();
}

TEST_F(Regions, AllComponentsDroppedGiveNoLines) {
    // A 450-dot rule is too long for a character (horizontal); single dots
    // are dropped by the vertical fill.
    Bitmap rule(500, 60);
    rule.FillRect(10, 20, 450, 3);
    Bitmap dots(200, 200);
    // The dots lie 15 apart on a diagonal, so none touches another and each is a component of its
    // own.
    for (int i = 0; i < 10; ++i) dots.Set(10 + i * 15, 10 + i * 15);
    const struct {
        Bitmap* page;
        int dir;
    } cases[] = {{&rule, 0}, {&dots, 1}};
    for (const auto& c : cases) {
        ZOK_RECT rect{0, 0, static_cast<int16_t>(c.page->width()), static_cast<int16_t>(c.page->height())};
        // Losing all components is no failure: the result is still 1 and the region exists with no
        // lines, unlike the 0 for a refused direction.
        ASSERT_EQ(CsCreateRegion(&rect, c.dir, 0, &c.page->image()), 1) << c.dir;
        EXPECT_EQ(CsRegionLineCount(0), 0);
        EXPECT_EQ(regionInf[0]->firstLine, nullptr);
        EXPECT_EQ(regionInf[0]->curLine, nullptr);
        CsFreeRegion(0);
    }
}

TEST_F(Regions, SlotZeroHoldsEveryRegion) {
    // The slot limit is changed while no work memory is held, then the memory is set up again
    // under the new limit.
    CsFreeWorkMemory();
    ZOKCs_MaxRect = 2;
    ASSERT_EQ(CsInitWorkMemory(), 0);
    Bitmap page = BlockPage();
    ZOK_RECT rect{0, 0, 280, 200};
    ASSERT_EQ(CsCreateRegion(&rect, 0, 1, &page.image()), 1);
    EXPECT_NE(regionInf[1], nullptr);
    // Slot 0 is a second pointer to the region in slot 1, not a copy. Freeing slot 1 must clear
    // both, or TearDown, which starts at slot 0, would free the region again.
    EXPECT_EQ(regionInf[0], regionInf[1]);
    CsFreeRegion(1);
    EXPECT_EQ(regionInf[0], nullptr);
    EXPECT_EQ(regionInf[1], nullptr);
    EXPECT_EQ(CsCreateRegion(&rect, 0, 2, &page.image()), 0);  // no such slot
}

// The cell step receives the region with its lines, the size estimate, the
// area, the code and the image.
struct CellCall {
    int calls = 0;
    _LNINF* region = nullptr;
    int size = 0, lines = 0, code = -1;
    const ZOK_RECT* rect = nullptr;
    ZOK_IMAGE* image = nullptr;
} g_cellCall;

TEST_F(Regions, CellStepThroughTheCallTable) {
    g_cellCall = {};
    // The replacement captures nothing and records through the global g_cellCall. It reads
    // lineCount during the call, which proves the lines exist before the cell step runs. TearDown
    // restores the table.
    csCalls.buildLineCells = [](_LNINF* region, int size, const ZOK_RECT* rect, int code, ZOK_IMAGE* image) {
        g_cellCall = {g_cellCall.calls + 1, region, size, region->lineCount, code, rect, image};
    };
    Bitmap page = BlockPage();
    ZOK_RECT rect{0, 0, 280, 200};
    ASSERT_EQ(CsCreateRegion(&rect, 0x4000, 0, &page.image()), 1);
    EXPECT_EQ(g_cellCall.calls, 1);
    EXPECT_EQ(g_cellCall.region, regionInf[0]);
    EXPECT_EQ(g_cellCall.size, kBlock);
    EXPECT_EQ(g_cellCall.lines, 6);
    // The step gets the translated code, not the raw argument 0x4000.
    EXPECT_EQ(g_cellCall.code, kDirVerticalVariant);
    EXPECT_EQ(g_cellCall.rect, &rect);
    EXPECT_EQ(g_cellCall.image, &page.image());

    // No component, no cell step.
    Bitmap blank(100, 100);
    ZOK_RECT all{0, 0, 100, 100};
    ASSERT_EQ(CsCreateRegion(&all, 0, 0, &blank.image()), 1);
    // The count stays at 1 although the blank page still yields a region.
    EXPECT_EQ(g_cellCall.calls, 1);
}

TEST_F(Regions, FreeRegionReleasesLinesAndPieces) {
    const long before = ZOKBasisLiveBlocks();
    _LNINF* region = NewLNINF();
    ASSERT_NE(region, nullptr);
    regionInf[0] = region;
    csLine** link = &region->firstLine;
    for (int line = 0; line < 3; ++line) {
        csLine* first = NewLineRecord();
        *link = first;
        link = &first->nextLine;
        csLine* piece = first;
        for (int p = 0; p < line; ++p) piece = piece->nextPiece = NewLineRecord();
    }
    region->lineCount = 3;
    EXPECT_EQ(ZOKBasisLiveBlocks(), before + 1 + 3 + 3);
    CsFreeRegion(0);
    EXPECT_EQ(ZOKBasisLiveBlocks(), before);
    EXPECT_EQ(regionInf[0], nullptr);

    Bitmap page = BlockPage();
    ZOK_RECT rect{0, 0, 280, 200};
    const long beforeRegion = ZOKBasisLiveBlocks();
    ASSERT_EQ(CsCreateRegion(&rect, 1, 0, &page.image()), 1);
    CsFreeRegion(0);
    ZOK2CsLabelFree();  // the components live in the label pool
    FreeBSBOXPool();    // and the line boxes in the box pool
    EXPECT_EQ(ZOKBasisLiveBlocks(), beforeRegion);
    CsFreeRegion(0);  // nothing left: harmless
}

TEST_F(Regions, MemoryFailuresLeaveNothingBehind) {
    // Fail each allocation of making a region in turn: the area frame gets
    // code 1 (or labelling gives 0), and freeing the region and the label
    // pool returns every block.
    Bitmap page = BlockPage();
    ZOK_RECT rect{0, 0, 280, 200};
    const long before = ZOKBasisLiveBlocks();
    int failures = 0;
    // Each round fails a later allocation, until n lies beyond the last one and the region comes
    // out whole.
    for (int n = 1;; ++n) {
        ZOKBasisFailAllocation(n);
        // Starting values that match neither accepted outcome: after a fatal error result stays -1
        // and code tells the cause.
        int result = -1, code = 0;
        {
            CsRecoveryGuard guard(kRecoveryArea);
            try {
                result = CsCreateRegion(&rect, kDirVertical, 0, &page.image());
            } catch (const CsFatalException& e) {
                code = e.code;
            }
        }
        // Disarmed before the checks and the clean-up, so a pending failure cannot strike there.
        ZOKBasisFailAllocation(0);
        // A region with fewer than the six columns does not count as done. With result 1 and no
        // fatal code it then fails the check below, so a silently shortened region is caught.
        const bool done = result == 1 && regionInf[0] && regionInf[0]->lineCount == 6;
        if (!done) {
            ++failures;
            EXPECT_TRUE(code == 1 || result == 0) << n << ": " << code << " " << result;
        }
        CsFreeRegion(0);
        ZOK2CsLabelFree();
        FreeBSBOXPool();
        EXPECT_EQ(ZOKBasisLiveBlocks(), before) << n;
        // The limit of 100 ends the loop if no round ever succeeds.
        if (done || n > 100) break;
    }
    // Without this, a run in which no allocation was made to fail would pass at n = 1 and prove
    // nothing.
    EXPECT_GT(failures, 5);
}

}  // namespace
