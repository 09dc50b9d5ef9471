// Run lists of a rectangle of a 1-bit image: one list of signed 16-bit run
// lengths per row and per column, black runs positive and white runs
// negative, colours alternating; a list that starts with black begins with a
// white run of length 0. The runs of a list add up to the rectangle's width
// (rows) or height (columns); readers stop when the total reaches it.
//
// The buffers are module-wide and serve one operation at a time: an
// operation allocates them for its rectangle, takes the lists and frees them
// before it returns.
#pragma once
#include <cstdint>

namespace imagelib {

// Allocates and clears the pointer tables and run arrays for a w x h
// rectangle: 1, or 0 when any block cannot be had (then none is kept).
int AllocRunBuffers(int w, int h);
void FreeRunBuffers();

// Row lists of the rectangle (x, y, w, h) of `rows` (stride in 16-bit
// words): entry i is the list of row y + i. Null when the buffers are not
// allocated for a rectangle at least this large.
int16_t** GetRowRuns(const uint8_t* rows, int strideWords, int x, int y, int w, int h);
// Column lists: entry i is the list of column x + i.
int16_t** GetColumnRuns(const uint8_t* rows, int strideWords, int x, int y, int w, int h);

// Calls visit(start, length, black) for every run of `list`, whose runs
// add up to `total`; start counts from the rectangle's edge and zero-length
// runs are skipped. A list holds at most total + 1 entries, which bounds the
// walk even for a damaged list.
template <typename Visit>
void ForEachRun(const int16_t* list, int total, Visit visit) {
    for (int pos = 0, k = 0; pos < total && k <= total; ++k) {
        const int run = list[k];
        if (run == 0) continue;
        const int length = run > 0 ? run : -run;
        visit(pos, length, run > 0);
        pos += length;
    }
}

// Calls visit(start, length) for every black run of `list`.
template <typename Visit>
void ForEachBlackRun(const int16_t* list, int total, Visit visit) {
    ForEachRun(list, total, [&](int start, int length, bool black) {
        if (black) visit(start, length);
    });
}

}  // namespace imagelib
