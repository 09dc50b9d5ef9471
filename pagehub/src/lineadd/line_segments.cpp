// The segment lists of the line inference: one for horizontal segments
// grouped by row, one for vertical segments grouped by column. A group keeps
// its segments in start order and holds every dot once: a side inserted
// after another of the same row or column keeps only the parts the earlier
// ones leave uncovered, so a box side never repeats a ruled line. Arrays
// grow by kSegmentGrowth entries, new entries filled with 0xFF bytes.
#include <algorithm>
#include <cstring>

#include "pagehub/src/lineadd/line_add.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr uint8_t kFillByte = 0xFF;

template <class T>
bool Grow(T** array, int* capacity) {
    const size_t oldBytes = sizeof(T) * static_cast<size_t>(*capacity);
    const size_t newBytes = oldBytes + sizeof(T) * kSegmentGrowth;
    auto* grown = static_cast<T*>(ZOK2MemAlloc(newBytes));
    if (grown == nullptr) return false;
    std::memset(grown, kFillByte, newBytes);
    if (oldBytes > 0) std::memcpy(grown, *array, oldBytes);
    ZOK2MemFree(*array);
    *array = grown;
    *capacity += kSegmentGrowth;
    return true;
}

SegmentGroup* FindGroup(SegmentList* list, int coord) {
    for (int i = 0; i < list->count; ++i)
        if (list->groups[i].coord == coord) return &list->groups[i];
    if (list->count == list->capacity && !Grow(&list->groups, &list->capacity)) return nullptr;
    SegmentGroup* g = &list->groups[list->count++];
    g->coord = static_cast<int16_t>(coord);
    g->count = 0;
    g->capacity = 0;
    g->segments = nullptr;
    return g;
}

bool InsertPiece(SegmentGroup* g, int start, int end, uint16_t flags) {
    if (g->count == g->capacity && !Grow(&g->segments, &g->capacity)) return false;
    int at = 0;
    while (at < g->count && g->segments[at].start <= start) ++at;
    std::memmove(g->segments + at + 1, g->segments + at, sizeof(LineSegment) * (g->count - at));
    g->segments[at] = {static_cast<uint16_t>(start), static_cast<uint16_t>(end), flags};
    g->count += 1;
    return true;
}

uint16_t FlagsOf(const LineAddBox& b, bool known) {
    uint16_t flags = known ? static_cast<uint16_t>(kSegFlagKnown | kSegFlagKnownToo) : kSegFlagBoxSide;
    if (b.colour == kTracedColour) flags |= kSegFlagWhite;
    return flags;
}

int InsertSides(SegmentList* h, SegmentList* v, const LineAddBox& b, uint16_t flags) {
    int status = kStatusOk;
    if (b.y2 != b.y1) {
        status = InsertSegment(v, b.x1, b.y1, b.y2, flags);
        if (status == kStatusOk) status = InsertSegment(v, b.x2, b.y1, b.y2, flags);
    }
    if (status == kStatusOk && b.x2 != b.x1) {
        status = InsertSegment(h, b.y1, b.x1, b.x2, flags);
        if (status == kStatusOk) status = InsertSegment(h, b.y2, b.x1, b.x2, flags);
    }
    return status;
}
}  // namespace

int InsertSegment(SegmentList* list, int coord, int start, int end, uint16_t flags) {
    if (list == nullptr) return kStatusBadArgument;
    if (start > end) std::swap(start, end);
    SegmentGroup* g = FindGroup(list, coord);
    if (g == nullptr) return kStatusFailure;
    // The uncovered parts of [start, end], found before any is inserted.
    struct Piece {
        int from, to;
    };
    Piece pieces[kSegmentGrowth];
    int count = 0;
    int cursor = start;
    for (int i = 0; i < g->count && cursor <= end; ++i) {
        const LineSegment& s = g->segments[i];
        if (s.end < cursor || s.start > end) continue;
        if (s.start > cursor && count < kSegmentGrowth) pieces[count++] = {cursor, s.start - 1};
        cursor = std::max(cursor, s.end + 1);
    }
    if (cursor <= end && count < kSegmentGrowth) pieces[count++] = {cursor, end};
    for (int i = 0; i < count; ++i)
        if (!InsertPiece(g, pieces[i].from, pieces[i].to, flags)) return kStatusFailure;
    return kStatusOk;
}

void FreeSegmentList(SegmentList* list) {
    if (list == nullptr) return;
    for (int i = 0; i < list->count; ++i) ZOK2MemFree(list->groups[i].segments);
    ZOK2MemFree(list->groups);
    *list = SegmentList{};
}

int CollectSegments(LineAddContext* c, SegmentList* horizontal, SegmentList* vertical) {
    for (int pass = 0; pass < 2; ++pass) {
        const bool known = pass == 0;
        for (int i = 0; i < c->boxCount; ++i) {
            const LineAddBox& b = c->boxes[i];
            if (known ? !IsKnownLine(b) : !IsTracedBox(b)) continue;
            if (InsertSides(horizontal, vertical, b, FlagsOf(b, known)) != kStatusOk) {
                SetLineAddMessage(c, "メモリの確保に失敗しました");
                return kStatusFailure;
            }
        }
    }
    return kStatusOk;
}
