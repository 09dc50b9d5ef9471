// The decision of the orientation search, through the recording double: a
// scripted region tree from layout and, for every recognition, a chain of
// a chosen number of kanji at a chosen distance. One table of cases gives
// the regions, the readings in the order they are asked for (0, 180, 90
// and 270 degrees per sample) and the index they decide; every case ends
// with the engine out of its mode, the box list empty, the copy image and
// the region tree freed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/orientation/orientation_search.h"
#include "pagehub/src/orientation/rotate_state.h"
#include "pagehub/src/page/page_context.h"
#include "platform/basis/page/box_list.h"
#include "platform/basis/process/engine_const.h"
#include "tests/kit/allocation_failure.h"
#include "tests/pagehub/front_fixture.h"
#include "tests/pagehub_page/rotation_tools.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {
using testkit::DibBlock;

// The work blocks of a call cut short by a crash are lost with it; the
// leak check is kept off for that one call.
template <class Call>
void CallThatCrashes(Call call) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    call();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
}
constexpr int kDpi = 300;
constexpr int kPageWidth = 1000;
constexpr int kPageHeight = 800;
constexpr int16_t kText = 0;
constexpr int16_t kVerticalText = 1;
constexpr int16_t kFigure = 2;

struct Reading {
    int scored;  // kanji scored in the chain
    int score;   // their distance
};

std::vector<Reading> g_readings;
size_t g_next = 0;
bool g_probeMovesRect = false;
std::vector<int> g_progress;
int g_cancelAt = -1;  // the report (from 0) that asks to stop
int g_crashAt = -1;   // the recognition (from 0) that faults

__attribute__((no_sanitize("undefined"), noinline)) void StoreThroughNull() {
    volatile int* volatile target = nullptr;
    *target = 1;
}

// One recognition: the next scripted reading, the area done in one call.
// Fewer than five characters are padded with symbols, so that the sample
// is large enough and only the kanji count.
int ScriptedArea(const ZOK_IMAGE*, int, ZOK_RECT* rect, int, int* cursor, _ZOK_CandInf** chain) {
    if (static_cast<int>(g_next) == g_crashAt) StoreThroughNull();
    const Reading r = g_next < g_readings.size() ? g_readings[g_next] : Reading{0, 0};
    if (g_probeMovesRect && g_next == 0) *rect = ZOK_RECT{110, 100, 250, 50};
    ++g_next;
    *cursor = -1;
    *chain = rotationtest::MakeScoredChain(r.scored, r.score, 5);
    return 0;
}

int FreeAnyChain(_ZOK_CandInf* chain) {
    rotationtest::FreeChainRecords(chain);
    return 0;
}

int Report(int percent, int* cancel) {
    if (static_cast<int>(g_progress.size()) == g_cancelAt) *cancel = 1;
    g_progress.push_back(percent);
    return 0;
}

ZokDoubleRegion Region(int16_t type, int x, int y, int w, int h) {
    return ZokDoubleRegion{type, ZOK_RECT{int16_t(x), int16_t(y), int16_t(w), int16_t(h)}, -1};
}

const ZokDoubleRegion kLine = Region(kText, 100, 100, 300, 50);
const ZokDoubleRegion kLargerLine = Region(kText, 100, 300, 400, 60);

struct DecisionCase {
    const char* name;
    std::vector<ZokDoubleRegion> regions;
    std::vector<Reading> readings;
    int index;     // decided
    int areaCalls; // recognitions asked for
    unsigned locale = 0;
};

std::vector<DecisionCase> Cases() {
    const Reading good{12, 500}, poor{12, 850}, worse{12, 870};
    return {
        {"0 wins", {kLine}, {good, poor, worse, poor}, 0, 4},
        {"270 wins", {kLine}, {poor, worse, poor, good}, 1, 4},
        {"180 wins", {kLine}, {poor, good, worse, poor}, 2, 4},
        {"90 wins", {kLine}, {poor, worse, good, poor}, 3, 4},
        {"a tie at 700", {kLine}, {{12, 700}, {12, 700}, poor, poor}, -1, 4},
        {"only 910 or more contributes nothing",
         {kLine, kLargerLine},
         {{12, 920}, {12, 990}, {12, 990}, {12, 990}, poor, {12, 600}, poor, poor},
         2,
         8},
        {"totals below 3 have no mean", {kLine}, {{2, 500}, {2, 950}, {2, 950}, {2, 950}}, -1, 4},
        {"two samples add up past 10",
         {kLine, kLargerLine},
         {{6, 800}, {6, 600}, {6, 900}, {6, 900}, {6, 800}, {6, 900}, {6, 900}, {6, 900}},
         2,
         8},
        {"an overlapping sample waits while two isolated remain",
         {Region(kText, 100, 300, 200, 45), Region(kFigure, 150, 310, 300, 60), Region(kText, 100, 500, 300, 50),
          Region(kText, 100, 600, 400, 50)},
         {{4, 500}, {4, 800}, {4, 800}, {4, 800}, {4, 500}, {4, 800}, {4, 800}, {4, 800}},
         0,
         8},
        {"a vertical sample outside the Japanese locale",
         {Region(kVerticalText, 100, 100, 50, 300)},
         {good, good, good, good},
         -1,
         1,
         1033},
        {"a vertical sample in the Japanese locale",
         {Region(kVerticalText, 100, 100, 50, 300)},
         {poor, poor, poor, good},
         1,
         4,
         1041},
        {"a region touching the border", {Region(kText, 0, 100, 300, 50)}, {good}, -1, 0},
        {"a region on the bottom edge", {Region(kText, 100, kPageHeight - 50, 300, 50)}, {good}, -1, 0},
        {"a figure is no sample", {Region(kFigure, 100, 100, 300, 50)}, {good}, -1, 0},
        {"a line too short", {Region(kText, 100, 100, 124, 40)}, {good}, -1, 0},
    };
}

class Orientation : public ::testing::Test {
protected:
    void SetUp() override {
        g_readings.clear();
        g_next = 0;
        g_probeMovesRect = false;
        g_progress.clear();
        g_cancelAt = -1;
        g_crashAt = -1;
    }
    void TearDown() override {
        EndPage();
        engine_.reset();
    }
    void Bind(unsigned locale) {
        if (locale != 0) {
            ASSERT_EQ(ZOKSetLocale(locale), 0);
        }
        ASSERT_TRUE(fronttest::BindFullDouble(engine_));
        engine_.setHandler("ZOK2PartCharRecog", reinterpret_cast<void*>(&ScriptedArea));
        engine_.setHandler("ZOK2FreeCandInf", reinterpret_cast<void*>(&FreeAnyChain));
        engine_.setHandler("ZOK2CreateDIBArea", reinterpret_cast<void*>(&rotationtest::CreateDibArea));
        ASSERT_EQ(ZOKSetOriginalImage(page_.header(), kDpi, kDpi), 0);
    }
    void Script(const std::vector<ZokDoubleRegion>& regions, const std::vector<Reading>& readings) {
        engine_.scriptRegions(regions.data(), static_cast<int>(regions.size()));
        g_readings = readings;
        g_next = 0;
    }
    // What every search leaves behind.
    void ExpectCleanedUp() {
        EXPECT_EQ(engine_.CountOf("ZOK2TermRotateAuto"), 1);
        EXPECT_EQ(GetBlockPtr(), nullptr);
        EXPECT_EQ(g_page.copyImage.data, nullptr);
        EXPECT_EQ(engine_.counts().regionTreesFreed, 1);
    }
    DibBlock page_ = testkit::OneBitDib(testkit::Bitmap(kPageWidth, kPageHeight));
    DoubleControls engine_;
};

TEST_F(Orientation, TheMeansDecideTheIndex) {
    // The locale is process-wide: the cases that set it come last.
    for (const DecisionCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        if (engine_.module == nullptr || c.locale != 0) {
            Bind(c.locale);
        }
        engine_.reset();
        engine_.setHandler("ZOK2PartCharRecog", reinterpret_cast<void*>(&ScriptedArea));
        engine_.setHandler("ZOK2FreeCandInf", reinterpret_cast<void*>(&FreeAnyChain));
        engine_.setHandler("ZOK2CreateDIBArea", reinterpret_cast<void*>(&rotationtest::CreateDibArea));
        Script(c.regions, c.readings);
        int index = 7;
        BITMAPINFOHEADER* out = nullptr;
        ASSERT_EQ(ZOKColor_RotateImageAuto(&index, 1, nullptr, &out), 0);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(engine_.CountOf("ZOK2PartCharRecog"), c.areaCalls);
        ASSERT_NE(out, nullptr);
        BITMAPINFOHEADER* expected = nullptr;
        ASSERT_EQ(ZOKColor_RotateImageManual(c.index < 0 ? 0 : c.index, &expected), 0);
        EXPECT_EQ(out->biWidth, expected->biWidth);
        EXPECT_EQ(std::memcmp(out, expected, 40 + 8 + GetDIBRowBytes(out->biWidth, 1) * out->biHeight), 0);
        ZOKFreeImage(expected);
        ZOKFreeImage(out);
        ExpectCleanedUp();
    }
}

TEST_F(Orientation, AnOverlappingSampleIsSkippedAndTheSmallestIsReadFirst) {
    Bind(0);
    const ZokDoubleRegion overlapped = Region(kText, 100, 300, 200, 45);
    const ZokDoubleRegion a = Region(kText, 100, 500, 300, 50), b = Region(kText, 100, 600, 400, 50);
    Script({b, overlapped, Region(kFigure, 150, 310, 300, 60), a}, std::vector<Reading>(8, Reading{4, 500}));
    int index = 0;
    ASSERT_EQ(ZOKColor_RotateImageAuto(&index, 0, nullptr, nullptr), 0);
    ASSERT_EQ(engine_.CountOf("ZOK2PartCharRecog"), 8);
    const ZokDoubleCall* first = nullptr;
    const ZokDoubleCall* fifth = nullptr;
    for (int i = 0, n = 0; i < engine_.callCount(); ++i) {
        if (std::string(engine_.callAt(i)->name) != "ZOK2PartCharRecog") continue;
        if (n == 0) first = engine_.callAt(i);
        if (n == 4) fifth = engine_.callAt(i);
        ++n;
    }
    EXPECT_EQ(first->rect.x, a.bound.x);
    EXPECT_EQ(first->rect.y, a.bound.y);
    EXPECT_EQ(fifth->rect.y, b.bound.y);
    ExpectCleanedUp();
}

TEST_F(Orientation, EachAngleGetsItsRectangleAndDirectionAndTheProbeRectangleIsKept) {
    Bind(0);
    g_probeMovesRect = true;
    Script({kLine}, {{12, 500}, {12, 800}, {12, 800}, {12, 800}});
    int index = 0;
    ASSERT_EQ(ZOKColor_RotateImageAuto(&index, 0, nullptr, nullptr), 0);
    EXPECT_EQ(index, 0);
    // In call order: 0, 180, 90, 270 degrees; the probe changed the first
    // rectangle to (110, 100, 250, 50), which the later angles map.
    const struct {
        ZOK_RECT rect;
        int direction, width;
    } expected[] = {{{100, 100, 300, 50}, 0, kPageWidth},
                    {{kPageWidth - 250 - 110 + 1, kPageHeight - 100 - 50 + 1, 250, 50}, 0, kPageWidth},
                    {{100, kPageWidth - 250 - 110 + 1, 50, 250}, 1, kPageHeight},
                    {{kPageHeight - 100 - 50 + 1, 110, 50, 250}, 1, kPageHeight}};
    int n = 0;
    for (int i = 0; i < engine_.callCount(); ++i) {
        const ZokDoubleCall* call = engine_.callAt(i);
        if (std::string(call->name) != "ZOK2PartCharRecog") continue;
        ASSERT_LT(n, 4);
        SCOPED_TRACE(n);
        EXPECT_EQ(call->rect.x, expected[n].rect.x);
        EXPECT_EQ(call->rect.y, expected[n].rect.y);
        EXPECT_EQ(call->rect.width, expected[n].rect.width);
        EXPECT_EQ(call->rect.height, expected[n].rect.height);
        EXPECT_EQ(call->args[3].value, expected[n].direction);
        EXPECT_EQ(call->args[1].value, 1);  // area kind
        EXPECT_EQ(call->image.width, expected[n].width);
        ++n;
    }
    // The engine's mode: on without the probe, the probe around angle 0, off.
    std::vector<int64_t> modes;
    for (int i = 0; i < engine_.callCount(); ++i)
        if (std::string(engine_.callAt(i)->name) == "ZOK2InitRotateAuto") modes.push_back(engine_.callAt(i)->args[0].value);
    EXPECT_EQ(modes, (std::vector<int64_t>{0, 1, 0}));
    ExpectCleanedUp();
}

TEST_F(Orientation, ProgressStaysAt20WithThirtySamplesAndACancelStops) {
    Bind(0);
    std::vector<ZokDoubleRegion> thirty;
    for (int i = 0; i < 30; ++i) thirty.push_back(Region(kText, 20 + (i % 5) * 190, 20 + (i / 5) * 120, 130, 30));
    Script(thirty, {});
    int index = 0;
    ASSERT_EQ(ZOKColor_RotateImageAuto(&index, 0, &Report, nullptr), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(engine_.CountOf("ZOK2PartCharRecog"), 120);
    ASSERT_EQ(g_progress.size(), 1u + 120u + 1u);
    for (size_t i = 0; i + 1 < g_progress.size(); ++i) EXPECT_EQ(g_progress[i], 20) << i;
    EXPECT_EQ(g_progress.back(), 100);
    ExpectCleanedUp();

    // With one sample the step is 20 per angle.
    const struct {
        int cancelAt, areaCalls;
    } cancels[] = {{0, 0}, {2, 2}};
    for (const auto& c : cancels) {
        engine_.reset();
        engine_.setHandler("ZOK2PartCharRecog", reinterpret_cast<void*>(&ScriptedArea));
        engine_.setHandler("ZOK2FreeCandInf", reinterpret_cast<void*>(&FreeAnyChain));
        Script({kLine}, std::vector<Reading>(4, Reading{12, 500}));
        g_progress.clear();
        g_cancelAt = c.cancelAt;
        BITMAPINFOHEADER* out = nullptr;
        index = 5;
        ASSERT_EQ(ZOKColor_RotateImageAuto(&index, 1, &Report, &out), 0);
        EXPECT_EQ(index, -1);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(engine_.CountOf("ZOK2PartCharRecog"), c.areaCalls);
        EXPECT_EQ(g_progress.back(), 100);
        if (c.cancelAt == 2) {
            EXPECT_EQ(g_progress, (std::vector<int>{20, 40, 60, 100}));
        }
        ExpectCleanedUp();
    }
}

TEST_F(Orientation, ArgumentsAndFailures) {
    int index = 3;
    BITMAPINFOHEADER* out = nullptr;
    ASSERT_EQ(ZOKSetOriginalImage(page_.header(), kDpi, kDpi), 0);
    EXPECT_EQ(ZOKColor_RotateImageAuto(&index, 0, nullptr, nullptr), 17);  // not bound
    Bind(0);
    EXPECT_EQ(ZOKColor_RotateImageAuto(nullptr, 0, nullptr, &out), 2);
    EXPECT_EQ(ZOKColor_RotateImageAuto(&index, 1, nullptr, nullptr), 2);
    EXPECT_EQ(engine_.CountOf("ZOK2LayoutRecog"), 0);
    // A null out is fine when nothing is to be turned.
    Script({kLine}, std::vector<Reading>(4, Reading{12, 500}));
    EXPECT_EQ(ZOKColor_RotateImageAuto(&index, 0, nullptr, nullptr), 0);
    EXPECT_EQ(index, -1);  // the same distance at every angle
    // Layout's status ends the search, cleaned up.
    engine_.reset();
    engine_.setResult("ZOK2LayoutRecog", 256);
    out = reinterpret_cast<BITMAPINFOHEADER*>(&out);
    EXPECT_EQ(ZOKColor_RotateImageAuto(&index, 1, nullptr, &out), 256);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(engine_.CountOf("ZOK2TermRotateAuto"), 1);
    EXPECT_EQ(GetBlockPtr(), nullptr);
    EXPECT_EQ(g_page.copyImage.data, nullptr);
    // No page.
    EndPage();
    EXPECT_EQ(ZOKColor_RotateImageAuto(&index, 1, nullptr, &out), 18);
}

// Every allocation of a search failing in turn: status 1 (or 0 when the
// failure only lost a record of the double or a recognition), no DIB with
// a failure, the engine out of its mode and the copy image freed; the
// sanitizer build's leak check sees whatever is not freed.
TEST_F(Orientation, EveryMemoryFailureIsCleanedUp) {
    Bind(0);
    bool completed = false;
    for (int n = 1; n <= 400 && !completed; ++n) {
        SCOPED_TRACE(n);
        engine_.reset();
        engine_.setHandler("ZOK2PartCharRecog", reinterpret_cast<void*>(&ScriptedArea));
        engine_.setHandler("ZOK2FreeCandInf", reinterpret_cast<void*>(&FreeAnyChain));
        engine_.setHandler("ZOK2CreateDIBArea", reinterpret_cast<void*>(&rotationtest::CreateDibArea));
        Script({kLine, kLargerLine}, {{6, 500}, {6, 800}, {6, 800}, {6, 800}, {6, 500}, {6, 800}, {6, 800}, {6, 800}});
        int index = 9;
        BITMAPINFOHEADER* out = nullptr;
        ZOKBasisFailAllocation(n);
        const long requestsBefore = ZOKBasisAllocationRequests();
        const int status = ZOKColor_RotateImageAuto(&index, 1, nullptr, &out);
        completed = ZOKBasisAllocationRequests() - requestsBefore < n;
        ZOKBasisFailAllocation(0);
        EXPECT_TRUE(status == 0 || status == 1) << status;
        if (status == 1) {
            EXPECT_EQ(out, nullptr);
        }
        ZOKFreeImage(out);
        EXPECT_EQ(engine_.CountOf("ZOK2TermRotateAuto"), 1);
        EXPECT_EQ(g_page.copyImage.data, nullptr);
    }
    EXPECT_TRUE(completed);
}

// The engine's start of its rotation mode, as far as the search sees it:
// the parameter object's probe mode goes on (and the double's end leaves it).
void EngineStartsRotation(int) { g_pConst->probeMode = 1; }

struct CrashInSearchCase {
    const char* name;
    int crashAt;       // the recognition that faults: 0 is the probe at angle 0
    bool hostRotation; // the host's auto-rotation mode is on around the search
};

// A crash inside the search comes back as the crash value with the
// engine's rotation mode ended (as the search ends it on every other way
// out) and the probe mode of the parameter object as the call found it;
// the host's own mode stays, and the next search decides as usual.
TEST_F(Orientation, ACrashInsideTheSearchEndsItsModes) {
    const CrashInSearchCase cases[] = {
        {"in the probe at 0 degrees", 0, false},
        {"at 180 degrees", 1, false},
        {"at 90 degrees inside the host's auto-rotation", 2, true},
    };
    Bind(0);
    for (const CrashInSearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.reset();
        engine_.setHandler("ZOK2PartCharRecog", reinterpret_cast<void*>(&ScriptedArea));
        engine_.setHandler("ZOK2FreeCandInf", reinterpret_cast<void*>(&FreeAnyChain));
        engine_.setHandler("ZOK2CreateDIBArea", reinterpret_cast<void*>(&rotationtest::CreateDibArea));
        engine_.setHandler("ZOK2InitRotateAuto", reinterpret_cast<void*>(&EngineStartsRotation));
        if (c.hostRotation) {
            ASSERT_EQ(ZOKInitRotateAuto(0), 0);
        }
        const uint8_t probeBefore = g_pConst->probeMode;
        const int modeBefore = g_rotate.mode;
        const Reading good{12, 500}, poor{12, 850};
        Script({kLine}, {good, poor, poor, poor});
        g_crashAt = c.crashAt;
        int index = 7;
        BITMAPINFOHEADER* out = nullptr;
        CallThatCrashes([&] { EXPECT_EQ(ZOKColor_RotateImageAuto(&index, 1, nullptr, &out), 0x7FFFFFFF); });
        EXPECT_EQ(out, nullptr);
        const ZokDoubleCall* last = nullptr;
        for (int i = engine_.callCount() - 1; i >= 0 && last == nullptr; --i) {
            const std::string name = engine_.callAt(i)->name;
            if (name == "ZOK2InitRotateAuto" || name == "ZOK2TermRotateAuto") last = engine_.callAt(i);
        }
        ASSERT_NE(last, nullptr);
        EXPECT_STREQ(last->name, "ZOK2TermRotateAuto");
        EXPECT_EQ(g_pConst->probeMode, probeBefore);
        EXPECT_EQ(g_orientationSearching, 0);
        EXPECT_EQ(g_rotate.mode, modeBefore);
        g_crashAt = -1;
        Script({kLine}, {good, poor, poor, poor});
        ASSERT_EQ(ZOKColor_RotateImageAuto(&index, 1, nullptr, &out), 0);
        EXPECT_EQ(index, 0);
        ZOKFreeImage(out);
        if (c.hostRotation) ZOKTermRotateAuto();
        g_pConst->probeMode = 0;
    }
}

}  // namespace
