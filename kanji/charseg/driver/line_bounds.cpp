// Line rectangles of a result chain: each line (closed by a line-end
// record) gets the bounds of its records of non-zero width, written into
// every record of the line; and the union of those rectangles that
// automatic rotation keeps across areas.
#include "kanji/charseg/driver/area_steps.h"

#include <algorithm>

#include "kanji/char/rotate/rotate_auto.h"

namespace {

constexpr int kBoundStart = 10000;  // left and top before the first record
constexpr int kDirectionVertical = 1;

}  // namespace

void CsSetLineBounds(_ZOK_CandInf* chain, int direction, const ZOK_RECT* rect) {
    int left = kBoundStart, top = kBoundStart, right = 0, bottom = 0, counted = 0;
    _ZOK_CandInf* lineFirst = chain;
    for (_ZOK_CandInf* r = chain; r; r = r->next) {
        if (r->rect.width != 0) {
            left = std::min<int>(left, r->rect.x);
            top = std::min<int>(top, r->rect.y);
            right = std::max(right, r->rect.x + r->rect.width);
            bottom = std::max(bottom, r->rect.y + r->rect.height);
            ++counted;
        }
        if (r->nominee[0].code != kLineEndCode) continue;
        if (counted > 0) {
            if (rect && lineFirst->nominee[0].code == kSpaceCode) {
                if (direction == kDirectionVertical) {
                    top = rect->y;
                } else {
                    left = rect->x;
                }
            }
            const ZOK_RECT bounds = {static_cast<int16_t>(left), static_cast<int16_t>(top),
                                     static_cast<int16_t>(right - left), static_cast<int16_t>(bottom - top)};
            for (_ZOK_CandInf* q = lineFirst; q != r->next; q = q->next) q->lineRect = bounds;
        }
        left = top = kBoundStart;
        right = bottom = counted = 0;
        lineFirst = r->next;
    }
}

void CsUnionLineBounds(_ZOK_CandInf* chain) {
    if (!chain) return;
    if (autoRotateRect.x < 0) {
        autoRotateRect = chain->lineRect;
        return;
    }
    for (const _ZOK_CandInf* r = chain; r; r = r->next) {
        if (r->nominee[0].code != kLineEndCode) continue;
        const ZOK_RECT& a = autoRotateRect;
        const ZOK_RECT& l = r->lineRect;
        const int x1 = std::min(a.x, l.x);
        const int y1 = std::min(a.y, l.y);
        const int x2 = std::max(static_cast<int16_t>(a.x + a.width - 1), static_cast<int16_t>(l.x + l.width - 1));
        const int y2 = std::max(static_cast<int16_t>(a.y + a.height - 1), static_cast<int16_t>(l.y + l.height - 1));
        autoRotateRect = {static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2 - x1 + 1),
                          static_cast<int16_t>(y2 - y1 + 1)};
    }
}
