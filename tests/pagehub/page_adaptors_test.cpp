// The exports of this folder's share that work on the page: the 16-bit cursor
// adaptor of area recognition, the character registration (which needs a
// page), and the switch of enlargement taken from the processing mode.
#include <gtest/gtest.h>

#include "pagehub/include/pagehub.h"
#include "tests/kit/dib_builder.h"
#include "tests/pagehub/front_fixture.h"

namespace {

// Runs the exports that work on the current page, with the engine double bound underneath. Each
// test binds first, then sets a page built in memory with ZOKSetOriginalImage, calls the export,
// and looks at what the double received or what came back. At the end it takes the page out again.
// The cursor test uses these two variables to talk to its handler; the others read the recorded
// calls.
int cursorSeen = 0;
int cursorToWrite = 0;
int PartCharRecogCursor(const ZOK_IMAGE*, int, ZOK_RECT*, int, int* cursor, _ZOK_CandInf**) {
    cursorSeen = *cursor;
    *cursor = cursorToWrite;
    return 0;
}

TEST(PageAdaptors, CursorOfThePageRoadIsWidenedAndWrittenBack) {
    DoubleControls controls;
    ASSERT_TRUE(fronttest::BindFullDouble(controls));
    testkit::DibBlock page(64, 32, 1, 2);
    page.SetPalette(0, {255, 255, 255});
    page.SetPalette(1, {0, 0, 0});
    // ZOKColorPartCharRecog takes no image argument, so the page has to be set before it is
    // called.
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), 400, 400), 0);
    controls.setHandler("ZOK2PartCharRecog", reinterpret_cast<void*>(&PartCharRecogCursor));
    ZOK_RECT area{0, 0, 64, 32};
    // The middle row shows the cut to 16 bits: the engine writes 40000 and the caller reads 40000
    // - 65536 = -25536.
    struct {
        int16_t given;
        int written;
        int16_t back;
    } cases[] = {{-1, -1, -1}, {0, 40000, int16_t(40000)}, {3, 7, 7}};
    for (const auto& c : cases) {
        int16_t cursor = c.given;
        cursorToWrite = c.written;
        _ZOK_CandInf* chain = nullptr;
        EXPECT_EQ(ZOKColorPartCharRecog(0, &area, 0, &cursor, &chain), 0);
        EXPECT_EQ(cursorSeen, c.given);
        EXPECT_EQ(cursor, c.back);
    }
    EXPECT_EQ(ZOKColorPartCharRecog(0, &area, 0, nullptr, nullptr), 2);
    // Takes the page out while the block that holds its pixels still exists.
    ZOKSetOriginalImage(nullptr, 0, 0);
}

TEST(PageAdaptors, CharUserAddNeedsAPage) {
    DoubleControls controls;
    ASSERT_TRUE(fronttest::BindFullDouble(controls));
    ZOK_RECT box{0, 0, 8, 8};
    int position = 0;
    // 18 is the answer for a missing page, unlike the 17 for a missing binding, and the engine is
    // not called.
    EXPECT_EQ(ZOKColorCharUserADD(&box, 0x82A0, 0, &position), 18);
    EXPECT_EQ(controls.CountOf("ZOK2CharUserADD"), 0);

    testkit::DibBlock page(32, 16, 1, 2);
    page.SetPalette(0, {255, 255, 255});
    page.SetPalette(1, {0, 0, 0});
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), 400, 400), 0);
    controls.setResult("ZOK2CharUserADD", 5);
    EXPECT_EQ(ZOKColorCharUserADD(&box, 0x182A0, 3, &position), 5);
    const ZokDoubleCall* call = controls.LastOf("ZOK2CharUserADD");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->args[2].value, 0x82A0);  // the code as 16 bits
    EXPECT_EQ(call->args[3].value, 3);
    EXPECT_EQ(call->args[4].value, int64_t(reinterpret_cast<uintptr_t>(&position)));
    ASSERT_TRUE(call->hasImage);
    // The image handed over has the size of the whole page, 32 by 16, not that of the 8 by 8 box.
    EXPECT_EQ(call->image.width, 32);
    EXPECT_EQ(call->image.height, 16);
    ZOKSetOriginalImage(nullptr, 0, 0);
}

// A low-resolution colour page is worked on at twice its size unless the
// processing mode's seventh int turns enlargement off.
TEST(PageAdaptors, ProcessingModeSetsTheEnlargementSwitch) {
    DoubleControls controls;
    ASSERT_TRUE(fronttest::BindFullDouble(controls));
    testkit::DibBlock page(40, 20, 24, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) page.SetPixel24(x, y, x < 20 ? testkit::Rgb{0, 0, 0} : testkit::Rgb{255, 255, 255});
    ZOK_RECT area{0, 0, 40, 20};
    for (int allowed : {1, 0}) {
        _ZOK_MODE mode{};
        ZOKGetDefaultMode(&mode);
        // Changed after the defaults are read, so only this one setting differs between the two
        // rounds.
        mode.value[6] = allowed;
        ZOKSetProcMode(&mode);
        _ZOK_MODE back{};
        ZOKGetProcMode(&back);
        EXPECT_EQ(back.value[6], allowed);
        // The page is set again in each round, after the mode, so that it is handled under the new
        // setting.
        ASSERT_EQ(ZOKSetOriginalImage(page.header(), 150, 150), 0);
        // Clears the calls of the earlier round, so that LastOf can only find a call made in this
        // one.
        controls.reset();
        int cursor = 0;
        _ZOK_CandInf* chain = nullptr;
        ZOK2ColorPartCharRecog(0, &area, 0, &cursor, &chain);
        const ZokDoubleCall* call = controls.LastOf("ZOK2PartCharRecog");
        ASSERT_NE(call, nullptr);
        ASSERT_TRUE(call->hasImage);
        // At 150 dpi the 40-pixel page reaches the engine 80 wide with enlargement on and 40 wide
        // with it off.
        EXPECT_EQ(call->image.width, allowed ? 80 : 40) << "enlargement allowed " << allowed;
        if (chain) ZOKFreeCandInf(chain);
    }
    // These three calls need only come back without touching the null pointer.
    ZOKSetProcMode(nullptr);  // nothing
    ZOKGetProcMode(nullptr);
    ZOKGetDefaultMode(nullptr);
    ZOKSetOriginalImage(nullptr, 0, 0);
}

}  // namespace
