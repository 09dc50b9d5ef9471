// What a caught crash leaves behind, through the recording double: the
// parameter object as the crashed call found it (fields and snapshots,
// whatever the call had saved and switched), the outer call's own switches
// when only an inner call crashed, the auto-rotation mode off after a crash
// in its start, and no part images of a crashed compact-PDF call taken by
// the next one. Each crash is followed by a call that works.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/orientation/rotate_state.h"
#include "pagehub/src/page/page_context.h"
#include "kanji/common/records/outbox.h"
#include "platform/basis/process/engine_const.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/dib_builder.h"
#include "tests/pagehub/front_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr int kDpi = 300;
constexpr int kCrashValue = 0x7FFFFFFF;

__attribute__((no_sanitize("undefined"), noinline)) void StoreThroughNull() {
    volatile int* volatile target = nullptr;
    *target = 1;
}

// What an interrupted probe had done to the parameter object.
std::function<void()> g_switchThenFault;
int ProbeThatFaults(ZOK_IMAGE*, ZOK_RECT*, int16_t*, int*, int*) {
    g_switchThenFault();
    StoreThroughNull();
    return 0;
}

// A probe that works, seeing the parameter object as it was left.
ZOKConstFields g_seen{};
int ProbeThatWorks(ZOK_IMAGE*, ZOK_RECT*, int16_t*, int*, int*) {
    g_seen = *g_pConst;
    return 0;
}

struct ParameterCase {
    const char* name;
    std::function<void()> switchThenFault;
};

bool SameFields(const ZOKConstFields& a, const ZOKConstFields& b) {
    return a.maxCoordinate == b.maxCoordinate && a.probeMode == b.probeMode && a.chainRecheck == b.chainRecheck &&
           a.italicPass == b.italicPass && a.segVariant == b.segVariant && a.postProcMode == b.postProcMode;
}

class CrashAftermath : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fronttest::BindFullDouble(engine_));
        g_pConst->Reset();
        // Values other than the load-time ones, so that a put-back shows.
        g_pConst->postProcMode = 2;
        g_pConst->segVariant = 1;
    }
    void TearDown() override {
        g_pConst->Reset();
        engine_.reset();
    }
    // A colour-filter probe on a small host bitmap.
    int Probe() {
        ZOK_RECT rect{0, 0, 32, 16};
        int16_t kinds = 0;
        int count = 0, weight = 0;
        return ZOKColorGetColorFilterRect(dib_.header(), kDpi, kDpi, &rect, &kinds, &count, &weight);
    }
    testkit::DibBlock dib_ = testkit::OneBitDib(testkit::Bitmap(32, 16));
    DoubleControls engine_;
};

TEST_F(CrashAftermath, TheParameterObjectIsAsTheCrashedCallFoundIt) {
    const ParameterCase cases[] = {
        {"probe settings saved and switched",
         [] {
             g_pConst->Save();
             g_pConst->segVariant = 0;
             g_pConst->postProcMode = 0;
             g_pConst->probeMode = 1;
         }},
        {"probe mode switched without a snapshot", [] { g_pConst->probeMode = 1; }},
        {"two snapshots deep",
         [] {
             g_pConst->Save();
             g_pConst->probeMode = 1;
             g_pConst->Save();
             g_pConst->italicPass = 0;
             g_pConst->chainRecheck = 1;
         }},
    };
    for (const ParameterCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ZOKConstFields before = *g_pConst;
        const int snapshots = g_pConst->SavedCount();
        g_switchThenFault = c.switchThenFault;
        engine_.setHandler("ZOK2GetColorFilterRect", reinterpret_cast<void*>(&ProbeThatFaults));
        EXPECT_EQ(Probe(), kCrashValue);
        EXPECT_EQ(g_pConst->SavedCount(), snapshots);
        EXPECT_TRUE(SameFields(*g_pConst, before));
        engine_.setHandler("ZOK2GetColorFilterRect", reinterpret_cast<void*>(&ProbeThatWorks));
        EXPECT_EQ(Probe(), 0);
        EXPECT_TRUE(SameFields(g_seen, before));
    }
}

// An outer call with its probe mode on makes a call that crashes: only what
// the inner call did is put back, and the outer call finds its own switch.
bool g_outerSawItsProbe = false;
int g_outerSnapshots = -1;
int g_innerResult = 0;
void SpeedModeThatProbes(int) {
    g_pConst->Save();
    g_pConst->probeMode = 1;
    g_switchThenFault = [] {
        g_pConst->Save();
        g_pConst->postProcMode = 0;
    };
    const int snapshots = g_pConst->SavedCount();
    ZOK_RECT rect{0, 0, 32, 16};
    int16_t kinds = 0;
    int count = 0, weight = 0;
    testkit::DibBlock dib = testkit::OneBitDib(testkit::Bitmap(32, 16));
    g_innerResult = ZOKColorGetColorFilterRect(dib.header(), kDpi, kDpi, &rect, &kinds, &count, &weight);
    g_outerSawItsProbe = g_pConst->probeMode == 1 && g_pConst->postProcMode == 2;
    g_outerSnapshots = g_pConst->SavedCount() - snapshots;
    g_pConst->Restore();
}

TEST_F(CrashAftermath, AnInnerCrashLeavesTheOuterCallsSwitches) {
    const ZOKConstFields before = *g_pConst;
    engine_.setHandler("ZOK2GetColorFilterRect", reinterpret_cast<void*>(&ProbeThatFaults));
    engine_.setHandler("ZOK2SetSpeedMode", reinterpret_cast<void*>(&SpeedModeThatProbes));
    ZOKSetSpeedMode(1);
    EXPECT_EQ(g_innerResult, kCrashValue);
    EXPECT_TRUE(g_outerSawItsProbe);
    EXPECT_EQ(g_outerSnapshots, 0);
    EXPECT_EQ(g_pConst->SavedCount(), 0);
    EXPECT_TRUE(SameFields(*g_pConst, before));
}

// A crash in the engine's start of its rotation mode: the host's export
// returns the crash value with the mode off in both the front end and the
// engine, and the next start works.
TEST_F(CrashAftermath, ACrashStartingAutoRotationLeavesTheModeOff) {
    testkit::DibBlock page = testkit::OneBitDib(testkit::Bitmap(64, 48));
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), kDpi, kDpi), 0);
    engine_.crashOn("ZOK2InitRotateAuto", kDoubleNullStore);
    EXPECT_EQ(ZOKInitRotateAuto(1), kCrashValue);
    EXPECT_EQ(g_rotate.mode, 0);
    ASSERT_GE(engine_.callCount(), 1);
    EXPECT_STREQ(engine_.callAt(engine_.callCount() - 1)->name, "ZOK2TermRotateAuto");
    engine_.crashOn("ZOK2InitRotateAuto", kDoubleNoCrash);
    EXPECT_EQ(ZOKInitRotateAuto(1), 0);
    EXPECT_EQ(g_rotate.mode, 1);
    ZOKTermRotateAuto();
    EXPECT_EQ(g_rotate.mode, 0);
    EndPage();
}

// The part images the engine gives for the labelled components: for each,
// an image of its box with no dot set.
int EmptyParts(_OUTBOX* boxes, const ZOK_IMAGE*, ZOK_IMAGE** images, ZOK_RECT*) {
    int i = 0;
    for (const _OUTBOX* b = boxes; b != nullptr; b = b->next, ++i) {
        auto* part = static_cast<ZOK_IMAGE*>(ZOK2MemCalloc(1, sizeof(ZOK_IMAGE)));
        part->width = static_cast<int16_t>(b->x2 - b->x1 + 1);
        part->height = static_cast<int16_t>(b->y2 - b->y1 + 1);
        part->bytesPerRow = static_cast<int16_t>((part->width + 15) / 16 * 2);
        part->data = static_cast<uint8_t*>(ZOK2MemCalloc(static_cast<size_t>(part->height), part->bytesPerRow));
        images[i] = part;
    }
    return 0;
}

struct PdfResult {
    int status = -1;
    int recordsWithLayers = -1;
    std::vector<std::vector<uint8_t>> layers;  // the rows of each layer
};

// One compact-PDF call on a fresh copy of a colour page with a black square,
// the whole page one text region.
PdfResult PdfOfSquarePage() {
    testkit::Bitmap bits(90, 70);
    bits.FillRect(20, 20, 20, 20);
    testkit::DibBlock page = testkit::ColourDibOf(bits, testkit::Rgb{0, 0, 0}, testkit::Rgb{255, 255, 255});
    PdfRegionInfo region{};
    region.width = 90;
    region.height = 70;
    region.xDpi = region.yDpi = kDpi;
    PdfRegionLayers* out = nullptr;
    PdfResult result;
    result.status = ZOKPdfPreProc(page.header(), &region, &out);
    if (out != nullptr) {
        result.recordsWithLayers = out[0].recordsWithLayers;
        for (int k = 0; k < out[0].layerCount; ++k) {
            const PdfLayer& layer = out[0].slots[k];
            const size_t bytes = static_cast<size_t>(layer.height) * static_cast<size_t>(layer.bytesPerRow);
            result.layers.emplace_back(layer.rows, layer.rows + bytes);
        }
    }
    ZOKFreeRegionImage(&region, out);
    return result;
}

// A crash between the two component passes of a region: the next call on
// the same page gives what a call with no crash before it gives.
TEST_F(CrashAftermath, ACompactPdfCallAfterACrashTakesNoPartImagesOfTheCrashedOne) {
    const PdfResult reference = PdfOfSquarePage();
    ASSERT_EQ(reference.status, 0);
    ASSERT_EQ(reference.layers.size(), 1u);
    engine_.setHandler("ZOK2GetBrunImage", reinterpret_cast<void*>(&EmptyParts));
    engine_.crashOn("ZOK2CsLabelFree", kDoubleNullStore);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();  // the colour histogram of the interrupted call is lost with it
#endif
    EXPECT_EQ(PdfOfSquarePage().status, kCrashValue);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    engine_.crashOn("ZOK2CsLabelFree", kDoubleNoCrash);
    engine_.setHandler("ZOK2GetBrunImage", nullptr);
    const PdfResult after = PdfOfSquarePage();
    EXPECT_EQ(after.status, 0);
    EXPECT_EQ(after.recordsWithLayers, reference.recordsWithLayers);
    EXPECT_EQ(after.layers, reference.layers);
}

}  // namespace
