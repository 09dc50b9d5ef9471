// Dot tests of layout over the reduced page, a byte at a time: the first
// and last byte of a row are masked to the rectangle and their bits counted
// through the bit-count table.
#include "kanji/layout/dot_tests.h"

#include <algorithm>

#include "kanji/imagelib/image/byte_tables.h"

namespace {
// Black dots of row y from x1 to x2; with stopAtFirst, 1 as soon as one is found.
long RowDots(const uint8_t* row, int x1, int x2, bool stopAtFirst) {
    const int first = x1 / 8, last = x2 / 8;
    // Within a single byte both masks must apply at once: columns 10 to 13 lie in byte 1, bits 2
    // to 5.
    if (first == last) return ZOKBitCntTbl[row[first] & ZOKStMask[x1 % 8] & ZOKEdMask[x2 % 8]];
    long n = ZOKBitCntTbl[row[first] & ZOKStMask[x1 % 8]];
    // The early result is the count of the byte reached, so it is good only for a comparison with
    // zero.
    if (stopAtFirst && n) return n;
    for (int i = first + 1; i < last; ++i) {
        n += ZOKBitCntTbl[row[i]];
        if (stopAtFirst && n) return n;
    }
    return n + ZOKBitCntTbl[row[last] & ZOKEdMask[x2 % 8]];
}
}  // namespace

long CountBlackDots(const uint8_t* page, int stride, int x1, int y1, int x2, int y2) {
    // Empty rectangles and negative starts count as blank. The right and lower edges are not
    // checked here, so the caller must keep them on the page.
    if (!page || x2 < x1 || y2 < y1 || x1 < 0 || y1 < 0) return 0;
    long n = 0;
    for (int y = y1; y <= y2; ++y) n += RowDots(page + static_cast<long>(y) * stride, x1, x2, false);
    return n;
}

long CountBlackDots(const uint8_t* page, int stride, const LayoutBox* box) {
    return box ? CountBlackDots(page, stride, box->x1, box->y1, box->x2, box->y2) : 0;
}

long CountBlackDots(const uint8_t* page, int stride, const LayoutRect* rect) {
    return rect ? CountBlackDots(page, stride, rect->x1, rect->y1, rect->x2, rect->y2) : 0;
}

int HasBlackDot(const uint8_t* page, int stride, int x0, int y0, int x1, int y1) {
    if (!page || x1 < x0 || y1 < y0 || x0 < 0 || y0 < 0) return 0;
    for (int y = y0; y <= y1; ++y)
        if (RowDots(page + static_cast<long>(y) * stride, x0, x1, true)) return 1;
    return 0;
}

int HasBlackDotBetweenH(const uint8_t* page, int stride, const LayoutBox* a, const LayoutBox* b) {
    if (!a || !b) return 0;
    int gx1, gx2;
    // Picks the box that comes first: with a at columns 10 to 20 and b at 30 to 40, -30 < 10 holds
    // and the gap is 21 to 29.
    if (a->x1 - b->x2 < b->x1 - a->x2) {
        gx1 = a->x2 + 1;
        gx2 = b->x1 - 1;
    } else {
        gx1 = b->x2 + 1;
        gx2 = a->x1 - 1;
    }
    // Only rows common to both boxes are searched. If they share none, or the boxes touch, the
    // rectangle is inverted and HasBlackDot answers 0.
    return HasBlackDot(page, stride, gx1, std::max(a->y1, b->y1), gx2, std::min(a->y2, b->y2));
}

int HasBlackDotBetweenV(const uint8_t* page, int stride, const LayoutBox* a, const LayoutBox* b) {
    if (!a || !b) return 0;
    int gy1, gy2;
    if (a->y1 - b->y2 < b->y1 - a->y2) {
        gy1 = a->y2 + 1;
        gy2 = b->y1 - 1;
    } else {
        gy1 = b->y2 + 1;
        gy2 = a->y1 - 1;
    }
    return HasBlackDot(page, stride, std::max(a->x1, b->x1), gy1, std::min(a->x2, b->x2), gy2);
}

long CountBlockBlackDots(const LayoutBlock* block, const uint8_t* page, int stride) {
    if (!block || !block->rects) return 0;
    long n = 0;
    // A dot covered by two rectangles of the block is counted twice.
    for (int i = 0; i < block->rectCount; ++i) n += CountBlackDots(page, stride, &block->rects[i]);
    return n;
}

// Afterwards current is already the successor and previous is unchanged, so the walking loop must
// not advance again. The removed box keeps its own link.
void UnlinkBox(LayoutBox** head, LayoutBox** current, LayoutBox** previous) {
    if (!head || !current || !*current || !previous) return;
    LayoutBox* next = (*current)->next;
    if (*previous)
        (*previous)->next = next;
    else
        *head = next;
    *current = next;
}
