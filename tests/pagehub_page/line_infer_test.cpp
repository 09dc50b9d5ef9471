// The line inference and the rebuild on a synthetic table page: an outer
// frame, an inner vertical line (whole, or only its upper half), a block
// of ink in every cell and the middle horizontal line left out. The engine
// double records the copy image it is handed; the test compares it with the
// page dot by dot. Also: a short side inside one byte, the merging of
// boxes that grow into each other, and the host's table kept on failures.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/lineadd/line_add.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/colours/table_colours.h"
#include "tests/kit/dib_builder.h"
#include "tests/pagehub/front_fixture.h"
#include "tests/pagehub_page/line_add_fixture.h"

namespace {
using lineadd::HandTable;
using testkit::Bitmap;

constexpr int kPageWidth = 240, kPageHeight = 160;
constexpr int16_t kRebuiltMarker = 777;

// A table block handed to the engine's free, and whether it was empty then.
struct Freed {
    ZOK_TABLECTL* block;
    bool empty;
};
std::vector<Freed> g_freed;
ZOK_TABLECTL* g_rebuilt = nullptr;  // the block the last rebuild handed out
int g_modeDuringRebuild = -1;

int Rebuilt(const ZOK_IMAGE*, ZOK_RECT*, ZOK_TABLECTL** out) {
    g_modeDuringRebuild = g_tableRebuildMode;
    auto* t = static_cast<ZOK_TABLECTL*>(ZOK2MemAlloc(sizeof(ZOK_TABLECTL)));
    std::memset(t, 0, sizeof *t);
    t->xl = kRebuiltMarker;
    *out = t;
    g_rebuilt = t;
    return 0;
}
int FreeControl(ZOK_TABLECTL* t) {
    const ZOK_TABLECTL zero{};
    g_freed.push_back({t, std::memcmp(t, &zero, sizeof zero) == 0});
    ZOK2MemFree(t);
    return 0;
}

using Dots = std::set<std::pair<int, int>>;

bool ImageDot(const ZOK_IMAGE& im, int x, int y) {
    return (im.data[y * im.bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
}

// Dots black in the image and white on the page.
Dots Added(const ZOK_IMAGE& image, const Bitmap& page) {
    Dots out;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (!page.Get(x, y) && ImageDot(image, x, y)) out.insert({x, y});
            EXPECT_FALSE(page.Get(x, y) && !ImageDot(image, x, y)) << x << "," << y;
        }
    return out;
}

class LineInfer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fronttest::BindFullDouble(engine_));
        engine_.setHandler("ZOK2TableStructureRecog", reinterpret_cast<void*>(&Rebuilt));
        engine_.setHandler("ZOK2FreeTableInf", reinterpret_cast<void*>(&FreeControl));
        g_freed.clear();
    }
    void TearDown() override {
        EndPage();
        engine_.reset();
    }
    // Runs Init, every Add and Term on the page and table: Term's status.
    int Run(Bitmap& page, HandTable& table) {
        dib_ = testkit::OneBitDib(page);
        if (ZOKSetOriginalImage(dib_.header(), 300, 300) != 0) return -1;
        int rows = 0;
        int status = ZOK2AutoTableLineAddInit(table.get(), &rows);
        for (int i = 0; status == 0 && i < rows; ++i) status = ZOK2AutoTableLineAdd();
        const int term = ZOK2AutoTableLineAddTerm();
        return status != 0 ? status : term;
    }
    DoubleControls engine_;
    testkit::DibBlock dib_{1, 1, 24, 0};
};

// The frame (20, 20)-(220, 140), an inner vertical line at x 120 from y 20
// to innerBottom, and a block in each of the four cells.
void DrawTable(Bitmap& page, HandTable& table, int innerBottom) {
    table.HorizontalLine(20, 20, 220);
    table.HorizontalLine(140, 20, 220);
    table.VerticalLine(20, 20, 140);
    table.VerticalLine(120, 20, innerBottom);
    table.VerticalLine(220, 20, 140);
    page.FillRect(20, 20, 201, 1);
    page.FillRect(20, 140, 201, 1);
    page.FillRect(20, 20, 1, 121);
    page.FillRect(120, 20, 1, innerBottom - 20 + 1);
    page.FillRect(220, 20, 1, 121);
    for (int x : {50, 150})
        for (int y : {40, 100}) page.FillRect(x, y, 41, 21);
}

TEST_F(LineInfer, MissingLinesAreDrawnInTheMiddleOfTheGapsAndNotOverRuledLines) {
    struct Case {
        const char* what;
        int innerBottom;
        Dots expected;
    };
    Dots middleRow;
    for (int x = 21; x <= 219; ++x)
        if (x != 120) middleRow.insert({x, 80});
    Dots withLowerHalf = middleRow;
    for (int y = 81; y <= 139; ++y) withLowerHalf.insert({120, y});
    const std::vector<Case> cases = {
        {"inner line whole: only the middle row", 140, middleRow},
        {"inner line ends at the middle: its lower half drawn too", 80, withLowerHalf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine_.reset();
        engine_.setHandler("ZOK2TableStructureRecog", reinterpret_cast<void*>(&Rebuilt));
        engine_.setHandler("ZOK2FreeTableInf", reinterpret_cast<void*>(&FreeControl));
        g_freed.clear();
        Bitmap page(kPageWidth, kPageHeight);
        HandTable table;
        DrawTable(page, table, c.innerBottom);
        ZOK_TABLECTL* host = table.get();
        ASSERT_EQ(Run(page, table), 0);
        const ZokDoubleCall* call = engine_.LastOf("ZOK2TableStructureRecog");
        ASSERT_NE(call, nullptr);
        ASSERT_TRUE(call->hasImage);
        EXPECT_EQ(Added(call->image, page), c.expected);
        EXPECT_EQ(call->rect.x, 20);
        EXPECT_EQ(call->rect.y, 20);
        EXPECT_EQ(call->rect.width, 200);
        EXPECT_EQ(call->rect.height, 120);
        EXPECT_EQ(g_modeDuringRebuild, 1);
        EXPECT_EQ(g_tableRebuildMode, 0);
        // The old table freed through a copy of its record, the new one in
        // the host's record, and the new record's emptied block freed
        // through the engine's table free too; the host's record is the
        // engine's current table after the swap.
        ASSERT_EQ(g_freed.size(), 2u);
        EXPECT_NE(g_freed[0].block, host);
        EXPECT_FALSE(g_freed[0].empty);
        EXPECT_EQ(g_freed[1].block, g_rebuilt);
        EXPECT_TRUE(g_freed[1].empty);
        EXPECT_EQ(host->xl, kRebuiltMarker);
        const ZokDoubleCall* current = engine_.LastOf("ZOK2SetTablePtr");
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->args[0].value, static_cast<int64_t>(reinterpret_cast<uintptr_t>(host)));
        EXPECT_EQ(g_page.copyImage.data, nullptr);
    }
}

TEST_F(LineInfer, AFiveDotSideInsideOneByteSetsExactlyThoseDots) {
    Bitmap page(64, 16);
    dib_ = testkit::OneBitDib(page);
    ASSERT_EQ(ZOKSetOriginalImage(dib_.header(), 300, 300), 0);
    HandTable table;
    LineAddContext c{};
    c.table = table.get();
    c.right = 63;
    c.bottom = 15;
    SegmentList h{}, v{};
    ASSERT_EQ(InsertSegment(&h, 5, 9, 13, kSegFlagBoxSide), 0);
    ASSERT_EQ(InsertSegment(&h, 7, 20, 30, kSegFlagKnown | kSegFlagKnownToo), 0);  // a ruled line: not drawn
    ASSERT_EQ(DrawSegmentsAndRebuild(&c, &h, &v), 0);
    const ZokDoubleCall* call = engine_.LastOf("ZOK2TableStructureRecog");
    ASSERT_NE(call, nullptr);
    Dots expected;
    for (int x = 9; x <= 13; ++x) expected.insert({x, 5});
    EXPECT_EQ(Added(call->image, page), expected);
    EXPECT_EQ(call->image.data[5 * call->image.bytesPerRow + 1], 0x7C);
}

TEST_F(LineInfer, FailingRebuildKeepsTheHostsTable) {
    Bitmap page(kPageWidth, kPageHeight);
    HandTable table;
    DrawTable(page, table, 140);
    engine_.setHandler("ZOK2TableStructureRecog", nullptr);
    constexpr int kCapacity = 768;
    engine_.setResult("ZOK2TableStructureRecog", kCapacity);
    const ZOK_TABLECTL before = *table.get();
    EXPECT_EQ(Run(page, table), kCapacity);
    EXPECT_EQ(std::memcmp(&before, table.get(), sizeof before), 0);
    EXPECT_TRUE(g_freed.empty());
    EXPECT_EQ(g_tableRebuildMode, 0);
}

TEST(LineInferUnbound, UnboundEngineGives17AndKeepsTheHostsTable) {
    Bitmap page(kPageWidth, kPageHeight);
    HandTable table;
    DrawTable(page, table, 140);
    testkit::DibBlock dib = testkit::OneBitDib(page);
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    int rows = 0;
    ASSERT_EQ(ZOK2AutoTableLineAddInit(table.get(), &rows), 0);
    for (int i = 0; i < rows; ++i) ASSERT_EQ(ZOK2AutoTableLineAdd(), 0);
    const ZOK_TABLECTL before = *table.get();
    EXPECT_EQ(ZOK2AutoTableLineAddTerm(), 17);
    EXPECT_EQ(std::memcmp(&before, table.get(), sizeof before), 0);
    EXPECT_EQ(g_page.copyImage.data, nullptr);
    EndPage();
}

TEST(LineInferSteps, BoxesThatGrowIntoEachOtherBecomeOne) {
    HandTable table;
    LineAddContext c{};
    c.right = c.bottom = 100;
    ResetTaggedArray(&c.knownLines);
    c.knownLines.elementSize = sizeof(LineAddBox);
    ResetTaggedArray(&c.traced);
    c.traced.elementSize = sizeof(LineAddBox);
    for (const auto& [x1, x2] : {std::pair{10, 20}, std::pair{26, 36}, std::pair{70, 80}}) {
        LineAddBox b{};
        b.x1 = x1;
        b.x2 = x2;
        b.y1 = 10;
        b.y2 = 20;
        ASSERT_EQ(AppendToTaggedArray(&c, &c.traced, &b, sizeof b), 0);
    }
    ASSERT_EQ(BuildBoxList(&c), 0);
    auto live = [&] {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < c.boxCount; ++i)
            if (IsTracedBox(c.boxes[i])) out.push_back({c.boxes[i].fx1, c.boxes[i].fx2});
        return out;
    };
    EXPECT_EQ(live().size(), 3u);  // apart as found
    ExpandBoxesByHalf(&c);
    MergeOverlappingBoxes(&c);
    EXPECT_EQ(live(), (std::vector<std::pair<int, int>>{{10, 36}, {70, 80}}));
    FreeLineAddContext(nullptr);
    ZOK2MemFree(c.boxes);
    ZOK2MemFree(c.knownLines.elements);
    ZOK2MemFree(c.traced.elements);
}

}  // namespace
