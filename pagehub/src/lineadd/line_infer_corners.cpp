// Fitting the corners of the grown boxes: a corner that touches no other
// box (kind 1) is pulled onto the nearest edge of a neighbouring record
// (box or ruled line) within its contact interval and its free range, when
// that makes the neighbouring corner of the moved side touch something.
// Sweeps repeat until one changes nothing, with a bound of 4 x boxes + 4
// sweeps: nothing guarantees that the moves settle on every input.
#include <algorithm>
#include <climits>

#include "pagehub/src/lineadd/line_add.h"
#include "platform/basis/process/debug_log.h"

namespace {
constexpr const char* kSource = "pagehub/linecorner";
constexpr int kCornerAlone = 1;
constexpr int kCornerOnSide = 2;
constexpr int kCornerOnCorner = 3;
constexpr int kCornerOnBorder = 4;
constexpr int kCornerOfLine = 5;

bool IsLeft(int k) { return k == kCornerTopLeft || k == kCornerBottomLeft; }
bool IsTop(int k) { return k == kCornerTopLeft || k == kCornerTopRight; }
bool Within(int v, int a, int b) { return std::min(a, b) <= v && v <= std::max(a, b); }

// The kind of the corner against one other box.
int KindAgainst(const LineAddContext& c, int k, int x, int y, const LineAddBox& o) {
    if ((IsLeft(k) && x == c.left) || (!IsLeft(k) && x == c.right) || (IsTop(k) && y == c.top) ||
        (!IsTop(k) && y == c.bottom))
        return kCornerOnBorder;
    const bool xOnEdge = x == o.x1 || x == o.x2;
    const bool yOnEdge = y == o.y1 || y == o.y2;
    if (xOnEdge && yOnEdge) return kCornerOnCorner;
    if ((xOnEdge && o.y1 <= y && y <= o.y2) || (yOnEdge && o.x1 <= x && x <= o.x2)) return kCornerOnSide;
    return kCornerAlone;
}

struct Fit {
    bool found = false;
    int value = 0;
};

// Takes the candidate when it is the best so far (largest, or smallest).
void Consider(Fit* fit, int value, bool largest) {
    if (!fit->found || (largest ? value > fit->value : value < fit->value)) {
        fit->found = true;
        fit->value = value;
    }
}

// Kind of `partner` with one coordinate of box i set to `value`; the box
// and its ranges are left as they were.
int KindWith(LineAddContext* c, int i, int* coord, int value, int partner) {
    LineAddBox& b = c->boxes[i];
    const int old = *coord;
    CornerRanges saved[4];
    std::copy(b.corner, b.corner + 4, saved);
    *coord = value;
    const int kind = ClassifyCorner(c, i, partner);
    *coord = old;
    std::copy(saved, saved + 4, b.corner);
    return kind;
}

// Fits one corner of kind 1; true when a side moved.
bool FitCorner(LineAddContext* c, int i, int k, int kinds[4]) {
    LineAddBox& b = c->boxes[i];
    const bool left = IsLeft(k), top = IsTop(k);
    const int cx = left ? b.x1 : b.x2, cy = top ? b.y1 : b.y2;
    int* yCoord = top ? &b.y1 : &b.y2;
    int* xCoord = left ? &b.x1 : &b.x2;
    const int yFrom = top ? b.topFrom : b.bottomFrom, yTo = top ? b.topTo : b.bottomTo;
    const int xFrom = left ? b.leftFrom : b.rightFrom, xTo = left ? b.leftTo : b.rightTo;
    const int yPartner = k ^ 1;  // the other corner of the same top or bottom side
    const int xPartner = k ^ 2;  // the other corner of the same left or right side
    const CornerRanges along = b.corner[yPartner];
    const CornerRanges across = b.corner[xPartner];
    Fit yFit, xFit;
    for (int j = 0; j < c->boxCount; ++j) {
        if (j == i || IsRemoved(c->boxes[j])) continue;
        const LineAddBox o = c->boxes[j];
        if (o.x1 <= cx && cx <= o.x2) {
            const bool beside = top ? o.y2 <= b.y1 : o.y1 >= b.y2;
            const int v = top ? o.y2 : o.y1;
            if (beside && Within(v, yFrom, yTo) && along.alongFrom <= v && v <= along.alongTo &&
                KindWith(c, i, yCoord, v, yPartner) != kCornerAlone)
                Consider(&yFit, v, top);
        }
        if (o.y1 <= cy && cy <= o.y2) {
            const bool beside = left ? o.x2 <= b.x1 : o.x1 >= b.x2;
            const int v = left ? o.x2 : o.x1;
            if (beside && Within(v, xFrom, xTo) && across.acrossFrom <= v && v <= across.acrossTo &&
                KindWith(c, i, xCoord, v, xPartner) != kCornerAlone)
                Consider(&xFit, v, left);
        }
    }
    if (xFit.found && xFit.value != *xCoord) {
        *xCoord = xFit.value;
        kinds[k] = ClassifyCorner(c, i, k);
        kinds[xPartner] = ClassifyCorner(c, i, xPartner);
        return true;
    }
    if (yFit.found && yFit.value != *yCoord) {
        *yCoord = yFit.value;
        kinds[k] = ClassifyCorner(c, i, k);
        kinds[yPartner] = ClassifyCorner(c, i, yPartner);
        return true;
    }
    return false;
}
}  // namespace

int ClassifyCorner(LineAddContext* c, int i, int k) {
    LineAddBox& b = c->boxes[i];
    if (IsKnownLine(b)) return kCornerOfLine;
    const bool left = IsLeft(k), top = IsTop(k);
    const int x = left ? b.x1 : b.x2, y = top ? b.y1 : b.y2;
    CornerRanges r{INT_MIN, INT_MAX, INT_MIN, INT_MAX};
    if (left) r.acrossTo = x;
    else r.acrossFrom = x;
    if (top) r.alongTo = y;
    else r.alongFrom = y;
    int kind = 0;
    for (int j = 0; j < c->boxCount; ++j) {
        if (j == i || !IsTracedBox(c->boxes[j])) continue;
        const LineAddBox& o = c->boxes[j];
        kind = std::max(kind, KindAgainst(*c, k, x, y, o));
        if (o.y1 <= b.y2 && b.y1 <= o.y2) {
            if (left && o.x2 <= x) r.acrossFrom = std::max(r.acrossFrom, o.x2);
            if (!left && o.x1 >= x) r.acrossTo = std::min(r.acrossTo, o.x1);
        }
        if (o.x1 <= b.x2 && b.x1 <= o.x2) {
            if (top && o.y2 <= y) r.alongFrom = std::max(r.alongFrom, o.y2);
            if (!top && o.y1 >= y) r.alongTo = std::min(r.alongTo, o.y1);
        }
    }
    b.corner[k] = r;
    return kind;
}

int FitBoxCorners(LineAddContext* c) {
    const int bound = FitSweepBound(c->boxCount);
    int sweeps = 0;
    bool changed = true;
    while (changed && sweeps < bound) {
        changed = false;
        ++sweeps;
        for (int i = 0; i < c->boxCount; ++i) {
            if (!IsTracedBox(c->boxes[i])) continue;
            int kinds[4];
            for (int k = 0; k < 4; ++k) kinds[k] = ClassifyCorner(c, i, k);
            for (int k = 0; k < 4; ++k) {
                if (kinds[k] == kCornerAlone && FitCorner(c, i, k, kinds)) changed = true;
            }
        }
    }
    if (changed) {
        SetLineAddMessage(c, "FitBoxCorners: 角の調整が収束しませんでした");
        ZOK_LOG(kSource, "FitBoxCorners: %d sweeps without settling\n", sweeps);
    }
    return sweeps;
}
