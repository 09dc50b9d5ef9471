// Run-length labelling (see label.h).
//
// Row r's runs are extracted byte by byte with the run table of the byte
// (bits outside the rectangle masked away, white stretches passed eight
// bytes at a time); a run ending on a byte's last
// bit continues into one starting on bit 0 of the next byte. Matching walks
// the previous row's runs with one index, so each row costs the number of
// its runs plus the number of runs above.
#include "kanji/imagelib/image/label.h"

#include <cstring>

#include "kanji/common/records/record_pools.h"
#include "kanji/imagelib/image/byte_tables.h"
#include "platform/basis/process/debug_log.h"

namespace {

constexpr const char* kSource = "boxcut/labeling";
constexpr int kBitsPerWord = 16;

RecordPool& LabelPool() {
    static RecordPool pool(sizeof(_OUTBOX), kLabelBoxesPerBlock, true);
    return pool;
}

// The two run buffers swap roles from row to row.
LabelRun g_runBuffers[2][kLabelRunsPerRow];

struct ComponentList {
    _OUTBOX* head = nullptr;
    _OUTBOX* tail = nullptr;
};

void Unlink(LabelRun* run) {
    _OUTBOX* k = run->component;
    if (!k) return;
    if (run->previous) run->previous->next = run->next;
    else if (k->runs == run) k->runs = run->next;
    if (run->next) run->next->previous = run->previous;
    run->next = run->previous = nullptr;
}

void PushFront(_OUTBOX* k, LabelRun* run) {
    run->component = k;
    run->previous = nullptr;
    run->next = k->runs;
    if (k->runs) k->runs->previous = run;
    k->runs = run;
}

// c takes p's place in p's component's run list.
void ReplaceRun(LabelRun* p, LabelRun* c) {
    _OUTBOX* k = p->component;
    c->component = k;
    c->previous = p->previous;
    c->next = p->next;
    if (c->previous) c->previous->next = c;
    else k->runs = c;
    if (c->next) c->next->previous = c;
    p->next = p->previous = nullptr;
}

bool NewComponent(ComponentList& list, LabelRun* c, int r) {
    auto* k = static_cast<_OUTBOX*>(LabelPool().Alloc());
    if (!k) return false;
    k->state = c->x1;
    k->seedY = static_cast<int16_t>(r);
    k->x1 = c->x1;
    k->y1 = static_cast<int16_t>(r);
    k->x2 = c->x2;
    k->y2 = static_cast<int16_t>(r);
    k->runs = nullptr;
    k->next = nullptr;
    PushFront(k, c);
    if (list.tail) list.tail->next = k;
    else list.head = k;
    list.tail = k;
    return true;
}

bool Touch(const LabelRun& p, const LabelRun& c) { return p.x1 <= c.x2 + 1 && c.x1 <= p.x2 + 1; }

void Grow(_OUTBOX* k, int16_t x1, int16_t x2) {
    if (x1 < k->x1) k->x1 = x1;
    if (x2 > k->x2) k->x2 = x2;
}

// H's box and runs go over to K; H is marked merged.
void MergeInto(_OUTBOX* k, _OUTBOX* h) {
    if (h->y1 < k->y1) k->y1 = h->y1;
    Grow(k, h->x1, h->x2);
    while (LabelRun* run = h->runs) {
        h->runs = run->next;
        if (h->runs) h->runs->previous = nullptr;
        PushFront(k, run);
    }
    h->state = kOutBoxDropped;
}

bool ConnectRun(ComponentList& list, int r, LabelRun* previous, int previousCount, LabelRun* c, int& i) {
    while (i < previousCount && previous[i].x1 <= c->x2 + 1) {
        LabelRun* p = &previous[i];
        if (!Touch(*p, *c)) {
            // Wholly left of c: nothing below continues it any more.
            if (!p->continued) Unlink(p);
            ++i;
            continue;
        }
        _OUTBOX* k = p->component;
        if (!p->continued) {
            p->continued = kRunContinued;
            ReplaceRun(p, c);
        } else {
            PushFront(k, c);
        }
        k->y2 = static_cast<int16_t>(r);
        Grow(k, c->x1, c->x2);
        if (p->x2 > c->x2) return true;  // p may touch the next run as well
        ++i;
        while (i < previousCount && previous[i].x1 <= c->x2 + 1) {
            LabelRun* q = &previous[i];
            _OUTBOX* h = q->component;
            Unlink(q);
            if (h != k) {
                MergeInto(k, h);
                q->component = k;
            }
            q->continued = kRunContinued;
            if (q->x2 > c->x2) break;
            ++i;
        }
        return true;
    }
    return NewComponent(list, c, r);
}

bool CheckTwoRunlen(ComponentList& list, LabelRun* previous, int previousCount, LabelRun* current,
                    int currentCount, int r) {
    int i = 0;
    for (int n = 0; n < currentCount; ++n) {
        LabelRun* c = &current[n];
        const bool ok = i >= previousCount ? NewComponent(list, c, r) : ConnectRun(list, r, previous, previousCount, c, i);
        if (!ok) return false;
    }
    for (; i < previousCount; ++i)
        if (!previous[i].continued) Unlink(&previous[i]);
    return true;
}

void AddRun(LabelRun* runs, int& count, int start, int end) {
    LabelRun& run = runs[count++];
    run.x1 = static_cast<int16_t>(start);
    run.x2 = static_cast<int16_t>(end);
    run.component = nullptr;
    run.next = run.previous = nullptr;
    run.continued = 0;
    run.reserved = 0;
}

// Whether the eight bytes from `bytes` are all white.
bool WhiteWord(const uint8_t* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word == 0;
}

// The maximal runs of row bytes within columns x0..x1 (inclusive). White
// stretches between the first and the last byte are passed eight bytes at
// a time.
int ExtractRuns(const uint8_t* row, int x0, int x1, LabelRun* runs) {
    constexpr int kWordBytes = sizeof(uint64_t);
    int count = 0;
    const int firstByte = x0 / kBitsPerByte, lastByte = x1 / kBitsPerByte;
    for (int bx = firstByte; bx <= lastByte; ++bx) {
        while (bx > firstByte && bx + kWordBytes <= lastByte && WhiteWord(row + bx)) bx += kWordBytes;
        uint8_t b = row[bx];
        if (bx == firstByte) b &= ZOKStMask[x0 % kBitsPerByte];
        if (bx == lastByte) b &= ZOKEdMask[x1 % kBitsPerByte];
        if (!b) continue;
        const uint8_t* entry = ZOK_ftbl[0][b];
        for (int k = 0; k < entry[0]; ++k) {
            const int start = bx * kBitsPerByte + entry[1 + 2 * k];
            const int end = start + entry[2 + 2 * k] - 1;
            if (count > 0 && runs[count - 1].x2 == start - 1) {
                runs[count - 1].x2 = static_cast<int16_t>(end);
            } else {
                if (count == kLabelRunsPerRow) return count;  // the rest of the row is not labelled
                AddRun(runs, count, start, end);
            }
        }
    }
    return count;
}

}  // namespace

int LabelPoolBlocks() { return LabelPool().BlockCount(); }
int LabelPoolUsedInBlock() { return LabelPool().UsedInBlock(); }

ZOK_API int Ocr2GetRect(const uint8_t* data, int16_t wordsPerRow, int16_t x, int16_t y, int16_t width,
                        int16_t height, _OUTBOX** out) {
    try {
        if (!out) return 0;
        *out = nullptr;
        if (!data || wordsPerRow <= 0) return 0;
        // Only the part of the rectangle inside the rows can be labelled.
        int left = x, top = y;
        int right = static_cast<int>(x) + width - 1, bottom = static_cast<int>(y) + height - 1;
        if (left < 0) left = 0;
        if (top < 0) top = 0;
        const int rowDots = wordsPerRow * kBitsPerWord;
        if (right >= rowDots) right = rowDots - 1;
        if (left > right || top > bottom) return 1;

        const size_t rowBytes = static_cast<size_t>(wordsPerRow) * 2;
        ComponentList list;
        LabelRun* previous = g_runBuffers[0];
        LabelRun* current = g_runBuffers[1];
        int previousCount = 0;
        for (int r = top; r <= bottom; ++r) {
            const int currentCount = ExtractRuns(data + static_cast<size_t>(r) * rowBytes, left, right, current);
            if (!CheckTwoRunlen(list, previous, previousCount, current, currentCount, r)) {
                ZOK_LOG(kSource, "CheckTwoRunlen(%x, %x, %d, %d, %d)\n",
                        static_cast<unsigned>(reinterpret_cast<uintptr_t>(previous)),
                        static_cast<unsigned>(reinterpret_cast<uintptr_t>(current)), previousCount, currentCount, r);
                return 0;
            }
            LabelRun* swap = previous;
            previous = current;
            current = swap;
            previousCount = currentCount;
        }
        for (int n = 0; n < previousCount; ++n) Unlink(&previous[n]);

        _OUTBOX** link = &list.head;
        while (_OUTBOX* k = *link) {
            k->runs = nullptr;
            if (k->state == kOutBoxDropped) *link = k->next;
            else link = &k->next;
        }
        *out = list.head;
        return 1;
    } catch (...) {
        return 0;
    }
}

ZOK_API void ZOK2CsLabelFree() { LabelPool().Free(); }

ZOK_API void OcrFreeOutBox(_OUTBOX*) {}
