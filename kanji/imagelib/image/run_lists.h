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

#include "kanji/imagelib/image/image_records.h"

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

// Calls endDot(x, y) for both end dots of every black run of the box's
// columns, then of its rows, in image coordinates. All lists are taken
// before the first call, so endDot may change the image. The run buffers
// must be allocated for the box. Returns false when the box holds no black
// dot.
template <typename EndDot>
bool ForEachRunEnd(const ZOK_IMAGE& image, const ClipBox& box, EndDot endDot) {
    const int w = box.Width(), h = box.Height(), strideWords = image.bytesPerRow / 2;
    int16_t** columns = GetColumnRuns(image.data, strideWords, box.x1, box.y1, w, h);
    int16_t** rows = GetRowRuns(image.data, strideWords, box.x1, box.y1, w, h);
    bool anyBlack = false;
    for (int i = 0; i < w; ++i)
        ForEachBlackRun(columns[i], h, [&](int start, int length) {
            anyBlack = true;
            endDot(box.x1 + i, box.y1 + start);
            endDot(box.x1 + i, box.y1 + start + length - 1);
        });
    for (int j = 0; j < h; ++j)
        ForEachBlackRun(rows[j], w, [&](int start, int length) {
            endDot(box.x1 + start, box.y1 + j);
            endDot(box.x1 + start + length - 1, box.y1 + j);
        });
    return anyBlack;
}

}  // namespace imagelib
