// Resolution of a closed group: the ends of its candidates become absolute
// charBox indices, the alternatives are marked by the per-code rules, the
// best path through them is chosen, pulled back by the path context where it
// stops short, and moved to the heads of the chains. In vertical text a path
// that reads like a sideways run gets the sideways mark.
#include <cstdint>

#include "kanji/char/entry/sideways_run.h"
#include "kanji/charseg/lattice/alt_marks.h"
#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/decision/box_tests.h"
#include "kanji/charseg/decision/char_decide.h"
#include "kanji/charseg/lattice/cut_lattice.h"
#include "kanji/charseg/lattice/path_search.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/setup/settings.h"

namespace {
constexpr int kSidewaysMinEntries = 3;
constexpr int kSidewaysMean = 900;        // mean first distance of a sideways path
constexpr int kSidewaysMeanLong = 860;    // ... of ten entries or more
constexpr int kSidewaysMeanLatin = 870;   // ... while the Latin-script recognizer is ready
constexpr int kSidewaysLongPath = 10;
}  // namespace

void CsMarkSidewaysRun(_ZOK_CandInf* const* path) {
    if (!path) return;
    int n = 0;
    long sum = 0;
    for (; n < kPathEntries && path[n]; ++n) {
        int d = path[n]->nominee[0].score;
        if (d <= kSidewaysDistance && IsSidewaysRunChar(path[n])) d = kSidewaysDistance;
        sum += d;
    }
    if (n < kSidewaysMinEntries) return;
    int limit = n >= kSidewaysLongPath ? kSidewaysMeanLong : kSidewaysMean;
    if (g_westrecReady) limit = kSidewaysMeanLatin;
    if (sum / n < limit) return;
    for (int i = 0; i < n; ++i) path[i]->flags2 = kSidewaysMark;
}

void CsResolveRange(_LNINF* region, int base, _BSBOX** boxes, int count, int k, int code) {
    if (!region || !boxes || !range || !segcount || !charBox || k < 0 || k >= count) {
        CsFatalError(kAreaBrokenChain);
        return;
    }
    const int e = range[k];
    if (e == -1) {
        CsFatalError(kAreaBrokenChain);
        return;
    }
    if (base + k >= ZOKCs_CHAR_MAX || base + e + 1 >= ZOKCs_CHAR_MAX) {
        CsFatalError(kAreaCapacity);
        return;
    }
    CsEndsToAbsolute(base, base + k, base + e + 1);
    CsMarkAlternatives(region, base + k, base + e + 1, code);

    _ZOK_CandInf* path[kPathEntries + 1] = {};
    CsFindBestPath(charBox[base + k], path, kPathEntries, base + e + 1, code);
    int end = base + e + 1;
    if (const auto context = CsTwin(csPathContext, code)) context(region, boxes, e + 1, &end, path);
    CsApplyPath(base + k, end, path);
    if (code == kDirVertical) CsMarkSidewaysRun(path);

    segcount[k] = kBoxResolved;
    csDecidedBoxes = e + 1;
}
