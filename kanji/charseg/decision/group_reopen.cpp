// The alternatives of a group that come back, and the re-opening of groups
// around a re-cut. After a re-cut the group before the cut box is opened
// again so that its boxes may join the new pieces; after a group's
// alternatives are back, those worth keeping may re-open the decided group
// that follows them with merge alternatives.
#include <cstdint>
#include <vector>

#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/decision/char_decide.h"
#include "kanji/charseg/rules/code_tests.h"
#include "kanji/charseg/handover/group_cands.h"
#include "kanji/charseg/handover/handover.h"
#include "kanji/charseg/lattice/last_char_box.h"
#include "kanji/charseg/decision/run_ends.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/recovery/fatal_error.h"

namespace {
constexpr uint16_t kStateBits = 0x0003;

_ZOK_CandInf* ChainEnd(_ZOK_CandInf* p) {
    while (p && p->alt) p = p->alt;
    return p;
}

// Recognises every record of a new chain at once.
void RecogniseChain(_LNINF* region, int group, _ZOK_CandInf* chain, const ZOK_IMAGE* image, int code) {
    const auto now = CsTwin(csRecogniseNowByCode, code);
    if (!now) return;
    for (_ZOK_CandInf* a = chain; a; a = a->alt) now(region, group, a, image);
}

// Whether a record of the chain ends at box `last` (local form).
bool EndsAt(const _ZOK_CandInf* chain, int last) {
    for (const _ZOK_CandInf* c = chain; c; c = c->alt)
        if (LastBox(c) == last) return true;
    return false;
}

// Puts a chain in front of box j's candidates.
void PutInFront(int base, int j, _ZOK_CandInf* chain) {
    if (!chain) return;
    ChainEnd(chain)->alt = charBox[base + j];
    charBox[base + j] = chain;
}
}  // namespace

void CsReopenPreviousGroup(_LNINF* region, int base, _BSBOX** boxes, int count, int old, int k, ZOK_RECT* rect,
                           int code, const ZOK_IMAGE* image) {
    if (!region || !boxes || k <= 0 || k >= count) return;
    std::vector<_ZOK_CandInf*> kept;
    try {
        kept.assign(static_cast<size_t>(k), nullptr);
    } catch (const std::bad_alloc&) {
        return;  // without the work list the previous group stays closed
    }
    const int o = range[k - 1];
    const int e = range[k];
    if (o < 0 || o >= k || e < k) return;
    ++csDecisionTally.reopenedPrevious;
    range[e] = static_cast<int16_t>(o);
    range[o] = static_cast<int16_t>(e);
    for (int i = o + 1; i < e; ++i) range[i] = -1;
    for (int i = o; i < k; ++i) segcount[i] = kBoxDecided;
    csDecidedBoxes += o - k;
    // Their ends back in local form.
    for (int i = o; i < k; ++i)
        for (_ZOK_CandInf* c = charBox[base + i]; c; c = c->alt) SetBoxNextIndex(c, LastBox(c) - base - 1);

    bool complete = true;
    for (int j = k - 1; j >= o; --j) {
        if (!charBox[base + j]) break;
        _ZOK_CandInf* alts =
            CsReachingAlternatives(region, boxes, count, j, k, k + count - old - 1, rect, code, o, base);
        if (!alts) {
            complete = false;
            break;
        }
        RecogniseChain(region, j, alts, image, code);
        kept[static_cast<size_t>(j)] = alts;
    }
    for (int j = o; j < k; ++j) {
        _ZOK_CandInf* alts = kept[static_cast<size_t>(j)];
        if (!alts) continue;
        if (complete)
            PutInFront(base, j, alts);
        else
            CsReleaseAltRange(alts, ChainEnd(alts));
    }
}

void CsChainReachingAlternatives(_LNINF* region, int base, _BSBOX** boxes, int count, int old, int k, int first,
                                 ZOK_RECT* rect, int code, const ZOK_IMAGE* image) {
    const int lastPiece = k + count - old;
    for (int j = k - 1; j >= first && j >= 0; --j) {
        if (!charBox[base + j]) break;
        // The alternatives end inside the cut box; they reach its last piece
        // too when no record of box j ends there, for then box j was never
        // read together with the whole box (its own first reading was good,
        // so it asked for no merges): a character of two strokes whose
        // second stroke was cut would otherwise stay in pieces.
        const int limit = EndsAt(charBox[base + j], lastPiece) ? lastPiece - 1 : lastPiece;
        _ZOK_CandInf* alts = CsReachingAlternatives(region, boxes, count, j, k, limit, rect, code, first, base);
        if (!alts) break;
        RecogniseChain(region, j, alts, image, code);
        PutInFront(base, j, alts);
    }
}

int CsSharesEndWithBetter(const _ZOK_CandInf* q, const _ZOK_CandInf* head, int base) {
    if (!q || !head || !charBox) return 0;
    const int end = LastBox(q);
    if (end <= 0) return 0;
    int first = end - 1, last = end - 1;
    CsGroupBounds(end - 1, &first, &last);
    const int best = head->nominee[0].score;
    for (int i = first; i <= end - 1; ++i) {
        for (const _ZOK_CandInf* c = charBox[base + i]; c; c = c->alt) {
            if (LastBox(c) != end) continue;
            const int d = c->nominee[0].score;
            if ((c->flags & kStateBits) != 0 || (d != 0 && d < best)) return 1;
        }
    }
    return 0;
}

void CsReopenNextGroup(_LNINF* region, int base, _ZOK_CandInf* q, _BSBOX** boxes, int count, uint16_t mask,
                       ZOK_RECT* rect, int code, const ZOK_IMAGE* image) {
    if (!region || !q || !boxes) return;
    const int b = LastBox(q) + 1;
    if (b <= 0 || b >= count || base + b >= ZOKCs_CHAR_MAX) return;
    int first = b, last = b;
    CsGroupBounds(b, &first, &last);
    if (first == last || segcount[first] == kBoxResolved || segcount[b] != kBoxDecided) return;
    if ((q->flags & mask) == 0) return;
    _ZOK_CandInf* head = charBox[base + b];
    if (!head) return;
    for (const _ZOK_CandInf* c = head; c; c = c->alt)
        if (c->flags & mask) return;
    _ZOK_CandInf* alts = CsMergeAlternatives(head, region, boxes, count, b, rect, code);
    const auto send = CsTwin(csRecognizeBoxByCode, code);
    // Without a merge alternative nothing comes back for box b: it stays
    // decided, or its group would wait for results that never come and be
    // left unresolved when the piece ends.
    if (!alts || !send) return;
    ++csDecisionTally.reopenedNext;
    for (_ZOK_CandInf* a = alts; a; a = a->alt) send(region, b, a, image);
    segcount[b] = kBoxMergesOut;
}

void CsPruneRecutAlternatives(_LNINF* region, int base, _ZOK_CandInf* head, _ZOK_CandInf* rec, _BSBOX** boxes,
                              int count, uint16_t mask, ZOK_RECT* rect, int code, const ZOK_IMAGE* image) {
    if (!head || !rec) return;
    const int best = head->nominee[0].score;
    _ZOK_CandInf* before = head;
    for (_ZOK_CandInf* q = head->alt; q;) {
        const int d = q->nominee[0].score;
        if ((d != 0 && d < best) || (q->flags & kStateBits) != 0 || CsSharesEndWithBetter(q, head, base)) {
            SetLastCharBox(LastBox(q) + 1, q);
            CsReopenNextGroup(region, base, q, boxes, count, mask, rect, code, image);
            before = q;
            q = q->alt;
            continue;
        }
        // Unlinked and handed back to the pool.
        before->alt = CsReleaseAltRange(q, q);
        q = before->alt;
    }
}

void CsKeepGoodAlternatives(_LNINF* region, int base, _ZOK_CandInf* head, _ZOK_CandInf* rec, _BSBOX** boxes,
                            int count, int k, uint16_t prev, uint16_t mask, ZOK_RECT* rect, int code,
                            const ZOK_IMAGE* image) {
    (void)k;
    (void)prev;
    if (!head || !rec) return;
    if (const auto test = CsTwin(csLineLikeTestByCode, code)) test(head);
    if ((head->flags & kStateBits) == kResultGood) return;
    for (_ZOK_CandInf* q = head->alt; q; q = q->alt) {
        if ((q->flags & kStateBits) != kResultGood) continue;
        SetLastCharBox(LastBox(q) + 1, q);
        CsReopenNextGroup(region, base, q, boxes, count, mask, rect, code, image);
    }
}
