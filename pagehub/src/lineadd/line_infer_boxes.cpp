// The first passes of the line inference: the box list (traced components,
// then copies of the ruled lines), the merging of boxes that overlap, the
// two expansions (by half their size, then by 3 dots across their long
// side) held back by the ruled lines and the table box; and the order of
// all passes (InferTableLines).
#include <algorithm>
#include <cstring>

#include "pagehub/src/lineadd/line_add.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/memory.h"

namespace {
// Turns many small component boxes into fewer, larger blocks for GrowBoxes to extend until they
// touch. Each box carries two rectangles: the expansions move x1..y2, while fx1..fy2 keeps the
// found extent, from which GrowBoxes takes the gaps, and changes only in a merge. The passes edit
// c->boxes in place, and a box merged into another keeps its slot, so indices stay valid between
// passes.
constexpr double kHalf = 0.5;
constexpr int kExpandDots = 3;

// The comparisons are strict: boxes that only share an edge, such as 0..10 and 10..20, stay
// separate.
bool Overlap(const LineAddBox& a, const LineAddBox& b) {
    return b.x1 < a.x2 && a.x1 < b.x2 && b.y1 < a.y2 && a.y1 < b.y2;
}

void RemoveRecord(LineAddBox* b) {
    for (int& s : b->side) s = kSideRemoved;
}

void ApplyProposal(const LineAddContext& c, LineAddBox* b, int x1, int y1, int x2, int y2) {
    // The limits are judged against the box's old edges, so *b is written only after both calls.
    LimitByKnownLines(c, *b, &x1, &y1, &x2, &y2);
    ClampToTableBox(c, &x1, &y1, &x2, &y2);
    b->x1 = x1;
    b->y1 = y1;
    b->x2 = x2;
    b->y2 = y2;
}
}  // namespace

void ClampToTableBox(const LineAddContext& c, int* x1, int* y1, int* x2, int* y2) {
    *x1 = std::max(*x1, c.left);
    *x2 = std::min(*x2, c.right);
    *y1 = std::max(*y1, c.top);
    *y2 = std::min(*y2, c.bottom);
}

// Pulls a proposed side back to the nearest line lying between it and the old box. For a box at x
// 100..200 with 50..250 proposed, a line at x = 80 that meets the proposed rows makes x1 80, and
// another at 60 then changes nothing. A line that cuts through the box limits no side it does not
// lie beyond. The tests use the proposal as narrowed so far.
void LimitByKnownLines(const LineAddContext& c, const LineAddBox& box, int* x1, int* y1, int* x2, int* y2) {
    const LineAddBox* lines = TaggedBoxes(c.knownLines);
    for (int i = 0; i < c.knownLines.count; ++i) {
        const LineAddBox& l = lines[i];
        if (l.y1 <= *y2 && l.y2 >= *y1) {
            if (l.x2 <= box.x1 && l.x2 > *x1) *x1 = l.x2;
            if (l.x1 >= box.x2 && l.x1 < *x2) *x2 = l.x1;
        }
        if (l.x1 <= *x2 && l.x2 >= *x1) {
            if (l.y2 <= box.y1 && l.y2 > *y1) *y1 = l.y2;
            if (l.y1 >= box.y2 && l.y1 < *y2) *y2 = l.y1;
        }
    }
}

int BuildBoxList(LineAddContext* c) {
    ZOK2MemFree(c->boxes);
    c->boxes = nullptr;
    c->boxCount = 0;
    const int total = c->traced.count + c->knownLines.count;
    if (total > 0) {
        c->boxes = static_cast<LineAddBox*>(ZOK2MemAlloc(sizeof(LineAddBox) * static_cast<size_t>(total)));
        if (c->boxes == nullptr) {
            SetLineAddMessage(c, "境界線追跡結果矩形情報のメモリ確保に失敗しました。");
            return kStatusFailure;
        }
    }
    const LineAddBox* traced = TaggedBoxes(c->traced);
    for (int i = 0; i < c->traced.count; ++i) {
        LineAddBox b{};
        b.fx1 = b.x1 = traced[i].x1;
        b.fy1 = b.y1 = traced[i].y1;
        b.fx2 = b.x2 = traced[i].x2;
        b.fy2 = b.y2 = traced[i].y2;
        b.colour = kTracedColour;
        c->boxes[c->boxCount++] = b;
    }
    // Without any boxes the list is null, and memcpy must not get a null pointer even for zero
    // bytes.
    if (c->knownLines.count > 0)
        std::memcpy(c->boxes + c->boxCount, c->knownLines.elements, sizeof(LineAddBox) * c->knownLines.count);
    c->boxCount += c->knownLines.count;
    MergeOverlappingBoxes(c);
    ResetTaggedArray(&c->traced);
    c->traced.elementSize = sizeof(LineAddBox);
    return kStatusOk;
}

void MergeOverlappingBoxes(LineAddContext* c) {
    // A merged box can reach one already passed over, so passes repeat until none merges. In order
    // 0..10, 20..30, 8..25 on the same rows, the first takes the third and becomes 0..25; only the
    // next pass joins it with 20..30. Each merge removes a record, so the loop ends.
    bool merged = true;
    while (merged) {
        merged = false;
        for (int i = 0; i < c->boxCount; ++i) {
            LineAddBox& a = c->boxes[i];
            if (!IsTracedBox(a)) continue;
            for (int j = i + 1; j < c->boxCount; ++j) {
                LineAddBox& b = c->boxes[j];
                if (!IsTracedBox(b) || !Overlap(a, b)) continue;
                a.x1 = std::min(a.x1, b.x1);
                a.y1 = std::min(a.y1, b.y1);
                a.x2 = std::max(a.x2, b.x2);
                a.y2 = std::max(a.y2, b.y2);
                ClampToTableBox(*c, &a.x1, &a.y1, &a.x2, &a.y2);
                a.fx1 = std::min(a.fx1, b.fx1);
                a.fy1 = std::min(a.fy1, b.fy1);
                a.fx2 = std::max(a.fx2, b.fx2);
                a.fy2 = std::max(a.fy2, b.fy2);
                ClampToTableBox(*c, &a.fx1, &a.fy1, &a.fx2, &a.fy2);
                RemoveRecord(&b);
                merged = true;
            }
        }
    }
}

void ExpandBoxesByHalf(LineAddContext* c) {
    for (int i = 0; i < c->boxCount; ++i) {
        LineAddBox& b = c->boxes[i];
        if (!IsTracedBox(b)) continue;
        // Truncated: a box at 100..141 gives 20 and proposes 80..161, while a box one dot wide
        // stays as it is.
        const int dx = static_cast<int>((b.x2 - b.x1) * kHalf);
        const int dy = static_cast<int>((b.y2 - b.y1) * kHalf);
        ApplyProposal(*c, &b, b.x1 - dx, b.y1 - dy, b.x2 + dx, b.y2 + dy);
    }
}

void ExpandBoxesBy3(LineAddContext* c) {
    for (int i = 0; i < c->boxCount; ++i) {
        LineAddBox& b = c->boxes[i];
        if (!IsTracedBox(b)) continue;
        // A box wider than tall gains dots at its left and right, so 10..50 becomes 7..53; the
        // others, squares included, gain them at top and bottom.
        if (b.y2 - b.y1 < b.x2 - b.x1)
            ApplyProposal(*c, &b, b.x1 - kExpandDots, b.y1, b.x2 + kExpandDots, b.y2);
        else
            ApplyProposal(*c, &b, b.x1, b.y1 - kExpandDots, b.x2, b.y2 + kExpandDots);
    }
}

int InferTableLines(LineAddContext* c) {
    if (c == nullptr) return kStatusBadArgument;
    int status = BuildBoxList(c);
    if (status != kStatusOk) return status;
    ExpandBoxesByHalf(c);
    MergeOverlappingBoxes(c);
    ExpandBoxesBy3(c);
    MergeOverlappingBoxes(c);
    // Must come before the next two passes: growth stops each side and stores the contact interval
    // that AlignFacingSides and FitBoxCorners read.
    GrowBoxes(c);
    AlignFacingSides(c);
    FitBoxCorners(c);
    SegmentList horizontal{}, vertical{};
    status = CollectSegments(c, &horizontal, &vertical);
    if (status != kStatusOk) {
        FreeSegmentList(&horizontal);
        FreeSegmentList(&vertical);
        return status;
    }
    return DrawSegmentsAndRebuild(c, &horizontal, &vertical);
}
