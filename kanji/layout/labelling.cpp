// Labelling of the reduced page: rows are cut into black runs from the
// bottom row up; a run touching (8-connected) runs of the row below joins
// their box, merging different boxes into the first; a run touching none
// starts a box. Each box keeps its runs of the last row as its open runs;
// a box left without open runs after a row is finished and filed. Boxes
// merged away stay in the pool with a count of 0 and are never filed.
#include <cstring>

#include "kanji/imagelib/image/byte_tables.h"
#include "kanji/layout/components.h"
#include "kanji/layout/layout_work.h"

namespace {
// Cuts columns x1..x2 of a row into runs; returns how many (at most cap).
int CutRow(const uint8_t* row, int x1, int x2, LayoutRun* runs, int cap) {
    int n = 0;
    int open = -1;  // start column of the run in progress
    const int firstByte = x1 / 8, lastByte = x2 / 8;
    for (int byteIndex = firstByte; byteIndex <= lastByte; ++byteIndex) {
        uint8_t b = row[byteIndex];
        if (byteIndex == firstByte) b &= ZOKStMask[x1 % 8];
        if (byteIndex == lastByte) b &= ZOKEdMask[x2 % 8];
        int column = byteIndex * 8;
        const int8_t* lengths = ZOKTable[b];
        for (int k = 1; k <= lengths[0]; ++k) {
            const int len = lengths[k];
            if (len > 0) {
                if (open < 0) open = column;
                column += len;
            } else {
                if (open >= 0) {
                    if (n < cap) runs[n++] = LayoutRun{static_cast<int16_t>(open), static_cast<int16_t>(column - 1),
                                                       nullptr, nullptr, 0};
                    open = -1;
                }
                column -= len;
            }
        }
    }
    if (open >= 0 && n < cap)
        runs[n++] = LayoutRun{static_cast<int16_t>(open), static_cast<int16_t>(x2), nullptr, nullptr, 0};
    return n;
}


// After a row: the open runs of every box become its runs of that row
// (rebuilt as a whole rather than unlinking each run below, which would be
// quadratic in the runs of a wide component).
void ReopenRuns(LayoutRunRow* below, LayoutRunRow* current) {
    for (int k = 0; k < below->count; ++k) below->runs[k].box->members = nullptr;
    for (int i = 0; i < current->count; ++i) current->runs[i].box->members = nullptr;
    for (int i = 0; i < current->count; ++i) PushRun(current->runs[i].box, &current->runs[i]);
}

bool IsFiled(const LayoutBox* b) { return b->thickness != 0; }

void FinishBox(LayoutBox* box, LayoutLists* lists) {
    if (box->count == 0 || box->members || IsFiled(box)) return;
    SortComponentToList(box, lists);
}
}  // namespace

// Moves every run of `from` to `into` and folds its extent and dots in.
void MergeBoxInto(LayoutBox* into, LayoutBox* from) {
    if (from->x1 < into->x1) into->x1 = from->x1;
    if (from->y1 < into->y1) into->y1 = from->y1;
    if (from->x2 > into->x2) into->x2 = from->x2;
    if (from->y2 > into->y2) into->y2 = from->y2;
    into->dots += from->dots;
    for (LayoutRun* r = from->members; r;) {
        LayoutRun* next = r->next;
        r->box = into;
        PushRun(into, r);
        r = next;
    }
    from->members = nullptr;
    from->count = 0;  // merged away
}

LayoutBox* NewLayoutBox(int x1, int x2, int y1, int y2, LayoutRun* run) {
    LayoutWork* w = CurrentLayoutWork();
    if (!w || w->boxCount >= kMaxLayoutBoxes) return nullptr;
    LayoutBox* b = &w->boxes[w->boxCount++];
    *b = LayoutBox{};
    b->x1 = static_cast<int16_t>(x1);
    b->x2 = static_cast<int16_t>(x2);
    b->y1 = static_cast<int16_t>(y1);
    b->y2 = static_cast<int16_t>(y2);
    b->kind = kBoxUndecided;
    b->count = 1;
    b->members = run;
    b->next = nullptr;
    return b;
}

void UnlinkRun(LayoutBox* box, LayoutRun* run) {
    if (!box || !run) return;
    for (LayoutRun** p = &box->members; *p; p = &(*p)->next) {
        if (*p == run) {
            *p = run->next;
            run->next = nullptr;
            return;
        }
    }
}

void PushRun(LayoutBox* box, LayoutRun* run) {
    if (!box || !run) return;
    run->next = box->members;
    box->members = run;
}

void ReplaceOpenRun(LayoutBox* box, LayoutRun* newRun, LayoutRun* oldRun) {
    if (!box || !newRun || !oldRun) return;
    for (LayoutRun** p = &box->members; *p; p = &(*p)->next) {
        if (*p == oldRun) {
            newRun->next = oldRun->next;
            *p = newRun;
            return;
        }
    }
}

void SortComponentToList(LayoutBox* box, LayoutLists* lists) {
    if (!box || !lists) return;
    const int w = BoxWidth(box), h = BoxHeight(box);
    const int shorter = w < h ? w : h, longer = w < h ? h : w;
    box->thickness = static_cast<int16_t>(shorter);
    LayoutBox** list;
    if (box->dots <= kNoiseMaxDots) {
        list = &lists->noise;
        ++lists->noiseCount;
    } else {
        const int ratio = longer / shorter;
        const bool rule = ratio >= kRuleRatio ||
                          (ratio >= kThinRuleRatio && longer > kThinRuleMinLength && shorter < kThinRuleMaxThickness);
        if (rule)
            list = h > w ? &lists->vRules : &lists->hRules;
        else if (longer > kLargeMinSide)
            list = &lists->large;
        else
            list = &lists->chars;
    }
    box->next = *list;
    *list = box;
}

LayoutLists* LabelComponents(uint8_t* page, int stride, int x, int y, int width, int height) {
    LayoutWork* w = CurrentLayoutWork();
    if (!w || !page || stride <= 0 || width <= 0 || height <= 0 || x < 0 || y < 0) return nullptr;
    LayoutLists* lists = &w->lists;
    *lists = LayoutLists{};
    const int cap = w->extent;
    LayoutRunRow* below = &w->rows[0];
    LayoutRunRow* current = &w->rows[1];
    below->count = 0;
    bool full = false;
    for (int row = y + height - 1; row >= y && !full; --row) {
        current->count = static_cast<int16_t>(CutRow(page + static_cast<size_t>(row) * stride, x, x + width - 1,
                                                     current->runs, cap));
        current->nextToMatch = 0;
        int first = 0;  // first run below that can still touch a later run
        for (int i = 0; i < current->count; ++i) {
            LayoutRun* r = &current->runs[i];
            while (first < below->count && below->runs[first].end + 1 < r->start) ++first;
            LayoutBox* box = nullptr;
            for (int k = first; k < below->count && below->runs[k].start <= r->end + 1; ++k) {
                LayoutRun* b = &below->runs[k];
                b->continued = kLayoutRunContinued;
                if (!box) {
                    box = b->box;
                } else if (b->box != box) {
                    MergeBoxInto(box, b->box);
                }
            }
            const int len = r->end - r->start + 1;
            if (!box) {
                box = NewLayoutBox(r->start, r->end, row, row, nullptr);
                if (!box) {
                    full = true;
                    break;
                }
            } else {
                if (r->start < box->x1) box->x1 = r->start;
                if (r->end > box->x2) box->x2 = r->end;
                box->y1 = static_cast<int16_t>(row);
            }
            box->dots += len;
            r->box = box;
            PushRun(box, r);
        }
        if (full) break;
        // The runs below are no longer open: the runs of this row replace
        // those that continued, the others end here.
        ReopenRuns(below, current);
        for (int k = 0; k < below->count; ++k) FinishBox(below->runs[k].box, lists);
        LayoutRunRow* t = below;
        below = current;
        current = t;
    }
    if (full) return nullptr;
    current->count = 0;
    ReopenRuns(below, current);
    for (int k = 0; k < below->count; ++k) FinishBox(below->runs[k].box, lists);
    return lists;
}
