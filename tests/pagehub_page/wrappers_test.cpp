// The engine call wrappers in tables: not bound, no page, and with the
// double bound, the entry reached, the image it received and whether the
// copy image is freed or left for the next call.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/recognition/layout_post_steps.h"
#include "pagehub/src/page/page_context.h"
#include "platform/basis/page/box_list.h"
#include "platform/basis/page/page_state.h"
#include "tests/kit/dib_builder.h"
#include "tests/pagehub/front_fixture.h"

namespace {
using testkit::DibBlock;

// Runs a table of page wrappers, each row pairing a closure with fixed arguments and the engine
// entry it should reach, under three conditions: nothing bound, bound without a page, and bound
// with a page. The Wrappers fixture binds a recording double, and the tests ask its log which
// entry was called and with what image. The rows share file-level arguments, and g_local has to
// point at a live bitmap before a row that reads it is called. The page state is global, so tests
// that set a page must end it. Two further tests look closer at the filter wrappers and at the
// steps after layout.
struct WrapperCase {
    const char* name;
    // Name under which the double logs the call. Two rows share ZOK2RecogOneChar, so the log has
    // to be emptied between rows to tell them apart.
    const char* entry;
    std::function<int()> call;
    // Also picks the expected image: rows with false bring their own bitmap through g_local, so
    // the engine should see its size and not the page's.
    bool needsPage;  // 18 without a page (once bound)
    bool copyLeft;   // the copy image stays after the call
};

// Fits both bitmaps in use: x and y run from 2 to 11, inside the 48 x 32 page and just inside the
// 12 rows of the small local bitmap.
ZOK_RECT g_rect{2, 2, 10, 10};
_ZOK_CandInf g_cand{};
unsigned char g_features[256];
// Not owned: it points at a bitmap on the running test's stack. The closures read it when called,
// not when the table is built, so each test sets it before its loop.
DibBlock* g_local = nullptr;

// The closures capture nothing and keep their output variables local, so rows can be run in any
// test and any number of times. The layout row saves its result first, then frees the region list
// it was given.
std::vector<WrapperCase> Cases() {
    return {
        {"ZOKColorLayoutRecog", "ZOK2LayoutRecog", [] { _ZOK_REGN* out = nullptr; int r = ZOKColorLayoutRecog(&g_rect, &out); ZOKFreeRegionInf(out); return r; }, true, true},
        {"ZOK2ColorPartCharRecog", "ZOK2PartCharRecog", [] { int c = 0; _ZOK_CandInf* out = nullptr; return ZOK2ColorPartCharRecog(0, &g_rect, 0, &c, &out); }, true, false},
        {"ZOKColorRecogOneChar0", "ZOK2RecogOneChar", [] { return ZOKColorRecogOneChar0(&g_rect, &g_cand, 1); }, true, true},
        {"ZOKColorRecogOneChar", "ZOK2RecogOneChar", [] { return ZOKColorRecogOneChar(&g_rect, &g_cand); }, true, true},
        {"ZOKColorRecogOneCharENGNUM", "ZOK2RecogOneCharENGNUM", [] { return ZOKColorRecogOneCharENGNUM(&g_rect, &g_cand); }, true, true},
        {"ZOK2ColorCellCharRecog", "ZOK2CellCharRecog", [] { _ZOK_CandInf* out = nullptr; return ZOK2ColorCellCharRecog(nullptr, 0, &out); }, true, false},
        {"ZOKColorTableStructureRecog", "ZOK2TableStructureRecog", [] { ZOK_TABLECTL* out = nullptr; return ZOKColorTableStructureRecog(&g_rect, &out); }, true, true},
        {"ZOKColorNewspaperRecog", "ZOK2NewspaperRecog", [] { _ZOK_CandInf* out = nullptr; return ZOKColorNewspaperRecog(&g_rect, 0, 0, &out, 0); }, true, false},
        {"ZOKColorGetMeshFeat49", "ZOK2GetMeshFeat49", [] { return ZOKColorGetMeshFeat49(2, 2, 10, 10, g_features); }, true, true},
        {"ZOKColorGetPeriFeat49", "ZOK2GetPeriFeat49", [] { return ZOKColorGetPeriFeat49(2, 2, 10, 10, g_features); }, true, true},
        {"ZOKColorCalcFilter", "ZOK2CalcFilter", [] { return ZOKColorCalcFilter(&g_rect, 1, 2, 3); }, true, false},
        {"ZOKColorGetColorFilterRect", "ZOK2GetColorFilterRect", [] { int16_t k = 0; int n = 0, w = 0; return ZOKColorGetColorFilterRect(g_local->header(), 100, 100, &g_rect, &k, &n, &w); }, false, false},
        {"ZOKColorCalcFilterWeight", "ZOK2CalcFilterWeight", [] { int w = 0; return ZOKColorCalcFilterWeight(g_local->header(), 100, 100, 1, 0, &w); }, false, false},
    };
}

DibBlock Page() {
    return testkit::ColourDib(48, 32, [](int x, int y) {
        // A checkerboard of 4-dot cells: (0,0) sums to 0 and is light, (4,0) sums to 1 and is
        // dark. Half of the 12 x 8 cells are dark, so binarisation has both tones to separate.
        const uint8_t v = (x / 4 + y / 4) % 2 ? 20 : 230;
        return testkit::Rgb{v, v, v};
    });
}

TEST(WrappersUnbound, EveryWrapperGives17AndReachesNothing) {
    DibBlock page = Page();
    DibBlock local = Page();
    g_local = &local;
    // With a valid page and a valid local bitmap in place, the missing engine is the one reason
    // left for a refusal, so 17 cannot be mistaken for the no-page answer.
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), 300, 300), 0);
    for (const WrapperCase& c : Cases()) EXPECT_EQ(c.call(), 17) << c.name;
    // No fixture clears up here, and the page state would otherwise outlive this test's bitmaps.
    EndPage();
}

class Wrappers : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // half-bound engine.
    void SetUp() override { ASSERT_TRUE(fronttest::BindFullDouble(engine_)); }
    void TearDown() override {
        // Runs even when an ASSERT ended the test early, so the next test starts without a page.
        EndPage();
        engine_.reset();  // the double's copies of what it was given
    }
    DoubleControls engine_;
};

TEST_F(Wrappers, WithoutAPageTheyGive18) {
    DibBlock local = Page();
    g_local = &local;
    for (const WrapperCase& c : Cases()) {
        // These rows work on a bitmap of their own, so the no-page answer does not apply to them.
        if (!c.needsPage) continue;
        EXPECT_EQ(c.call(), 18) << c.name;
        // A zero count shows that the wrapper turned back before the engine, and not that the
        // engine itself answered 18.
        EXPECT_EQ(engine_.CountOf(c.entry), 0) << c.name;
    }
}

TEST_F(Wrappers, EntryReachedImageReceivedAndCopyFreedOrLeft) {
    DibBlock page = Page();
    DibBlock local = testkit::ColourDib(20, 12, [](int x, int) {
        // Columns 0 to 14 of 20 are dark, three quarters of the bitmap, which is what triggers the
        // inversion checked below.
        const uint8_t v = x < 15 ? 10 : 240;  // mostly dark: inverted after binarisation
        return testkit::Rgb{v, v, v};
    });
    g_local = &local;
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), 300, 300), 0);
    for (const WrapperCase& c : Cases()) {
        // Empties the log so that LastOf can find a call of this row only.
        engine_.reset();
        // Rows marked copyLeft leave their copy behind. Without this, the next row's check could
        // see the previous row's image.
        FreeImage(&g_page.copyImage);
        // The result is ignored on purpose; what counts here is the logged call and the page state
        // afterwards.
        c.call();
        const ZokDoubleCall* call = engine_.LastOf(c.entry);
        ASSERT_NE(call, nullptr) << c.name;
        ASSERT_TRUE(call->hasImage) << c.name;
        const bool localImage = !c.needsPage;
        EXPECT_EQ(call->image.width, localImage ? 20 : 48) << c.name;
        EXPECT_EQ(call->image.height, localImage ? 12 : 32) << c.name;
        // The mask 0x80 picks the leftmost dot of the first row, which lies in the dark part of
        // the source.
        if (localImage) {
            // Dark dots came out black and the bitmap was mostly black, so it
            // was inverted: the dark left part reaches the engine white.
            EXPECT_EQ(call->image.data[0] & 0x80, 0) << c.name;
            // The local rows pass 100 dpi while the page was set at 300, so a resolution left over
            // from the call would show here.
            EXPECT_EQ(g_page.xDpi, 300) << c.name << ": the page's resolution is put back";
        }
        EXPECT_EQ(g_page.copyImage.data != nullptr, c.copyLeft) << c.name;
        EXPECT_EQ(g_page.useCopyImage, 1) << c.name;
    }
}

TEST_F(Wrappers, FiltersReadTheBinaryPageAndTheResolutionOfTheCall) {
    DibBlock page = Page();
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), 300, 300), 0);
    ASSERT_EQ(ZOKColorCalcFilter(&g_rect, 1, 2, 3), 0);
    const ZokDoubleCall* call = engine_.LastOf("ZOK2CalcFilter");
    ASSERT_NE(call, nullptr);
    // Comparing addresses shows that the engine got the binary page itself and not a copy with the
    // same dots.
    EXPECT_EQ(call->args[0].value, reinterpret_cast<int64_t>(&g_page.binaryPage));
    // A host bitmap that fails the page check never reaches the engine.
    DibBlock bad = Page();
    // Only the header is altered from here on; the dots stay those of a valid 48 x 32 bitmap. A
    // non-zero value means the bitmap is not plain uncompressed RGB.
    bad.header()->biCompression = 1;
    int w = 0;
    EXPECT_EQ(ZOKColorCalcFilterWeight(bad.header(), 100, 100, 1, 0, &w), 1542);
    // Put back first, so that the width alone is the reason for the next refusal.
    bad.header()->biCompression = 0;
    bad.header()->biWidth = 40000;
    EXPECT_EQ(ZOKColorCalcFilterWeight(bad.header(), 100, 100, 1, 0, &w), 1542);
    EXPECT_EQ(ZOKColorCalcFilterWeight(nullptr, 100, 100, 1, 0, &w), 1542);
    EXPECT_EQ(engine_.CountOf("ZOK2CalcFilterWeight"), 0);
}

TEST_F(Wrappers, LayoutPostStepsRunInOrderEvenWhenLayoutFails) {
    // The white-on-black regions are above 24 pt at 300 dpi, so the re-check
    // after layout keeps them.
    testkit::Bitmap bits(240, 130);
    bits.FillRect(5, 5, 10, 3);
    DibBlock page = testkit::OneBitDib(bits);
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), 300, 300), 0);
    // Kinds 128 and 129 should come out as 0 and 1, while 2 passes unchanged. 24 pt at 300 dpi is
    // 24 / 72 x 300 = 100 dots, and the long sides here are 110.
    ZokDoubleRegion regions[] = {{128, ZOK_RECT{5, 5, 110, 20}, -1}, {129, ZOK_RECT{200, 5, 20, 110}, -1},
                                 {2, ZOK_RECT{1, 1, 3, 3}, -1}};
    engine_.scriptRegions(regions, 3);
    // The double hands out its regions and still reports an error. The wrapper must return that
    // 256 unchanged, yet finish its own steps on the list.
    engine_.setResult("ZOK2LayoutRecog", 256);
    _ZOK_REGN* out = nullptr;
    EXPECT_EQ(ZOKColorLayoutRecog(nullptr, &out), 256);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->type, 0);
    ASSERT_NE(out->next, nullptr);
    EXPECT_EQ(out->next->type, 1);
    ASSERT_NE(out->next->next, nullptr);
    EXPECT_EQ(out->next->next->type, 2);
    const BasisPageState* state = BASIS_GetPageState();
    ASSERT_EQ(state->regionCount, 3);  // handed to the support library after the fold
    EXPECT_EQ(state->regions[0].kind, 0);
    EXPECT_EQ(state->regions[1].kind, 1);
    // A 1-bit page is one whole-page box, never segmented by colour.
    ReserveBox* box = GetBlockPtr();
    ASSERT_NE(box, nullptr);
    // Box edges are inclusive, so a page 240 dots wide ends at 239 and one 130 high at 129.
    EXPECT_EQ(box->right, 239);
    EXPECT_EQ(box->bottom, 129);
    ZOKFreeRegionInf(out);
}
}  // namespace
