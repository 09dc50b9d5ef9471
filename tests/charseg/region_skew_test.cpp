// The steps of the region skew: dominant size, line-size estimate, the
// valley split of the projection, line making, the skew fit, and the
// capacity of the straightened projection.
#include <gtest/gtest.h>

#include <vector>

#include "kanji/charseg/lines/dominant_size.h"
#include "kanji/charseg/lines/regions.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/record_pools.h"

namespace {

struct Span {
    int start, end;
    bool operator==(const Span&) const = default;
};

CsSpanRecord* MakeSpans(const std::vector<Span>& spans) {
    CsSpanRecord* head = nullptr;
    CsSpanRecord** link = &head;
    for (const Span& s : spans) {
        CsSpanRecord* r = NewSpanRecord();
        r->start = static_cast<int16_t>(s.start);
        r->end = static_cast<int16_t>(s.end);
        *link = r;
        link = &r->next;
    }
    return head;
}

std::vector<Span> SpansOf(const CsSpanRecord* list) {
    std::vector<Span> out;
    for (; list; list = list->next) out.push_back({list->start, list->end});
    return out;
}

std::vector<Span> LinesOf(const _LNINF* region) {
    std::vector<Span> out;
    for (const csLine* l = region->firstLine; l; l = l->nextLine) out.push_back({l->extStart, l->extEnd});
    return out;
}

class RegionSkew : public ::testing::Test {
protected:
    void SetUp() override {
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
        regionInf[0] = NewLNINF();
    }
    void TearDown() override {
        FreeSpanPool();
        CsFreeRegion(0);
        CsFreeWorkMemory();
        CsLabelInit(1);
    }
    _LNINF* region() { return regionInf[0]; }

    // Buckets of `dot` dots whose histograms hold `lines` horizontal lines
    // `thick` dots thick, `spacing` apart from row `top`, each descending by
    // `drop` rows per bucket; the area is `height` rows high from row 0.
    void SetBuckets(int count, int dot, int height, int lines, int top, int spacing, int thick, int drop) {
        outBoxHistCount = count;
        outBoxHistDot = dot;
        for (int b = 0; b < count; ++b)
            for (int l = 0; l < lines; ++l)
                for (int y = 0; y < thick; ++y) outBoxHist[b * height + top + l * spacing + b * drop + y] = 1;
    }
};

TEST(DominantSize, Clusters) {
    const struct {
        std::vector<std::pair<int, int>> bins;  // size, count
        int share, want;
    } cases[] = {
        {{{40, 30}, {80, 10}}, 20, 40},  // 30 beats the share at once
        {{{30, 12}, {60, 4}}, 12, 60},   // the largest cluster's mean is small: the one above wins
        {{}, 0, kNoDominantSize},
        {{{50, 5}, {90, 5}}, 10, 90},    // a tie goes to the larger size
        {{{50, 6}, {51, 4}, {90, 5}}, 20, 50},  // joined bins: mean (50*6 + 51*4) / 10; 5 is not above half of 10
        {{{4, 20}, {30, 3}}, 22, 30},    // bins below 10 are not read when larger ones exist
    };
    for (const auto& c : cases) {
        int histogram[kSizeHistogramBins] = {};
        int lo = kSizeHistogramBins, hi = 0;
        for (auto [size, count] : c.bins) {
            histogram[size] = count;
            lo = std::min(lo, size);
            hi = std::max(hi, size);
        }
        EXPECT_EQ(CsDominantSize(histogram, lo, hi, c.share), c.want) << c.share << " " << c.bins.size();
    }
}

TEST_F(RegionSkew, LineSizeJoinsCloseSpansOfALoneBucket) {
    const struct {
        std::vector<std::vector<Span>> buckets;
        int code, want;
    } cases[] = {
        {{{{10, 29}, {32, 49}}}, 0, 40},       // gap 3: one span of 40
        {{{{10, 29}, {32, 49}}, {}}, 0, 20},   // two buckets: no join
        {{{{10, 49}, {100, 139}}}, 3, 40},     // code 3 lists run downward too
        {{{{30, 49}, {10, 27}}}, 1, 40},       // vertical lists run right first
        {{{{100, 139}, {10, 49}}}, 2, 40},
        {{{{0, 499}}}, 0, kNoDominantSize},    // too long to count
    };
    for (const auto& c : cases) {
        std::vector<CsSpanRecord*> heads;
        for (const auto& b : c.buckets) heads.push_back(MakeSpans(b));
        EXPECT_EQ(CsEstimateLineSize(heads.data(), static_cast<int>(heads.size()), c.code), c.want) << c.code;
        FreeSpanPool();
    }
}

TEST_F(RegionSkew, ProjectionSplitsAtDeepValleys) {
    const struct {
        std::vector<int> values;
        bool vertical;
        std::vector<Span> want;
    } cases[] = {
        // Falls to 40 % of the peak and rises to 2.5 times the minimum.
        {{10, 10, 10, 4, 4, 10, 10}, false, {{100, 102}, {103, 106}}},
        {{10, 10, 10, 4, 4, 10, 10}, true, {{105, 106}, {100, 104}}},
        {{10, 10, 5, 10, 10}, false, {{100, 104}}},      // a shallower dip
        {{10, 4, 9, 0, 3}, false, {{100, 102}, {104, 104}}},  // no rise to 10; a zero ends the run
        {{0, 0, 0}, false, {}},
    };
    for (const auto& c : cases) {
        const auto spans = c.vertical ? CsProjectionSpansV(c.values.data(), static_cast<int>(c.values.size()), 100)
                                      : CsProjectionSpansH(c.values.data(), static_cast<int>(c.values.size()), 100);
        EXPECT_EQ(SpansOf(spans), c.want) << c.values.size() << (c.vertical ? " V" : " H");
        FreeSpanPool();
    }
}

TEST_F(RegionSkew, SpansJoinIntoLinesNearTheLineSize) {
    const struct {
        std::vector<Span> spans;
        bool vertical;
        std::vector<Span> lines;
    } cases[] = {
        // Two halves of a line broken by a light middle.
        {{{100, 115}, {120, 139}}, false, {{100, 139}}},
        {{{120, 139}, {100, 115}}, true, {{100, 139}}},
        // The second span alone fits the size better: the join is undone.
        {{{100, 105}, {110, 149}}, false, {{100, 105}, {110, 149}}},
        // A gap wider than the group.
        {{{100, 139}, {200, 239}}, false, {{100, 139}, {200, 239}}},
        // Underscores just under a horizontal line belong to it.
        {{{100, 139}, {142, 145}, {170, 209}}, false, {{100, 145}, {170, 209}}},
        // A thin span nearer the next line than this one is not taken.
        {{{100, 139}, {148, 151}, {153, 192}}, false, {{100, 139}, {148, 151}, {153, 192}}},
        // A thin span too far under the line, and vertical text, stay apart.
        {{{100, 139}, {151, 154}, {200, 239}}, false, {{100, 139}, {151, 154}, {200, 239}}},
        {{{142, 181}, {136, 139}, {90, 129}}, true, {{142, 181}, {136, 139}, {90, 129}}},
    };
    for (const auto& c : cases) {
        CsFreeRegion(0);
        regionInf[0] = NewLNINF();
        CsSpanRecord* spans = MakeSpans(c.spans);
        (c.vertical ? CsMakeLinesV : CsMakeLinesH)(region(), spans, 40);
        EXPECT_EQ(LinesOf(region()), c.lines);
        EXPECT_EQ(region()->lineCount, static_cast<int16_t>(c.lines.size()));
        FreeSpanPool();
    }
}

TEST_F(RegionSkew, FewerThanFiveMatchesGiveNoSkewAndAPlainSum) {
    // Two lines over three buckets: four matched ends.
    constexpr int kHeight = 200;
    SetBuckets(3, 100, kHeight, 2, 20, 80, 30, 4);
    ZOK_RECT rect{0, 0, 300, kHeight};
    CsEstimateRegionSkew(region(), &rect, kDirHorizontal);
    EXPECT_EQ(region()->slope, 0);
    for (int y = 0; y < kHeight; ++y)
        EXPECT_EQ(reviseHist[y], outBoxHist[y] + outBoxHist[kHeight + y] + outBoxHist[2 * kHeight + y]) << y;

    // Over four buckets (six matches) the same lines show their skew.
    CsFreeRegion(0);
    regionInf[0] = NewLNINF();
    std::fill(outBoxHist, outBoxHist + 4 * kHeight, 0);
    SetBuckets(4, 100, kHeight, 2, 20, 80, 30, 4);
    ZOK_RECT wider{0, 0, 400, kHeight};
    CsEstimateRegionSkew(region(), &wider, kDirHorizontal);
    EXPECT_NEAR(region()->slope, 400, 1);
}

TEST_F(RegionSkew, EndsCutByTheAreasFarEdgeAreNoLineEnds) {
    // Two lines 30 dots thick falling 4 dots per bucket of 100 dots; the
    // second runs out of the 200-dot area, whose far edge (bottom, or right
    // for vertical text) cuts it from the sixth bucket on. Its cut ends all
    // lie on the edge: they tell nothing of the skew, 400.
    constexpr int kBuckets = 10, kDot = 100, kThickness = 200, kThick = 30, kDrop = 4;
    const int tops[] = {20, 150};
    for (int code : {kDirHorizontal, kDirVertical}) {
        SCOPED_TRACE(code);
        CsFreeRegion(0);
        regionInf[0] = NewLNINF();
        std::fill(outBoxHist, outBoxHist + kBuckets * kThickness, 0);
        outBoxHistCount = kBuckets;
        outBoxHistDot = kDot;
        for (int b = 0; b < kBuckets; ++b)
            for (int top : tops)
                for (int y = top + b * kDrop; y < top + b * kDrop + kThick && y < kThickness; ++y)
                    outBoxHist[b * kThickness + y] = 1;
        const ZOK_RECT rect = code == kDirHorizontal ? ZOK_RECT{0, 0, kBuckets * kDot, kThickness}
                                                     : ZOK_RECT{0, 0, kThickness, kBuckets * kDot};
        CsEstimateRegionSkew(region(), &rect, code);
        EXPECT_EQ(region()->slope, kDrop * kSlopeUnit / kDot);
    }
}

TEST_F(RegionSkew, WideAreasSumInSixtyFourBits) {
    // 50 buckets of 200 dots with span ends near row 9000, two rows lower per
    // bucket: the sum of x * end exceeds 2^31.
    std::vector<CsSpanRecord*> heads;
    for (int k = 0; k < 50; ++k) heads.push_back(MakeSpans({{9000 + 2 * k - 39, 9000 + 2 * k}}));
    EXPECT_NEAR(CsEstimateSkewH(heads.data(), 50, 200), 100, 1);
    // The same region as vertical text, drifting left downward.
    FreeSpanPool();
    heads.clear();
    for (int k = 0; k < 50; ++k) heads.push_back(MakeSpans({{9000 - 2 * k - 39, 9000 - 2 * k}}));
    EXPECT_NEAR(CsEstimateSkewV(heads.data(), 50, 200), -100, 1);
}

TEST_F(RegionSkew, ShiftBeyondTheProjectionClampsTheSlope) {
    constexpr int kHeight = 300, kCapacity = 310, kSentinel = 0x5A5A5A5A;
    const struct {
        int top, drop, want;
    } cases[] = {
        {20, 2, 104},    // (104 * 1000 + 5000) / 10000 = 10 fits, 105 does not
        {40, -2, -114},  // (-114 * 1000 + 5000) / 10000 = -10 fits, -115 does not
    };
    for (const auto& c : cases) {
        CsFreeRegion(0);
        regionInf[0] = NewLNINF();
        std::fill(outBoxHist, outBoxHist + 10 * kHeight, 0);
        SetBuckets(10, 100, kHeight, 3, c.top, 100, 40, c.drop);
        std::fill(reviseHist, reviseHist + 400, kSentinel);
        ZOKCs_REVISE_MAX = kCapacity;
        ZOK_RECT rect{0, 0, 1000, kHeight};
        CsEstimateRegionSkew(region(), &rect, kDirHorizontal);
        EXPECT_EQ(region()->slope, c.want);
        EXPECT_EQ(csLastSlope, c.want);
        EXPECT_EQ(region()->lineCount, 3);
        for (int j = kCapacity; j < 400; ++j) ASSERT_EQ(reviseHist[j], kSentinel) << j;
    }
}

TEST_F(RegionSkew, AreaThickerThanTheProjectionIsFatal) {
    constexpr int kHeight = 300, kSentinel = 0x5A5A5A5A;
    SetBuckets(10, 100, kHeight, 3, 20, 100, 40, 2);
    std::fill(reviseHist, reviseHist + 400, kSentinel);
    ZOKCs_REVISE_MAX = kHeight - 1;
    csLastSlope = 7;
    ZOK_RECT rect{0, 0, 1000, kHeight};
    {
        CsRecoveryGuard guard(kRecoveryArea);
        try {
            CsEstimateRegionSkew(region(), &rect, kDirHorizontal);
            ADD_FAILURE() << "no fatal error";
        } catch (const CsFatalException& e) {
            EXPECT_EQ(e.code, 518);
        }
    }
    EXPECT_EQ(region()->slope, 0);
    EXPECT_EQ(region()->lineCount, 0);
    EXPECT_EQ(csLastSlope, 7);
    for (int j = 0; j < 400; ++j) ASSERT_EQ(reviseHist[j], kSentinel) << j;
    EXPECT_EQ(SpanPool().BlockCount(), 0);
}

}  // namespace
