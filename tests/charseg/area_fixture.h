// Fixture of the area-driver tests: a page with three rows of ink (so that
// the real region finds lines), a scripted line step in the call table that
// appends one prepared line per call, and recording doubles for the passes
// and the host callbacks.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kanji/common/candidates/cand_inf.h"
#include "tests/kit/page_builder.h"

namespace areatest {

// One prepared line: the first codes of its boxes (a line-end record of
// width 0 is added after them). Box j of line i sits at
// (10 + 20 j, 5 + 30 i), 20 x 20.
using Line = std::vector<uint16_t>;

struct Script {
    std::vector<Line> lines;
    int calls = 0;
    int raiseAtCall = 0;   // 1-based; 0: never
    int raiseCode = 0;
    bool badAlternative = false;  // box 0 gets an alternative whose next does not rise
    std::function<void()> onCall;
};
extern Script script;
extern std::vector<std::string> recorded;

struct CallbackLog {
    int fontCalls = 0;
    int colourCalls = 0;
    ZOK_RECT fontRect{};
    int fontDirection = -1;
    int fontSlope = -1;
    int fontUnused = -1;
    int fontMode = -1;
    int reversed = -1;
    int colourResult = 0;
};
extern CallbackLog callbacks;

class AreaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One step with the fixture's page and rectangle.
    int Step(int* cursor, _ZOK_CandInf** chain, int direction = 0);
    // Steps until the area ends or fails; the last chain in *chain.
    int RunToEnd(_ZOK_CandInf** chain, int direction = 0);
    void RecordPasses();
    void InstallCallbacks();

    testkit::Bitmap page_;
    ZOK_RECT rect_{0, 0, 200, 100};
    long liveAtStart_ = 0;
    uint32_t savedParameters_ = 0;
};

// Records of a chain: counts of line ends and all records.
int LineEnds(const _ZOK_CandInf* chain);
int Records(const _ZOK_CandInf* chain);
// Three lines of two characters each.
std::vector<Line> ThreeLines();

}  // namespace areatest
