// Rule-stroke removal on one line up to its new components.
//
// Every box of the line that is thick and long enough across the line and
// holds a stroke (rule_find.cpp) has the stroke cleared (rule_erase.cpp).
// When any box was cleared, the rectangle over the line's boxes is labelled
// again, every cleared byte is written back, and the new components less
// the hairlines and slivers become the line's components in the order of
// the direction code; the caller prepares the line again from them.
#include "kanji/charseg/labelling/outbox_sort.h"
#include "kanji/charseg/rules/rule_strokes.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/imagelib/image/label.h"

namespace {

constexpr int kBrokenLine = 516;
constexpr int kMaxSideDifference = 398;
constexpr int kMinSidePercent = 2;
constexpr int kPercent = 100;
constexpr int kBytesPerWord = 2;
constexpr int kDirectionCodes = 4;

struct Rect {
    int x1, y1, x2, y2;
};

// Hairlines, slivers and components far longer than any character.
bool Dropped(const _OUTBOX* c) {
    const int w = c->x2 - c->x1;
    const int h = c->y2 - c->y1;
    if (h <= 1 && w == 0) return true;
    if (w < 2 && h == 0) return true;
    if ((w > h ? w - h : h - w) > kMaxSideDifference) return true;
    const int shorter = (w < h ? w : h) + 1;
    const int longer = (w < h ? h : w) + 1;
    return shorter * kPercent < kMinSidePercent * longer;
}

// Labels the rectangle with the strokes cleared, writes the cleared bytes
// back and keeps the usable components; NULL when none is left.
_OUTBOX* Relabel(const Rect& r, int code, ZOK_IMAGE* image) {
    _OUTBOX* found = nullptr;
    const int ok = Ocr2GetRect(image->data, static_cast<int16_t>(image->bytesPerRow / kBytesPerWord),
                               static_cast<int16_t>(r.x1), static_cast<int16_t>(r.y1),
                               static_cast<int16_t>(r.x2 - r.x1 + 1), static_cast<int16_t>(r.y2 - r.y1 + 1), &found);
    CsRestoreErased(image);
    if (ok == 0) {
        CsFatalError(kBrokenLine);
        return nullptr;
    }
    _OUTBOX* kept = nullptr;
    _OUTBOX** tail = &kept;
    for (_OUTBOX* c = found; c != nullptr;) {
        _OUTBOX* next = c->next;
        if (!Dropped(c)) {
            *tail = c;
            tail = &c->next;
        }
        c = next;
    }
    *tail = nullptr;
    return kept == nullptr ? nullptr : csListSortByDirection[code](kept);
}

template <typename Test, typename Erase>
int Separate(csLine* line, int code, ZOK_IMAGE* image, bool vertical, Test test, Erase erase) {
    if (line == nullptr || image == nullptr || image->data == nullptr || code < 0 || code >= kDirectionCodes) return 0;
    if (line->boxes == nullptr) {
        CsFatalError(kBrokenLine);
        return 0;
    }
    csBackUpIndexLast = -1;
    csBackUpImageLast = -1;
    int erased = 0;
    for (_BSBOX* b = line->boxes; b != nullptr; b = b->next) {
        const int across = vertical ? b->x2 - b->x1 + 1 : b->y2 - b->y1 + 1;
        const int along = vertical ? b->y2 - b->y1 + 1 : b->x2 - b->x1 + 1;
        const int lower = vertical ? kRuleBoxMinWidth : kRuleBoxMinHeight;
        const int typical = vertical ? line->charWidth : line->charHeight;
        if (across < lower || across > kRuleBoxMaxSide || along / across < kRuleBoxMinAspect ||
            across <= typical / 2 || test(b, image) != kRuleFound)
            continue;
        const int result = erase(b, image);
        if (result == kEraseRangesFull) return 0;
        if (result != kEraseTooThick) ++erased;
    }
    if (erased == 0) return 0;

    Rect r{line->boxes->x1, line->boxes->y1, line->boxes->x2, line->boxes->y2};
    const _BSBOX* last = line->boxes;
    for (const _BSBOX* b = line->boxes; b != nullptr; b = b->next) {
        if (vertical) {
            r.x1 = b->x1 < r.x1 ? b->x1 : r.x1;
            r.x2 = b->x2 > r.x2 ? b->x2 : r.x2;
        } else {
            r.y1 = b->y1 < r.y1 ? b->y1 : r.y1;
            r.y2 = b->y2 > r.y2 ? b->y2 : r.y2;
        }
        last = b;
    }
    if (vertical) r.y2 = last->y2;
    else r.x2 = last->x2;
    ReleaseBSBOXChain(line->boxes);
    line->boxes = nullptr;
    line->outBoxes = Relabel(r, code, image);
    if (line->outBoxes == nullptr && vertical) CsFatalError(kBrokenLine);
    return 1;
}

}  // namespace

int CsSeparateRuleStrokesH(csLine* line, int code, ZOK_IMAGE* image) {
    return Separate(line, code, image, false, CsFindRuleH, CsEraseRuleH);
}

int CsSeparateRuleStrokesV(csLine* line, int code, ZOK_IMAGE* image) {
    return Separate(line, code, image, true, CsFindRuleV, CsEraseRuleV);
}
