// Headlines set in a real font and printed by ImageMagick as newspapers
// print them, read through the filters as a host does: every filter of the
// direction's set is scored, and the area is read with the lowest weight
// among the filters whose scoring succeeded (a filter that leaves nothing
// to read, such as thickening a black box, fails with its reading's status
// and has no weight).
// A white-on-black headline must choose a filter that inverts, read back
// with at most 5 % character errors, and come back light (every record
// 0xFFFFFF on a 1-bit page); inversion alone (filter 4 of set V) gives the
// same colour. A plain headline read through its chosen filter reads no
// worse than the plain area read. The stored weight is 0 after a reading
// until the next scoring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kanji/char/features/page_facts.h"
#include "kanji/charseg/driver/area_recog.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/probes/filter_sets.h"
#include "kanji/probes/newspaper.h"
#include "tests/charseg/engine_suite.h"
#include "tests/kit/headline_pages.h"

namespace {

using testkit::Headline;
using testkit::HeadlineKind;

constexpr const char* kText = "政府が新しい経済対策を発表";
constexpr const char* kDesign = "ipa-gothic";
constexpr int kDpi = 300;
constexpr double kMaxWhiteOnBlackErrors = 0.05;

struct Choice {
    int index = -1;
    std::vector<int> weights;
};

Choice ChooseFilter(const Headline& h, bool vertical) {
    Choice c;
    const int n = ZOK2GetFilterNum(vertical ? 1 : 0);
    for (int i = 0; i < n; ++i) {
        ZOK_RECT rect = h.box;
        const int status = ZOK2CalcFilter(&h.page.image(), &rect, int16_t(vertical), 0, int16_t(i));
        c.weights.push_back(status == 0 ? ZOK2GetLastFilterWeight() : -1);
        if (status == 0 && (c.index < 0 || c.weights[i] < c.weights[c.index])) c.index = i;
    }
    return c;
}

// Reads the headline through filter `index` into a copy of its page.
int ReadThrough(const Headline& h, bool vertical, int index, _ZOK_CandInf** chain) {
    testkit::Bitmap page = testkit::CopyOf(h.page);
    ZOK_RECT rect = h.box;
    return ZOK2NewspaperRecog(&page.image(), &h.page.image(), &rect, vertical ? 1 : 0, 0, chain, index);
}

bool AllLight(const _ZOK_CandInf* chain) {
    for (const _ZOK_CandInf* r = chain; r; r = r->next)
        if (r->color != kLightTextColour) return false;
    return chain != nullptr;
}

class Headlines : public EngineSuite, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
        ZOK2LayoutSetResolution(kDpi);
        ZOK2JSetOriginalImage(nullptr, 0, 0);  // a 1-bit page
    }
    bool Make(HeadlineKind kind, Headline* h) {
        std::string error;
        // One folder per test: ctest runs the tests of this program side by side.
        const std::string scratch = testkit::ScratchDir(std::string("probes_headlines_") +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        const bool ok = testkit::MakeHeadline(kText, kDesign, 28, GetParam(), kind, scratch, h, &error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
};

TEST_P(Headlines, WhiteOnBlackChoosesAnInvertingFilterAndReadsLight) {
    if (IsSkipped() || HasFatalFailure()) return;
    const bool vertical = GetParam();
    Headline h;
    if (!Make(HeadlineKind::kWhiteOnBlack, &h)) return;
    const Choice c = ChooseFilter(h, vertical);
    ASSERT_GE(c.index, 0);
    EXPECT_TRUE(FilterIsLight(*FilterOf(vertical, c.index))) << "chosen " << c.index;

    _ZOK_CandInf* chain = nullptr;
    ASSERT_EQ(ReadThrough(h, vertical, c.index, &chain), 0);
    const int errors = testkit::ChainErrors(chain, h.codes);
    EXPECT_LE(errors, kMaxWhiteOnBlackErrors * h.codes.size()) << errors << " of " << h.codes.size();
    EXPECT_TRUE(AllLight(chain));
    EXPECT_EQ(ZOK2GetLastFilterWeight(), 0);
    ZOK2FreeCandInf(chain);

    if (vertical) {  // inversion alone
        ASSERT_EQ(ReadThrough(h, vertical, 4, &chain), 0);
        EXPECT_TRUE(AllLight(chain));
        ZOK2FreeCandInf(chain);
    }
    ZOK_RECT rect = h.box;
    ASSERT_EQ(ZOK2CalcFilter(&h.page.image(), &rect, int16_t(vertical), 0, int16_t(c.index)), 0);
    EXPECT_EQ(ZOK2GetLastFilterWeight(), c.weights[c.index]);
}

TEST_P(Headlines, APlainHeadlineReadsNoWorseThroughItsFilter) {
    if (IsSkipped() || HasFatalFailure()) return;
    const bool vertical = GetParam();
    Headline h;
    if (!Make(HeadlineKind::kPlain, &h)) return;
    const Choice c = ChooseFilter(h, vertical);
    ASSERT_GE(c.index, 0);
    _ZOK_CandInf* chain = nullptr;
    ASSERT_EQ(ReadThrough(h, vertical, c.index, &chain), 0);
    const int filtered = testkit::ChainErrors(chain, h.codes);
    const int32_t colour = FilterIsLight(*FilterOf(vertical, c.index)) ? kLightTextColour : kDarkTextColour;
    for (const _ZOK_CandInf* r = chain; r; r = r->next) EXPECT_EQ(r->color, colour);
    ZOK2FreeCandInf(chain);

    ZOK_RECT rect = h.box;
    chain = nullptr;
    ASSERT_EQ(ZOK2CharRecog(&h.page.image(), 1, &rect, vertical ? 1 : 0, &chain), 0);
    const int plain = testkit::ChainErrors(chain, h.codes);
    ZOK2FreeCandInf(chain);
    EXPECT_LE(filtered, plain) << "filter " << c.index;
}

INSTANTIATE_TEST_SUITE_P(Directions, Headlines, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Vertical" : "Horizontal"; });

}  // namespace
