// Auto-rotation mode driven by the host, through the recording double: the
// rotated image taken from the binary page (built first) and turned as
// pamflip turns it, area recognition on that image with the direction
// exchanged at the quarter turns, the score of completed areas and the
// angle that the termination names.
#include <gtest/gtest.h>

#include <string>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/orientation/rotate_state.h"
#include "tests/kit/allocation_failure.h"
#include "tests/pagehub/front_fixture.h"
#include "tests/pagehub_page/rotation_tools.h"

namespace {
using testkit::DibBlock;
// The page is declared at 300 dpi in both directions, the same in each test, so no test depends on
// a change of resolution.
constexpr int kDpi = 300;

// The distance every character of the next area gets.
int g_areaScore = 0;

// Takes the place of the double's area recognition. It hands back a chain made with 12 characters,
// just above the eleven that a score needs, each with the distance in g_areaScore, and sets the
// cursor to -1, which ReadArea checks on the caller's side.
int ScoredArea(const ZOK_IMAGE*, int, ZOK_RECT*, int, int* cursor, _ZOK_CandInf** chain) {
    *cursor = -1;
    *chain = rotationtest::MakeScoredChain(12, g_areaScore, 0);
    return 0;
}

// Goes with ScoredArea: its records come from the test's own helper, so they have to be released
// by that helper's counterpart and not by the double's own handler.
int FreeAnyChain(_ZOK_CandInf* chain) {
    rotationtest::FreeChainRecords(chain);
    return 0;
}

// Each test gets its own double and a 45 x 29 page of random dots. The seed is fixed, so the page
// is the same in each run, and the unequal sides make a quarter turn visible in the width alone.
class AutoRotation : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testkit::ScratchDir(std::string("autorotation-") +
                                   testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(fronttest::BindFullDouble(engine_));
        std::mt19937 rng(90);
        page_ = std::make_unique<DibBlock>(
            testkit::ColourDibOf(testkit::RandomBitmap(45, 29, rng, 3), {0, 0, 0}, {255, 255, 255}));
    }
    void TearDown() override {
        // The mode and the page end while the double is still bound, because ending the mode calls
        // into the engine. Some tests have already ended the mode, so this call also runs with no
        // mode on.
        ZOKTermRotateAuto();
        EndPage();
        engine_.reset();
    }
    // Reads an area in the mode with the double's handler scoring it.
    void ReadArea(int score) {
        // The handler is a plain function pointer and cannot carry a value, so the score travels
        // through this global and must be set before the area is read.
        g_areaScore = score;
        engine_.setHandler("ZOK2PartCharRecog", reinterpret_cast<void*>(&ScoredArea));
        engine_.setHandler("ZOK2FreeCandInf", reinterpret_cast<void*>(&FreeAnyChain));
        ZOK_RECT rect{0, 0, 10, 10};
        int cursor = 0;
        _ZOK_CandInf* out = nullptr;
        ASSERT_EQ(ZOK2ColorPartCharRecog(1, &rect, 0, &cursor, &out), 0);
        EXPECT_EQ(cursor, -1);
        ZOKFreeCandInf(out);
    }
    std::string dir_;
    DoubleControls engine_;
    std::unique_ptr<DibBlock> page_;
};

TEST_F(AutoRotation, TheModeStartsFromTheBinaryPageMadeUpToDate) {
    // Without a page the start is refused with 18 and the mode stays off.
    EXPECT_EQ(ZOKInitRotateAuto(0), 18);
    EXPECT_EQ(g_rotate.mode, 0);
    ASSERT_EQ(ZOKSetOriginalImage(page_->header(), kDpi, kDpi), 0);
    ASSERT_EQ(g_page.binaryPageStale, 1);  // no engine call yet on the page
    ASSERT_EQ(ZOKInitRotateAuto(7), 0);
    EXPECT_EQ(g_rotate.mode, 1);
    const ZokDoubleCall* init = engine_.LastOf("ZOK2InitRotateAuto");
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->args[0].value, 7);
    ZOK_IMAGE* rotated = nullptr;
    // The pointer is fetched once and used again after the second start and after the termination,
    // so it has to name a lasting record whose contents change, not a record made anew at each
    // start.
    ZOKGetRotateImagePtr(&rotated);
    ASSERT_NE(rotated->data, nullptr);
    EXPECT_EQ(testkit::CountDifferences(rotationtest::DotsOf(*rotated), rotationtest::DotsOf(g_page.binaryPage)), 0);
    // Comparing with a fresh bitmap of the same size shows that the equality above is not that of
    // two blank images.
    EXPECT_GT(testkit::CountDifferences(rotationtest::DotsOf(*rotated), testkit::Bitmap(45, 29)), 0);
    // A second start replaces the first's image and list (the leak check
    // sees what was not freed).
    ASSERT_EQ(ZOKCreateRotImage(90), 0);
    ASSERT_EQ(ZOKInitRotateAuto(0), 0);
    EXPECT_EQ(g_rotate.currentAngle, 0);
    EXPECT_EQ(g_rotate.scores->next, nullptr);
    // The turn to 90 had made the image 29 wide. A width of 45 shows that the second start copied
    // the page again and did not go on from the turned image.
    EXPECT_EQ(rotated->width, 45);
    EXPECT_EQ(ZOKTermRotateAuto(), 0);
    EXPECT_EQ(g_rotate.mode, 0);
    EXPECT_EQ(rotated->data, nullptr);
    EXPECT_EQ(engine_.CountOf("ZOK2TermRotateAuto"), 1);
}

// Each turn starts from the image of the step before, while the expected dots are made from the
// unturned page, so a dot lost in one turn would still show in the later ones.
TEST_F(AutoRotation, TurnsEqualPamflipAndOtherAnglesChangeNothing) {
    if (!testkit::HaveProgram("pamflip")) GTEST_SKIP() << "pamflip is not installed";
    ASSERT_EQ(ZOKSetOriginalImage(page_->header(), kDpi, kDpi), 0);
    ASSERT_EQ(ZOKInitRotateAuto(0), 0);
    const ZOK_IMAGE page = g_page.binaryPage;
    // From the angle before: 0 -> 90 (a quarter turn counter-clockwise), 90
    // -> 270, 270 -> 180, 180 -> 0.
    const struct {
        int angle;
        const char* flip;  // the binary page turned to that angle
    } steps[] = {{90, "-ccw"}, {270, "-cw"}, {180, "-r180"}, {0, ""}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.angle);
        ASSERT_EQ(ZOKCreateRotImage(s.angle), 0);
        EXPECT_EQ(ZOKIsValidRegion(), 0);  // a fresh entry has no score
        testkit::Bitmap expected;
        // The angle 0 has an empty option and is compared with the page itself, which closes the
        // round of turns.
        if (*s.flip != 0) {
            ASSERT_TRUE(rotationtest::Pamflip(page, s.flip, dir_, &expected));
        } else {
            expected = rotationtest::DotsOf(page);
        }
        EXPECT_EQ(testkit::CountDifferences(rotationtest::DotsOf(g_rotate.rotatedImage), expected), 0);
    }
    const testkit::Bitmap before = rotationtest::DotsOf(g_rotate.rotatedImage);
    // Angles are not folded into one turn: 360 is not taken as 0, nor -90 as 270. Each is refused
    // with 2 before angle or image changes.
    for (int angle : {45, -450, 360, -90, 1}) {
        EXPECT_EQ(ZOKCreateRotImage(angle), 2) << angle;
        EXPECT_EQ(g_rotate.currentAngle, 0);
        EXPECT_EQ(testkit::CountDifferences(rotationtest::DotsOf(g_rotate.rotatedImage), before), 0);
    }
    int entries = 0;
    for (const RotateScoreEntry* e = g_rotate.scores; e != nullptr; e = e->next) ++entries;
    // The start makes one entry and the four turns one each, so coming back to 0 adds a second
    // entry for that angle. The five refused angles add none.
    EXPECT_EQ(entries, 5);
}

TEST_F(AutoRotation, AreasAreReadOnTheRotatedImageWithTheDirectionExchangedAtQuarterTurns) {
    ASSERT_EQ(ZOKSetOriginalImage(page_->header(), kDpi, kDpi), 0);
    ASSERT_EQ(ZOKInitRotateAuto(0), 0);
    const struct {
        // At 0 and 180 the direction reaches the engine as given; at 90 and 270 a 0 arrives as 1
        // and a 1 as 0. Each angle stands twice in a row, so asking for the current angle again
        // must succeed too.
        int angle, direction, seen;
    } cases[] = {{0, 0, 0}, {0, 1, 1}, {90, 0, 1}, {90, 1, 0}, {180, 1, 1}, {180, 0, 0}, {270, 0, 1}, {270, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + " " + std::to_string(c.direction));
        ASSERT_EQ(ZOKCreateRotImage(c.angle), 0);
        ZOK_RECT rect{1, 1, 8, 8};
        int cursor = 0;
        _ZOK_CandInf* out = nullptr;
        ASSERT_EQ(ZOK2ColorPartCharRecog(1, &rect, c.direction, &cursor, &out), 0);
        const ZokDoubleCall* area = engine_.LastOf("ZOK2PartCharRecog");
        ASSERT_NE(area, nullptr);
        // The addresses are compared, so the engine has to be given the mode's own image and not a
        // copy with equal dots.
        EXPECT_EQ(reinterpret_cast<const ZOK_IMAGE*>(area->args[0].value), &g_rotate.rotatedImage);
        EXPECT_EQ(area->args[3].value, c.seen);
        EXPECT_EQ(area->image.width, c.angle % 180 == 0 ? 45 : 29);
        EXPECT_EQ(testkit::CountDifferences(rotationtest::DotsOf(area->image),
                                            rotationtest::DotsOf(g_rotate.rotatedImage)),
                  0);
        ZOKFreeCandInf(out);
    }
    EXPECT_EQ(g_page.copyImage.data, nullptr);  // the copy image is not used in the mode
}

// The score is a distance, so the lowest wins. The angles end with 850 at 0, 820 at 90, 600 at 180
// and 600 at 270, and the termination names 180, the first to reach 600.
TEST_F(AutoRotation, ScoresOfCompletedAreasDecideTheAngleAndTheFixedFlag) {
    ASSERT_EQ(ZOKSetOriginalImage(page_->header(), kDpi, kDpi), 0);
    ASSERT_EQ(ZOKInitRotateAuto(0), 0);
    ReadArea(850);
    EXPECT_EQ(ZOKIsValidRegion(), 1);
    EXPECT_EQ(ZOKIsFixAngle(), 0);
    ReadArea(900);  // higher: the entry keeps 850
    EXPECT_EQ(g_rotate.scores->score, 850);
    ASSERT_EQ(ZOKCreateRotImage(90), 0);
    ReadArea(820);
    ASSERT_EQ(ZOKCreateRotImage(180), 0);
    ReadArea(799);
    // The 799 at 180 sets the flag that 850 at 0 did not set.
    EXPECT_EQ(ZOKIsFixAngle(), 1);
    // This lowers the entry of 180 from 799 to 600. Had it kept 799, the 600 read at 270 would win
    // and the termination would name 270.
    ReadArea(600);
    ASSERT_EQ(ZOKCreateRotImage(270), 0);
    ReadArea(600);  // the same score later does not win
    EXPECT_EQ(ZOKTermRotateAuto(), 180);
    EXPECT_EQ(ZOKIsFixAngle(), 0);
}

TEST_F(AutoRotation, ShortAreasScoreNothingAndAnUnreadAngleIsNotChosen) {
    ASSERT_EQ(ZOKSetOriginalImage(page_->header(), kDpi, kDpi), 0);
    ASSERT_EQ(ZOKInitRotateAuto(0), 0);
    ASSERT_EQ(ZOKCreateRotImage(90), 0);
    EXPECT_EQ(ZOKIsValidRegion(), 0);
    // The newest entry, for 90, has no score, so the answer falls back to 0 and not to the angle
    // last turned to.
    EXPECT_EQ(ZOKTermRotateAuto(), 0);
    // Eleven characters are needed; the double's own chains of 10 give none.
    ASSERT_EQ(ZOKInitRotateAuto(0), 0);
    ASSERT_EQ(ZOKCreateRotImage(90), 0);
    const ZokDoubleStep step{0, -1, 10, 0x88A0, ZOK_RECT{0, 0, 5, 5}};
    // ReadArea is not used here because its chain of 12 would score; the scripted step lets the
    // double make its own shorter chain.
    engine_.scriptSteps(&step, 1);
    ZOK_RECT rect{0, 0, 10, 10};
    int cursor = 0;
    _ZOK_CandInf* out = nullptr;
    ASSERT_EQ(ZOK2ColorPartCharRecog(1, &rect, 0, &cursor, &out), 0);
    ZOKFreeCandInf(out);
    EXPECT_EQ(ZOKIsValidRegion(), 0);
    EXPECT_EQ(ZOKTermRotateAuto(), 0);
}

TEST_F(AutoRotation, AMemoryFailureChangesNothing) {
    ASSERT_EQ(ZOKSetOriginalImage(page_->header(), kDpi, kDpi), 0);
    bool started = false;
    // Fails the first allocation, then the second and so on, until the start needs fewer than n
    // and succeeds. The limit of 20 only keeps a start that never succeeds from looping for ever.
    for (int n = 1; n <= 20 && !started; ++n) {
        SCOPED_TRACE(n);
        const long before = ZOKBasisLiveBlocks();
        // Taken before the call, since only the round that first makes the binary page may leave
        // one block more; in later rounds the page is already there and the count must not move.
        const bool hadPage = g_page.binaryPage.data != nullptr;
        ZOKBasisFailAllocation(n);
        const int status = ZOKInitRotateAuto(0);
        ZOKBasisFailAllocation(0);
        started = status == 0;
        if (started) break;
        EXPECT_EQ(status, 1);
        EXPECT_EQ(g_rotate.mode, 0);
        EXPECT_EQ(g_rotate.rotatedImage.data, nullptr);
        EXPECT_EQ(g_rotate.scores, nullptr);
        // The binary page, once made, stays for the page.
        EXPECT_EQ(ZOKBasisLiveBlocks() - before, !hadPage && g_page.binaryPage.data != nullptr ? 1 : 0);
    }
    ASSERT_TRUE(started);
    const testkit::Bitmap before = rotationtest::DotsOf(g_rotate.rotatedImage);
    // Both rounds must fail, so a turn makes at least two allocations. In the second round the
    // first one has already succeeded, and its result must not show in the angle, the list or the
    // image.
    for (int n = 1; n <= 2; ++n) {
        ZOKBasisFailAllocation(n);
        EXPECT_EQ(ZOKCreateRotImage(90), 1);
        ZOKBasisFailAllocation(0);
        EXPECT_EQ(g_rotate.currentAngle, 0);
        EXPECT_EQ(g_rotate.scores->next, nullptr);
        EXPECT_EQ(testkit::CountDifferences(rotationtest::DotsOf(g_rotate.rotatedImage), before), 0);
    }
}

}  // namespace
