// Re-cutting one box of a numbered line piece (see cut_lattice.h).
//
// The box is split through the valley split of the direction; the d pieces
// added push every later index up by d. The later boxes come back from a
// copy taken before the split; groups, states, records and the records
// ending before each box move with their index, and a group that began at
// or before the box and ended after it is stretched over the pieces. The
// pieces then form one group with the group that ends after them, widened
// over any open group on either side, and every record end (local or
// absolute) and every pending merge entry at or past the box moves by d.
#include <vector>

#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/lattice/cut_lattice.h"
#include "kanji/charseg/handover/recog_queues.h"
#include "kanji/charseg/lattice/valley_split.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/record_pools.h"

namespace {

void ClearCellCount(_BSBOX* box) { box->flags &= static_cast<uint16_t>(~kBoxCellCountMask); }

bool InPieceChain(const _LNINF* line, const _BSBOX* box) {
    if (!line || !line->curLine) return false;
    for (const _BSBOX* b = line->curLine->boxes; b; b = b->next)
        if (b == box) return true;
    return false;
}

// Moves index k of the lattice to k + d (boxes from the saved copy).
void MoveIndex(int b, _BSBOX** boxes, const std::vector<_BSBOX*>& saved, int index, int k, int d) {
    boxes[k + d] = saved[k - index - 1];
    const int r = range[k];
    if (r == -1) {
        range[k + d] = -1;
    } else if (r > index) {
        range[k + d] = static_cast<int16_t>(r + d);
    } else {
        // The group began at or before the box that was split and ends here.
        range[k + d] = static_cast<int16_t>(r);
        range[r] = static_cast<int16_t>(k + d);
        for (int j = r + 1; j < k + d; ++j) range[j] = -1;
    }
    segcount[k + d] = segcount[k];
    lastCharBox[k + d] = lastCharBox[k];
    charBox[b + k + d] = charBox[b + k];
}

void ShiftMergeEntries(int index, int d) {
    if (!merge) return;
    const CsQueuePositions q = CsGetQueuePositions();
    for (int e = q.readPos; e != q.mergeWrite; e = (e + 1) % kRingEntries) {
        if (e < 0 || e >= kRingEntries) break;
        if (merge[e].group > index) merge[e].group = static_cast<int16_t>(merge[e].group + d);
        if (merge[e].next > index) merge[e].next = static_cast<int16_t>(merge[e].next + d);
    }
}

void ShiftRecordEnds(int b, int n, int index, int d) {
    int s = 0;
    for (int m = 0; m < n; ++m) {
        for (_ZOK_CandInf* r = charBox[b + m]; r; r = r->alt) {
            const intptr_t t = GetBoxNextIndex(r);
            const intptr_t local = segcount[s] == kGroupResolved ? t - b - 1 : t;
            if (local >= index) SetBoxNextIndex(r, t + d);
        }
        if (range[s] == m) s = m + 1;
    }
}

}  // namespace

int CsRecutBox(_LNINF* line, int b, _BSBOX** boxes, int n, int index, int current, const ZOK_IMAGE* image,
               const ZOK_RECT* rect, int dir) {
    if (!boxes || !range || !segcount || !lastCharBox || !charBox || b < 0 || n < 0 || index < 0 ||
        index >= n || n > ZOKCs_LINE_BOX_MAX || !boxes[index])
        return n;
    _BSBOX* const box = boxes[index];
    const int c = box->flags & kBoxCellCountMask;
    const CsValleySplitFn split = CsValleySplit(dir);
    if (c + n - 1 >= ZOKCs_LINE_BOX_MAX - kCutRoomBoxes || !split) {
        ClearCellCount(box);
        return n;
    }

    // 2. The later boxes and the NULL entry, then the split.
    const std::vector<_BSBOX*> saved(boxes + index + 1, boxes + n + 1);
    const int end = split(line, boxes, index, image, rect);
    if (end <= index) {
        for (size_t j = 0; j < saved.size(); ++j) boxes[index + 1 + j] = saved[j];
        boxes[index] = box;
        ClearCellCount(box);
        return n;
    }

    // 3. Room for the pieces.
    const int d = end - index;
    const int grown = n + d;
    if (grown > ZOKCs_LINE_BOX_MAX || b + grown >= ZOKCs_CHAR_MAX) {
        CsFatalError(kAreaBrokenChain);
        return n;
    }
    boxes[grown] = saved.back();

    // 4. The later indices move up by d; so does the record ending at the
    // last box.
    lastCharBox[n + d] = lastCharBox[n];
    for (int k = n - 1; k > index; --k) MoveIndex(b, boxes, saved, index, k, d);

    // 5. A box made by an earlier split is not kept by the piece's chain.
    if (!InPieceChain(line, box)) {
        box->next = nullptr;
        ReleaseBSBOXChain(box);
    }

    // 6. Pending merge decisions past the box.
    ShiftMergeEntries(index, d);

    // 7. The group of the pieces.
    int o = index, f = end;
    int k = end + 1;
    while (k < grown && range[k] == -1) ++k;
    if (k == grown) {
        f = grown - 1;
    } else if (range[k] < k) {
        o = range[k];
        f = k;
    }
    if (b + f >= ZOKCs_CHAR_MAX) {
        CsFatalError(kAreaCapacity);
        return grown;
    }
    range[o] = static_cast<int16_t>(f);
    range[f] = static_cast<int16_t>(o);
    segcount[f] = 0;
    lastCharBox[f] = nullptr;
    charBox[b + f] = nullptr;
    for (int j = o + 1; j < f; ++j) range[j] = -1;
    for (int j = index + 1; j <= end; ++j) {
        segcount[j] = 0;
        charBox[b + j] = nullptr;
        lastCharBox[j] = nullptr;
    }

    // 8. Widen backwards over an open group before it.
    if (o > 0 && (range[o - 1] == -1 || range[o - 1] >= o)) {
        int l = o - 1;
        while (l >= 0 && range[l] == -1) --l;
        if (l >= 0) {
            range[l] = static_cast<int16_t>(f);
            range[o] = -1;
            range[f] = static_cast<int16_t>(l);
            o = l;
        }
    }
    // 9. Widen forwards over an open group after it.
    if (f + 1 < grown && (range[f + 1] == -1 || range[f + 1] <= f)) {
        int l = f + 1;
        while (l < grown && range[l] == -1) ++l;
        if (l < grown) {
            range[o] = static_cast<int16_t>(l);
            range[f] = -1;
            range[l] = static_cast<int16_t>(o);
            f = l;
        }
    }

    // 10. The caller's next box to send.
    if (index == current) csNextBox = f + 1;

    // 11. Record ends at or past the box.
    ShiftRecordEnds(b, grown, index, d);
    return grown;
}
