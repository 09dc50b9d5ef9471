// Operations on layout components: unions, erasing from the reduced page,
// moving between lists, stroke measures and the removal of very large
// boxes. Stroke measures count run starts: in a row a black dot whose left
// neighbour inside the box is white; in a column likewise with the dot above.
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/imagelib/image/byte_tables.h"
#include "kanji/layout/components.h"

namespace {
constexpr int kDefaultDropSize = 450;    // reduced dots at 300 dpi
constexpr int kDropBaseResolution = 300;

// Bit x % 8 of byte x / 8 in row y, so x = 10 reads entry 2 of the bit table against byte 1.
// Nothing is range checked; callers keep x and y on the page.
inline bool Dot(const uint8_t* page, int stride, int x, int y) {
    return (page[static_cast<size_t>(y) * stride + x / 8] & ZOKBlackBit[x % 8]) != 0;
}
}  // namespace

// Bounds grow to the union, thickness and gapRight keep the larger value, and count and dots add
// up. The kind and links of both boxes stay as they are, so the caller must take other out of its
// list.
void JoinBox(LayoutBox* target, const LayoutBox* other) {
    if (!target || !other) return;
    if (other->x1 < target->x1) target->x1 = other->x1;
    if (other->y1 < target->y1) target->y1 = other->y1;
    if (other->x2 > target->x2) target->x2 = other->x2;
    if (other->y2 > target->y2) target->y2 = other->y2;
    if (other->thickness > target->thickness) target->thickness = other->thickness;
    if (other->gapRight > target->gapRight) target->gapRight = other->gapRight;
    target->count = static_cast<int16_t>(target->count + other->count);
    target->dots += other->dots;
}

// Clears the whole rectangle, both end columns included, so black of another component reaching
// into it goes too. x2 and y2 must lie on the page.
void EraseBox(uint8_t* page, int stride, const LayoutBox* box) {
    if (!page || !box || box->x2 < box->x1 || box->y2 < box->y1 || box->x1 < 0 || box->y1 < 0) return;
    const int first = box->x1 / 8, last = box->x2 / 8;
    for (int y = box->y1; y <= box->y2; ++y) {
        uint8_t* row = page + static_cast<size_t>(y) * stride;
        if (first == last) {
            // With both ends in one byte the masks are intersected to spare the dots on either
            // side: x1 = 10, x2 = 13 clears only bits 2 to 5 of byte 1.
            row[first] &= static_cast<uint8_t>(~(ZOKStMask[box->x1 % 8] & ZOKEdMask[box->x2 % 8]));
            continue;
        }
        row[first] &= static_cast<uint8_t>(~ZOKStMask[box->x1 % 8]);
        for (int i = first + 1; i < last; ++i) row[i] = 0;
        row[last] &= static_cast<uint8_t>(~ZOKEdMask[box->x2 % 8]);
    }
}

void EraseBoxes(uint8_t* page, int stride, const LayoutBox* list) {
    for (const LayoutBox* b = list; b; b = b->next) EraseBox(page, stride, b);
}

// previous and next must be the neighbours of box in from, with previous null for the head. The
// box becomes the head of to, so a caller walking from has to go on from its saved next.
void MoveBox(LayoutBox** from, LayoutBox** to, LayoutBox* box, LayoutBox* previous, LayoutBox* next) {
    if (!from || !to || !box) return;
    if (previous)
        previous->next = next;
    else
        *from = next;
    box->next = *to;
    *to = box;
}

uint16_t GetMeanRowRuns(const uint8_t* page, int stride, const LayoutBox* box) {
    if (!page || !box) return 0;
    long runs = 0, rows = 0;
    for (int y = box->y1; y <= box->y2; ++y) {
        long here = 0;
        bool previous = false;
        for (int x = box->x1; x <= box->x2; ++x) {
            const bool black = Dot(page, stride, x, y);
            if (black && !previous) ++here;
            previous = black;
        }
        if (here) {
            runs += here;
            ++rows;
        }
    }
    // Ten times the mean over rows with ink, cut to an integer: rows of 1, 2 and 0 runs give 10 *
    // 3 / 2 = 15. A blank box gives 0.
    return rows ? static_cast<uint16_t>(10 * runs / rows) : 0;
}

uint16_t GetMeanColumnRuns(const uint8_t* page, int stride, const LayoutBox* box) {
    if (!page || !box) return 0;
    long runs = 0, columns = 0;
    for (int x = box->x1; x <= box->x2; ++x) {
        long here = 0;
        bool previous = false;
        for (int y = box->y1; y <= box->y2; ++y) {
            const bool black = Dot(page, stride, x, y);
            if (black && !previous) ++here;
            previous = black;
        }
        if (here) {
            runs += here;
            ++columns;
        }
    }
    return columns ? static_cast<uint16_t>(10 * runs / columns) : 0;
}

void DropLargeBoxes(LayoutBox** list, int size) {
    if (!list) return;
    // Size is in dots at 300 dpi and 0 picks the default; at a resolution of 200 that limit
    // becomes 450 * 200 / 300 = 300.
    const long limit = static_cast<long>(size ? size : kDefaultDropSize) * imgResolution / kDropBaseResolution;
    LayoutBox* previous = nullptr;
    for (LayoutBox* b = *list; b;) {
        LayoutBox* next = b->next;
        // One side reaching the limit is enough. Dropping only unlinks the box; its dots stay on
        // the page.
        if (b->kind != kBoxTableCandidate && (BoxWidth(b) >= limit || BoxHeight(b) >= limit)) {
            if (previous)
                previous->next = next;
            else
                *list = next;
            b->next = nullptr;
        } else {
            previous = b;
        }
        b = next;
    }
}
