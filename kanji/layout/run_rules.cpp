// Rules from runs: long black runs (26 dots or more) of consecutive rows
// (columns for vertical rules) whose lengths agree within a factor 2 are
// chained into boxes, row by row from the bottom; a finished box at least
// 12 times as long as thick is a rule. One body serves both directions:
// "lines" are rows (columns), runs lie along them.
#include <cstddef>

#include "kanji/imagelib/image/byte_tables.h"
#include "kanji/layout/components.h"
#include "kanji/layout/layout_work.h"
#include "kanji/layout/rules_figures.h"

namespace {
constexpr int kMinRuleRun = 26;
constexpr int kRuleAspect = 12;

struct Finder {
    bool h;
    const uint8_t* page;
    int stride;
    LayoutBox* result = nullptr;
    bool failed = false;

    bool Dot(int along, int line) const {
        const int x = h ? along : line, y = h ? line : along;
        return (page[static_cast<size_t>(y) * stride + x / 8] & ZOKBlackBit[x % 8]) != 0;
    }
    // Box corners along/across the runs.
    void SetAlong(LayoutBox* b, int a1, int a2) const {
        if (h) {
            b->x1 = static_cast<int16_t>(a1);
            b->x2 = static_cast<int16_t>(a2);
        } else {
            b->y1 = static_cast<int16_t>(a1);
            b->y2 = static_cast<int16_t>(a2);
        }
    }
    int A1(const LayoutBox* b) const { return h ? b->x1 : b->y1; }
    int A2(const LayoutBox* b) const { return h ? b->x2 : b->y2; }
    int16_t& Near(LayoutBox* b) const { return h ? b->y1 : b->x1; }  // the line edge that grows
    int16_t& Far(LayoutBox* b) const { return h ? b->y2 : b->x2; }
};

// A box merged into another keeps a forward link in `next` until finished.
LayoutBox* Resolve(LayoutBox* b) {
    while (b && b->count == 0) b = b->next;
    return b;
}

void Finish(Finder& f, LayoutBox* box) {
    if (!box || box->members || box->count == 0) return;
    const int w = BoxWidth(box), h = BoxHeight(box);
    const int16_t ratio = static_cast<int16_t>(f.h ? w / h : h / w);
    if (ratio < kRuleAspect) return;  // abandoned
    box->kind = f.h ? kRunRuleH : kRunRuleV;
    box->next = f.result;
    f.result = box;
}

void Close(Finder& f, LayoutRun* run) {
    if (run->continued) return;
    LayoutBox* box = Resolve(run->box);
    UnlinkRun(box, run);
    Finish(f, box);
}

LayoutBox* Open(Finder& f, LayoutRun* r, int line) {
    LayoutBox* b = f.h ? NewLayoutBox(r->start, r->end, line, line, r) : NewLayoutBox(line, line, r->start, r->end, r);
    if (!b) {
        f.failed = true;
        return nullptr;
    }
    b->dots = r->end - r->start + 1;
    r->box = b;
    r->next = nullptr;
    return b;
}

void MergeInto(Finder& f, LayoutBox* into, LayoutBox* from) {
    (void)f;
    MergeBoxInto(into, from);
    from->next = into;  // forward link for runs that still name it
}

// Links the new run r of `line` against the previous line's runs; false
// when the pool is full.
bool LinkRuleRun(Finder& f, LayoutRunRow* prev, LayoutRun* r, int line) {
    const int len = r->end - r->start + 1;
    LayoutBox* box = nullptr;
    int k = prev->nextToMatch;
    while (k < prev->count) {
        LayoutRun* p = &prev->runs[k];
        const int plen = p->end - p->start + 1;
        const bool incompatible = plen > 2 * len || len > 2 * plen;
        if (p->start > r->end + 1) break;
        if (incompatible && p->end > r->end) break;
        if (p->end < r->start - 1 || incompatible) {
            Close(f, p);
            ++k;
            continue;
        }
        LayoutBox* pb = Resolve(p->box);
        if (!box) {
            box = pb;
            if (!p->continued)
                ReplaceOpenRun(box, r, p);
            else
                PushRun(box, r);
            r->box = box;
            f.Near(box) = static_cast<int16_t>(line);
            if (r->start < f.A1(box)) f.SetAlong(box, r->start, f.A2(box));
            if (r->end > f.A2(box)) f.SetAlong(box, f.A1(box), r->end);
            box->dots += len;
        } else if (pb != box) {
            MergeInto(f, box, pb);
        }
        p->continued = kLayoutRunContinued;
        if (p->end <= r->end) {
            ++k;
            if (k < prev->count && prev->runs[k].start <= r->end + 1) continue;
        }
        break;
    }
    prev->nextToMatch = static_cast<int16_t>(k);
    if (!box) return Open(f, r, line) != nullptr;
    return true;
}

// Whether a row may hold a long run from `from` to `to`: a run of 23 dots
// or more holds two whole black bytes side by side (at most 7 dots of it
// lie in the byte where it starts), so a row without such a pair has none.
// Columns are always read.
constexpr int kDotsPerByte = 8;
static_assert(kMinRuleRun >= 2 * kDotsPerByte + kDotsPerByte - 1);
bool MayHoldRun(const Finder& f, int line, int from, int to) {
    if (!f.h) return true;
    const uint8_t* row = f.page + static_cast<size_t>(line) * f.stride;
    for (int b = from / kDotsPerByte; b < to / kDotsPerByte; ++b)
        if (row[b] == 0xFF && row[b + 1] == 0xFF) return true;
    return false;
}

// Long runs of one line (row or column) from `from` to `to` along it.
int CutLine(const Finder& f, int line, int from, int to, LayoutRun* runs, int cap) {
    if (!MayHoldRun(f, line, from, to)) return 0;
    int n = 0, start = -1;
    for (int a = from; a <= to + 1; ++a) {
        const bool black = a <= to && f.Dot(a, line);
        if (black && start < 0) start = a;
        if (!black && start >= 0) {
            if (a - start >= kMinRuleRun && n < cap)
                runs[n++] = LayoutRun{static_cast<int16_t>(start), static_cast<int16_t>(a - 1), nullptr, nullptr, 0};
            start = -1;
        }
    }
    return n;
}

LayoutBox* FindRunRules(bool h, const uint8_t* page, int stride, int x, int y, int w, int hgt) {
    LayoutWork* work = CurrentLayoutWork();
    if (!work || !page || w <= 0 || hgt <= 0 || x < 0 || y < 0) return nullptr;
    if (h && x / 8 == (x + w - 1) / 8) return nullptr;  // the area lies within one byte of a row
    Finder f{h, page, stride};
    LayoutRunRow* prev = &work->rows[0];
    LayoutRunRow* cur = &work->rows[1];
    prev->count = 0;
    prev->nextToMatch = 0;
    const int first = h ? y + hgt - 1 : x + w - 1, last = h ? y : x;
    const int from = h ? x : y, to = h ? x + w - 1 : y + hgt - 1;
    for (int line = first; line >= last && !f.failed; --line) {
        cur->count = static_cast<int16_t>(CutLine(f, line, from, to, cur->runs, work->extent));
        cur->nextToMatch = 0;
        for (int i = 0; i < cur->count && !f.failed; ++i) {
            LayoutRun* r = &cur->runs[i];
            if (prev->nextToMatch >= prev->count)
                Open(f, r, line);
            else
                LinkRuleRun(f, prev, r, line);
        }
        for (int k = prev->nextToMatch; k < prev->count; ++k) Close(f, &prev->runs[k]);
        // A continued run that was linked as a further run of its new run
        // is still listed as open: the row's runs leave every open list here,
        // since their storage is reused two rows on.
        for (int k = 0; k < prev->count; ++k)
            if (prev->runs[k].continued) UnlinkRun(Resolve(prev->runs[k].box), &prev->runs[k]);
        LayoutRunRow* t = prev;
        prev = cur;
        cur = t;
    }
    if (f.failed) return nullptr;
    for (int k = 0; k < prev->count; ++k) Close(f, &prev->runs[k]);
    // Rules were pushed at the head of the result as they finished.
    return f.result;
}
}  // namespace

LayoutBox* FindRunRulesH(const uint8_t* page, int stride, int x, int y, int w, int h) {
    return FindRunRules(true, page, stride, x, y, w, h);
}
LayoutBox* FindRunRulesV(const uint8_t* page, int stride, int x, int y, int w, int h) {
    return FindRunRules(false, page, stride, x, y, w, h);
}
