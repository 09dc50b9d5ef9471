// Size classes of candidates built for a box group: the first candidate of
// the group fixes the group's ratio to the pitch; a cut piece is classed by
// its own width and the gap after it. The line's class chooses the marking:
// double-width lines mark medium characters, half-width lines large ones,
// every other line small ones.
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/charseg/cells/size_classes.h"
#include "kanji/common/records/box_geometry.h"
#include "kanji/common/records/seg_tables.h"

namespace {

constexpr int kPercent = 100;
constexpr uint16_t kLineDoubleWidth = 0x6000;
constexpr uint16_t kLineHalfWidth = 0x8000;

// Both class bits are cleared before the new ones go in, so a candidate holds one class at a time;
// its other flags stay as they were.
void Mark(_ZOK_CandInf* candidate, uint16_t sizeClass) {
    candidate->flags = static_cast<uint16_t>((candidate->flags & ~kSizeClassMask) | sizeClass);
}

// The larger markings: at or above `least` (medium) or at or below `most`
// (large) counts as the class.
void SetLarger(_ZOK_CandInf* candidate, int gap, int size, const CsSizeRatio* pair, int pitch, uint16_t sizeClass,
               bool (*inClass)(int ratio)) {
    // The order of the tests matters: a valley piece or dot run takes the class without being
    // measured, even when it is also a cut piece. A candidate that fails its test is left
    // untouched, so class bits set earlier survive.
    if (candidate == nullptr || pair == nullptr) return;
    if ((candidate->flags & (kCandValleyPiece | kCandDotRun)) != 0) {
        Mark(candidate, sizeClass);
    } else if ((candidate->flags & kCandSplitPiece) != 0) {
        // With no box after it, a cut piece takes the class unmeasured; with one, its width and
        // the gap count together. For medium, gap 6 and size 18 at pitch 40 give 2400 / 40 = 60
        // and pass, while size 17 gives 57 and fails.
        if (gap == kNoGap) Mark(candidate, sizeClass);
        else if (pitch != 0 && inClass((gap + size) * kPercent / pitch)) Mark(candidate, sizeClass);
    } else if (inClass(pair->ratio)) {
        Mark(candidate, sizeClass);
    }
}

// The bound is the capacity of the array, not the number of boxes in the piece, so a shorter piece
// ends here only through a null entry.
const _BSBOX* NextBox(_BSBOX** boxes, int last) {
    if (last + 1 >= ZOKCs_LINE_BOX_MAX + kLineBoxSlack) return nullptr;
    return boxes[last + 1];
}

void Classify(_LNINF* region, _ZOK_CandInf* candidate, CsSizeRatio* pair, _BSBOX** boxes, int first, int last,
              bool vertical) {
    if (region == nullptr || region->curLine == nullptr || candidate == nullptr || pair == nullptr ||
        boxes == nullptr || first < 0 || last < first || boxes[last] == nullptr)
        return;
    const int pitch = region->curLine->pitch;
    const int size = vertical ? candidate->rect.height : candidate->rect.width;
    // Only a pair still at {-1, -1} is filled; later candidates of the group are then judged by
    // this first ratio, not by their own size. Size 22 at pitch 40 stores {22, 55}.
    if (pair->size == kNoGap && pair->ratio == kNoGap) {
        pair->size = static_cast<int16_t>(size);
        pair->ratio = static_cast<int16_t>(pitch == 0 ? kNoGap : size * kPercent / pitch);
    }
    const _BSBOX* next = NextBox(boxes, last);
    const int gap = next == nullptr ? kNoGap : vertical ? GetGapV(boxes[last], next) : GetGapH(boxes[last], next);
    // Vertical lines get the small marking whatever their class; the line's class is consulted for
    // horizontal ones only.
    if (vertical) {
        CsSetSizeSmall(candidate, gap, size, pair, pitch);
        return;
    }
    switch (region->curLine->lineFlags & kLineClassMask) {
        case kLineDoubleWidth: CsSetSizeMedium(candidate, gap, size, pair, pitch); break;
        case kLineHalfWidth: CsSetSizeLarge(candidate, gap, size, pair, pitch); break;
        default: CsSetSizeSmall(candidate, gap, size, pair, pitch); break;
    }
}

}  // namespace

void CsSetSizeSmall(_ZOK_CandInf* candidate, int gap, int size, const CsSizeRatio* pair, int pitch) {
    if (candidate == nullptr || pair == nullptr) return;
    // Unlike in the larger markings, valley pieces, dot runs and a cut piece with no box after it
    // keep their flags unchanged here.
    if ((candidate->flags & (kCandValleyPiece | kCandDotRun)) != 0) return;
    if ((candidate->flags & kCandSplitPiece) != 0) {
        if (gap != kNoGap && pitch != 0 && (gap + size) * kPercent / pitch < kSmallRatio) Mark(candidate, kSizeSmall);
    } else if (pair->ratio < kSmallRatio) {
        Mark(candidate, kSizeSmall);
    }
}

void CsSetSizeMedium(_ZOK_CandInf* candidate, int gap, int size, const CsSizeRatio* pair, int pitch) {
    SetLarger(candidate, gap, size, pair, pitch, kSizeMedium, [](int ratio) { return ratio >= kSmallRatio; });
}

// The limit is inclusive and the division drops the fraction: 241 at pitch 120 gives 200 and still
// counts as large.
void CsSetSizeLarge(_ZOK_CandInf* candidate, int gap, int size, const CsSizeRatio* pair, int pitch) {
    SetLarger(candidate, gap, size, pair, pitch, kSizeLarge, [](int ratio) { return ratio <= kLargeRatio; });
}

void CsClassifyBoxSizeH(_LNINF* region, _ZOK_CandInf* candidate, CsSizeRatio* pair, _BSBOX** boxes, int first,
                        int last) {
    Classify(region, candidate, pair, boxes, first, last, false);
}

void CsClassifyBoxSizeV(_LNINF* region, _ZOK_CandInf* candidate, CsSizeRatio* pair, _BSBOX** boxes, int first,
                        int last) {
    Classify(region, candidate, pair, boxes, first, last, true);
}
