// Tracing the black components of the table box, one row per call: each
// component is found at its first dot in row order and its outer boundary
// is followed through the 8-neighbourhood until the walk comes back to its
// first two steps; the bounding box of the walk is recorded. Dots inside
// the box of a traced component are not traced again.
#include <algorithm>

#include "pagehub/src/lineadd/line_add.h"
#include "pagehub/src/binding/status_codes.h"

namespace {
constexpr int kDirections = 8;
constexpr int kStartWest = 5;
// Neighbour offsets by direction 1..8: east, north-east, north, north-west,
// west, south-west, south, south-east (rows grow downwards).
constexpr int kDx[kDirections + 1] = {0, 1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDy[kDirections + 1] = {0, 0, -1, -1, -1, 0, 1, 1, 1};
constexpr int kBitsPerByte = 8;

int Following(int d) { return d % kDirections + 1; }

bool InTracedBox(const LineAddContext& c, int x, int y) {
    const LineAddBox* boxes = TaggedBoxes(c.traced);
    for (int i = 0; i < c.traced.count; ++i) {
        const LineAddBox& b = boxes[i];
        if (b.x1 <= x && x <= b.x2 && b.y1 <= y && y <= b.y2) return true;
    }
    return false;
}
}  // namespace

int TraceStep(LineAddContext* c, int x, int y, int start, int* next) {
    if (next == nullptr || start < 1 || start > kDirections) return kStatusBadArgument;
    int dot[kDirections + 1];
    bool read[kDirections + 1] = {};
    auto neighbour = [&](int d, int* value) {
        if (!read[d]) {
            const int status = GetTableDot(c, x + kDx[d], y + kDy[d], &dot[d]);
            if (status != kStatusOk) return status;
            read[d] = true;
        }
        *value = dot[d];
        return kStatusOk;
    };
    *next = 0;
    int d = start;
    for (int i = 0; i < kDirections; ++i) {
        int here = 0, after = 0;
        int status = neighbour(d, &here);
        if (status != kStatusOk) return status;
        if (here == 0) {
            status = neighbour(Following(d), &after);
            if (status != kStatusOk) return status;
            if (after == 1) {
                *next = Following(d);
                return kStatusOk;
            }
        }
        d = Following(d);
    }
    return kStatusOk;
}

int TraceComponent(LineAddContext* c, int x, int y, int* rightEdge) {
    if (c == nullptr) return kStatusBadArgument;
    LineAddBox box{};
    box.x1 = box.x2 = x;
    box.y1 = box.y2 = y;
    bool haveFirst = false, haveSecond = false;
    int firstX = 0, firstY = 0, secondX = 0, secondY = 0;
    int dir = 0;
    int status = TraceStep(c, x, y, kStartWest, &dir);
    if (status != kStatusOk) return status;
    // A boundary walk visits each dot of the box at most 8 times; the bound
    // only guards against a walk that never closes.
    const long long width = static_cast<long long>(c->right - c->left) + 2;
    const long long height = static_cast<long long>(c->bottom - c->top) + 2;
    const long long maxSteps = kDirections * width * height + kDirections;
    int cx = x, cy = y;
    for (long long step = 0; dir != 0 && step < maxSteps; ++step) {
        const int nx = cx + kDx[dir], ny = cy + kDy[dir];
        if (haveFirst && haveSecond && cx == firstX && cy == firstY && nx == secondX && ny == secondY) break;
        cx = nx;
        cy = ny;
        box.x1 = std::min(box.x1, cx);
        box.x2 = std::max(box.x2, cx);
        box.y1 = std::min(box.y1, cy);
        box.y2 = std::max(box.y2, cy);
        if (!haveFirst) {
            haveFirst = true;
            firstX = cx;
            firstY = cy;
        } else if (!haveSecond) {
            haveSecond = true;
            secondX = cx;
            secondY = cy;
        }
        status = TraceStep(c, cx, cy, (dir + 3) % kDirections + 1, &dir);
        if (status != kStatusOk) return status;
    }
    box.colour = kTracedColour;
    status = AppendToTaggedArray(c, &c->traced, &box, sizeof box);
    if (status != kStatusOk) return status;
    if (rightEdge != nullptr) *rightEdge = box.x2;
    return kStatusOk;
}

int ScanTableRow(LineAddContext* c) {
    if (c == nullptr) return kStatusBadArgument;
    const int y = c->currentRow;
    const bool rowOnPage = c->rows != nullptr && y >= 0 && y < c->height;
    for (int x = std::max(c->left, 0); rowOnPage && x < c->right; ++x) {
        const int byte = x / kBitsPerByte;
        if (byte >= c->bytesPerRow) break;
        const uint8_t* row = c->rows + static_cast<size_t>(y) * c->bytesPerRow;
        if (x % kBitsPerByte == 0 && row[byte] == 0) {
            x += kBitsPerByte - 1;  // a white byte of the page holds nothing to trace
            continue;
        }
        int dot = 0;
        int status = GetTableDot(c, x, y, &dot);
        if (status != kStatusOk) return status;
        if (dot != 1 || InTracedBox(*c, x, y)) continue;
        int right = x;
        status = TraceComponent(c, x, y, &right);
        if (status != kStatusOk) return status;
        x = std::max(x, right);
    }
    c->currentRow += 1;
    return kStatusOk;
}
