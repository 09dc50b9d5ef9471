// The newspaper operations' Latin-script road, with the recognizer double
// bound and scripted: horizontal text with the Latin flag goes to the
// recognizer (area kind 1, the area's place in the filtered copy or the
// page rectangle, flag 0) and is weighed or coloured like an area read;
// vertical text never goes there.
#include <gtest/gtest.h>

#include <vector>

#include "kanji/char/features/page_facts.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/probes/newspaper.h"
#include "tests/kit/page_builder.h"
#include "tests/westrec/westrec_fixture.h"

using namespace westrectest;

namespace {

constexpr uint16_t kA = 0x8260, kB = 0x8261;
constexpr int kMargin = 4;  // the cut's margin around the area

class NewspaperLatin : public ::testing::Test {
protected:
    void SetUp() override {
        own_ = ZokLoadLibrary(DoublePath(true).c_str());
        ASSERT_NE(own_, nullptr) << ZokModuleError();
        c_ = ControlOf(own_);
        *c_ = westrecdouble::Control{};
        ZOK2InitENGProc(ZokLoadLibrary(DoublePath(true).c_str()));
        ASSERT_EQ(g_westrecReady, 1);
        ZOK2JSetOriginalImage(nullptr, 0, 0);  // a 1-bit page
        page_ = testkit::Bitmap(120, 60);
        page_.FillRect(20, 10, 80, 40);          // a black box with white letters
        page_.FillRect(30, 20, 6, 20, false);
        page_.FillRect(50, 20, 20, 6, false);
    }
    void TearDown() override {
        ZOK2TerminateENGProc();
        ZokFreeLibrary(own_);
    }
    void Script(std::vector<westrecdouble::ScriptRecord> records) {
        auto& r = c_->results[c_->resultCount++];
        r.status = 0;
        r.count = int(records.size());
        for (size_t i = 0; i < records.size(); ++i) r.records[i] = records[i];
    }
    ZokModule* own_ = nullptr;
    westrecdouble::Control* c_ = nullptr;
    testkit::Bitmap page_;
};

TEST_F(NewspaperLatin, ScoringReadsTheCopyThroughTheRecognizer) {
    Script({{kA, 600, {}}, {kB, 700, {}}, {kA, 650, {}}});
    ZOK_RECT rect{16, 6, 88, 48};
    ASSERT_EQ(ZOK2CalcFilter(&page_.image(), &rect, 0, 1, 2), 0);
    EXPECT_EQ(c_->recogCalls, 1);
    EXPECT_EQ(c_->lastKind, 1);
    EXPECT_EQ(c_->lastFlag, 0);
    EXPECT_EQ(c_->lastBox.x, kMargin);
    EXPECT_EQ(c_->lastBox.y, kMargin);
    EXPECT_EQ(c_->lastBox.width, rect.width);
    EXPECT_EQ(c_->lastBox.height, rect.height);
    EXPECT_EQ(ZOK2GetLastFilterWeight(), 650);
}

TEST_F(NewspaperLatin, ReadingGoesToTheRecognizerOnThePageAndColoursLight) {
    Script({{kA, 600, {22, 12, 10, 30}}, {kB, 700, {44, 12, 30, 30}}});
    testkit::Bitmap page = testkit::CopyOf(page_);
    ZOK_RECT rect{16, 6, 88, 48};
    _ZOK_CandInf* chain = nullptr;
    ASSERT_EQ(ZOK2NewspaperRecog(&page.image(), &page_.image(), &rect, 0, 1, &chain, 2), 0);
    EXPECT_EQ(c_->recogCalls, 1);
    EXPECT_EQ(c_->lastBox.x, rect.x);
    EXPECT_EQ(c_->lastBox.y, rect.y);
    ASSERT_NE(chain, nullptr);
    for (const _ZOK_CandInf* r = chain; r; r = r->next) EXPECT_EQ(r->color, kLightTextColour);
    ZOK2FreeCandInf(chain);
}

TEST_F(NewspaperLatin, VerticalTextNeverGoesToTheRecognizer) {
    ZOK_RECT rect{16, 6, 88, 48};
    ZOK2CalcFilter(&page_.image(), &rect, 1, 1, 4);
    testkit::Bitmap page = testkit::CopyOf(page_);
    _ZOK_CandInf* chain = nullptr;
    ZOK2NewspaperRecog(&page.image(), &page_.image(), &rect, 1, 1, &chain, 4);
    ZOK2FreeCandInf(chain);
    EXPECT_EQ(c_->recogCalls, 0);
}

}  // namespace
