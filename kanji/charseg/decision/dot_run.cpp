// Dotted leaders: a run of five or more small square boxes of equal size is
// taken as dot characters without recognition. How many boxes make one
// character follows from the run's length in pitches and from which of the
// four dot categories ('．' '・' '…' '‥') the current character classes
// enable: single dots, pairs ('‥') or triples ('…').
#include <cstdint>
#include <cstdlib>

#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/decision/char_decide.h"
#include "kanji/charseg/handover/handover.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/common/recovery/fatal_error.h"

namespace {
constexpr int kMinDotRun = 5;
constexpr int kDotSizeSlack = 3;  // dots: the sides of a run's boxes agree this closely

// Category entries of the dot characters, and their codes.
constexpr int kEntryFullStop = 3;   // '．'
constexpr int kEntryMiddleDot = 4;  // '・'
constexpr int kEntryEllipsis = 34;  // '…'
constexpr int kEntryTwoDots = 35;   // '‥'
constexpr uint16_t kFullStop = 0x8144;
constexpr uint16_t kMiddleDot = 0x8145;
constexpr uint16_t kEllipsis = 0x8163;
constexpr uint16_t kTwoDots = 0x8164;

// Run lengths per pitch cell (tenths): up to 1.5 boxes a cell are single
// dots, up to 2.5 pairs, more are triples.
constexpr int kSingleTenths = 15;
constexpr int kPairTenths = 25;

bool Enabled(int entry) { return CategoryEnable && CategoryEnable[entry] != 0; }

int Width(const _BSBOX* b) { return b->x2 - b->x1 + 1; }
int Height(const _BSBOX* b) { return b->y2 - b->y1 + 1; }

bool Joins(const _BSBOX* prev, const _BSBOX* b) {
    return std::abs(Width(b) - Width(prev)) <= kDotSizeSlack && std::abs(Height(b) - Height(prev)) <= kDotSizeSlack &&
           std::abs(Width(b) - Height(b)) <= kDotSizeSlack;
}

// The two codes of a character of `size` dots (second 0 when only one).
void DotCodes(int size, uint16_t* first, uint16_t* second) {
    *second = 0;
    if (size == 1) {
        const bool stop = Enabled(kEntryFullStop), middle = Enabled(kEntryMiddleDot);
        *first = stop && !middle ? kFullStop : kMiddleDot;
        if (stop && middle) *second = kFullStop;
        return;
    }
    const bool ellipsis = Enabled(kEntryEllipsis), twoDots = Enabled(kEntryTwoDots);
    if (ellipsis && twoDots) {
        *first = size == 2 ? kTwoDots : kEllipsis;
        *second = size == 2 ? kEllipsis : kTwoDots;
        return;
    }
    *first = ellipsis ? kEllipsis : kTwoDots;
}

// How many boxes make one character.
int DotsPerChar(int n, int cells) {
    const bool dot = Enabled(kEntryFullStop) || Enabled(kEntryMiddleDot);
    const bool leader = Enabled(kEntryEllipsis) || Enabled(kEntryTwoDots);
    if (dot && !leader) return 1;
    if (!dot && leader) return n * 10 <= cells * kPairTenths ? 2 : 3;
    if (n * 10 <= cells * kSingleTenths) return 1;
    return n * 10 <= cells * kPairTenths ? 2 : 3;
}

// One dot character over boxes first .. last, placed at csNextBox; false
// after a fatal error that found no frame to leave by.
bool PlaceDotChar(_LNINF* region, int base, _BSBOX** boxes, int first, int last, int size, int taken) {
    if (base + csNextBox >= ZOKCs_CHAR_MAX) {
        CsFatalError(kAreaCapacity);
        return false;
    }
    _ZOK_CandInf* rec = CsNewGroupCandidate(boxes, first, last);
    if (!rec) {
        CsFatalError(kAreaMemory);
        return false;
    }
    uint16_t c1 = 0, c2 = 0;
    DotCodes(size, &c1, &c2);
    rec->nominee[0].code = c1;
    rec->nominee[1].code = c2;
    rec->flags = kFlagSettled;
    SetBoxNextIndex(rec, base + csNextBox + taken);
    charBox[base + csNextBox] = rec;
    segcount[csNextBox] = kBoxResolved;
    csNextBox += taken;
    region->curBox = boxes[csNextBox];
    return true;
}

// The run's boxes regrouped: j opens the group after the run, and the
// group that holds k ends with the run.
void Regroup(_BSBOX** boxes, int k, int j) {
    if (boxes[j] && range[j] < j) {
        int e = j;
        while (range[e] == -1 && boxes[e + 1]) ++e;
        range[j] = static_cast<int16_t>(e);
        range[e] = static_cast<int16_t>(j);
    }
    int first = k;
    if (range[k] < k) {
        first = range[k];
        if (range[k] == -1) {
            first = k - 1;
            while (first > 0 && range[first] == -1) --first;
        }
    }
    if (first < 0) first = k;
    range[first] = static_cast<int16_t>(j - 1);
    range[j - 1] = static_cast<int16_t>(first);
    for (int i = first + 1; i < j - 1; ++i) range[i] = -1;
}
}  // namespace

int CsTakeDotRun(_LNINF* region, int base, _BSBOX** boxes, int k, int code) {
    if (!region || !region->curLine || !boxes || k < 0 || !boxes[k] || !charBox || !segcount || !range) return -1;
    int j = k + 1;
    while (j < ZOKCs_LINE_BOX_MAX && boxes[j] && Joins(boxes[j - 1], boxes[j])) ++j;
    const int n = j - k;
    if (n < kMinDotRun) return -1;

    // The run's length in pitch cells, along the line.
    const int p = region->curLine->pitch;
    if (p <= 0) return -1;
    const bool along = CsIsHorizontalLayout(code);
    const int span = along ? boxes[j - 1]->x2 - boxes[k]->x1 : boxes[j - 1]->y2 - boxes[k]->y1;
    const int cells = (span + p / 2) / p;
    const int size = DotsPerChar(n, cells);

    csNextBox = k;
    while (j - csNextBox >= size)
        if (!PlaceDotChar(region, base, boxes, csNextBox, csNextBox + size - 1, size, size)) return -1;
    const int left = j - csNextBox;
    // The leftover boxes: one more character over the run's last boxes.
    if (left > 0 && !PlaceDotChar(region, base, boxes, j - size, j - 1, size, left)) return -1;
    Regroup(boxes, k, j);
    return j;
}
