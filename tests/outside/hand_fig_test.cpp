// The hand-writing and figure recognizers through their recording doubles.
// Hand-writing: 17 outside start and end, the arguments handed on, the
// module freed by the end (the dynamic loader no longer finds it), and a
// recognised chain with its font size estimated. Figure: 0 from the release
// before any recognition, recognition on the binary page with the colour
// callbacks reading a 1-bit page through its colour table, and the two
// switches of the call back in place afterwards, after a crash too, with
// the module still loaded.
#include <gtest/gtest.h>

#include <memory>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/colours/figure_colour.h"
#include "pagehub/src/fonts/font_size.h"
#include "pagehub/src/binding/outside_binding.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/colours/rect_colour.h"
#include "tests/outside/outside_fixture.h"

#if defined(ZOK_OUTSIDE_SET_full)
namespace {
using namespace outsidedouble;
using testkit::DibBlock;
constexpr int kCrash = 0x7FFFFFFF;

class OutsidePage : public ::testing::Test {
protected:
    void TearDown() override {
        ZOKTerminateHandCharRecog();
        ZOKSetOriginalImage(nullptr, 0, 0);
    }
    // A 1-bit page with a block of ink whose colour table entry is `ink`.
    // A 1-bit page is measured as black or white by the red of what it
    // reads: through the table a light ink reads white, as a plain 1-bit
    // page the same block reads black.
    void SetInkPage(testkit::Rgb ink) {
        testkit::Bitmap block(32, 16);
        block.FillRect(4, 4, 8, 8);
        page_ = std::make_unique<DibBlock>(testkit::OneBitDib(block));
        page_->SetPalette(1, ink);
        ASSERT_EQ(ZOKSetOriginalImage(page_->header(), 300, 300), 0);
    }
    std::unique_ptr<DibBlock> page_;
};

TEST_F(OutsidePage, HandWritingEndFreesTheModuleAndItsExportsAnswer17UntilTheNextStart) {
    const uint16_t codes[] = {0x8140, 0x82A0};
    ZOK_RECT rect{0, 0, 8, 8};
    _ZOK_CandInf* out = nullptr;
    EXPECT_EQ(ZOKHANDSetCharClass(1), 17);
    EXPECT_EQ(ZOKHANDSetUserDefineChar(codes, 2), 17);
    EXPECT_EQ(ZOKHANDResetUserDefineChar(), 17);
    EXPECT_EQ(ZOKColorPartCharRecogHand(&rect, &out, 0), 17);

    ASSERT_EQ(ZOKInitHandCharRecog(), 0);
    Control* c = outsidetest::Zokhand();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->calls[kHandInit], 1);
    EXPECT_EQ(ZOKHANDSetCharClass(0x12345), 0);
    EXPECT_EQ(c->args[kHandSetClass][0], 0x2345);  // handed on as a short
    c->status[kHandSetUser] = 7;
    EXPECT_EQ(ZOKHANDSetUserDefineChar(codes, 2), 7);
    ASSERT_EQ(c->codeCount, 2);
    EXPECT_EQ(c->codes[1], 0x82A0);
    c->status[kHandResetUser] = 3;
    EXPECT_EQ(ZOKHANDResetUserDefineChar(), 3);

    ZOKTerminateHandCharRecog();
    EXPECT_FALSE(outsidetest::IsLoaded(outsidetest::HostLibrary("zokhand.dll")));
    EXPECT_EQ(ZOKHANDSetCharClass(1), 17);
    EXPECT_EQ(ZOKHANDResetUserDefineChar(), 17);
    EXPECT_EQ(ZOKColorPartCharRecogHand(&rect, &out, 0), 17);
    EXPECT_EQ(ZOKInitHandCharRecog(), 0);
    EXPECT_TRUE(outsidetest::IsLoaded(outsidetest::HostLibrary("zokhand.dll")));
}

TEST_F(OutsidePage, HandWritingRecognitionReturnsTheChainWithItsFontSizeEstimated) {
    SetInkPage({0, 0, 0});
    ASSERT_EQ(ZOKInitHandCharRecog(), 0);
    Control* c = outsidetest::Zokhand();
    ASSERT_NE(c, nullptr);
    c->recordCount = 4;
    for (int i = 0; i < 4; ++i) c->records[i] = ScriptRecord{0x82A0, 700, {static_cast<int16_t>(1 + 8 * i), 2, 6, 10}};
    g_fontEstimate.fontSize = -1.0;
    ZOK_RECT rect{0, 0, 32, 16};
    _ZOK_CandInf* out = nullptr;
    ASSERT_EQ(ZOKColorPartCharRecogHand(&rect, &out, 99), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->nominee[0].code, 0x82A0);
    EXPECT_GT(g_fontEstimate.fontSize, 0.0);
    EXPECT_EQ(c->args[kHandPartRecog][3], 1);
    EXPECT_EQ(c->lastRect.width, 32);
    EXPECT_EQ(c->lastImageShape.width, 32);
    outsidetest::FreeChain(out);

    c->status[kHandPartRecog] = 6;
    out = nullptr;
    EXPECT_EQ(ZOKColorPartCharRecogHand(&rect, &out, 0), 6);
    EXPECT_EQ(out, nullptr);
}

TEST_F(OutsidePage, FigureReleaseBeforeAnyRecognitionGives0) {
    if (g_zokfig.module != nullptr) GTEST_SKIP() << "another case of this process loaded the figure recognizer";
    EXPECT_EQ(ZOKFreeFigInf(1), 0);
}

// The switches as the figure recognizer sees them during its call.
int g_seenUseCopy = -1;
int g_seenFigMode = -1;
void SeeSwitches() {
    g_seenUseCopy = g_page.useCopyImage;
    g_seenFigMode = g_figColorMode;
}

TEST_F(OutsidePage, FigureRecognitionReadsTheBinaryPageAndItsColourTableWithTheSwitchesPutBack) {
    SetInkPage({200, 30, 40});
    ASSERT_EQ(ZOKColorFigRecog(0, 0), 0);
    Control* c = outsidetest::Zokfig();
    ASSERT_NE(c, nullptr);
    c->during = &SeeSwitches;
    c->probeRect = ZOK_RECT{5, 5, 4, 4};
    ASSERT_EQ(ZOKColorFigRecog(6, 7), 0);
    EXPECT_EQ(c->args[kFigRecog][0], reinterpret_cast<intptr_t>(&g_page.binaryPage));
    EXPECT_EQ(c->args[kFigRecog][1], 6);
    EXPECT_EQ(c->args[kFigRecog][2], 7);
    EXPECT_EQ(c->lastImageShape.width, 32);
    EXPECT_EQ(c->lastImageShape.height, 16);
    EXPECT_EQ(c->calls[kFigSetColour], 2);  // on every call
    EXPECT_EQ(c->args[kFigSetColour][0], reinterpret_cast<intptr_t>(&ExtractFigureColor));
    EXPECT_EQ(c->args[kFigSetColour][1], reinterpret_cast<intptr_t>(&GetRectColor));
    EXPECT_EQ(g_seenUseCopy, 0);
    EXPECT_EQ(g_seenFigMode, 1);
    constexpr int32_t kWhite = 0xFFFFFF;
    EXPECT_EQ(c->rectStatus, 0);
    EXPECT_EQ(c->rectColour, kWhite);
    EXPECT_EQ(c->maskStatus, 0);
    EXPECT_EQ(c->maskColour, kWhite);
    // Outside the call the same block reads black.
    int32_t plain = -1;
    ASSERT_EQ(GetRectColor(5, 5, 4, 4, &plain, 0), 0);
    EXPECT_EQ(plain, 0);
    EXPECT_EQ(g_page.useCopyImage, 1);
    EXPECT_EQ(g_figColorMode, 0);

    c->status[kFigFree] = 4;
    EXPECT_EQ(ZOKFreeFigInf(9), 4);
    EXPECT_EQ(c->args[kFigFree][0], 9);
}

TEST_F(OutsidePage, ACrashInsideFigureRecognitionPutsBothSwitchesBackAndTheModuleStays) {
    SetInkPage({0, 0, 0});
    ASSERT_EQ(ZOKColorFigRecog(0, 0), 0);
    Control* c = outsidetest::Zokfig();
    ASSERT_NE(c, nullptr);
    c->crashIn = kFigRecog;
    EXPECT_EQ(ZOKColorFigRecog(0, 0), kCrash);
    c->crashIn = -1;
    EXPECT_EQ(g_page.useCopyImage, 1);
    EXPECT_EQ(g_figColorMode, 0);
    EXPECT_TRUE(outsidetest::IsLoaded(outsidetest::HostLibrary("zokfig.dll")));
}

}  // namespace
#endif
