// The filter sets and the newspaper operations on small fixtures: the set
// lengths and the light flags; every filter of both sets against the same
// image-library steps applied by hand (parsed from the filter's written
// form) on the cut's area widened by one dot and clipped, as written back
// into the page; a failing step; and the refusals of an index outside the
// set and of a rectangle outside the page, before anything is touched.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/imagelib/image/image_records.h"
#include "kanji/imagelib/image/morphology.h"
#include "kanji/imagelib/image/reverse.h"
#include "kanji/probes/filter_sets.h"
#include "kanji/probes/newspaper.h"
#include "platform/basis/images/part_image.h"
#include "tests/charseg/engine_suite.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

namespace {

using testkit::Bitmap;

constexpr int kVertical = 1;
constexpr int kHorizontal = 0;

const std::vector<std::string> kWrittenV = {"X2+R", "R+T3", "R+T2", "X4+R", "R",
                                            "X2+T2", "T1+R", "T3", "T2", "X4+R+X2"};
const std::vector<std::string> kWrittenH = {"R+X2+R", "T2", "X2+R", "X4", "T1", "T2", "X2+T2"};

// A page with a white-on-black box holding two white strokes, a black
// stroke beside it and a few dots, big enough for the margin of the cut.
Bitmap Fixture(int width = 64, int height = 48) {
    Bitmap page(width, height);
    page.FillRect(10, 8, 30, 22);              // the black box
    page.FillRect(15, 12, 3, 14, false);       // white strokes inside it
    page.FillRect(22, 18, 12, 3, false);
    page.FillRect(46, 10, 4, 20);              // a black stroke outside
    page.Set(52, 34);
    page.Set(8, 36);
    page.FillRect(40, 36, 9, 2);
    return page;
}

// Applies a written filter ("X2+R") by hand, step by step.
bool ApplyWritten(ZOK_IMAGE* image, ZOK_RECT rect, const std::string& written) {
    size_t at = 0;
    while (at < written.size()) {
        const size_t plus = written.find('+', at);
        const std::string step = written.substr(at, plus == std::string::npos ? std::string::npos : plus - at);
        ZOK_RECT r = rect;
        int status = 0;
        if (step == "R") status = ZOK2ImageReverseForTopic(image, &r);
        else if (step[0] == 'X') status = ZOK2ImageExpansion(image, &r, std::stoi(step.substr(1)));
        else if (step[0] == 'T') status = ZOK2ImageContraction(image, &r, std::stoi(step.substr(1)));
        if (status != 0) return false;
        if (plus == std::string::npos) break;
        at = plus + 1;
    }
    return true;
}

TEST(FilterSets, LengthsFollowTheDirection) {
    struct Case {
        int16_t direction;
        int length;
    };
    for (const Case c : {Case{0, 7}, Case{1, 10}, Case{2, 10}, Case{-1, 10}, Case{0x4000, 10}}) {
        EXPECT_EQ(ZOK2GetFilterNum(c.direction), c.length) << c.direction;
        EXPECT_EQ(CurrentFilterSetLength(), c.length) << c.direction;
    }
}

TEST(FilterSets, LightFlags) {
    const std::vector<int> lightV = {0, 1, 2, 3, 4, 6, 9}, lightH = {2};
    for (int i = 0; i < kFilterSetVLength; ++i)
        EXPECT_EQ(FilterIsLight(*FilterOf(kVertical, i)), std::count(lightV.begin(), lightV.end(), i) == 1) << i;
    for (int i = 0; i < kFilterSetHLength; ++i)
        EXPECT_EQ(FilterIsLight(*FilterOf(kHorizontal, i)), std::count(lightH.begin(), lightH.end(), i) == 1) << i;
    EXPECT_EQ(FilterOf(kVertical, kFilterSetVLength), nullptr);
    EXPECT_EQ(FilterOf(kHorizontal, kFilterSetHLength), nullptr);
    EXPECT_EQ(FilterOf(kHorizontal, -1), nullptr);
}

TEST(FilterSets, AFailingStepStopsTheFilter) {
    // R+T3: the inversion cannot have its buffers, so the thinning after it
    // must not run either: the image stays as it was.
    Bitmap page = Fixture();
    Bitmap before = testkit::CopyOf(page);
    const ZOK_RECT rect{6, 4, 50, 36};
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(ApplyFilter(&page.image(), rect, *FilterOf(kVertical, 1)), kFilterFailed);
    ZOKBasisFailAllocation(0);
    EXPECT_EQ(testkit::CountDifferences(page, before), 0);
}

class Newspaper : public EngineSuite {};

TEST_F(Newspaper, EveryFilterEqualsItsStepsByHand) {
    if (IsSkipped() || HasFatalFailure()) return;
    const ZOK_RECT rects[] = {{8, 6, 46, 34}, {0, 0, 30, 20}};  // inside, and at the page corner
    for (const ZOK_RECT rect : rects) {
        for (int direction : {kVertical, kHorizontal}) {
            const auto& written = direction ? kWrittenV : kWrittenH;
            for (int index = 0; index < static_cast<int>(written.size()); ++index) {
                SCOPED_TRACE(std::to_string(direction) + " " + std::to_string(index) + " at " +
                             std::to_string(rect.x));
                const Bitmap source = Fixture();
                // By hand: the cut with its margin, the area widened by one
                // dot and clipped, the steps, the area copied back.
                ZOK_IMAGE copy{};
                ZOK_RECT area{};
                ASSERT_EQ(ZOKGetPartImage(&copy, &source.image(), &rect, 4, &area), 0);
                const int x = std::max(0, area.x - 1), y = std::max(0, area.y - 1);
                const int x2 = std::min<int>(copy.width, area.x + area.width + 1);
                const int y2 = std::min<int>(copy.height, area.y + area.height + 1);
                ASSERT_TRUE(ApplyWritten(&copy, ZOK_RECT{int16_t(x), int16_t(y), int16_t(x2 - x), int16_t(y2 - y)},
                                         written[index]));
                Bitmap expected = testkit::CopyOf(source);
                Bitmap filtered = Bitmap::Adopt(copy);
                for (int j = 0; j < rect.height; ++j)
                    for (int i = 0; i < rect.width; ++i)
                        expected.Set(rect.x + i, rect.y + j, filtered.Get(area.x + i, area.y + j));

                Bitmap page = testkit::CopyOf(source);
                ZOK_RECT r = rect;
                _ZOK_CandInf* chain = nullptr;
                ZOK2NewspaperRecog(&page.image(), &source.image(), &r, direction, 0, &chain, index);
                ZOK2FreeCandInf(chain);
                EXPECT_EQ(testkit::CountDifferences(page, expected), 0);
            }
        }
    }
}

TEST_F(Newspaper, AFailingFilterGivesOneAndLeaksNothing) {
    if (IsSkipped() || HasFatalFailure()) return;
    const Bitmap source = Fixture();
    for (int n = 1; n <= 3; ++n) {
        ZOK_RECT rect{6, 4, 50, 36};
        const long live = ZOKBasisLiveBlocks();
        ZOKBasisFailAllocation(n);
        EXPECT_EQ(ZOK2CalcFilter(&source.image(), &rect, kVertical, 0, 1), 1) << n;
        ZOKBasisFailAllocation(0);
        EXPECT_EQ(ZOK2GetLastFilterWeight(), 0) << n;
        EXPECT_EQ(ZOKBasisLiveBlocks(), live) << n;
    }
}

TEST_F(Newspaper, AnIndexOutsideTheSetIsRefusedBeforeAnythingIsCut) {
    if (IsSkipped() || HasFatalFailure()) return;
    struct Case {
        int direction;
        int index;
    };
    const Bitmap source = Fixture();
    for (const Case c : {Case{kVertical, 10}, Case{kVertical, -1}, Case{kHorizontal, 7}, Case{kHorizontal, 9},
                         Case{kHorizontal, -3}, Case{2, 12}}) {
        SCOPED_TRACE(std::to_string(c.direction) + " " + std::to_string(c.index));
        // A weight of a real score first, which the refusal must keep.
        ZOK_RECT rect{6, 4, 50, 36};
        ZOK2CalcFilter(&source.image(), &rect, int16_t(c.direction), 0, 0);
        const int kept = ZOK2GetLastFilterWeight();
        Bitmap page = testkit::CopyOf(source);
        const long requests = ZOKBasisAllocationRequests();
        EXPECT_EQ(ZOK2CalcFilter(&source.image(), &rect, int16_t(c.direction), 0, int16_t(c.index)), 2);
        EXPECT_EQ(ZOK2GetLastFilterWeight(), kept);

        _ZOK_CandInf* chain = reinterpret_cast<_ZOK_CandInf*>(&page);  // anything not null
        EXPECT_EQ(ZOK2NewspaperRecog(&page.image(), &source.image(), &rect, c.direction, 0, &chain, c.index), 2);
        EXPECT_EQ(chain, nullptr);
        EXPECT_EQ(ZOK2GetLastFilterWeight(), kept);
        EXPECT_EQ(testkit::CountDifferences(page, source), 0);
        EXPECT_EQ(ZOKBasisAllocationRequests(), requests);
    }
}

TEST_F(Newspaper, ARectangleOutsideThePageIsRefusedBeforeAnythingIsWritten) {
    if (IsSkipped() || HasFatalFailure()) return;
    const Bitmap source = Fixture(64, 48);
    struct Case {
        int pageWidth, pageHeight;
        ZOK_RECT rect;
    };
    // The rectangle lies inside the source, but the page is smaller.
    for (const Case c : {Case{64, 20, {8, 6, 46, 34}}, Case{30, 48, {8, 6, 46, 34}}, Case{16, 16, {20, 20, 10, 10}},
                         Case{64, 48, {-2, 6, 20, 20}}, Case{64, 48, {8, 6, 0, 10}}}) {
        Bitmap page(c.pageWidth, c.pageHeight);
        page.FillRect(0, 0, c.pageWidth, c.pageHeight);
        Bitmap before = testkit::CopyOf(page);
        ZOK_RECT rect = c.rect;
        _ZOK_CandInf* chain = reinterpret_cast<_ZOK_CandInf*>(&page);
        EXPECT_EQ(ZOK2NewspaperRecog(&page.image(), &source.image(), &rect, kVertical, 0, &chain, 4), 2)
            << c.pageWidth << "x" << c.pageHeight;
        EXPECT_EQ(chain, nullptr);
        EXPECT_EQ(testkit::CountDifferences(page, before), 0);
    }
}

TEST_F(Newspaper, NullArgumentsGiveTwo) {
    if (IsSkipped() || HasFatalFailure()) return;
    Bitmap page = Fixture();
    ZOK_RECT rect{6, 4, 50, 36};
    _ZOK_CandInf* chain = nullptr;
    EXPECT_EQ(ZOK2CalcFilter(nullptr, &rect, 1, 0, 0), 2);
    EXPECT_EQ(ZOK2CalcFilter(&page.image(), nullptr, 1, 0, 0), 2);
    EXPECT_EQ(ZOK2NewspaperRecog(nullptr, &page.image(), &rect, 1, 0, &chain, 0), 2);
    EXPECT_EQ(ZOK2NewspaperRecog(&page.image(), nullptr, &rect, 1, 0, &chain, 0), 2);
    EXPECT_EQ(ZOK2NewspaperRecog(&page.image(), &page.image(), nullptr, 1, 0, &chain, 0), 2);
    EXPECT_EQ(ZOK2NewspaperRecog(&page.image(), &page.image(), &rect, 1, 0, nullptr, 0), 2);
    EXPECT_EQ(chain, nullptr);
}

}  // namespace
