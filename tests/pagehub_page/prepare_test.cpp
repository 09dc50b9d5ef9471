// Image preparation and the engine call wrappers, against the recording
// engine double: what each engine call receives, and what the host gets
// back. Each test binds the double in a process of its own.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/page/scaling.h"
#include "platform/basis/page/box_list.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/dib_builder.h"
#include "tests/pagehub/front_fixture.h"

namespace {
using testkit::Bitmap;
using testkit::DibBlock;

// The list from the latest ZOK2JSetReverseRect call, flattened so that tests can count and index
// the blocks after the call has returned. The entries are plain copies of the nodes, so read their
// corners and do not follow their next pointers. It is shared by the tests of the process, and
// only RecordReverseList, SetUp and PrepareAgain empty it.
std::vector<ZOK_BOX_LIST> g_handedOver;
// Stands in for the engine entry through a void pointer cast, so the compiler cannot check its
// signature against the real call. A null list is valid and leaves the record empty.
int RecordReverseList(const ZOK_BOX_LIST* list) {
    g_handedOver.clear();
    for (; list != nullptr; list = list->next) g_handedOver.push_back(*list);
    return 0;
}

class Prepare : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs on an unbound double.
    void SetUp() override {
        ASSERT_TRUE(fronttest::BindFullDouble(engine_));
        engine_.setHandler("ZOK2JSetReverseRect", reinterpret_cast<void*>(&RecordReverseList));
        g_handedOver.clear();
    }
    void TearDown() override {
        EndPage();
        engine_.reset();  // the double's copies of what it was given
    }
    // A black page (white on black) of w x h with one white dot at (1, 1).
    static Bitmap BlackPage(int w, int h) {
        Bitmap page(w, h);
        page.FillRect(0, 0, w, h);
        page.Set(1, 1, false);
        return page;
    }
    // Releases what an earlier call left in the page's own copy record, then prepares into that
    // same record. Tests can therefore call it repeatedly and still reach the result through
    // ZOKGetCopyImagePtr.
    int Prepared(int mode, ZOK_RECT* rect) {
        ZOK_IMAGE* copy = nullptr;
        ZOKGetCopyImagePtr(&copy);
        FreeImage(copy);
        return SetCurrentImage_AutoRotateExport(mode, rect, copy);
    }
    DoubleControls engine_;
};

// No rectangle is added here, yet one block covering the page is expected in the list. The engine
// must see every dot inverted while the binary page keeps the host's dots.
TEST_F(Prepare, OneBitPageIsTakenUnchangedAndItsWholePageBlockInvertedInTheCopy) {
    Bitmap page = BlackPage(40, 30);
    DibBlock dib = testkit::OneBitDib(page);
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    _ZOK_REGN* regions = nullptr;
    ZOKColorLayoutRecog(nullptr, &regions);
    const ZokDoubleCall* layout = engine_.LastOf("ZOK2LayoutRecog");
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(layout->hasImage);
    const ZOK_IMAGE& seenImage = layout->image;  // the double's copy, the double's to free
    // Rows start at multiples of bytesPerRow and the leftmost dot is the top bit of its byte: x =
    // 10 is in byte 1, shifted right by 7 - 2 = 5.
    auto seenDot = [&](int x, int y) { return ((seenImage.data[y * seenImage.bytesPerRow + x / 8] >> (7 - x % 8)) & 1) != 0; };
    ZOK_IMAGE* binary = nullptr;
    ZOKGetMImagePtr(&binary);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(seenDot(x, y), !page.Get(x, y)) << x << "," << y;  // inverted by the support library
            const bool dot = (binary->data[y * binary->bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
            ASSERT_EQ(dot, page.Get(x, y));  // the binary page is the host's page as it is
        }
    EXPECT_EQ(engine_.CountOf("ZOK2ImageReverseForSironuki"), 0);
    ASSERT_EQ(g_handedOver.size(), 1u);
    // List corners are inclusive, so a page 40 dots wide ends at 39 and one 30 high at 29.
    EXPECT_EQ(g_handedOver[0].x2, 39);
    EXPECT_EQ(g_handedOver[0].y2, 29);
    ZOKFreeRegionInf(regions);
}

TEST_F(Prepare, ABlockOneDotSmallerGoesToTheEngineWithItsRectangle) {
    DibBlock dib = testkit::OneBitDib(BlackPage(40, 30));
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    // Covers columns 0 to 38 and leaves column 39 out. That single column makes it an ordinary
    // block, which the engine call inverts with its rectangle, instead of a whole-page one.
    ZOK_RECT box{0, 0, 39, 30};
    ASSERT_EQ(ZOKAddRect(&box, 1), 0);
    ASSERT_EQ(Prepared(0, nullptr), 0);
    const ZokDoubleCall* reverse = engine_.LastOf("ZOK2ImageReverseForSironuki");
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(reverse->rect.width, 39);
    EXPECT_EQ(reverse->rect.height, 30);
    ASSERT_EQ(g_handedOver.size(), 1u);
    EXPECT_EQ(IsPixelReversed(5, 5), 1);
    // Mode 4: the call's own rectangle, inside the block.
    engine_.reset();
    // Registered again after the reset so that g_handedOver goes on following the calls.
    engine_.setHandler("ZOK2JSetReverseRect", reinterpret_cast<void*>(&RecordReverseList));
    // Columns 4 to 13 and rows 5 to 10 lie wholly in the block, so the engine is given this
    // rectangle and not the block's 39 x 30.
    ZOK_RECT inside{4, 5, 10, 6};
    ASSERT_EQ(Prepared(4, &inside), 0);
    reverse = engine_.LastOf("ZOK2ImageReverseForSironuki");
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(reverse->rect.x, 4);
    EXPECT_EQ(reverse->rect.width, 10);
    // Mode 4, a rectangle that straddles the block's edge: left alone.
    engine_.reset();
    engine_.setHandler("ZOK2JSetReverseRect", reinterpret_cast<void*>(&RecordReverseList));
    // Columns 30 to 39, while the block ends at 38: one column outside is enough to stop the
    // inversion.
    ZOK_RECT straddle{30, 5, 10, 6};
    ASSERT_EQ(Prepared(4, &straddle), 0);
    EXPECT_EQ(engine_.CountOf("ZOK2ImageReverseForSironuki"), 0);
    // Nothing in this test clears the record directly and mode 0 left one entry in it, so an empty
    // record also proves that the engine was handed a null list.
    EXPECT_TRUE(g_handedOver.empty());
}

// Mode 5 answers 17 and stops short of the engine. The double is not reset after loading, so the
// zero counts also show that ZOKSetOriginalImage and ZOKAddRect make neither of these calls.
TEST_F(Prepare, ModeFiveHandsNothingOver) {
    DibBlock dib = testkit::OneBitDib(BlackPage(16, 16));
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    ZOK_RECT box{0, 0, 16, 16};
    ASSERT_EQ(ZOKAddRect(&box, 1), 0);
    EXPECT_EQ(Prepared(5, nullptr), 17);
    EXPECT_EQ(engine_.CountOf("ZOK2JSetReverseRect"), 0);
    EXPECT_EQ(engine_.CountOf("ZOK2JSetOriginalImage"), 0);
}

// A dot is reversed when an odd number of blocks cover it. (8, 8) is in both blocks and gives 0,
// (3, 3) is in the outer one only and gives 1, and (35, 3) is past the outer block's last column,
// 31, and gives 0.
TEST_F(Prepare, NestedReversedBlocksCancelAndTheListKeepsBlockOrder) {
    DibBlock dib = testkit::OneBitDib(BlackPage(40, 30));
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    ZOK_RECT outer{2, 2, 30, 20};
    ZOK_RECT inner{6, 6, 8, 8};
    ASSERT_EQ(ZOKAddRect(&outer, 1), 0);
    ASSERT_EQ(ZOKAddRect(&inner, 1), 0);
    ASSERT_EQ(Prepared(0, nullptr), 0);
    EXPECT_EQ(IsPixelReversed(8, 8), 0);
    EXPECT_EQ(IsPixelReversed(3, 3), 1);
    EXPECT_EQ(IsPixelReversed(35, 3), 0);
    // Cancelling affects the answer for a dot, not the list: both blocks are still handed over, in
    // the order they were added.
    ASSERT_EQ(g_handedOver.size(), 2u);
    EXPECT_EQ(g_handedOver[0].x1, 2);
    EXPECT_EQ(g_handedOver[1].x1, 6);
    const ZokDoubleCall* page = engine_.LastOf("ZOK2JSetOriginalImage");
    ASSERT_NE(page, nullptr);
    // The engine receives the host's own bitmap header, not a copy, so the host's memory has to
    // outlive the page's use.
    EXPECT_EQ(page->args[0].value, reinterpret_cast<int64_t>(dib.header()));
    EXPECT_EQ(page->args[1].value, 300);
}

// The rows pin each limit from both sides: 24 bits, at most 200 dpi on each axis, and a size
// within 1984 x 2808 either way round. 2000 x 2000 fails because its shorter side is over 1984,
// although both sides are under 2808.
TEST(ShouldEnlarge, Table) {
    struct Case {
        int bits, w, h, xdpi, ydpi, expected;
    } cases[] = {{24, 1700, 2200, 200, 200, 1}, {24, 1700, 2200, 201, 200, 0}, {24, 1700, 2200, 200, 201, 0},
                 {24, 2000, 2000, 200, 200, 0}, {8, 1700, 2200, 200, 200, 0},   {24, 2808, 1984, 150, 150, 1},
                 {24, 1984, 2808, 150, 150, 1}, {24, 1985, 2808, 150, 150, 0}, {1, 100, 100, 100, 100, 0}};
    for (const Case& c : cases) {
        BITMAPINFOHEADER h{};
        h.biSize = 40;
        h.biWidth = c.w;
        h.biHeight = c.h;
        h.biBitCount = static_cast<uint16_t>(c.bits);
        EXPECT_EQ(ShouldEnlargePage(&h, c.xdpi, c.ydpi), c.expected) << c.bits << " " << c.w << "x" << c.h;
    }
    EXPECT_EQ(ShouldEnlargePage(nullptr, 100, 100), 0);
}

TEST(Scaling, RectanglesAndChains) {
    ZOK_RECT r{7, 8, 5, 6};
    ZOK_RECT out{};
    // Positions round down and extents round up: x is 7 / 2 = 3, the width (5 + 1) / 2 = 3 and the
    // height (6 + 1) / 2 = 3.
    ShrinkRect(&out, &r, 2);
    EXPECT_EQ(out.x, 3);
    EXPECT_EQ(out.width, 3);
    EXPECT_EQ(out.height, 3);
    ShrinkRect(&out, &r, 1);
    EXPECT_EQ(out.x, 7);
    // Doubling gives 40000, -40000 and 60000, all outside the signed 16-bit range, so each must
    // stop at the nearer limit instead of wrapping to the other side of the page.
    ZOK_RECT far{20000, -20000, 30000, 4};
    EnlargeRect(&out, &far, 2);
    EXPECT_EQ(out.x, 32767);  // saturated: an off-page rectangle stays off the page
    EXPECT_EQ(out.y, -32768);
    EXPECT_EQ(out.width, 32767);
    EXPECT_EQ(out.height, 8);
    // A null destination is accepted; the check is simply that the call returns.
    EnlargeRect(nullptr, &far, 2);
    _ZOK_CandInf second{};
    second.rect = ZOK_RECT{10, 10, 5, 5};
    second.coordA = 9;
    _ZOK_CandInf first{};
    first.rect = ZOK_RECT{7, 3, 5, 1};
    first.next = &second;
    // The same record hangs on both links, so following alt as well would shrink it twice and take
    // rect.x from 10 to 5 and then 2.
    first.alt = &second;  // alternatives are not followed
    ShrinkCandidates(&first, 2);
    EXPECT_EQ(first.rect.x, 3);
    EXPECT_EQ(first.rect.width, 3);
    EXPECT_EQ(second.rect.x, 5);
    // This field rounds up like an extent: (9 + 1) / 2 = 5.
    EXPECT_EQ(second.coordA, 5);
    // Enlarging does not undo shrinking, because the rounding is lost: x goes 7, 3, 6 and coordA
    // goes 9, 5, 10.
    EnlargeCandidates(&first, 2);
    EXPECT_EQ(first.rect.x, 6);
    EXPECT_EQ(second.coordA, 10);
}

// Follows one call both ways across the scale. The page, its resolution and the rectangle are
// doubled on the way to the engine, and the candidates are halved on the way back, so the host
// never sees enlarged dots.
TEST_F(Prepare, LowResolutionColourPageIsSeenTwiceAsLargeAndAnswersInPageDots) {
    DibBlock dib = testkit::ColourDib(60, 40, [](int x, int y) {
        const uint8_t v = (x > 10 && x < 20 && y > 5 && y < 30) ? 0 : 250;
        return testkit::Rgb{v, v, v};
    });
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 150, 150), 0);
    ASSERT_EQ(g_page.enlargementOn, 1);
    // Drops the calls made while the page was loaded, so the search below sees only those of the
    // recognition.
    engine_.reset();
    ZokDoubleStep step{0, -1, 1, 0x82A0, ZOK_RECT{14, 8, 5, 9}};  // enlarged dots
    engine_.scriptSteps(&step, 1);
    ZOK_RECT rect{7, 4, 20, 30};
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    ASSERT_EQ(ZOK2ColorPartCharRecog(0, &rect, 0, &cursor, &chain), 0);
    const ZokDoubleCall* call = engine_.LastOf("ZOK2PartCharRecog");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->image.width, 120);
    EXPECT_EQ(call->image.height, 80);
    EXPECT_EQ(call->rect.x, 14);
    EXPECT_EQ(call->rect.width, 40);
    // The page the engine holds when the call starts (the colour callback
    // at the area's end hands the page itself again as it makes the copy).
    const ZokDoubleCall* page = nullptr;
    // Stops at the recognition call and keeps the last page handed over before it. LastOf would
    // return a later hand-over if one followed.
    for (int i = 0; i < engine_.callCount(); ++i) {
        const ZokDoubleCall* c = engine_.callAt(i);
        if (std::strcmp(c->name, "ZOK2PartCharRecog") == 0) break;
        if (std::strcmp(c->name, "ZOK2JSetOriginalImage") == 0) page = c;
    }
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->args[1].value, 300);
    EXPECT_EQ(page->args[2].value, 300);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->rect.x, 7);      // 14 / 2
    EXPECT_EQ(chain->rect.width, 3);  // (5 + 1) / 2
    // The callback scaling must be off again once the call is over, or later callbacks would go on
    // converting coordinates.
    EXPECT_EQ(g_page.scaleCallbacks, 0);
    ZOK_IMAGE* copy = nullptr;
    ZOKGetCopyImagePtr(&copy);
    EXPECT_EQ(g_page.enlargedCopyImage.data, nullptr);  // freed after the call
    ZOKFreeCandInf(chain);
}

TEST_F(Prepare, AnEnlargedWholePageBlockKeepsItsLastColumnAndRow) {
    // Corners (0, 0)-(19, 14) enlarge to (0, 0)-(39, 29), the whole enlarged
    // image: inverted by the support library, not cleaned by the engine.
    DibBlock dib = testkit::ColourDib(20, 15, [](int x, int y) {
        const uint8_t v = (x == 3 && y == 3) ? 255 : 10;
        return testkit::Rgb{v, v, v};
    });
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 150, 150), 0);
    ZOK_RECT whole{0, 0, 20, 15};
    ASSERT_EQ(ZOKAddRect(&whole, 1), 0);
    engine_.reset();
    engine_.setHandler("ZOK2JSetReverseRect", reinterpret_cast<void*>(&RecordReverseList));
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    ZOK2ColorPartCharRecog(0, &whole, 0, &cursor, &chain);
    EXPECT_EQ(engine_.CountOf("ZOK2ImageReverseForSironuki"), 0);
    ASSERT_EQ(g_handedOver.size(), 1u);
    // The inclusive corner 19 becomes 19 * 2 + 1 = 39, and 14 becomes 29. Plain doubling would
    // give 38 and 28, and the block would no longer cover the whole image.
    EXPECT_EQ(g_handedOver[0].x2, 39);
    EXPECT_EQ(g_handedOver[0].y2, 29);
    const ZokDoubleCall* call = engine_.LastOf("ZOK2PartCharRecog");
    ASSERT_NE(call, nullptr);
    // Byte 4 of the row holds columns 32 to 39, and its lowest bit is column 39.
    EXPECT_EQ(call->image.data[call->image.bytesPerRow * 29 + 4] & 0x01, 0);  // dot (39, 29) inverted to white
    if (chain != nullptr) ZOKFreeCandInf(chain);
}

TEST_F(Prepare, NullHostRecordsGive2) {
    DibBlock dib = testkit::OneBitDib(BlackPage(16, 16));
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    ZOK_IMAGE image{};
    // A missing image gives 2 in mode 0, and a missing rectangle gives 2 in mode 4, which works on
    // the caller's rectangle; mode 1 accepts a null one. The refused call must leave the image
    // without data.
    EXPECT_EQ(SetCurrentImage_AutoRotateExport(0, nullptr, nullptr), 2);
    EXPECT_EQ(SetCurrentImage_AutoRotateExport(4, nullptr, &image), 2);
    EXPECT_EQ(image.data, nullptr);
    EXPECT_EQ(SetCurrentImage_AutoRotateExport(1, nullptr, &image), 0);
    // This image belongs to the test and not to the page context, so the fixture's EndPage cannot
    // be relied on to release it.
    FreeImage(&image);
}

// Marks a dot in the binary page between two calls. The colour page is a uniform light grey, so
// making the binary page from it again would lose the mark, and finding it in the second call's
// image shows that the first result was kept.
TEST_F(Prepare, ASecondCallDoesNotBinariseAgain) {
    DibBlock dib = testkit::ColourDib(32, 16, [](int, int) { return testkit::Rgb{240, 240, 240}; });
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    // One scripted answer for each of the two recognition calls.
    ZokDoubleStep steps[2] = {{0, -1, 1, 0x82A0, ZOK_RECT{0, 0, 4, 4}}, {0, -1, 1, 0x82A0, ZOK_RECT{0, 0, 4, 4}}};
    engine_.scriptSteps(steps, 2);
    ZOK_RECT rect{0, 0, 32, 16};
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    ASSERT_EQ(ZOK2ColorPartCharRecog(0, &rect, 0, &cursor, &chain), 0);
    ZOKFreeCandInf(chain);
    ZOK_IMAGE* binary = nullptr;
    ZOKGetMImagePtr(&binary);
    binary->data[2 * binary->bytesPerRow] |= 0x80;  // dot (0, 2)
    // The cursor is passed by address and may have moved, so the second call starts from 0 again.
    cursor = 0;
    ASSERT_EQ(ZOK2ColorPartCharRecog(0, &rect, 0, &cursor, &chain), 0);
    ZOKFreeCandInf(chain);
    const ZokDoubleCall* second = engine_.LastOf("ZOK2PartCharRecog");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->image.data[2 * second->image.bytesPerRow] & 0x80, 0x80);
}

// Each wrapper changes page state for the length of its engine call. When the engine crashes, the
// wrapper must return 0x7FFFFFFF and still restore that state, or the next call would run with the
// wrong settings.
TEST_F(Prepare, CaughtCrashPutsThePerCallSwitchesBack) {
    DibBlock dib = testkit::ColourDib(20, 20, [](int, int) { return testkit::Rgb{240, 240, 240}; });
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 150, 150), 0);
    ASSERT_EQ(g_page.enlargementOn, 1);
    engine_.crashOn("ZOK2PartCharRecog", kDoubleNullStore);
    ZOK_RECT rect{0, 0, 10, 10};
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    EXPECT_EQ(ZOK2ColorPartCharRecog(0, &rect, 0, &cursor, &chain), 0x7FFFFFFF);
    EXPECT_EQ(g_page.scaleCallbacks, 0);
    // Disarms the first crash so that only the entry named next fails.
    engine_.crashOn("ZOK2PartCharRecog", kDoubleNoCrash);
    engine_.crashOn("ZOK2CalcFilter", kDoubleIntDivide);
    EXPECT_EQ(ZOKColorCalcFilter(&rect, 0, 0, 0), 0x7FFFFFFF);
    EXPECT_EQ(g_page.useCopyImage, 1);
    engine_.crashOn("ZOK2CalcFilterWeight", kDoubleNullStore);
    int weight = 0;
    // Passes 600 and 500 as the resolution for this call alone; the loaded page must be back at
    // 150 on both axes afterwards.
    EXPECT_EQ(ZOKColorCalcFilterWeight(dib.header(), 600, 500, 0, 0, &weight), 0x7FFFFFFF);
    EXPECT_EQ(g_page.xDpi, 150);
    EXPECT_EQ(g_page.yDpi, 150);
}
}  // namespace

// A page judged once is judged again when its dots change between calls,
// whoever changes them, or when the calls walk other blocks.
int WhitenPage(ZOK_IMAGE* image, ZOK_RECT*, int16_t) {
    // Ignores the rectangle and clears every row, padding included, so the whole page turns white
    // whatever area the host names.
    std::memset(image->data, 0, static_cast<size_t>(image->height) * static_cast<size_t>(image->bytesPerRow));
    return 0;
}

// One change made between two copies, with what the copy after it must show. The test always adds
// a whole-page block and a white square over columns and rows 0 to 9, so (5, 5) is white before
// any inversion.
struct Alteration {
    const char* name;
    void (*alter)();
    size_t handedOver;  // blocks inverted in the next copy
    int reversedAt55;   // IsPixelReversed(5, 5)
    bool copyDotAt55;   // the next copy's dot (5, 5)
};

const Alteration kAlterations[] = {
    {"nothing", [] {}, 1, 1, true},
    {"the host inverts the page in place",
     [] {
         // Flipping every bit leaves a white page with a black corner square. The whole-page block
         // no longer counts as white on black, so nothing is inverted, and (5, 5) is ink because
         // the host made it so.
         ZOK_IMAGE* binary = nullptr;
         ZOKGetMImagePtr(&binary);
         for (int i = 0; i < binary->height * binary->bytesPerRow; ++i) binary->data[i] ^= 0xFF;
     },
     0, 0, true},
    {"noise removal clears the page",
     [] {
         // The ZOK2ClearNoise handler whitens the page, which leaves no block to invert and no ink
         // at (5, 5).
         ZOK_RECT whole{0, 0, 40, 30};
         ZOKClearNoiseImage(&whole, 3);
     },
     0, 0, false},
    {"a white-on-black box is added",
     [] {
         // Lies inside the whole-page block, so two blocks cover (5, 5) and cancel: both are
         // listed and the dot is not reversed. It is still ink in the copy, from the whole-page
         // inversion.
         ZOK_RECT box{0, 0, 10, 10};
         ZOKAddRect(&box, 1);
     },
     2, 0, true},  // the double leaves the block's dots to the engine it stands for
};

class PrepareAgain : public Prepare, public ::testing::WithParamInterface<Alteration> {};

// Prepares twice on an unchanged page, applies the alteration and prepares once more. A judgement
// kept too long would repeat the one-block answer in the rows that expect another.
TEST_P(PrepareAgain, TheNextCopyFollowsThePageAsItIsNow) {
    engine_.setHandler("ZOK2ClearNoise", reinterpret_cast<void*>(&WhitenPage));
    Bitmap page = BlackPage(40, 30);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) page.Set(x, y, false);  // a white square in the corner
    DibBlock dib = testkit::OneBitDib(page);
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    ZOK_RECT whole{0, 0, 40, 30};
    ASSERT_EQ(ZOKAddRect(&whole, 1), 0);
    for (int call = 0; call < 2; ++call) {  // the second copy reuses the first one's judgement
        ASSERT_EQ(Prepared(0, nullptr), 0);
        ASSERT_EQ(g_handedOver.size(), 1u);
        EXPECT_EQ(IsPixelReversed(5, 5), 1);
    }
    GetParam().alter();
    // Without this, the entry left by the loop would be counted if the next copy handed no list
    // over.
    g_handedOver.clear();
    ASSERT_EQ(Prepared(0, nullptr), 0);
    EXPECT_EQ(g_handedOver.size(), GetParam().handedOver);
    EXPECT_EQ(IsPixelReversed(5, 5), GetParam().reversedAt55);
    ZOK_IMAGE* copy = nullptr;
    ZOKGetCopyImagePtr(&copy);
    ASSERT_NE(copy->data, nullptr);
    // Column 5 is in the row's first byte, at bit 7 - 5 = 2.
    EXPECT_EQ(((copy->data[5 * copy->bytesPerRow] >> 2) & 1) != 0, GetParam().copyDotAt55);
}

INSTANTIATE_TEST_SUITE_P(Alterations, PrepareAgain, ::testing::ValuesIn(kAlterations),
                         [](const ::testing::TestParamInfo<Alteration>& info) {
                             // gtest allows only letters, digits and underscores in these names,
                             // so spaces and hyphens are dropped. Rows must still differ after
                             // that, as test names have to be unique.
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });
