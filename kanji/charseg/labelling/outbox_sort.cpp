// Quicksort of jcs_aet entries and the list sorts built on it.
//
// The partition takes the key of the middle entry as pivot, scans from both
// ends and swaps (also an entry with itself) until the scans cross; the left
// part is sorted by recursion, the right part by the loop.
#include "kanji/charseg/labelling/outbox_sort.h"

#include "kanji/common/recovery/fatal_error.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"

namespace {

using Key = int16_t _OUTBOX::*;

void QuickSort(int start, int end, Key key) {
    while (start < end) {
        const int16_t pivot = jcs_aet[(start + end) / 2]->*key;
        int j = start, i = end;
        do {
            while (jcs_aet[j]->*key < pivot) ++j;
            while (jcs_aet[i]->*key > pivot) --i;
            if (i >= j) {
                _OUTBOX* swap = jcs_aet[i];
                jcs_aet[i] = jcs_aet[j];
                jcs_aet[j] = swap;
                --i;
                ++j;
            }
        } while (i >= j);
        if (start < i) QuickSort(start, i, key);
        start = j;
    }
}

void SortAet(int start, int end, Key key) {
    if (!jcs_aet || start < 0 || end >= ZOKCs_AET_MAX) return;
    QuickSort(start, end, key);
}

_OUTBOX* SortList(_OUTBOX* list, Key key, bool descending) {
    if (!jcs_aet) return list;
    int n = 0;
    for (_OUTBOX* o = list; o; o = o->next) {
        if (n >= ZOKCs_AET_MAX - 1) {
            CsFatalError(kCapacityExceeded);
            return list;  // no frame armed: the list stays as it was
        }
        jcs_aet[n++] = o;
    }
    if (n < 2) return list;
    QuickSort(0, n - 1, key);
    if (descending) {
        for (int k = n - 1; k > 0; --k) jcs_aet[k]->next = jcs_aet[k - 1];
        jcs_aet[0]->next = nullptr;
        return jcs_aet[n - 1];
    }
    for (int k = 0; k + 1 < n; ++k) jcs_aet[k]->next = jcs_aet[k + 1];
    jcs_aet[n - 1]->next = nullptr;
    return jcs_aet[0];
}

}  // namespace

void SortAetByLeft(int start, int end) { SortAet(start, end, &_OUTBOX::x1); }
void SortAetByRight(int start, int end) { SortAet(start, end, &_OUTBOX::x2); }
void SortAetByTop(int start, int end) { SortAet(start, end, &_OUTBOX::y1); }
void SortAetByBottom(int start, int end) { SortAet(start, end, &_OUTBOX::y2); }

_OUTBOX* SortListByLeft(_OUTBOX* list) { return SortList(list, &_OUTBOX::x1, false); }
_OUTBOX* SortListByTop(_OUTBOX* list) { return SortList(list, &_OUTBOX::y1, false); }
_OUTBOX* SortListByBottom(_OUTBOX* list) { return SortList(list, &_OUTBOX::y2, false); }
_OUTBOX* SortListByBottomDesc(_OUTBOX* list) { return SortList(list, &_OUTBOX::y2, true); }
_OUTBOX* SortListByRightDesc(_OUTBOX* list) { return SortList(list, &_OUTBOX::x2, true); }

const OutBoxListSort csListSortByDirection[4] = {SortListByLeft, SortListByTop, SortListByBottomDesc, SortListByLeft};
