// Preparation of one line (see line_cells.h). The components, sorted along
// the line, are first rid of stray dots outside the line; a line of specks
// only is noise. Neighbouring components that overlap along the line are
// joined into one box. The box histograms run the dot-speck test on small
// members of boxes of several members and then count widths, heights and
// proportions (tenths of width / height). Typical sizes and the extent
// across come from the boxes; a line thinner than a character whose boxes
// are mostly long dashes takes the character width as its extent.
#include "kanji/charseg/lines/stray_component.h"
#include "kanji/charseg/lines/line_cells.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_geometry.h"
#include "kanji/common/records/record_pools.h"

namespace {

constexpr int kThickTenths = 15;       // thick: extent above 1.5 line sizes
constexpr int kDotSizeDivisor = 8;     // members below an eighth of the extent are tested
constexpr int kDotFarDivisor = 5;      // apart: a fifth of the extent
constexpr int kLongBoxPercent = 50;    // a dash is at least twice as long as the line is thick
constexpr int kSingleDashHeight = 8;   // one dash does not widen a line this tall

int Extent(const csLine* line) { return line->curEnd - line->curStart + 1; }

void Widen(csLine* line, int newExtent) {
    const int s = newExtent - Extent(line);
    line->curEnd = static_cast<int16_t>(line->curEnd + s / 2);
    line->curStart = static_cast<int16_t>(line->curStart - (s - s / 2));
    line->extEnd = line->curEnd;
    line->extStart = line->curStart;
}

bool NeedsWidening(const csLine* line, int size) {
    const int t = Extent(line);
    return t < kWideLineWidening || t < size / 2;
}

template <class Length>
int CountDashes(const csLine* line, Length length) {
    const int t = Extent(line);
    int n = 0;
    for (const _BSBOX* b = line->boxes; b; b = b->next)
        if (length(b) > 0 && t * 100 / length(b) <= kLongBoxPercent) ++n;
    return n;
}

int MemberCount(const _BSBOX* box) {
    int n = 0;
    for (const _OUTBOX* m = box->members; m && n < kMaxBoxMembers; m = m->next) ++n;
    return n;
}

// The dot-speck test over the small members; false when the box is to go.
bool KeepAfterDotTest(_BSBOX* box, int code, int t8, int t5) {
    using Test = int (*)(_BSBOX*, _OUTBOX*, int, int);
    static constexpr CsTwinTable<Test> kTests = CsCrossedTwins<Test>(CsStrayComponentH, CsStrayComponentV);
    const Test test = CsTwin(kTests, code);
    if (!test) return true;
    for (_OUTBOX* m = box->members; m;) {
        _OUTBOX* const next = m->next;
        if (m->x2 - m->x1 < t8 && m->y2 - m->y1 < t8 && test(box, m, t8, t5) == kStrayDropBox) return false;
        m = next;
    }
    return true;
}

void Count(int16_t* hist, int index) {
    if (hist && index >= 0 && index < kBoxHistEntries) ++hist[index];
}

}  // namespace

int CsDropSpeckLine(csLine* line) {
    if (!line) return 0;
    for (const _OUTBOX* c = line->outBoxes; c; c = c->next)
        if (c->x2 - c->x1 + 1 >= kSpeckLineSide || c->y2 - c->y1 + 1 >= kSpeckLineSide) return 0;
    line->outBoxes = nullptr;
    return 1;
}

void CsGroupComponentsH(csLine* line) {
    if (!line || !line->outBoxes) return;
    _OUTBOX* q = line->outBoxes;
    _BSBOX* box = NewBSBOX(q->x1, q->y1, q->x2, q->y2, q);
    line->boxes = box;
    if (!box) return;
    for (_OUTBOX* prev = q; (q = prev->next) != nullptr; prev = q) {
        if (box->x2 > q->x1 || box->x1 == q->x1 || (box->x2 == q->x1 && q->x2 == q->x1)) {
            if (q->y1 < box->y1) box->y1 = q->y1;
            if (q->y2 > box->y2) box->y2 = q->y2;
            if (q->x2 > box->x2) box->x2 = q->x2;
            continue;
        }
        prev->next = nullptr;
        _BSBOX* const open = NewBSBOX(q->x1, q->y1, q->x2, q->y2, q);
        if (!open) return;
        box->next = open;
        box = open;
    }
}

void CsGroupComponentsV(csLine* line) {
    if (!line || !line->outBoxes) return;
    _OUTBOX* q = line->outBoxes;
    _BSBOX* box = NewBSBOX(q->x1, q->y1, q->x2, q->y2, q);
    line->boxes = box;
    if (!box) return;
    for (_OUTBOX* prev = q; (q = prev->next) != nullptr; prev = q) {
        if (box->y2 > q->y1 || (box->y2 == q->y1 && q->y2 == q->y1)) {
            if (q->x1 < box->x1) box->x1 = q->x1;
            if (q->x2 > box->x2) box->x2 = q->x2;
            if (q->y2 > box->y2) box->y2 = q->y2;
            continue;
        }
        prev->next = nullptr;
        _BSBOX* const open = NewBSBOX(q->x1, q->y1, q->x2, q->y2, q);
        if (!open) return;
        box->next = open;
        box = open;
    }
}

int CsLineBoxHistograms(csLine* line, int code) {
    if (!line) return 0;
    for (int16_t* hist : {whist, hhist, rhist})
        if (hist)
            for (int k = 0; k < kBoxHistEntries; ++k) hist[k] = 0;
    const int t = Extent(line);
    const int t8 = t / kDotSizeDivisor;
    const int t5 = t / kDotFarDivisor;
    int count = 0;
    for (_BSBOX** link = &line->boxes; *link;) {
        _BSBOX* const box = *link;
        const int members = MemberCount(box);
        if (members >= kMaxBoxMembers) {
            link = &box->next;
            continue;
        }
        if (members >= 2 && !KeepAfterDotTest(box, code, t8, t5)) {
            *link = box->next;
            continue;
        }
        const int w = box->x2 - box->x1 + 1;
        const int h = box->y2 - box->y1 + 1;
        Count(whist, w);
        Count(hhist, h);
        Count(rhist, (w * 100 / h + 5) / 10);
        ++count;
        link = &box->next;
    }
    return count;
}

void CsWidenThinLineH(csLine* line, int size, int count) {
    if (!line || !NeedsWidening(line, size)) return;
    const int n = CountDashes(line, [](const _BSBOX* b) { return b->x2 - b->x1 + 1; });
    if (n <= count / 2 || (n == 1 && line->charHeight >= kSingleDashHeight)) return;
    Widen(line, line->charWidth);
    line->charHeight = line->charWidth;
}

void CsWidenThinLineV(csLine* line, int size, int count) {
    if (!line || !NeedsWidening(line, size)) return;
    const int n = CountDashes(line, [](const _BSBOX* b) { return b->y2 - b->y1 + 1; });
    if (n <= count / 2) return;
    Widen(line, line->charHeight);
    line->charWidth = line->charHeight;
}

int CsPrepareLine(csLine* line, int size, int origin, int slope, int code, ZOK_IMAGE* image) {
    using Extents = void (*)(csLine*, int, int);
    using Measure = int (*)(csLine*, int, int);
    using Group = void (*)(csLine*);
    using Widening = void (*)(csLine*, int, int);
    static constexpr CsTwinTable<Extents> kStray = CsCrossedTwins<Extents>(RemoveStrayDotsH, RemoveStrayDotsV);
    static constexpr CsTwinTable<Group> kGroup = CsPairTwins<Group>(CsGroupComponentsH, CsGroupComponentsV);
    static constexpr CsTwinTable<Measure> kExtent = CsCrossedTwins<Measure>(CalcLineExtentH, CalcLineExtentV);
    static constexpr CsTwinTable<Widening> kWiden = CsCrossedTwins<Widening>(CsWidenThinLineH, CsWidenThinLineV);
    (void)image;  // the line is measured from its components alone
    if (!line || !CsIsDirectionCode(code)) return 0;
    CsTwin(kStray, code)(line, origin, slope);
    if (!line->outBoxes) return 0;
    if (CsDropSpeckLine(line)) return 0;
    CsTwin(kGroup, code)(line);
    const int count = CsLineBoxHistograms(line, code);
    SetLineCharSize(line);
    CsTwin(kExtent, code)(line, origin, slope);
    CsTwin(kWiden, code)(line, size, count);
    // The marks describe the extent measured now (the rule removal measures
    // a line again after it has changed).
    line->lineFlags &= static_cast<uint16_t>(~(kLineThick | kLineThin));
    const int t = Extent(line);
    if (t > size * kThickTenths / 10) line->lineFlags |= kLineThick;
    else if (t < kThinLineExtent) line->lineFlags |= kLineThin;
    return count;
}
