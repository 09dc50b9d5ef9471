// The Latin-script recognizer through the recording double and the
// recording engine double: start and end (17 outside them, a reload after
// the end, a failing start that tells the engine nothing), the hand-over of
// the module and of the two callbacks, the three roads of box recognition
// (plain, enlarged page, auto-rotation), the page and reverse-rectangle
// hand-overs, and the scale-callbacks switch put back after a crash.
#include <gtest/gtest.h>

#include <memory>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/colours/char_colours.h"
#include "pagehub/src/fonts/font_size.h"
#include "pagehub/src/binding/outside_binding.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/orientation/rotate_state.h"
#include "tests/outside/outside_fixture.h"

#if defined(ZOK_OUTSIDE_SET_full)
namespace {
using testkit::DibBlock;
using westrecdouble::ScriptRecord;
// A guarded export returns this, the largest 32-bit int, when its call crashed, so it cannot be
// mistaken for the small status codes used here.
constexpr int kCrash = 0x7FFFFFFF;
constexpr uint16_t kKanji = 0x889F;  // the first kanji of the Shift-JIS table
constexpr int32_t kRed = 0x0000FF;   // 0x00BBGGRR

// Counts one kind of event in the double's record. Kinds are single letters, and the count runs
// from the last time eventCount or the whole record was cleared.
int CountEvents(const westrecdouble::Control& c, char kind) {
    int n = 0;
    for (int i = 0; i < c.eventCount; ++i) n += c.events[i].kind == kind ? 1 : 0;
    return n;
}

// The engine's side of the module hand-over, as the engine does it: the
// module taken at the start is freed at the termination.
ZokModule* g_engineModule = nullptr;
// Keeps the pointer without taking a reference of its own, so one start must be matched by one
// termination.
void EngineTakesModule(void* module) { g_engineModule = static_cast<ZokModule*>(module); }
void EngineFreesModule() {
    ZokFreeLibrary(g_engineModule);
    g_engineModule = nullptr;
}

class Latin : public ::testing::Test {
protected:
    // A fatal failure here skips the case's body, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(fronttest::BindFullDouble(engine_));
        ResetEngine();
        // The test holds the library too, so that the control record lives
        // across the front end's loads and frees.
        keep_ = ZokLoadLibrary(outsidetest::HostLibrary("westrec.dll").c_str());
        ASSERT_NE(keep_, nullptr);
        c_ = reinterpret_cast<westrecdouble::ControlFn>(ZokGetProcAddress(keep_, westrecdouble::kControlName))();
        *c_ = westrecdouble::Control{};
    }
    // The order matters: ending the rotation is reported to the recognizer, so it comes before the
    // recognizer's end. The library goes last because c_ points into it. Statuses are ignored,
    // since a case may have ended the recognizer already and the export then answers 17.
    void TearDown() override {
        ZOKTermRotateAuto();
        ZOKTerminateECharRecog();
        // The front end hands on the caller's own header pointer, so the page is withdrawn before
        // the fixture's destructor frees page_.
        ZOKSetOriginalImage(nullptr, 0, 0);
        ZokFreeLibrary(keep_);
    }
    // A red block of ink on white, set as the page.
    void SetPage(int dpi) {
        // The block covers x 10 to 40 and y 10 to 30 of a 60 by 40 page. The dpi chooses the road:
        // 300 is read as it stands, 150 turns the enlargement on.
        testkit::Bitmap ink(60, 40);
        ink.FillRect(10, 10, 30, 20);
        page_ = std::make_unique<DibBlock>(testkit::ColourDibOf(ink, {255, 0, 0}, {255, 255, 255}));
        ASSERT_EQ(ZOKSetOriginalImage(page_->header(), dpi, dpi), 0);
    }
    // Replaces the whole script with a single result, so a second call does not add to the first.
    void Script(std::initializer_list<ScriptRecord> records) {
        c_->resultCount = 1;
        c_->results[0] = westrecdouble::ScriptResult{};
        for (const ScriptRecord& r : records) c_->results[0].records[c_->results[0].count++] = r;
    }
    // Clears the engine double's record and gives it the module hand-over.
    void ResetEngine() {
        // g_engineModule is left alone, so a case may call this after the start and the
        // termination still frees the right module.
        engine_.reset();
        engine_.setHandler("ZOK2InitENGProc", reinterpret_cast<void*>(&EngineTakesModule));
        engine_.setHandler("ZOK2TerminateENGProc", reinterpret_cast<void*>(&EngineFreesModule));
    }
    DoubleControls engine_;
    ZokModule* keep_ = nullptr;
    westrecdouble::Control* c_ = nullptr;
    std::unique_ptr<DibBlock> page_;
};

TEST_F(Latin, OutsideStartAndEndTheExportsAnswer17AndAStartAfterTheEndLoadsAgain) {
    // With a page in place, the 17s below come from the missing recognizer and not from a missing
    // page.
    SetPage(300);
    ZOK_RECT box{10, 10, 30, 20};
    _ZOK_CandInf* out = nullptr;
    EXPECT_EQ(ZOKColorCharRecogENG(0, &box, &out), 17);
    EXPECT_EQ(ZOKColorCellCharRecogENG(0, 0), 17);
    EXPECT_EQ(ZOKTerminateECharRecog(), 17);
    ASSERT_EQ(ZOKInitECharRecog(5), 0);
    EXPECT_EQ(c_->lastInitArg, 5);
    EXPECT_EQ(ZOKTerminateECharRecog(), 0);
    EXPECT_EQ(c_->terminateCalls, 1);
    EXPECT_EQ(g_westrec.module, nullptr);
    EXPECT_EQ(ZOKColorCharRecogENG(0, &box, &out), 17);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(ZOKInitECharRecog(0), 0);
    // Both starts are counted in one record because keep_ held the library across the unload
    // between them.
    EXPECT_EQ(c_->initCalls, 2);
    EXPECT_EQ(CountEvents(*c_, 'F'), 2);
    EXPECT_NE(g_westrec.module, nullptr);
}

TEST_F(Latin, AFailingStartReturnsItsCodeLeavesTheRecordEmptyAndTellsTheEngineNothing) {
    c_->initStatus = 9;
    EXPECT_EQ(ZOKInitECharRecog(0), 9);
    EXPECT_EQ(g_westrec.module, nullptr);
    EXPECT_EQ(g_westrec.charRecog, nullptr);
    // The engine frees the module it was told of, so it must not hear of one whose start failed.
    EXPECT_EQ(engine_.CountOf("ZOK2InitENGProc"), 0);
    c_->initStatus = 0;
    EXPECT_EQ(ZOKInitECharRecog(0), 0);
    EXPECT_EQ(engine_.CountOf("ZOK2InitENGProc"), 1);
}

TEST_F(Latin, AGoodStartHandsTheModuleToTheEngineAndTheChainGetsSizesAndColours) {
    SetPage(300);
    ASSERT_EQ(ZOKInitECharRecog(0), 0);
    const ZokDoubleCall* handOver = engine_.LastOf("ZOK2InitENGProc");
    ASSERT_NE(handOver, nullptr);
    EXPECT_EQ(handOver->args[0].value, reinterpret_cast<intptr_t>(g_westrec.module));
    EXPECT_EQ(c_->fontSize, &CalcLineFontSize);
    EXPECT_EQ(c_->charColours, &SetCharColors);

    // Rectangles are x, y, width, height. The two characters span x 10 to 24 and 26 to 40, both
    // inside the red block, so the colour read for them is its ink.
    Script({{'A', 700, {10, 10, 14, 20}}, {'B', 700, {26, 10, 14, 20}}});
    // An impossible size, so that a positive one afterwards can only come from this call.
    g_fontEstimate.fontSize = -1.0;
    ZOK_RECT box{10, 10, 30, 20};
    _ZOK_CandInf* out = nullptr;
    ASSERT_EQ(ZOKColorCharRecogENG(3, &box, &out), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(c_->lastKind, 3);
    EXPECT_EQ(c_->lastFlag, 1);
    EXPECT_EQ(c_->callbackStatus[0], 0);
    EXPECT_EQ(c_->callbackStatus[1], 0);
    EXPECT_GT(g_fontEstimate.fontSize, 0.0);
    EXPECT_EQ(out->nominee[0].code, 'A');
    EXPECT_EQ(out->color, kRed);
    outsidetest::FreeChain(out);

    // Two different arguments, so that a swap would show.
    ASSERT_EQ(ZOKColorCellCharRecogENG(3, 4), 0);
    EXPECT_EQ(c_->cellArgs[0], 3);
    EXPECT_EQ(c_->cellArgs[1], 4);
}

TEST_F(Latin, OnAnEnlargedPageTheBoxGoesInScaledUpAndTheChainComesBackInPageCoordinates) {
    SetPage(150);
    // Without this the case could run the plain road and say nothing about scaling.
    ASSERT_EQ(g_page.enlargementOn, 1);
    ASSERT_EQ(ZOKInitECharRecog(0), 0);
    // The double answers in coordinates of the enlarged page, twice those of the box below: 20,
    // 10, 15, 25 becomes 40, 20, 30, 50, and the page width 60 becomes 120. On the way back
    // positions are halved, and sizes are halved rounding up.
    Script({{'A', 700, {40, 20, 30, 50}}});
    ZOK_RECT box{20, 10, 15, 25};
    _ZOK_CandInf* out = nullptr;
    ASSERT_EQ(ZOKColorCharRecogENG(1, &box, &out), 0);
    EXPECT_EQ(c_->lastBox.x, 40);
    EXPECT_EQ(c_->lastBox.y, 20);
    EXPECT_EQ(c_->lastBox.width, 30);
    EXPECT_EQ(c_->lastBox.height, 50);
    EXPECT_EQ(c_->lastImageShape.width, 120);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->rect.x, 20);
    EXPECT_EQ(out->rect.y, 10);
    EXPECT_EQ(out->rect.width, 15);   // (30 + 1) / 2
    EXPECT_EQ(out->rect.height, 25);  // (50 + 1) / 2
    EXPECT_EQ(g_page.scaleCallbacks, 0);
    outsidetest::FreeChain(out);
}

TEST_F(Latin, InAutoRotationModeTheRotatedImageIsReadAndALowScoreFixesTheAngle) {
    SetPage(300);
    ASSERT_EQ(ZOKInitECharRecog(0), 0);
    // Comes after the recognizer's start, so that the recognizer hears of it as an 'A' event.
    ASSERT_EQ(ZOKInitRotateAuto(0), 0);
    EXPECT_EQ(CountEvents(*c_, 'A'), 1);
    c_->resultCount = 1;
    for (int i = 0; i < 12; ++i) {
        // Twelve different kanji with equal scores, the last ending at x 2 + 44 + 4 = 50, inside
        // the 60 pixel page. The casts are needed because the sums are ints and braces refuse a
        // narrowing.
        c_->results[0].records[i] = ScriptRecord{static_cast<uint16_t>(kKanji + i), 500,
                                                 {static_cast<int16_t>(2 + 4 * i), 2, 4, 4}};
    }
    c_->results[0].count = 12;
    ZOK_RECT box{0, 0, 60, 40};
    _ZOK_CandInf* out = nullptr;
    // Shows the angle still open, so that the change below is the work of this recognition.
    EXPECT_EQ(ZOKIsFixAngle(), 0);
    ASSERT_EQ(ZOKColorCharRecogENG(1, &box, &out), 0);
    EXPECT_EQ(c_->lastImage, &g_rotate.rotatedImage);
    EXPECT_EQ(ZOKIsFixAngle(), 1);
    EXPECT_EQ(g_rotate.scores->score, 500);
    outsidetest::FreeChain(out);
    // Ended here rather than left to TearDown, so that the 'Z' event can be counted.
    ZOKTermRotateAuto();
    EXPECT_EQ(CountEvents(*c_, 'Z'), 1);
}

TEST_F(Latin, TheRecognizerGetsThePageAndTheReverseRectanglesWheneverTheEngineDoes) {
    SetPage(300);
    ASSERT_EQ(ZOKInitECharRecog(0), 0);
    // The engine's record and the recognizer's events are cleared at the same point, after the
    // start, because the two counts are compared with each other.
    ResetEngine();
    c_->eventCount = 0;
    Script({{'A', 700, {10, 10, 14, 20}}});
    ZOK_RECT box{10, 10, 30, 20};
    _ZOK_CandInf* out = nullptr;
    ASSERT_EQ(ZOKColorCharRecogENG(0, &box, &out), 0);
    outsidetest::FreeChain(out);
    _ZOK_REGN* regions = nullptr;
    ZOKColorLayoutRecog(&box, &regions);
    // Rules out an equality of zero with zero below.
    ASSERT_GT(engine_.CountOf("ZOK2JSetOriginalImage"), 0);
    EXPECT_EQ(CountEvents(*c_, 'O'), engine_.CountOf("ZOK2JSetOriginalImage"));
    EXPECT_EQ(CountEvents(*c_, 'V'), engine_.CountOf("ZOK2JSetReverseRect"));
    EXPECT_EQ(c_->lastPage, page_->header());
    EXPECT_EQ(c_->lastPageXdpi, 300);
    EXPECT_EQ(c_->lastPageYdpi, 300);
}

TEST_F(Latin, AWhiteOnBlackBlockReachesTheRecognizerWithItsCorners) {
    testkit::Bitmap black(40, 30);
    black.FillRect(0, 0, 40, 30);
    DibBlock dib = testkit::OneBitDib(black);
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    // Width and height turn into inclusive corners: x2 = 0 + 39 - 1 = 38 and y2 = 0 + 30 - 1 = 29.
    ZOK_RECT block{0, 0, 39, 30};
    ASSERT_EQ(ZOKAddRect(&block, 1), 0);
    ASSERT_EQ(ZOKInitECharRecog(0), 0);
    Script({{'A', 700, {1, 1, 8, 8}}});
    ZOK_RECT box{1, 1, 10, 10};
    _ZOK_CandInf* out = nullptr;
    ASSERT_EQ(ZOKColorCharRecogENG(0, &box, &out), 0);
    outsidetest::FreeChain(out);
    ASSERT_EQ(c_->reverseCount, 1);
    EXPECT_EQ(c_->reverseRects[0].x1, 0);
    EXPECT_EQ(c_->reverseRects[0].y1, 0);
    EXPECT_EQ(c_->reverseRects[0].x2, 38);
    EXPECT_EQ(c_->reverseRects[0].y2, 29);
    // The bitmap is a local of this case, so the page is withdrawn before it goes; TearDown would
    // be too late.
    ZOKSetOriginalImage(nullptr, 0, 0);
}

TEST_F(Latin, ACrashInsideEnlargedRecognitionPutsTheScaleSwitchBack) {
    SetPage(150);
    ASSERT_EQ(ZOKInitECharRecog(0), 0);
    // The crash strikes inside the recognizer's call, while the switch is on for the scaled
    // callbacks.
    c_->crashIn = 'C';
    ZOK_RECT box{20, 10, 15, 25};
    _ZOK_CandInf* out = nullptr;
    EXPECT_EQ(ZOKColorCharRecogENG(1, &box, &out), kCrash);
    EXPECT_EQ(g_page.scaleCallbacks, 0);
    // Disarmed before TearDown calls into the double again.
    c_->crashIn = 0;
}

}  // namespace
#endif
