// Blanks between recognised characters. A gap of at least one character
// width holds a number of half-width cells measured against the mean of
// the character width and the pitch; a bracket's empty half counts as gap.
// Inside a run of Latin letters a narrower gap counts one blank when it
// reaches the run's word gap: the gap that stands out above the rest when
// the run's gaps are sorted. Its least widths are dots at 300 dpi and
// scale with the page's resolution: a blank of a 10.5-point typeface is
// about 11 dots at 300 dpi but 7 at 200 ("300 dpi" read 300dpi).
#include <algorithm>
#include <cstdint>

#include "kanji/charseg/cells/box_measures.h"
#include "kanji/charseg/decision/box_tests.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/records/seg_tables.h"

namespace {
constexpr int kLongRunGaps = 10;       // runs with this many gaps use a narrower reference width
constexpr int kLongRunWidthTenths = 8;
constexpr int kStepPercent = 10;       // the word gap stands this far above the next one
constexpr int kStepLeast = 2;
constexpr int kLeastPercent = 30;      // and this far above the median
constexpr int kLeastLongRun = 5;
constexpr int kLeastShortRun = 8;
constexpr int kTwoGapRatio = 2;
constexpr int kLeastDpi = 300;         // the resolution the least widths are given at

// A least width in dots at the page's resolution.
int AtResolution(int dots) {
    if (imgResolution <= 0) return dots;
    return std::max(1, static_cast<int>(static_cast<int64_t>(dots) * imgResolution / kLeastDpi));
}

bool InMarkRange(uint16_t c) {
    return (c >= 0x8141 && c <= 0x8144) || c == 0x814A || c == 0x814B || (c >= 0x8165 && c <= 0x817A) ||
           (c >= 0x818B && c <= 0x818D);
}

bool IsClosingMark(uint16_t c) {
    if ((c >= 0x8141 && c <= 0x8144) || c == 0x814A || c == 0x814B || (c >= 0x818B && c <= 0x818D)) return true;
    return c >= 0x8166 && c <= 0x817A && (c - 0x8166) % 2 == 0;
}

bool IsOpeningMark(uint16_t c) { return c >= 0x8165 && c <= 0x8179 && (c - 0x8165) % 2 == 0; }

// The first record from next on that the merge step did not drop; NULL
// when the chain breaks.
const _ZOK_CandInf* FirstKept(const _ZOK_CandInf* next) {
    intptr_t last = -1;
    while (next && (next->flags & kCharDroppedMark)) {
        const intptr_t index = GetBoxNextIndex(next);
        if (index <= last || !charBox || index >= ZOKCs_CHAR_MAX) return nullptr;
        last = index;
        next = charBox[index];
    }
    return next;
}

int CountGapSpaces(const _LNINF* region, const _ZOK_CandInf* prev, const _ZOK_CandInf* next, int wordGap,
                   int inRun, bool vertical) {
    if (!region || !region->curLine || !prev) return 0;
    next = FirstKept(next);
    if (!next) return 0;
    const csLine* line = region->curLine;
    int g = vertical ? CsGapV(prev, next) : CsGapH(prev, next);
    const int size = std::max<int>(kGapSpaceFloor, vertical ? line->charHeight : line->charWidth);
    const int p = std::max<int>(kGapSpaceFloor, line->pitch);
    int count = 0;
    if (g >= size) {
        const uint16_t pc = prev->nominee[0].code;
        const uint16_t nc = next->nominee[0].code;
        if (InMarkRange(pc) || InMarkRange(nc)) {
            if (IsClosingMark(pc)) g += prev->rect.width - size;
            if (IsOpeningMark(nc)) g += next->rect.width - size;
        }
        count = 2 * ((g * 100 / ((size + p) / 2)) / 100);
    }
    if (!vertical && count == 0 && inRun != 0 && wordGap != -1 && g >= wordGap) count = 1;
    return count;
}

int WordGapOfTwo(const int16_t* gaps, int m) {
    const int a = gaps[0];
    const int b = gaps[1];
    if ((b > kTwoGapRatio * a && b > m) || (a > kTwoGapRatio * b && a > m)) return std::max(a, b);
    return -1;
}

int WordGapOfMany(int16_t* gaps, int n, int m) {
    SortShortsDesc(gaps, 0, n - 1);
    const int step = std::max(kStepLeast, (kStepPercent * m + 50) / 100);
    const int least =
        std::max((kLeastPercent * m + 50) / 100, AtResolution(n >= kLongRunGaps ? kLeastLongRun : kLeastShortRun));
    const int median = gaps[n / 2];
    for (int k = n - 1; k >= 1; --k) {
        const int g = gaps[k - 1];
        if (g - gaps[k] > step && g - median >= least && g >= least) return g;
    }
    return -1;
}

}  // namespace

int CsCountGapSpacesH(const _LNINF* region, const _ZOK_CandInf* prev, const _ZOK_CandInf* next, int wordGap,
                      int inRun) {
    return CountGapSpaces(region, prev, next, wordGap, inRun, false);
}

int CsCountGapSpacesV(const _LNINF* region, const _ZOK_CandInf* prev, const _ZOK_CandInf* next, int wordGap,
                      int inRun) {
    return CountGapSpaces(region, prev, next, wordGap, inRun, true);
}

int CsLatinRunWidths(int16_t start, int* wordGap) {
    int local = -1;
    int* out = wordGap ? wordGap : &local;
    int16_t gaps[kLatinGapCapacity] = {};
    int m = CsRunMeanWidth(start);
    int n = CsRunGaps(start, static_cast<int16_t>(m), gaps, kLatinGapCapacity);
    if (n >= kLongRunGaps) {
        m = m * kLongRunWidthTenths / 10;
        n = CsRunGaps(start, static_cast<int16_t>(m), gaps, kLatinGapCapacity);
    }
    if (n <= 1)
        *out = -1;
    else if (n == 2)
        *out = WordGapOfTwo(gaps, m);
    else
        *out = WordGapOfMany(gaps, n, m);
    return n;
}

int CsLatinRunWidths(int start, int end, int* wordGap, int code) {
    if (start < 0 || start >= end || end > ZOKCs_CHAR_MAX || !CsIsDirectionCode(code)) {
        if (wordGap) *wordGap = -1;
        return 0;
    }
    return CsLatinRunWidths(static_cast<int16_t>(start), wordGap);
}

const CsTwinTable<CsCountGapSpacesFn> csCountGapSpaces =
    CsPairTwins<CsCountGapSpacesFn>(CsCountGapSpacesH, CsCountGapSpacesV);
