// The text instrument of the skew measurement takes a region's slope from
// the area's set-up alone. It must give the slope that the first step of
// area recognition gives (ZOKGetLineSlopeData after ZOK2PartCharRecog with
// cursor 0), leave no area under way and nothing allocated, end an area
// that was under way, and report the set-up's codes. Paragraphs are set in
// a training face and turned by ImageMagick; the engine reads with the
// generated dictionaries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kanji/charseg/driver/area_recog.h"
#include "kanji/charseg/handover/handover.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/imagelib/image/label.h"
#include "kanji/skew/skew_instruments.h"
#include "tests/kit/allocation_failure.h"
#include "tests/skew/skew_engine_suite.h"

namespace {

using testkit::Bitmap;

constexpr int kAreaKindSkew = 1;
constexpr double kSlopeUnit = 10000.0;
constexpr int kSlopeTolerance = 30;  // 1/10000: about 0.17 degree
constexpr int kNothingInTheArea = 514;
constexpr int kBadArgument = 2;
constexpr int kMemory = 1;

struct SlopeCase {
    const char* name;
    testkit::TextPageKind kind;
    double degrees;
    int direction;
};

class TextSlope : public SkewEngineTest {
protected:
    static bool TurnedParagraph(testkit::TextPageKind kind, double degrees, Bitmap* out) {
        testkit::TextPageLayout pageLayout;
        pageLayout.kind = kind;
        pageLayout.width = 1200;
        pageLayout.height = 1000;
        pageLayout.margin = 120;
        Bitmap page = testkit::TextPage(zokglyphs::TrainingFonts().front(), pageLayout);
        if (page.width() == 0) return false;
        return testkit::TurnWithMagick(page, degrees, Dir("text_slope_"), out);
    }

    // The slope as area recognition's first step leaves it, the area then
    // aborted and its chain freed.
    static int16_t FirstStepSlope(const Bitmap& page, ZOK_RECT rect, int direction) {
        int cursor = 0;
        _ZOK_CandInf* chain = nullptr;
        EXPECT_EQ(ZOK2PartCharRecog(&page.image(), kAreaKindSkew, &rect, direction, &cursor, &chain), 0);
        const int16_t slope = ZOKGetLineSlopeData();
        if (cursor != kCursorDone) ZOK2PartCharRecog_abort(&chain);
        ZOK2FreeCandInf(chain);
        return slope;
    }

    static ZOK_RECT Whole(const Bitmap& page) {
        return {0, 0, static_cast<int16_t>(page.width()), static_cast<int16_t>(page.height())};
    }
};

class TextSlopeCases : public TextSlope, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(TextSlopeCases, IsTheFirstStepsSlope) {
    const SlopeCase& c = GetParam();
    Bitmap page;
    ASSERT_TRUE(TurnedParagraph(c.kind, c.degrees, &page));
    const ZOK_RECT rect = Whole(page);
    const int16_t expected = FirstStepSlope(page, rect, c.direction);
    const double truth = std::tan(c.degrees * M_PI / 180.0) * kSlopeUnit * (c.direction == 1 ? -1 : 1);
    EXPECT_NEAR(expected, truth, kSlopeTolerance);

    const long live = ZOKBasisLiveBlocks();
    int16_t slope = 0;
    EXPECT_EQ(CsAreaLineSlope(&page.image(), &rect, c.direction, &slope), 0);
    EXPECT_EQ(slope, expected);
    EXPECT_EQ(csMem512K, nullptr) << "the area is still under way";
    EXPECT_EQ(LabelPoolBlocks(), 0);
    EXPECT_EQ(ZOKBasisLiveBlocks(), live);

    _ZOK_REGN region{};
    ZOK_RECT regionRect = rect;
    region.type = static_cast<int16_t>(c.direction);
    region.rects = &regionRect;
    region.rectCount = 1;
    slope = 0;
    EXPECT_EQ(EngineSkewInstruments().textSlope(&page.image(), &region, &slope), 0);
    EXPECT_EQ(slope, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paragraphs, TextSlopeCases,
    ::testing::Values(SlopeCase{"HorizontalPlus2", testkit::TextPageKind::kOneColumn, 2.0, 0},
                      SlopeCase{"VerticalMinus1p5", testkit::TextPageKind::kVertical, -1.5, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextSlope, EndsAnAreaUnderWayAndReportsTheSetUpsCodes) {
    Bitmap page;
    ASSERT_TRUE(TurnedParagraph(testkit::TextPageKind::kOneColumn, 1.0, &page));
    const ZOK_RECT rect = Whole(page);

    // An area left under way by its host is ended, as a new first step
    // ends it.
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    ZOK_RECT hostRect = rect;
    ASSERT_EQ(ZOK2PartCharRecog(&page.image(), 0, &hostRect, 0, &cursor, &chain), 0);
    ASSERT_NE(cursor, kCursorDone);
    ASSERT_NE(csMem512K, nullptr);
    int16_t slope = 0;
    EXPECT_EQ(CsAreaLineSlope(&page.image(), &rect, 0, &slope), 0);
    EXPECT_NE(slope, 0);
    EXPECT_EQ(csMem512K, nullptr);

    // An empty rectangle, a bad direction and null arguments leave the
    // slope as it was.
    const int16_t before = slope;
    const ZOK_RECT blank{4, 4, 60, 60};
    EXPECT_EQ(CsAreaLineSlope(&page.image(), &blank, 0, &slope), kNothingInTheArea);
    EXPECT_EQ(CsAreaLineSlope(&page.image(), &rect, 7, &slope), kBadArgument);
    EXPECT_EQ(CsAreaLineSlope(nullptr, &rect, 0, &slope), kBadArgument);
    EXPECT_EQ(CsAreaLineSlope(&page.image(), nullptr, 0, &slope), kBadArgument);
    EXPECT_EQ(CsAreaLineSlope(&page.image(), &rect, 0, nullptr), kBadArgument);
    EXPECT_EQ(slope, before);
    EXPECT_EQ(csMem512K, nullptr);
    EXPECT_EQ(LabelPoolBlocks(), 0);
}

// Every allocation of the set-up in turn fails: the call reports a failure
// (memory, or the capacity code of a region that cannot be made) and
// leaves nothing allocated and no area under way.
TEST_F(TextSlope, MemoryFailureLeavesNothing) {
    Bitmap page;
    ASSERT_TRUE(TurnedParagraph(testkit::TextPageKind::kOneColumn, 1.0, &page));
    const ZOK_RECT rect = Whole(page);
    int16_t slope = 0;
    const long first = ZOKBasisAllocationRequests();
    ASSERT_EQ(CsAreaLineSlope(&page.image(), &rect, 0, &slope), 0);
    const long requests = ZOKBasisAllocationRequests() - first;
    ASSERT_GT(requests, 0);
    int failures = 0;
    for (long n = 1; n <= requests; ++n) {
        const long live = ZOKBasisLiveBlocks();
        ZOKBasisFailAllocation(static_cast<int>(n));
        const int result = CsAreaLineSlope(&page.image(), &rect, 0, &slope);
        ZOKBasisFailAllocation(0);
        EXPECT_EQ(ZOKBasisLiveBlocks(), live) << "allocation " << n;
        EXPECT_EQ(csMem512K, nullptr) << "allocation " << n;
        EXPECT_EQ(LabelPoolBlocks(), 0) << "allocation " << n;
        if (result != 0) {
            ++failures;
            EXPECT_TRUE(result == kMemory || result == 518) << "allocation " << n << ": " << result;
        }
    }
    EXPECT_GT(failures, 0);
}

}  // namespace
