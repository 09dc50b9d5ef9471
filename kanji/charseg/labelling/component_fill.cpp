// Runs, run nodes and the seed fill of one component image.
#include "kanji/charseg/labelling/component_fill.h"

#include <algorithm>
#include <cstring>

#include "kanji/imagelib/image/row_spans.h"
#include "platform/basis/process/memory.h"

namespace {

// Paints into a bitmap the dots of one box that are connected to its seed, working on runs of
// black dots instead of single ones. ExtractComponent turns the box's rows into signed run
// lengths, then into linked run nodes, and follows touching runs from row to row by way of a
// stack. Both allocators must have filled the CsFillWork first; each extraction rebuilds its
// contents, so one can serve many boxes in turn.
template <typename T>
T* AllocCleared(int count) {
    return static_cast<T*>(ZOK2MemCalloc(static_cast<size_t>(count), sizeof(T)));
}

// The signed run lengths of each row of the box, each row ended by 0.
bool BuildRowRuns(const uint8_t* source, int sourceBytesPerRow, const CsSeedRecord& seed, CsFillWork* work) {
    const int h = seed.y2 - seed.y1 + 1;
    int used = 0;
    for (int j = 0; j < h; ++j) {
        const uint8_t* row = source + static_cast<size_t>(seed.y1 + j) * sourceBytesPerRow;
        work->rowRuns[j] = work->runValues + used;
        int x = seed.x1;
        while (x <= seed.x2) {
            const bool black = imagelib::DotAt(row, x);
            int end = x;
            while (end + 1 <= seed.x2 && imagelib::DotAt(row, end + 1) == black) ++end;
            if (used + 1 >= kFillMaxRunValues) return false;  // leaves room for the row's end mark
            const int length = end - x + 1;
            // Dots 10..12 black, 13..14 white and 15..17 black in a box from 10 to 17 give 3, -2,
            // 3 and then the end mark 0.
            work->runValues[used++] = static_cast<int16_t>(black ? length : -length);
            x = end + 1;
        }
        if (used >= kFillMaxRunValues) return false;
        work->runValues[used++] = 0;
    }
    return true;
}

// Row entry k + 1 gets row k's black runs in order and its bitmap row.
bool BuildRunNodes(uint8_t* bitmap, int bytesPerRow, int h, CsFillWork* work) {
    // The empty entries 0 and h + 1 border the box, so a step above the first or below the last
    // row finds no runs and needs no test.
    for (int k = 0; k < h + 2; ++k) work->rows[k] = CsFillRow{nullptr, nullptr};
    int used = 0;
    for (int j = 0; j < h; ++j) {
        CsFillRow& entry = work->rows[j + 1];
        entry.bitmapRow = bitmap + static_cast<size_t>(j) * bytesPerRow;
        CsRunNode** tail = &entry.runs;
        // Columns count from the box's left edge, so 3, -2, 3 becomes the nodes 0..2 and 5..7.
        int x = 0;
        for (const int16_t* v = work->rowRuns[j]; *v != 0; ++v) {
            const int length = *v > 0 ? *v : -*v;
            if (*v > 0) {
                if (used >= kFillMaxRunNodes) return false;
                CsRunNode* node = &work->nodes[used++];
                *node = CsRunNode{static_cast<int16_t>(x), static_cast<int16_t>(x + length - 1), nullptr};
                *tail = node;
                tail = &node->next;
            }
            x += length;
        }
    }
    return true;
}

// Moves every run of `row` that overlaps a..b onto the stack; the index of
// the first one moved, -1 when none, -2 when the stack is full.
int MoveTouching(CsFillRow* row, int a, int b, int direction, CsFillWork* work, int* count) {
    int first = -1;
    // Unlinking a run is what marks it as visited: it can reach the stack just once, so the fill
    // ends even on closed loops.
    for (CsRunNode** link = &row->runs; *link;) {
        CsRunNode* run = *link;
        if (run->x1 > b || run->x2 < a) {
            link = &run->next;
            continue;
        }
        if (*count >= kFillStackEntries) return -2;
        *link = run->next;
        run->next = nullptr;
        work->stack[*count] = CsFillEntry{direction, row, run};
        if (first < 0) first = *count;
        ++*count;
    }
    return first;
}

}  // namespace

int AllocRowRunTable(CsFillWork* work) {
    if (!work) return 0;
    work->rowRuns = AllocCleared<int16_t*>(kFillMaxRows);
    work->runValues = AllocCleared<int16_t>(kFillMaxRunValues);
    if (work->rowRuns && work->runValues) return 1;
    ZOK2MemFree(work->rowRuns);
    ZOK2MemFree(work->runValues);
    // Clearing the pointers after a partial failure keeps a later FreeFillWork from freeing them
    // twice.
    work->rowRuns = nullptr;
    work->runValues = nullptr;
    return 0;
}

int AllocRunNodeStore(CsFillWork* work) {
    if (!work) return 0;
    work->nodes = AllocCleared<CsRunNode>(kFillMaxRunNodes);
    work->rows = AllocCleared<CsFillRow>(kFillRowEntries);
    work->stack = AllocCleared<CsFillEntry>(kFillStackEntries);
    if (work->nodes && work->rows && work->stack) return 1;
    ZOK2MemFree(work->nodes);
    ZOK2MemFree(work->rows);
    ZOK2MemFree(work->stack);
    work->nodes = nullptr;
    work->rows = nullptr;
    work->stack = nullptr;
    return 0;
}

void FreeFillWork(CsFillWork* work) {
    if (!work) return;
    ZOK2MemFree(work->rowRuns);
    ZOK2MemFree(work->runValues);
    ZOK2MemFree(work->nodes);
    ZOK2MemFree(work->rows);
    ZOK2MemFree(work->stack);
    *work = CsFillWork{};
}

CsSeedRecord* MakeSeedRecord(const _OUTBOX& box) {
    auto* seed = static_cast<CsSeedRecord*>(ZOK2MemAlloc(sizeof(CsSeedRecord)));
    if (!seed) return nullptr;
    *seed = CsSeedRecord{1, box.state, box.seedY, box.x1, box.y1, box.x2, box.y2, nullptr, nullptr, {0, 0, 0}};
    return seed;
}

int ExtractComponent(uint8_t* bitmap, const uint8_t* source, int sourceBytesPerRow, const CsSeedRecord& seed,
                     CsFillWork* work) {
    if (!bitmap || !source || !work || !work->rowRuns || !work->runValues || !work->nodes || !work->rows ||
        !work->stack)
        return -1;
    const int w = seed.x2 - seed.x1 + 1, h = seed.y2 - seed.y1 + 1;
    // The height limit guards the row table, which holds kFillMaxRows row starts.
    if (w <= 0 || h <= 0 || h > kFillMaxRows) return -1;
    const int bytesPerRow = ComponentRowBytes(w);
    std::memset(bitmap, 0, static_cast<size_t>(h) * bytesPerRow);
    if (!BuildRowRuns(source, sourceBytesPerRow, seed, work)) return -1;
    if (!BuildRunNodes(bitmap, bytesPerRow, h, work)) return -1;
    if (seed.y < seed.y1 || seed.y > seed.y2) return -1;

    int count = 0;
    const int column = seed.x - seed.x1;
    // A seed on a white dot touches no run, so the stack stays empty and the result is a blank
    // bitmap with a valid row size.
    if (MoveTouching(&work->rows[seed.y - seed.y1 + 1], column, column, kFillDown, work, &count) == -2) return -1;
    for (int i = 0; i < count; ++i) {
        if (work->stack[i].direction == kFillDone) continue;
        CsFillRow* row = work->stack[i].row;
        CsRunNode* run = work->stack[i].run;
        const int direction = work->stack[i].direction;
        for (;;) {
            imagelib::ApplySpan(row->bitmapRow, run->x1, run->x2, imagelib::SpanOp::kSet);
            // One dot wider on both sides, so runs that meet just at a corner connect: 4..6
            // searches 3..7 and reaches a run 7..9.
            const int a = std::max(0, run->x1 - 1), b = std::min(w - 1, run->x2 + 1);
            // The row behind is searched too, since this run may be wider than the one that led
            // here and touch others there, as at the bottom of a U.
            if (MoveTouching(row - direction, a, b, -direction, work, &count) == -2) return -1;
            const int ahead = MoveTouching(row + direction, a, b, direction, work, &count);
            if (ahead == -2) return -1;
            if (ahead < 0) break;
            // The first run ahead is followed at once, so its entry is marked done for the outer
            // loop; any others ahead wait on the stack.
            work->stack[ahead].direction = kFillDone;
            row += direction;
            run = work->stack[ahead].run;
        }
    }
    return bytesPerRow;
}
