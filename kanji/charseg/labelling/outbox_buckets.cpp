// Bucket steps of the labelling of an area or a cell (see outbox_buckets.h).
//
// A box is filed in the bucket of its leading corner; boxes that cannot be
// characters are left out (too large, too thin, single dots unless the print
// is faint). The histogram rows are `thickness` ints long, the thickness
// given to CsInitOutBoxBuckets; boxes or rows outside the area are not
// counted, so no write leaves the histogram.
#include "kanji/charseg/labelling/outbox_buckets.h"

#include "kanji/common/recovery/fatal_error.h"
#include "kanji/charseg/labelling/outbox_sort.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/imagelib/image/reverse.h"

namespace {

constexpr int kMaxBoxSide = 400;        // dots; a box this long is no character
constexpr int kMinAspectPercent = 2;    // smaller side x 100 / larger side
constexpr int kHistMinSide = 3;         // H: only boxes larger than this count in the histogram

int g_thickness = 0;  // histogram row length set by the last init

bool BucketsReady() { return outBoxList && outBoxHist && outBoxHistCount > 0 && outBoxHistDot > 0; }

int AspectPercent(int w, int h) {
    const int smaller = w < h ? w : h, larger = w < h ? h : w;
    return larger > 0 ? smaller * 100 / larger : 0;
}

// Counts the box against the active-list capacity; false when it is spent.
bool CountBox(int& count) {
    if (++count >= ZOKCs_AET_MAX) {
        CsFatalError(kCapacityExceeded);
        return false;
    }
    return true;
}

// Files the box in bucket b and counts it across [from, to] (absolute) in
// histogram positions measured from origin.
void File(_OUTBOX* o, int b, int from, int to, int origin, bool countIt) {
    if (b < 0 || b >= outBoxHistCount) return;
    if (countIt) {
        for (int p = from; p <= to; ++p) {
            const int across = p - origin;
            if (across >= 0 && across < g_thickness) ++outBoxHist[b * g_thickness + across];
        }
    }
    o->next = outBoxList[b];
    outBoxList[b] = o;
}

enum class Rule { kHorizontal, kVertical, kCell };

bool Dropped(const _OUTBOX* o, Rule rule, bool faint) {
    const int w = o->x2 - o->x1 + 1, h = o->y2 - o->y1 + 1;
    if (rule == Rule::kCell) return false;
    if (rule == Rule::kHorizontal) {
        if (!faint && (h <= 0 || w <= 0 || w * h <= 1)) return true;
    } else {
        if (h <= 0 || w <= 0 || w * h <= 2) return true;  // 1 x 1, 1 x 2 and 2 x 1
    }
    if (h >= kMaxBoxSide || w >= kMaxBoxSide) return true;
    return AspectPercent(w, h) < kMinAspectPercent;
}

void Fill(int x, int y, _OUTBOX* list, Rule rule, bool horizontal, bool faint) {
    if (!BucketsReady()) return;
    int count = 0;
    for (_OUTBOX* o = list; o;) {
        _OUTBOX* next = o->next;
        if (!CountBox(count)) return;
        if (!Dropped(o, rule, faint)) {
            const int w = o->x2 - o->x1 + 1, h = o->y2 - o->y1 + 1;
            if (horizontal) {
                const bool counted = rule != Rule::kHorizontal || w > kHistMinSide || h > kHistMinSide;
                if (o->x1 >= x) File(o, (o->x1 - x) / outBoxHistDot, o->y1, o->y2, y, counted);
            } else if (o->y1 >= y) {
                File(o, (o->y1 - y) / outBoxHistDot, o->x1, o->x2, x, true);
            }
        }
        o = next;
    }
}

void SortBuckets(OutBoxListSort sort) {
    if (!outBoxList) return;
    bool any = false;
    for (int b = 0; b < outBoxHistCount; ++b) {
        if (!outBoxList[b]) continue;
        any = true;
        outBoxList[b] = sort(outBoxList[b]);
    }
    if (!any) outBoxHistCount = 0;
}

}  // namespace

void CsInitOutBoxBuckets(int length, int thickness) {
    outBoxHistCount = 0;
    g_thickness = 0;
    if (!outBoxList || !outBoxHist || length <= 0 || thickness <= 0 || ZOKCs_SEPA_HIST_DOT <= 0) return;
    if (thickness > ZOKCs_SEPA_HIST_SIZE || ZOKCs_SEPA_HIST_MAX <= 0) {
        CsFatalError(kCapacityExceeded);  // not even one bucket fits
        return;
    }
    int dot = ZOKCs_SEPA_HIST_DOT;
    int count = (length - 1) / dot + 1;
    if (thickness * count > ZOKCs_SEPA_HIST_SIZE) {
        count = ZOKCs_SEPA_HIST_SIZE / thickness;
        dot = (length - 1) / count + 1;
    }
    // More buckets than outBoxList has heads: make the buckets longer.
    if (count > ZOKCs_SEPA_HIST_MAX) {
        count = ZOKCs_SEPA_HIST_MAX;
        dot = (length - 1) / count + 1;
    }
    outBoxHistDot = dot;
    outBoxHistCount = count;
    g_thickness = thickness;
    for (int b = 0; b < count; ++b) outBoxList[b] = nullptr;
    for (int k = 0; k < thickness * count; ++k) outBoxHist[k] = 0;
}

void CsFillOutBoxBucketsH(int x, int y, int width, int height, _OUTBOX* list, ZOK_IMAGE* image) {
    const bool faint = IsFaintArea(image, x, y, width, height) != 0;
    if (faint) {
        const ZOK_RECT rect = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(width),
                               static_cast<int16_t>(height)};
        ThickenImageHorizontal(image, &rect);
    }
    Fill(x, y, list, Rule::kHorizontal, true, faint);
}

void CsFillOutBoxBucketsV(int x, int y, int, int, _OUTBOX* list) { Fill(x, y, list, Rule::kVertical, false, false); }

void CsFillCellBucketsH(int x, int y, int, int, _OUTBOX* list) { Fill(x, y, list, Rule::kCell, true, false); }

void CsFillCellBucketsV(int x, int y, int, int, _OUTBOX* list) { Fill(x, y, list, Rule::kCell, false, false); }

void CsSortBucketsH() { SortBuckets(SortListByBottom); }

void CsSortBucketsV() { SortBuckets(SortListByRightDesc); }
