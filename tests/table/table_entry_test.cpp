// The entry of table structure recognition: argument checks and status
// codes, the shrink of the rectangle to the ink (checked against
// ImageMagick's trim box), the colour callback protocol, recovery from an
// error exit deep in the pipeline, memory failures at every allocation, and
// independence of a result from the recognitions before it.
#include <gtest/gtest.h>

#include <vector>

#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/common/setup/host_callbacks.h"
#include "kanji/table/rules/connection.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_error.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_recog.h"
#include "kanji/table/structure/table_work.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"
#include "tests/kit/page_degrade.h"
#include "tests/table/table_fixture.h"

namespace {

using EntryTest = tabletest::TableStateTest;

// A 3 x 3 grid of 2-dot rules at (40, 30) on a 400 x 300 page.
testkit::Bitmap SmallGridPage() {
    testkit::Bitmap page(400, 300);
    // The rows add up to 220 and the columns to 300, so with the 2-dot rules the ink covers x 40
    // to 341 and y 30 to 251, a box of 302 x 222 dots. The area {20, 10, 360, 280} that several
    // tests pass spans x 20 to 379 and y 10 to 289, which leaves a blank margin on every side for
    // the shrink to remove.
    tabletest::DrawGrid(&page, 40, 30, {70, 80, 70}, {100, 90, 110}, 2);
    return page;
}

// Takes the rectangle by value, so whatever the entry writes back into it is lost and the caller
// can pass the same area again. A test that checks the rectangle has to call the entry itself. The
// records are validated only after status 0, because a failed run leaves no table to look at.
int Recognise(const testkit::Bitmap& page, ZOK_RECT rect, ZOK_TABLECTL** out) {
    int status = ZOK2TableStructureRecog(&page.image(), &rect, out);
    if (status == 0) {
        EXPECT_EQ(tabletest::ValidateTable(*out), "");
    }
    return status;
}

TEST_F(EntryTest, BadArgumentsAndTooLargeTables) {
    testkit::Bitmap page(200, 100);
    testkit::Bitmap wide(7100, 100);
    ZOK_IMAGE noRows = page.image();
    noRows.bytesPerRow = 24;  // below (200 + 7) / 8
    ZOK_IMAGE noHeight = page.image();
    noHeight.height = 0;
    struct Case {
        const ZOK_IMAGE* image;
        ZOK_RECT rect;
        int want;
    };
    // Status 4 stands for unusable arguments and 3 for a table that is too large. The last
    // rectangle lies exactly within its 7100-dot page, so it passes the bounds rule that rejects x
    // 1 plus width 200 on a 200-dot page, and its size is what gets it refused.
    const Case cases[] = {
        {nullptr, {0, 0, 10, 10}, 4},
        {&noRows, {0, 0, 10, 10}, 4},
        {&noHeight, {0, 0, 10, 10}, 4},
        {&page.image(), {-1, 0, 10, 10}, 4},
        {&page.image(), {0, 0, 0, 10}, 4},
        {&page.image(), {1, 0, 200, 100}, 4},  // one dot past the right edge
        {&page.image(), {0, 1, 200, 100}, 4},  // one dot past the bottom
        {&wide.image(), {0, 0, 7100, 100}, 3},
    };
    long before = ZOKBasisLiveBlocks();
    for (const Case& k : cases) {
        // Starts as a non-null marker that the test does not dereference, so finding null
        // afterwards proves that the entry cleared the pointer on the refusal.
        ZOK_TABLECTL* out = reinterpret_cast<ZOK_TABLECTL*>(&page);
        ZOK_RECT rect = k.rect;
        EXPECT_EQ(ZOK2TableStructureRecog(k.image, &rect, &out), k.want);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(ZOKTBG_hyoctl_store, nullptr);
    }
    EXPECT_EQ(ZOKBasisLiveBlocks(), before);
    ZOK_TABLECTL* out = nullptr;
    ZOK_RECT rect = {0, 0, 10, 10};
    EXPECT_EQ(ZOK2TableStructureRecog(&page.image(), nullptr, &out), 4);
    EXPECT_EQ(ZOK2TableStructureRecog(&page.image(), &rect, nullptr), 4);
}

TEST_F(EntryTest, RectangleShrinksToTheInkBoxThatImageMagickTrims) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick missing";
    testkit::Bitmap page = SmallGridPage();
    const std::string dir = testkit::ScratchDir("table_entry_trim");
    ASSERT_TRUE(testkit::WritePbm(dir + "/grid.pbm", page));
    const ZOK_RECT area = {20, 10, 360, 280};
    testkit::TrimBox trim;
    // The trim box is measured from the corner of the crop, so the origin of the area is added
    // before comparing page coordinates: ink at x 40 in an area starting at x 20 gives left 20,
    // and 20 + 20 = 40.
    ASSERT_TRUE(testkit::TrimOfCrop(dir + "/grid.pbm", area.x, area.y, area.width, area.height, &trim));
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        ZOK2SetTableRectChangeFlag(flag);
        ZOK_RECT rect = area;
        ZOK_TABLECTL* out = nullptr;
        ASSERT_EQ(ZOK2TableStructureRecog(&page.image(), &rect, &out), 0);
        if (flag == 0) {
            EXPECT_EQ(rect.x, area.x);
            EXPECT_EQ(rect.y, area.y);
            EXPECT_EQ(rect.width, area.width);
            EXPECT_EQ(rect.height, area.height);
        } else {
            EXPECT_EQ(rect.x, area.x + trim.left);
            EXPECT_EQ(rect.y, area.y + trim.top);
            EXPECT_EQ(rect.width, trim.width);
            EXPECT_EQ(rect.height, trim.height);
        }
        // With either flag the table must record the rectangle that the caller is left with: x0 20
        // and xl 360 for flag 0, x0 40 and xl 302 for flag 1.
        EXPECT_EQ(out->x0, rect.x);
        EXPECT_EQ(out->xl, rect.width);
        EXPECT_EQ(ZOKTBG_hyoctl_store, out);
        EXPECT_EQ(ZOK2FreeTableInf(out), 0);
    }
}

TEST_F(EntryTest, RectangleWithoutUsableInkIsKept) {
    testkit::Bitmap page(300, 200);
    page.FillRect(100, 20, 1, 150);  // one dot column
    for (int blank : {0, 1}) {
        SCOPED_TRACE(blank);
        // The one-dot column at x 100 lies inside the first rectangle, x 50 to 249, while the
        // second starts at x 150 and holds no ink. The fixture has set the change flag to 1, so an
        // unchanged rectangle is not the result of a switched-off shrink.
        ZOK_RECT rect = blank ? ZOK_RECT{150, 10, 100, 100} : ZOK_RECT{50, 10, 200, 180};
        const ZOK_RECT before = rect;
        ZOK_TABLECTL* out = nullptr;
        int status = ZOK2TableStructureRecog(&page.image(), &rect, &out);
        EXPECT_EQ(rect.x, before.x);
        EXPECT_EQ(rect.width, before.width);
        EXPECT_EQ(rect.height, before.height);
        // The status is left open by this test, so the table is freed just when the run reports
        // success.
        if (status == 0) ZOK2FreeTableInf(out);
    }
}

// Recording fakes of the colour callbacks.
struct ColourCalls {
    // Callback numbers in the order they ran, 8 for table colours and 9 for cell colours.
    // Comparing the whole vector checks order, number of calls and absence at once.
    std::vector<int> slots;
    ZOK_TABLECTL** tableArg = nullptr;
    ZOK_IMAGE* pageArg = nullptr;
    int lightArg = -1;
    int result8 = 0;
};
// The callbacks have no context argument, so their record has to be global. Each case replaces it
// with a new one before it runs.
ColourCalls g_calls;
int FakeCharColour(_ZOK_CandInf*, int) { return 0; }
int FakeTableColours(ZOK_TABLECTL** tables, ZOK_IMAGE* image, int light) {
    g_calls.slots.push_back(8);
    g_calls.tableArg = tables;
    g_calls.pageArg = image;
    g_calls.lightArg = light;
    return g_calls.result8;
}
int FakeCellColours(ZOK_TABLECTL** tables, int light) {
    g_calls.slots.push_back(9);
    // Compares with what the table-colour fake stored, so it holds only if that fake ran earlier
    // in the same recognition.
    EXPECT_EQ(tables, g_calls.tableArg);
    EXPECT_EQ(light, g_calls.lightArg);
    return 5;  // not looked at
}

TEST_F(EntryTest, ColourCallbackProtocol) {
    testkit::Bitmap page = SmallGridPage();
    struct Case {
        bool slot5, slot8, slot9;
        int suppress;
        int result8;
        std::vector<int> calls;
        int status;
    };
    // The rows after the first each change one condition. Slot 5 acts as a gate although its fake
    // records nothing, and a missing slot 8 silences slot 9 too. A non-zero result from slot 8
    // skips slot 9 and becomes the status, whereas the 5 returned by slot 9 leaves the status at
    // 0.
    const Case cases[] = {
        {true, true, true, 0, 0, {8, 9}, 0},
        {false, true, true, 0, 0, {}, 0},
        {true, true, true, 1, 0, {}, 0},
        {true, false, true, 0, 0, {}, 0},
        {true, true, false, 0, 0, {8}, 0},
        {true, true, true, 0, 7, {8}, 7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.slot5 << k.slot8 << k.slot9 << k.suppress << k.result8);
        g_calls = ColourCalls{};
        g_calls.result8 = k.result8;
        hostCallbacks.setCharColor = k.slot5 ? FakeCharColour : nullptr;
        hostCallbacks.setTableColors = k.slot8 ? FakeTableColours : nullptr;
        hostCallbacks.setCellColors = k.slot9 ? FakeCellColours : nullptr;
        suppressColourCallback = k.suppress;
        ZOK_TABLECTL* out = nullptr;
        ZOK_RECT rect = {20, 10, 360, 280};
        EXPECT_EQ(ZOK2TableStructureRecog(&page.image(), &rect, &out), k.status);
        EXPECT_EQ(g_calls.slots, k.calls);
        ASSERT_NE(out, nullptr);  // the table is the caller's whatever the colour status
        if (!k.calls.empty()) {
            // Addresses are compared here: the callback must receive the caller's own pointer
            // variable and page, not copies of them.
            EXPECT_EQ(g_calls.tableArg, &out);
            EXPECT_EQ(g_calls.pageArg, &page.image());
            EXPECT_EQ(g_calls.lightArg, 0);
        }
        EXPECT_EQ(ZOK2FreeTableInf(out), 0);
    }
}

void RaiseCapacity() { TBF_ErrorExit(kTableErrCapacity); }

bool g_sawRelaxedParams = false;
void RaiseCapacityInGapRepair() {
    // Noted before the error exit, which ends the recognition.
    g_sawRelaxedParams = g_tableParams.coveragePct != kTableParamDefaults.coveragePct;
    TBF_ErrorExit(kTableErrCapacity);
}

TEST_F(EntryTest, CapacityExitDeepInThePipelineThenASuccess) {
    testkit::Bitmap page = SmallGridPage();
    long before = ZOKBasisLiveBlocks();
    g_tableAfterExtractionHook = RaiseCapacity;
    ZOK_TABLECTL* out = nullptr;
    EXPECT_EQ(Recognise(page, {20, 10, 360, 280}, &out), kTableErrCapacity);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(ZOKTBG_hyoctl_store, nullptr);
    EXPECT_EQ(g_tableWork.block, nullptr);
    EXPECT_EQ(ZOKBasisLiveBlocks(), before);
    // Without this the second run would end with the same capacity error.
    g_tableAfterExtractionHook = nullptr;
    EXPECT_EQ(Recognise(page, {20, 10, 360, 280}, &out), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(g_tableWork.block, nullptr);
    EXPECT_EQ(g_tableWork.peakBusy, 0);
    EXPECT_EQ(ZOK2FreeTableInf(out), 0);
    EXPECT_EQ(ZOKBasisLiveBlocks(), before);
}

TEST_F(EntryTest, EveryAllocationFailureIsReportedAndLeaksNothing) {
    testkit::Bitmap page = SmallGridPage();
    const ZOK_RECT area = {20, 10, 360, 280};
    long before = ZOKBasisLiveBlocks();
    // A clean run first counts the allocation requests, and the loop then repeats the same
    // recognition, failing request 1, 2 and so on up to that count.
    long start = ZOKBasisAllocationRequests();
    ZOK_TABLECTL* out = nullptr;
    ASSERT_EQ(Recognise(page, area, &out), 0);
    long requests = ZOKBasisAllocationRequests() - start;
    ZOK2FreeTableInf(out);
    ASSERT_GT(requests, 0);
    for (long n = 1; n <= requests; ++n) {
        SCOPED_TRACE(n);
        ZOKBasisFailAllocation(static_cast<int>(n));
        out = reinterpret_cast<ZOK_TABLECTL*>(&page);
        int status = Recognise(page, area, &out);
        // Disarmed before the checks, so that a failure still pending after an early end cannot
        // hit a later allocation.
        ZOKBasisFailAllocation(0);
        // A run may absorb the failed request and still succeed, in which case Recognise has
        // validated the table, or it must report status 1.
        EXPECT_TRUE(status == 0 || status == 1) << status;
        if (status == 1) {
            EXPECT_EQ(out, nullptr);
        }
        if (status == 0) {
            ASSERT_NE(out, nullptr);
            ZOK2FreeTableInf(out);
        }
        EXPECT_EQ(ZOKBasisLiveBlocks(), before);
        EXPECT_EQ(g_tableWork.block, nullptr);
    }
}

TEST_F(EntryTest, ResultDoesNotDependOnEarlierRecognitions) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick missing";
    testkit::Bitmap level = SmallGridPage();
    const ZOK_RECT area = {20, 10, 360, 280};
    ZOK_TABLECTL* out = nullptr;
    ASSERT_EQ(Recognise(level, area, &out), 0);
    const std::string first = tabletest::DumpTable(out);
    ZOK2FreeTableInf(out);

    const std::string dir = testkit::ScratchDir("table_entry_order");
    testkit::Bitmap big(900, 700);
    tabletest::DrawGrid(&big, 150, 150, {90, 100, 90, 100}, {140, 130, 150}, 3);
    ASSERT_TRUE(testkit::WritePbm(dir + "/grid.pbm", big));
    testkit::Degradation turn;
    turn.rotateDeg = 5.0;
    ASSERT_TRUE(testkit::DegradePbm(dir + "/grid.pbm", dir + "/turned.pbm", turn));
    testkit::Bitmap skewed;
    ASSERT_TRUE(testkit::ReadPbm(dir + "/turned.pbm", &skewed));
    ZOK_RECT all = {10, 10, static_cast<int16_t>(skewed.width() - 20), static_cast<int16_t>(skewed.height() - 20)};
    // Only the state this larger, turned table leaves behind matters, so either status is
    // accepted.
    if (Recognise(skewed, all, &out) == 0) ZOK2FreeTableInf(out);

    g_tableGapRepairHook = RaiseCapacityInGapRepair;
    EXPECT_EQ(Recognise(level, area, &out), kTableErrCapacity);
    g_tableGapRepairHook = nullptr;
    // Proves that the run was cut off while the parameters differed from their defaults. Otherwise
    // the final comparison would say nothing about restoring them.
    EXPECT_TRUE(g_sawRelaxedParams);

    ASSERT_EQ(Recognise(level, area, &out), 0);
    EXPECT_EQ(tabletest::DumpTable(out), first);
    ZOK2FreeTableInf(out);
}

}  // namespace
