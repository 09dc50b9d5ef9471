// Growing the boxes until they touch and aligning the sides that face each
// other. Growth moves every free side outwards one dot per step and stops a
// side that meets another record (box or ruled line) or the table border,
// noting the gap between the found edges as the side's contact interval.
// Alignment gathers the sides whose contact intervals share a common part
// and puts them all at its middle, so that two facing sides meet in the
// middle of their gap and sides in a column or row line up.
#include <algorithm>
#include <vector>

#include "pagehub/src/lineadd/line_add.h"

namespace {
constexpr int kRetakeLimit = 200;  // more boxes still growing than this: the next step takes all

int& Coord(LineAddBox& b, int side) {
    switch (side) {
        case kSideLeft: return b.x1;
        case kSideTop: return b.y1;
        case kSideRight: return b.x2;
        default: return b.y2;
    }
}
int& From(LineAddBox& b, int side) {
    switch (side) {
        case kSideLeft: return b.leftFrom;
        case kSideTop: return b.topFrom;
        case kSideRight: return b.rightFrom;
        default: return b.bottomFrom;
    }
}
int& To(LineAddBox& b, int side) {
    switch (side) {
        case kSideLeft: return b.leftTo;
        case kSideTop: return b.topTo;
        case kSideRight: return b.rightTo;
        default: return b.bottomTo;
    }
}
bool Free(const LineAddBox& b, int side) { return (b.side[side] & kSideStopped) == 0; }
void Stop(LineAddBox& b, int side, int from, int to) {
    b.side[side] |= kSideStopped;
    From(b, side) = from;
    To(b, side) = to;
}
bool YMeet(const LineAddBox& a, const LineAddBox& b) { return a.y1 <= b.y2 && b.y1 <= a.y2; }
bool XMeet(const LineAddBox& a, const LineAddBox& b) { return a.x1 <= b.x2 && b.x1 <= a.x2; }

// Step 1 of a growth step: free sides that touch another record stop.
void StopTouchingSides(LineAddContext* c, int i) {
    LineAddBox& b = c->boxes[i];
    for (int j = 0; j < c->boxCount; ++j) {
        if (j == i || IsRemoved(c->boxes[j])) continue;
        const LineAddBox& o = c->boxes[j];
        if (Free(b, kSideLeft) && o.x2 == b.x1 && YMeet(o, b)) Stop(b, kSideLeft, o.fx2, b.fx1);
        if (Free(b, kSideRight) && o.x1 == b.x2 && YMeet(o, b)) Stop(b, kSideRight, b.fx2, o.fx1);
        if (Free(b, kSideTop) && o.y2 == b.y1 && XMeet(o, b)) Stop(b, kSideTop, o.fy2, b.fy1);
        if (Free(b, kSideBottom) && o.y1 == b.y2 && XMeet(o, b)) Stop(b, kSideBottom, b.fy2, o.fy1);
    }
}

// Steps 2 and 3: free sides move out one dot, stopping on the border.
void MoveFreeSides(const LineAddContext& c, LineAddBox& b) {
    if (Free(b, kSideLeft) && --b.x1 < c.left) {
        b.x1 = c.left;
        Stop(b, kSideLeft, c.left, c.left);
    }
    if (Free(b, kSideTop) && --b.y1 < c.top) {
        b.y1 = c.top;
        Stop(b, kSideTop, c.top, c.top);
    }
    if (Free(b, kSideRight) && ++b.x2 > c.right) {
        b.x2 = c.right;
        Stop(b, kSideRight, c.right, c.right);
    }
    if (Free(b, kSideBottom) && ++b.y2 > c.bottom) {
        b.y2 = c.bottom;
        Stop(b, kSideBottom, c.bottom, c.bottom);
    }
}

bool AnyFree(const LineAddBox& b) {
    for (int s = 0; s < 4; ++s)
        if (Free(b, s)) return true;
    return false;
}

bool MovesInwards(int side, int coord, int m) {
    switch (side) {
        case kSideLeft:
        case kSideTop: return m > coord;
        default: return m < coord;
    }
}

struct Gathered {
    int record;
    int side;
};

void AlignSide(LineAddContext* c, int i, int side) {
    LineAddBox& start = c->boxes[i];
    int a = std::min(From(start, side), To(start, side));
    int b = std::max(From(start, side), To(start, side));
    const bool vertical = side == kSideLeft || side == kSideRight;
    const int sameAxis[2] = {vertical ? kSideLeft : kSideTop, vertical ? kSideRight : kSideBottom};
    std::vector<Gathered> gathered{{i, side}};
    start.side[side] |= kSideGathered;
    bool withLine = false;
    for (int j = 0; j < c->boxCount; ++j) {
        if (j == i || IsRemoved(c->boxes[j])) continue;
        LineAddBox& o = c->boxes[j];
        for (const int s : sameAxis) {
            const int lo = std::min(From(o, s), To(o, s)), hi = std::max(From(o, s), To(o, s));
            if (lo > b || hi < a) continue;
            a = std::max(a, lo);
            b = std::min(b, hi);
            o.side[s] |= kSideGathered;
            gathered.push_back({j, s});
            if (IsKnownLine(o)) withLine = true;
        }
    }
    const int m = (a + b) / 2;
    for (const Gathered& g : gathered) {
        LineAddBox& r = c->boxes[g.record];
        int& state = r.side[g.side];
        int& coord = Coord(r, g.side);
        bool take;
        if (g.record == i && g.side == side) {
            take = true;
        } else if ((state & kSideAlignedWithLine) != 0) {
            take = withLine && MovesInwards(g.side, coord, m);
        } else {
            take = withLine || (state & kSideAligned) == 0 || MovesInwards(g.side, coord, m);
        }
        if (take) coord = m;
        state |= kSideAligned;
        state &= ~kSideGathered;
        if (withLine) state |= kSideAlignedWithLine;
    }
}
}  // namespace

void GrowBoxes(LineAddContext* c) {
    std::vector<int> taken;
    bool takeAll = true;
    while (true) {
        std::vector<int> next;
        bool overLimit = false;
        const int n = takeAll ? c->boxCount : static_cast<int>(taken.size());
        for (int k = 0; k < n; ++k) {
            const int i = takeAll ? k : taken[k];
            if (!IsTracedBox(c->boxes[i])) continue;
            StopTouchingSides(c, i);
            MoveFreeSides(*c, c->boxes[i]);
            if (AnyFree(c->boxes[i])) {
                if (static_cast<int>(next.size()) < kRetakeLimit) next.push_back(i);
                else overLimit = true;
            }
        }
        if (next.empty()) break;
        takeAll = overLimit;
        taken.swap(next);
    }
}

void AlignFacingSides(LineAddContext* c) {
    for (int i = 0; i < c->boxCount; ++i) {
        if (!IsTracedBox(c->boxes[i])) continue;
        for (const int side : {kSideLeft, kSideRight, kSideTop, kSideBottom}) {
            if ((c->boxes[i].side[side] & kSideAligned) == 0) AlignSide(c, i, side);
        }
    }
}
