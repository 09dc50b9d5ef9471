// The layout entry on synthetic pages: arguments, statuses, resolution and
// reverse mode, and the memory failures of each allocation.
#include "kanji/layout/layout_recog.h"

#include <gtest/gtest.h>

#include "kanji/charseg/seg_limits.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/region_tree.h"
#include "platform/basis/memory.h"
#include "tests/layout/layout_fixture.h"

namespace {
struct SettingsGuard {
    int32_t resolution = imgResolution;
    uint16_t mode = g_layoutMode;
    int reverse = g_reverseMode;
    ~SettingsGuard() {
        imgResolution = resolution;
        g_layoutMode = mode;
        g_reverseMode = reverse;
    }
};

// Two rows of blocky "characters" (solid squares with a hole) on a page.
testkit::Bitmap TextPage(int w, int h, int size, int rows, int perRow, int x0, int y0) {
    testkit::Bitmap page(w, h);
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < perRow; ++i) {
            const int x = x0 + i * (size + size / 4), y = y0 + r * (size * 2);
            page.FillRect(x, y, size, size);
            page.FillRect(x + size / 4, y + size / 4, size / 2, size / 2, false);
        }
    return page;
}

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
    ZOK_RECT outside{50, 50, 100, 100};
    EXPECT_EQ(ZOK2LayoutRecog(&page.image(), &outside, &out), 2);
}

TEST(LayoutDriver, BlankPageHasNoRegion) {
    SettingsGuard guard;
    testkit::Bitmap page(400, 300);
    ZOK_RECT rect{0, 0, 400, 300};
    _ZOK_REGN* out = reinterpret_cast<_ZOK_REGN*>(0x1);
    const long before = ZOKBasisLiveBlocks();
    for (int reverse : {0, 1}) {
        g_reverseMode = reverse;
        EXPECT_EQ(ZOK2LayoutRecog(&page.image(), &rect, &out), kLayoutNoRegion);
        EXPECT_EQ(out, reinterpret_cast<_ZOK_REGN*>(0x1));  // untouched before conversion
    }
    EXPECT_EQ(ZOKBasisLiveBlocks(), before);
}

TEST(LayoutDriver, TextLinesGiveHorizontalText) {
    SettingsGuard guard;
    g_reverseMode = 0;
    for (int dpi : {300, 200}) {
        imgResolution = dpi;
        testkit::Bitmap page = TextPage(800, 400, 40, 3, 12, 40, 40);
        ZOK_RECT rect{0, 0, 800, 400};
        _ZOK_REGN* out = nullptr;
        ASSERT_EQ(ZOK2LayoutRecog(&page.image(), &rect, &out), 0) << dpi;
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(CountRegions(out), 1);
        EXPECT_EQ(out->type, kBlockHorizontalText);
        EXPECT_EQ(out->rectCount, 1);
        // The region covers the text in page dots.
        EXPECT_LE(out->bound->x, 40);
        EXPECT_GE(out->bound->x + out->bound->width, 40 + 11 * 50 + 40);
        ZOK2FreeRegionInf(out);
    }
}

TEST(LayoutDriver, ReverseModeAndRelabelling) {
    SettingsGuard guard;
    imgResolution = 300;
    g_reverseMode = 1;
    g_layoutMode = kModeRelabel;
    testkit::Bitmap page = TextPage(800, 400, 40, 3, 12, 40, 40);
    ZOK_RECT rect{0, 0, 800, 400};
    _ZOK_REGN* out = nullptr;
    ASSERT_EQ(ZOK2LayoutRecog(&page.image(), &rect, &out), 0);
    for (_ZOK_REGN* r = out; r; r = r->next) {
        EXPECT_NE(r->type, 128);
        EXPECT_NE(r->type, 129);
    }
    EXPECT_EQ(out->type, kRelabelledText);
    ZOK2FreeRegionInf(out);
}

TEST(LayoutDriver, MemoryFailuresFreeEverything) {
    SettingsGuard guard;
    imgResolution = 300;
    g_reverseMode = 1;
    testkit::Bitmap page = TextPage(400, 200, 40, 2, 6, 20, 20);
    ZOK_RECT rect{0, 0, 400, 200};
    for (int n = 1; n <= 8; ++n) {
        const long before = ZOKBasisLiveBlocks();
        ZOKBasisFailAllocation(n);
        _ZOK_REGN* out = nullptr;
        const int code = ZOK2LayoutRecog(&page.image(), &rect, &out);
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
    SettingsGuard guard;
    ZOK2LayoutSetResolution(240);
    EXPECT_EQ(ZOK2LayoutGetResolution(), 240);
    EXPECT_EQ(ZOKSetLayoutMode(static_cast<int16_t>(0x8001)), 0);
    EXPECT_EQ(g_layoutMode, 0x8001);
    ZOKSetReverseMode(0);
    EXPECT_EQ(g_reverseMode, 0);
    ZOKSetDiagBoxDeleteMode(1);
    EXPECT_EQ(g_diagBoxDeleteMode, 1);
    ZOKSetDiagBoxDeleteMode(0);
}
