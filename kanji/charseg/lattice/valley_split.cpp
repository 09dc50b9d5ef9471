// Valley splitting (see valley_split.h). CsMarkValleys picks one valley of
// a segment (the lowest qualifying local minimum, the one nearer the centre
// on equal values), zeroes it, recurses into the part before it and goes on
// with the part after it, whose first entry is the new zero. The splits then
// cut at every zero: horizontally the zero column is shared by the pieces on
// both sides of it, vertically the zero row closes the upper piece.
#include "kanji/charseg/lattice/valley_split.h"

#include <algorithm>
#include <cstring>

#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/lattice/ink_profile.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_geometry.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/imagelib/image/label.h"

namespace {

constexpr int kMinCellsToSplit = 2;

int CellCount(const _BSBOX* box) { return box->flags & kBoxCellCountMask; }

bool AnyInk(const int16_t* profile, int n) {
    for (int k = 0; k < n; ++k)
        if (profile[k] > 0) return true;
    return false;
}

// The profile of the box along the line in `histogram`, cleared first;
// false when there is nothing to cut (no histogram, no image, no ink).
bool FillProfile(const _BSBOX* box, const ZOK_IMAGE* image, int n, bool columns) {
    if (!histogram || !image || !image->data) return false;
    std::memset(histogram, 0, sizeof(int16_t) * static_cast<size_t>(n));
    if (columns) CsColumnProfile(box, image, histogram);
    else CsRowProfile(box, image, histogram);
    return AnyInk(histogram, n);
}

// The next index to write after i; fatal 516 when it leaves the box array.
bool Advance(int* i) {
    if (*i + 1 >= ZOKCs_LINE_BOX_MAX) {
        CsFatalError(kAreaBrokenChain);
        return false;
    }
    ++*i;
    return true;
}

// A horizontal piece with the components labelled inside it, shrunk to them.
_BSBOX* HorizontalPiece(int x1, int y1, int x2, int y2, const ZOK_IMAGE* image, int size, int left, int right) {
    _BSBOX* piece = NewBSBOX(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                             static_cast<int16_t>(y2), nullptr);
    if (!piece) return nullptr;
    piece->flags = kBoxValleyPiece;
    _OUTBOX* members = nullptr;
    const int bottom = std::min(y2, image->height - 1);  // rows below the image are white
    if (bottom < y1 ||
        Ocr2GetRect(image->data, static_cast<int16_t>(image->bytesPerRow / 2), static_cast<int16_t>(x1),
                    static_cast<int16_t>(y1), static_cast<int16_t>(x2 - x1 + 1), static_cast<int16_t>(bottom - y1 + 1),
                    &members) == 0)
        members = nullptr;
    piece->members = members;
    CsTrimPiece(piece, size, left, right);
    return piece;
}

// A vertical piece trimmed to its black columns; NULL when it holds none
// (or when no record can be had).
_BSBOX* VerticalPiece(int x1, int y1, int x2, int y2, const ZOK_IMAGE* image) {
    // The columns are looked at over the rows inside the image only.
    _BSBOX probe{};
    probe.x1 = static_cast<int16_t>(x1), probe.y1 = static_cast<int16_t>(std::max(y1, 0));
    probe.x2 = static_cast<int16_t>(x2), probe.y2 = static_cast<int16_t>(std::min(y2, image->height - 1));
    if (TrimWhiteColumns(&probe, image->data, image->bytesPerRow, 0, 0) == 0) return nullptr;
    _BSBOX* piece = NewBSBOX(probe.x1, static_cast<int16_t>(y1), probe.x2, static_cast<int16_t>(y2), nullptr);
    if (piece) piece->flags = kBoxValleyPiece;
    return piece;
}

void Place(_BSBOX** boxes, int index, int i, _BSBOX* piece) {
    boxes[i] = piece;
    if (i > index) boxes[i - 1]->next = piece;
}

}  // namespace

void CsMarkValleys(int16_t* p, int n, int s, int t) {
    if (!p) return;
    for (;;) {
        if (s < 1 || n <= kValleyMinSegment || n < s) return;
        int peak = 0;
        for (int k = 2; k <= n - 2; ++k) peak = std::max<int>(peak, p[k]);
        const int threshold = peak * t / 10;
        int best = -1;
        for (int k = kValleyEdgeSkip; k < n - kValleyEdgeSkip; ++k) {
            const bool minimum = p[k - 1] >= p[k] && p[k] <= p[k + 1];
            if (!minimum || p[k] > threshold) continue;
            if (100 * k <= kValleyEdgePercent * s || 100 * (n - k) <= kValleyEdgePercent * s) continue;
            if (best < 0 || p[k] < p[best] || (p[k] == p[best] && best + k < n)) best = k;
        }
        if (best < 0) return;
        p[best] = 0;
        CsMarkValleys(p, best, s, t);
        p += best;
        n -= best;
    }
}

void CsTrimPiece(_BSBOX* piece, int size, int atLeftCut, int atRightCut) {
    if (!piece) return;
    const int width = piece->x2 - piece->x1 + 1, height = piece->y2 - piece->y1 + 1;
    const int small = std::min(size / 2, width / 2);
    const int half = height / 2;
    int x1 = 0x7FFF, y1 = 0x7FFF, x2 = 0, y2 = 0;
    for (const _OUTBOX* m = piece->members; m; m = m->next) {
        const bool fragment = m->x2 - m->x1 + 1 <= small && m->y2 - m->y1 + 1 <= half;
        if (fragment && atLeftCut && m->x1 == piece->x1) continue;
        if (fragment && atRightCut && m->x2 == piece->x2) continue;
        x1 = std::min<int>(x1, m->x1), y1 = std::min<int>(y1, m->y1);
        x2 = std::max<int>(x2, m->x2), y2 = std::max<int>(y2, m->y2);
    }
    if (x2 == 0) return;  // nothing left: the piece keeps its rectangle
    piece->x1 = static_cast<int16_t>(x1), piece->y1 = static_cast<int16_t>(y1);
    piece->x2 = static_cast<int16_t>(x2), piece->y2 = static_cast<int16_t>(y2);
}

int CsSplitAtValleysH(_LNINF* /*line*/, _BSBOX** boxes, int index, const ZOK_IMAGE* image,
                      const ZOK_RECT* /*rect*/) {
    if (!boxes || index < 0 || index >= ZOKCs_LINE_BOX_MAX || !boxes[index]) return index;
    _BSBOX* const box = boxes[index];
    const int c = CellCount(box);
    const int w = box->x2 - box->x1 + 1;
    if (c < kMinCellsToSplit || w <= 1 || w > kValleyProfileEntries) return index;
    if (!FillProfile(box, image, w, true)) return index;
    const int s = w / (c + 1);
    CsMarkValleys(histogram, w, s, kValleyDepthTenths);

    int f = 0, i = index;
    for (int k = 0; k < w; ++k) {
        if (histogram[k] != 0) continue;
        _BSBOX* piece = HorizontalPiece(box->x1 + f, box->y1, box->x1 + k, box->y2, image, s, i == index ? 0 : 1, 1);
        if (!piece) {
            boxes[index] = box;
            return index;
        }
        Place(boxes, index, i, piece);
        if (!Advance(&i)) {
            boxes[index] = box;
            return index;
        }
        f = k;
    }
    if (i == index) return index;
    _BSBOX* last = HorizontalPiece(box->x1 + f, box->y1, box->x2, box->y2, image, s, 1, 0);
    if (!last) {
        boxes[index] = box;
        return index;
    }
    Place(boxes, index, i, last);
    return i;
}

int CsSplitAtValleysV(_LNINF* /*line*/, _BSBOX** boxes, int index, const ZOK_IMAGE* image,
                      const ZOK_RECT* /*rect*/) {
    if (!boxes || index < 0 || index >= ZOKCs_LINE_BOX_MAX || !boxes[index]) return index;
    _BSBOX* const box = boxes[index];
    const int c = CellCount(box);
    const int h = box->y2 - box->y1 + 1;
    if (c < kMinCellsToSplit || h <= 1 || h > kValleyProfileEntries) return index;
    if (!FillProfile(box, image, h, false)) return index;
    const int s = h / c;
    CsMarkValleys(histogram, h, s, kValleyDepthTenths);

    int f = 0, i = index;
    for (int k = 0; k < h; ++k) {
        if (histogram[k] != 0) continue;
        _BSBOX* piece = VerticalPiece(box->x1, box->y1 + f, box->x2, box->y1 + k, image);
        f = k + 1;
        if (!piece) continue;
        Place(boxes, index, i, piece);
        if (!Advance(&i)) {
            boxes[index] = box;
            return index;
        }
    }
    if (i == index) return index;
    _BSBOX* last = f <= h - 1 ? VerticalPiece(box->x1, box->y1 + f, box->x2, box->y2, image) : nullptr;
    if (last) {
        Place(boxes, index, i, last);
        return i;
    }
    // The rows after the last cut hold no dot: the piece before is the last.
    // A single piece is no split: the box itself goes back in its place.
    if (i - 1 == index) {
        boxes[index] = box;
        return index;
    }
    boxes[i - 1]->next = nullptr;
    return i - 1;
}

CsValleySplitFn CsValleySplit(int code) {
    static constexpr CsTwinTable<CsValleySplitFn> kSplits = CsCrossedTwins<CsValleySplitFn>(CsSplitAtValleysH, CsSplitAtValleysV);
    return CsTwin(kSplits, code);
}
