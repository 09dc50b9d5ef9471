// The layout entry on synthetic pages: arguments, statuses, resolution and
// reverse mode, and the memory failures of each allocation.
#include "kanji/layout/layout_recog.h"

#include <gtest/gtest.h>

#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/region_tree.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/layout/layout_fixture.h"

namespace {
// Two rows of blocky "characters" (solid squares with a hole) on a page.
testkit::Bitmap TextPage(int w, int h, int size, int rows, int perRow, int x0, int y0) {
    testkit::Bitmap page(w, h);
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < perRow; ++i) {
            // Characters are a quarter of their size apart and rows a full size apart. With size
            // 40 the pitch is 50 across and 80 down, so a row of 12 from x0 = 40 has its last box
            // at 40 + 11 * 50 = 590.
            const int x = x0 + i * (size + size / 4), y = y0 + r * (size * 2);
            page.FillRect(x, y, size, size);
            // Clears the middle after the solid fill, so the order of the two fills matters. Size
            // 40 leaves a 20 x 20 hole inside walls of 10 dots.
            page.FillRect(x + size / 4, y + size / 4, size / 2, size / 2, false);
        }
    return page;
}

// Follows only the next links: regions nested under a child pointer are not counted.
int CountRegions(const _ZOK_REGN* r) {
    int n = 0;
    for (; r; r = r->next) ++n;
    return n;
}
}  // namespace

TEST(LayoutDriver, BadArguments) {
    testkit::Bitmap page(100, 100);
    ZOK_RECT rect{0, 0, 100, 100};
    _ZOK_REGN* out = nullptr;
    EXPECT_EQ(ZOK2LayoutRecog(nullptr, &rect, &out), 2);
    EXPECT_EQ(ZOK2LayoutRecog(&page.image(), nullptr, &out), 2);
    // The last two fields are width and height, so this rectangle ends at 150 in both directions
    // on a page of 100.
    ZOK_RECT outside{50, 50, 100, 100};
    EXPECT_EQ(ZOK2LayoutRecog(&page.image(), &outside, &out), 2);
}

TEST(LayoutDriver, BlankPageHasNoRegion) {
    layouttest::PageSettingsGuard guard;
    testkit::Bitmap page(400, 300);
    ZOK_RECT rect{0, 0, 400, 300};
    // A marker that is neither null nor a real region, and is never dereferenced. It tells an
    // untouched output apart from one that was set to null.
    _ZOK_REGN* out = reinterpret_cast<_ZOK_REGN*>(0x1);
    // Taken once before both reverse modes and compared after them, so a block leaked by either
    // run shows up.
    const long before = ZOKBasisLiveBlocks();
    for (int reverse : {0, 1}) {
        g_reverseMode = reverse;
        EXPECT_EQ(ZOK2LayoutRecog(&page.image(), &rect, &out), kLayoutNoRegion);
        EXPECT_EQ(out, reinterpret_cast<_ZOK_REGN*>(0x1));  // untouched before conversion
    }
    EXPECT_EQ(ZOKBasisLiveBlocks(), before);
}

TEST(LayoutDriver, TextLinesGiveHorizontalText) {
    layouttest::PageSettingsGuard guard;
    g_reverseMode = 0;
    for (int dpi : {300, 200}) {
        imgResolution = dpi;
        testkit::Bitmap page = TextPage(800, 400, 40, 3, 12, 40, 40);
        ZOK_RECT rect{0, 0, 800, 400};
        _ZOK_REGN* out = nullptr;
        ASSERT_EQ(ZOK2LayoutRecog(&page.image(), &rect, &out), 0) << dpi;
        ASSERT_NE(out, nullptr);
        // The three rows, 40 white dots apart, have to come out as one region and not as one
        // region per row.
        EXPECT_EQ(CountRegions(out), 1);
        EXPECT_EQ(out->type, kBlockHorizontalText);
        EXPECT_EQ(out->rectCount, 1);
        // The region covers the text in page dots.
        EXPECT_LE(out->bound->x, 40);
        // The twelfth character starts at 40 + 11 * 50 = 590 and is 40 wide, so the right edge
        // must reach at least 630, at 200 dpi as well as at 300.
        EXPECT_GE(out->bound->x + out->bound->width, 40 + 11 * 50 + 40);
        ZOK2FreeRegionInf(out);
    }
}

TEST(LayoutDriver, ReverseModeAndRelabelling) {
    layouttest::PageSettingsGuard guard;
    imgResolution = 300;
    g_reverseMode = 1;
    // A plain assignment, so relabelling is the only mode bit set during the call.
    g_layoutMode = kModeRelabel;
    testkit::Bitmap page = TextPage(800, 400, 40, 3, 12, 40, 40);
    ZOK_RECT rect{0, 0, 800, 400};
    _ZOK_REGN* out = nullptr;
    ASSERT_EQ(ZOK2LayoutRecog(&page.image(), &rect, &out), 0);
    // 128 and 129 are the types that the white-on-black test below takes as the mark of the
    // reverse pass. Although that pass is on here, none may be left at the top level after
    // relabelling.
    for (_ZOK_REGN* r = out; r; r = r->next) {
        EXPECT_NE(r->type, 128);
        EXPECT_NE(r->type, 129);
    }
    EXPECT_EQ(out->type, kRelabelledText);
    ZOK2FreeRegionInf(out);
}

TEST(LayoutDriver, MemoryFailuresFreeEverything) {
    layouttest::PageSettingsGuard guard;
    imgResolution = 300;
    g_reverseMode = 1;
    testkit::Bitmap page = TextPage(400, 200, 40, 2, 6, 20, 20);
    ZOK_RECT rect{0, 0, 400, 200};
    // Each round makes a different allocation fail, the first to the eighth. A round may still
    // succeed, so both outcomes are accepted, but each must leave the live block count where it
    // was.
    for (int n = 1; n <= 8; ++n) {
        const long before = ZOKBasisLiveBlocks();
        ZOKBasisFailAllocation(n);
        _ZOK_REGN* out = nullptr;
        const int code = ZOK2LayoutRecog(&page.image(), &rect, &out);
        // Ends the injected failure before the tree is freed and the checks run, so that it can
        // only hit the layout call.
        ZOKBasisFailAllocation(0);
        if (code == 0) {
            ZOK2FreeRegionInf(out);
        } else {
            EXPECT_EQ(code, kLayoutNoMemory) << n;
            EXPECT_EQ(out, nullptr);
        }
        EXPECT_EQ(ZOKBasisLiveBlocks(), before) << n;
    }
}

TEST(LayoutDriver, ResolutionWrappersAndSettings) {
    layouttest::PageSettingsGuard guard;
    ZOK2LayoutSetResolution(240);
    EXPECT_EQ(ZOK2LayoutGetResolution(), 240);
    // 0x8001 is negative as an int16_t. Reading back 0x8001 shows that the top bit survives and
    // that the value is not sign-extended.
    EXPECT_EQ(ZOKSetLayoutMode(static_cast<int16_t>(0x8001)), 0);
    EXPECT_EQ(g_layoutMode, 0x8001);
    ZOKSetReverseMode(0);
    EXPECT_EQ(g_reverseMode, 0);
    ZOKSetDiagBoxDeleteMode(1);
    EXPECT_EQ(g_diagBoxDeleteMode, 1);
    ZOKSetDiagBoxDeleteMode(0);
}

TEST(LayoutDriver, WhiteOnBlackTextFoundByTheReversePass) {
    layouttest::PageSettingsGuard guard;
    imgResolution = 300;
    g_layoutMode = 0;
    // A black panel with white "characters" (white squares with a black
    // centre) beside ordinary text; the panel is the searched rectangle. (On
    // a whole page the inverted background is one dense component that
    // takes in every character of the first pass.)
    testkit::Bitmap page = TextPage(1200, 600, 40, 3, 8, 40, 40);
    // The panel covers x 560 to 1159 and y 300 to 559. The ordinary text ends at x 429 and y 239,
    // so it lies wholly outside the panel.
    page.FillRect(560, 300, 600, 260);
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 8; ++i) {
            // The last square ends before 580 + 7 * 70 + 60 = 1130 and the second row before 490,
            // so black panel surrounds every square.
            const int x = 580 + i * 70, y = 320 + r * 110;
            page.FillRect(x, y, 60, 60, false);
            // The black centre leaves a white ring 12 dots wide, which keeps it apart from the
            // panel. The centres are therefore separate black shapes even when the reverse pass is
            // off.
            page.FillRect(x + 12, y + 12, 36, 36);
        }
    ZOK_RECT rect{560, 300, 600, 260};
    // Marked regions are expected only with the reverse pass on and relabelling off. The other two
    // cases change one of these settings each.
    struct Case {
        int reverse;
        uint16_t mode;
        bool expectMarked;
    } cases[] = {{1, 0, true}, {0, 0, false}, {1, kModeRelabel, false}};
    for (const Case& c : cases) {
        g_reverseMode = c.reverse;
        g_layoutMode = c.mode;
        _ZOK_REGN* out = nullptr;
        ASSERT_EQ(ZOK2LayoutRecog(&page.image(), &rect, &out), 0);
        bool marked = false, text = false;
        for (_ZOK_REGN* r = out; r; r = r->next) {
            if (r->type == 128 || r->type == 129) {
                marked = true;
                // Bounds are in page dots, not relative to the searched rectangle, so a marked
                // region cannot start left of 560 or above 300.
                EXPECT_GE(r->bound->x, 560);
                EXPECT_GE(r->bound->y, 300);
            }
            // Visits the region itself, then its first child and that child's siblings. It goes
            // one level down only; grandchildren are not looked at.
            for (const _ZOK_REGN* t = r; t; t = t == r ? r->child : t->next)
                if (t->type == 0 || t->type == kRelabelledText) text = true;
        }
        EXPECT_EQ(marked, c.expectMarked) << c.reverse << "/" << c.mode;
        EXPECT_TRUE(text);  // the black centres of the white squares, at top level or nested
        ZOK2FreeRegionInf(out);
    }
}
