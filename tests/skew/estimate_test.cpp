// Skew estimation and straightening with both instruments scripted: what
// the table recognizer and the line slope report is set by the test, the
// coarse search and layout run for real on rendered pages turned by
// ImageMagick. Counters show which stages ran; results are compared byte
// for byte with RotateImage by the expected angle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/imagelib/image/label.h"
#include "kanji/imagelib/image/rotate_image.h"
#include "kanji/layout/layout_work.h"
#include "kanji/skew/skew_instruments.h"
#include "kanji/skew/skew_measure.h"
#include "kanji/skew/straighten.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"
#include "tests/kit/turned_pages.h"

// The decorated wrappers, by their exported names.
int TurnWrapper(ZOK_IMAGE* image, double angle, int automatic) __asm__("_ZOK_TurnImageAutoManual$16");
int AdjustSkewWrapper(ZOK_IMAGE* image) __asm__("_ZOKAdjustSkew$4");
double LastAngleWrapper() __asm__("_ZOK_GetLastAngle$0");

namespace {

using testkit::Bitmap;

constexpr double kDeg = M_PI / 180.0;

// What the scripted instruments report, and what they were asked.
struct Script {
    int tableStatus = 1;  // no table
    int32_t co = 10000, si = 0;
    int textStatus = 2;  // region not recognised
    int16_t slope = 0;
    int tableCalls = 0, textCalls = 0;
    std::vector<int16_t> textKinds;
};
Script g_script;

int ScriptedText(const ZOK_IMAGE*, const _ZOK_REGN* region, int16_t* slope) {
    ++g_script.textCalls;
    g_script.textKinds.push_back(region->type);
    *slope = g_script.slope;
    return g_script.textStatus;
}
int ScriptedTable(const ZOK_IMAGE*, const _ZOK_REGN*, int32_t* co, int32_t* si) {
    ++g_script.tableCalls;
    *co = g_script.co;
    *si = g_script.si;
    return g_script.tableStatus;
}

class Straighten : public ::testing::Test {
protected:
    void SetUp() override {
        g_script = Script{};
        g_skewInstruments = {ScriptedText, ScriptedTable};
        g_skewCallCounts = {};
        lastSkewAngle = 0.0;
    }
    void TearDown() override { g_skewInstruments = EngineSkewInstruments(); }

    // A rendered horizontal paragraph, 1200 x 900 dots, turned by `degrees`.
    static bool TurnedParagraph(double degrees, Bitmap* out) {
        const auto& fonts = zokglyphs::TrainingFonts();
        if (fonts.empty()) return false;
        testkit::TextPageLayout pageLayout;
        pageLayout.width = 1200;
        pageLayout.height = 900;
        pageLayout.margin = 120;
        Bitmap page = testkit::TextPage(fonts.front(), pageLayout);
        if (page.width() == 0) return false;
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        return testkit::TurnWithMagick(page, degrees, testkit::ScratchDir("skew_estimate_" + name), out);
    }
};

Bitmap Rotated(const Bitmap& page, double s, double c) {
    Bitmap out(page.width(), page.height());
    RotateImage(&page.image(), &out.image(), s, c);
    return out;
}

// A blank page with a few dots: the scripted cases do not look at the bits
// unless the search runs.
Bitmap SmallPage() {
    Bitmap page(300, 200);
    page.FillRect(40, 40, 200, 3);
    page.FillRect(60, 100, 30, 30);
    return page;
}

TEST_F(Straighten, TableAloneCorrectsThePage) {
    g_script.tableStatus = 0;
    g_script.co = 9998;
    g_script.si = -175;  // sin 1 degree: a table turned clockwise
    Bitmap page = SmallPage();
    Bitmap expected = Rotated(page, -0.0175, 0.9998);
    EXPECT_EQ(ZOK2TurnImageAutoManual(&page.image(), 0.0, 1), 0);
    EXPECT_EQ(testkit::CountDifferences(page, expected), 0);
    EXPECT_NEAR(ZOK2GetLastAngle(), std::asin(-0.0175) / kDeg, 1e-12);
    EXPECT_EQ(g_script.tableCalls, 1);
    EXPECT_EQ(g_skewCallCounts.searches, 0);
    EXPECT_EQ(g_skewCallCounts.layouts, 0);
    EXPECT_EQ(g_script.textCalls, 0);
}

// A table found level (sine 0) on the page is no answer: the search and
// the layout of the copy still run.
TEST_F(Straighten, LevelTableLeadsOnToTheSearch) {
    g_script.tableStatus = 0;
    g_script.si = 0;
    Bitmap page = SmallPage();
    EXPECT_EQ(ZOK2TurnImageAutoManual(&page.image(), 0.0, 1), 0);
    EXPECT_EQ(g_skewCallCounts.searches, 1);
    EXPECT_EQ(g_skewCallCounts.layouts, 1);
}

TEST_F(Straighten, SmallSkewLeavesThePageAlone) {
    g_script.tableStatus = 0;
    g_script.si = -52;  // 0.3 degree
    g_script.co = 10000;
    lastSkewAngle = 2.5;
    Bitmap page = SmallPage();
    Bitmap before = testkit::CopyOf(page);
    EXPECT_EQ(ZOK2TurnImageAutoManual(&page.image(), 0.0, 1), 0);
    EXPECT_EQ(testkit::CountDifferences(page, before), 0);
    EXPECT_EQ(ZOK2GetLastAngle(), 0.0);
}

// The signs of the measurement, region by region: a table contributes
// si / 10000 to the correcting sine, a horizontal line -sin(phi), a vertical
// line +sin(phi); figures are not measured; the values are averaged.
TEST_F(Straighten, SignsOfTheMeasurement) {
    ZOK_RECT rect{0, 0, 200, 200};
    auto region = [&rect](int16_t type) {
        _ZOK_REGN r{};
        r.rectCount = 1;
        r.rects = &rect;
        r.bound = &rect;
        r.type = type;
        return r;
    };
    struct Case {
        const char* what;
        std::vector<int16_t> kinds;
        double sine;
    };
    const double phi = 0.0200;  // the scripted slope 200 / 10000
    const Case cases[] = {
        {"table", {3}, -0.0300},
        {"sparse area as a table", {4}, -0.0300},
        {"horizontal line", {0}, -std::sin(phi)},
        {"vertical line", {1}, std::sin(phi)},
        {"table and line averaged", {3, 0}, (-0.0300 - std::sin(phi)) / 2},
        {"figure and separator skipped", {2, 5, 0}, -std::sin(phi)},
    };
    for (const Case& c : cases) {
        g_script = Script{};
        g_script.tableStatus = 0;
        g_script.si = -300;
        g_script.co = 9995;
        g_script.textStatus = 0;
        g_script.slope = 200;
        std::vector<_ZOK_REGN> list;
        for (int16_t k : c.kinds) list.push_back(region(k));
        for (size_t i = 0; i + 1 < list.size(); ++i) list[i].next = &list[i + 1];
        double s = 9, co = 9;
        EXPECT_EQ(MeasureSkewByRecognition(&SmallPage().image(), list.data(), &s, &co, nullptr), 0) << c.what;
        EXPECT_NEAR(s, c.sine, 1e-12) << c.what;
    }
}

TEST_F(Straighten, MeasurementWithoutValues) {
    ZOK_RECT rect{0, 0, 200, 200};
    _ZOK_REGN line{};
    line.rectCount = 1;
    line.rects = &rect;
    line.type = 0;
    double s = 9, c = 9;
    SkewMeasureReport report;
    // Recognised, but the slope is 0: handled, no value.
    g_script.textStatus = 0;
    EXPECT_EQ(MeasureSkewByRecognition(&SmallPage().image(), &line, &s, &c, &report), kSkewNoValue);
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(c, 0.0);
    EXPECT_TRUE(report.handled);
    // Not recognised: nothing handled.
    g_script.textStatus = 514;
    EXPECT_EQ(MeasureSkewByRecognition(&SmallPage().image(), &line, &s, &c, &report), kSkewNoValue);
    EXPECT_FALSE(report.handled);
}

// The measurement holds the host's callbacks off by raising the counters,
// and leaves an outer hold in place.
TEST_F(Straighten, CallbackCountersRaisedAndLowered) {
    ZOK_RECT rect{0, 0, 200, 200};
    _ZOK_REGN line{};
    line.rectCount = 1;
    line.rects = &rect;
    line.type = 0;
    static int seenFont, seenColour;
    g_skewInstruments.textSlope = [](const ZOK_IMAGE*, const _ZOK_REGN*, int16_t* slope) {
        seenFont = suppressFontCallback;
        seenColour = suppressColourCallback;
        *slope = 10;
        return 0;
    };
    suppressFontCallback = 1;  // automatic rotation's hold
    suppressColourCallback = 1;
    double s, c;
    MeasureSkewByRecognition(&SmallPage().image(), &line, &s, &c, nullptr);
    EXPECT_EQ(seenFont, 2);
    EXPECT_EQ(seenColour, 2);
    EXPECT_EQ(suppressFontCallback, 1);
    EXPECT_EQ(suppressColourCallback, 1);
    suppressFontCallback = 0;
    suppressColourCallback = 0;
}

// A page at 3 degrees: the table recognizer finds nothing, the search picks
// an even candidate, layout finds the paragraph on the straightened copy,
// and the scripted line slope adds the rest.
TEST_F(Straighten, CoarseAngleAndTheRest) {
    Bitmap page;
    if (!TurnedParagraph(3.0, &page)) GTEST_SKIP() << "ImageMagick or a training font is missing";
    g_script.textStatus = 0;
    g_script.slope = 100;  // lines of the copy still descend by 0.01 to the right
    Bitmap original = testkit::CopyOf(page);
    ASSERT_EQ(ZOK2TurnImageAutoManual(&page.image(), 0.0, 1), 0);
    EXPECT_EQ(g_skewCallCounts.searches, 1);
    EXPECT_EQ(g_skewCallCounts.layouts, 1);
    ASSERT_GE(g_script.textCalls, 1);
    // The coarse candidate is the correction -2 or -4 degrees.
    const double rest = std::asin(-std::sin(0.0100));
    const double coarseDegrees = ZOK2GetLastAngle() - rest / kDeg;
    EXPECT_TRUE(std::fabs(coarseDegrees + 2) < 1e-9 || std::fabs(coarseDegrees + 4) < 1e-9) << coarseDegrees;
    const double angle = coarseDegrees * kDeg + rest;
    Bitmap expected = Rotated(original, std::sin(angle), std::cos(angle));
    EXPECT_EQ(testkit::CountDifferences(page, expected), 0);
    EXPECT_EQ(LabelPoolBlocks(), 0);
}

// Nothing handled on the copy (no text region recognised, no table found):
// the page is not rotated at all, whatever the coarse angle.
TEST_F(Straighten, NothingHandledOnTheCopy) {
    Bitmap page;
    if (!TurnedParagraph(3.0, &page)) GTEST_SKIP() << "ImageMagick or a training font is missing";
    Bitmap before = testkit::CopyOf(page);
    EXPECT_EQ(ZOK2TurnImageAutoManual(&page.image(), 0.0, 1), 0);
    EXPECT_EQ(g_skewCallCounts.searches, 1);
    EXPECT_EQ(g_skewCallCounts.layouts, 1);
    EXPECT_GE(g_script.textCalls, 1);
    EXPECT_EQ(testkit::CountDifferences(page, before), 0);
    EXPECT_EQ(ZOK2GetLastAngle(), 0.0);
}

// The coarse angle straightened the copy exactly: its lines are recognised
// and all have slope 0. The page is turned by the coarse angle, not left
// tilted.
TEST_F(Straighten, ExactCoarseAngleIsKept) {
    Bitmap page;
    if (!TurnedParagraph(4.0, &page)) GTEST_SKIP() << "ImageMagick or a training font is missing";
    g_script.textStatus = 0;
    g_script.slope = 0;
    Bitmap original = testkit::CopyOf(page);
    ASSERT_EQ(ZOK2TurnImageAutoManual(&page.image(), 0.0, 1), 0);
    ASSERT_GE(g_script.textCalls, 1);
    EXPECT_NEAR(ZOK2GetLastAngle(), -4.0, 1e-9);
    Bitmap expected = Rotated(original, std::sin(-4 * kDeg), std::cos(-4 * kDeg));
    EXPECT_EQ(testkit::CountDifferences(page, expected), 0);
}

TEST_F(Straighten, BlankPageIsNotRotated) {
    Bitmap page(600, 400);
    EXPECT_EQ(ZOK2TurnImageAutoManual(&page.image(), 0.0, 1), 0);
    EXPECT_EQ(testkit::CountDifferences(page, Bitmap(600, 400)), 0);
    EXPECT_EQ(ZOK2GetLastAngle(), 0.0);
    EXPECT_EQ(g_skewCallCounts.layouts, 1);  // layout finds no region (256)
    EXPECT_EQ(g_script.textCalls, 0);
}

TEST_F(Straighten, ManualRotation) {
    lastSkewAngle = 1.5;
    Bitmap page = SmallPage();
    Bitmap before = testkit::CopyOf(page);
    EXPECT_EQ(ZOK2TurnImageAutoManual(&page.image(), 0.0, 0), 0);
    EXPECT_EQ(testkit::CountDifferences(page, before), 0);
    EXPECT_EQ(ZOK2GetLastAngle(), 1.5);

    Bitmap expected = Rotated(before, std::sin(3 * kDeg), std::cos(3 * kDeg));
    EXPECT_EQ(ZOK2TurnImageAutoManual(&page.image(), 3.0, 0), 0);
    EXPECT_EQ(testkit::CountDifferences(page, expected), 0);
    Bitmap viaWrapper = testkit::CopyOf(before);
    EXPECT_EQ(TurnWrapper(&viaWrapper.image(), 3.0, 0), 0);
    EXPECT_EQ(testkit::CountDifferences(viaWrapper, expected), 0);
    EXPECT_EQ(ZOK2GetLastAngle(), 1.5);
    EXPECT_EQ(LastAngleWrapper(), 1.5);
    EXPECT_EQ(g_script.tableCalls, 0);
}

TEST_F(Straighten, AdjustSkewIsTheAutomaticCall) {
    g_script.tableStatus = 0;
    g_script.si = -350;
    g_script.co = 9994;
    Bitmap a = SmallPage(), b = SmallPage();
    EXPECT_EQ(ZOK2TurnImageAutoManual(&a.image(), 7.0, 1), 0);  // the angle is not read
    const double first = ZOK2GetLastAngle();
    lastSkewAngle = 0.0;
    EXPECT_EQ(AdjustSkewWrapper(&b.image()), 0);
    EXPECT_EQ(ZOK2GetLastAngle(), first);
    EXPECT_NE(first, 0.0);
    EXPECT_EQ(testkit::CountDifferences(a, b), 0);
}

TEST_F(Straighten, DegenerateInput) {
    Bitmap page = SmallPage();
    Bitmap before = testkit::CopyOf(page);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ZOK2TurnImageAutoManual(nullptr, 3.0, 0), 2);
    EXPECT_EQ(ZOK2TurnImageAutoManual(nullptr, 0.0, 1), 2);
    EXPECT_EQ(ZOK2TurnImageAutoManual(&page.image(), std::nan(""), 0), 2);
    EXPECT_EQ(ZOK2TurnImageAutoManual(&page.image(), inf, 0), 2);
    ZOK_IMAGE odd = page.image();
    odd.bytesPerRow = 3;  // not a whole number of 16-bit words
    EXPECT_EQ(ZOK2TurnImageAutoManual(&odd, 3.0, 0), 2);
    ZOK_IMAGE narrow = page.image();
    narrow.width = static_cast<int16_t>(narrow.bytesPerRow * 8 + 1);  // rows too short for the width
    EXPECT_EQ(ZOK2TurnImageAutoManual(&narrow, 3.0, 0), 2);
    ZOK_IMAGE empty = page.image();
    empty.data = nullptr;
    EXPECT_EQ(ZOK2TurnImageAutoManual(&empty, 3.0, 0), 2);
    EXPECT_EQ(testkit::CountDifferences(page, before), 0);

    // The margin rectangle of a 20 x 20 page is empty: not estimated.
    Bitmap tiny(20, 20);
    tiny.FillRect(2, 2, 10, 10);
    Bitmap tinyBefore = testkit::CopyOf(tiny);
    lastSkewAngle = 1.0;
    EXPECT_EQ(ZOK2TurnImageAutoManual(&tiny.image(), 0.0, 1), 0);
    EXPECT_EQ(ZOK2GetLastAngle(), 0.0);
    EXPECT_EQ(g_script.tableCalls, 0);
    EXPECT_EQ(testkit::CountDifferences(tiny, tinyBefore), 0);
}

// Allocations of an automatic call fail one at a time (every one of the
// first 40, then a spread over the rest): the call gives 1 with the page
// untouched, or goes on without the failed piece and gives 0; nothing is
// left allocated and the label pool is empty.
TEST_F(Straighten, MemoryFailureLeavesThePage) {
    Bitmap page;
    if (!TurnedParagraph(3.0, &page)) GTEST_SKIP() << "ImageMagick or a training font is missing";
    g_script.textStatus = 0;
    g_script.slope = 60;
    Bitmap before = testkit::CopyOf(page);
    long requests;
    {
        Bitmap work = testkit::CopyOf(before);
        const long first = ZOKBasisAllocationRequests();
        ASSERT_EQ(ZOK2TurnImageAutoManual(&work.image(), 0.0, 1), 0);
        requests = ZOKBasisAllocationRequests() - first;
    }
    constexpr long kEveryFirst = 40, kSpread = 40;
    std::vector<long> steps;
    for (long n = 1; n <= std::min(requests, kEveryFirst); ++n) steps.push_back(n);
    for (long k = 1; k <= kSpread && requests > kEveryFirst; ++k)
        steps.push_back(kEveryFirst + (requests - kEveryFirst) * k / kSpread);
    int failures = 0;
    for (long n : steps) {
        Bitmap work = testkit::CopyOf(before);
        const long live = ZOKBasisLiveBlocks();
        ZOKBasisFailAllocation(static_cast<int>(n));
        const int result = ZOK2TurnImageAutoManual(&work.image(), 0.0, 1);
        ZOKBasisFailAllocation(0);
        EXPECT_EQ(ZOKBasisLiveBlocks(), live) << "allocation " << n;
        ASSERT_TRUE(result == 0 || result == 1) << "allocation " << n << ": " << result;
        if (result == 1) {
            ++failures;
            EXPECT_EQ(testkit::CountDifferences(work, before), 0) << "allocation " << n;
        }
        EXPECT_EQ(LabelPoolBlocks(), 0) << "allocation " << n;
    }
    EXPECT_GT(failures, 0);
}

// A page that overflows layout's component pool on the straightened copy.
// Layout's first pass (white-on-black search, on by default) inverts the
// copy, and only that pass's labelling reports a full pool; the status of
// the second pass is not looked at. So the page is a black field with a
// white pinhole in every other 4 x 4 block each way: inverted and reduced
// 4:1, every pinhole is one black dot with a blank dot on every side, and
// the labelling opens a new component for each. (Isolated black specks
// overflow only the second pass and give "no region".) The search measures
// nothing on such a page and leaves the copy level; layout fails with 257,
// and the call gives 2 with the page untouched, nothing left allocated, the
// label pool empty and the last angle as it was.
TEST_F(Straighten, ComponentPoolOverflowOnTheCopy) {
    constexpr int kReduction = 4, kCell = 2 * kReduction, kMargin = 10 * kReduction;  // dots
    ASSERT_GE(imgResolution, 300);  // reduced 4:1
    const int across = static_cast<int>(std::ceil(std::sqrt(kMaxLayoutBoxes + 1.0)));
    const int field = (across + 1) * kCell, side = 2 * kMargin + field;
    Bitmap page(side, side);
    page.FillRect(kMargin, kMargin, field, field);
    for (int row = 0; row < across; ++row)
        for (int column = 0; column < across; ++column)
            page.Set(kMargin + kReduction + column * kCell, kMargin + kReduction + row * kCell, false);
    Bitmap before = testkit::CopyOf(page);
    lastSkewAngle = 1.5;
    const long live = ZOKBasisLiveBlocks();
    EXPECT_EQ(ZOK2TurnImageAutoManual(&page.image(), 0.0, 1), 2);
    EXPECT_EQ(ZOKBasisLiveBlocks(), live);
    EXPECT_EQ(g_skewCallCounts.layouts, 1);
    EXPECT_EQ(g_script.textCalls, 0);
    EXPECT_EQ(testkit::CountDifferences(page, before), 0);
    EXPECT_EQ(ZOK2GetLastAngle(), 1.5);
    EXPECT_EQ(LabelPoolBlocks(), 0);
}

}  // namespace
