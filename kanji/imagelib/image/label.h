// Labelling of the connected components of black dots of a rectangle, and
// the label pool that holds the resulting boxes.
//
// One pass over the rows: the runs of each row are matched with the runs of
// the row above; runs that overlap or meet diagonally belong to one
// component (8-connectivity). Each component keeps the list of its runs in
// the last row, so that a run touching two components can merge them. The
// boxes come from a process-wide pool of blocks that only grows and is
// released as a whole by ZOK2CsLabelFree.
#pragma once
#include <cstdint>

#include "kanji/common/records/outbox.h"
#include "platform/export.h"

constexpr int kLabelBoxesPerBlock = 1000;
constexpr int kLabelRunsPerRow = 4700;  // runs of one row that take part

// One run of black dots of a labelled row (inclusive, absolute columns).
struct LabelRun {
    int16_t x1, x2;
    _OUTBOX* component;
    LabelRun* next;       // next run of the component's run list
    int16_t continued;    // kRunContinued once a run of the next row took it over
    int16_t reserved;
    LabelRun* previous;   // previous run of the component's run list
};
constexpr int16_t kRunContinued = static_cast<int16_t>(0x8000);

// Labels the rectangle (x, y, width, height) of an image whose rows are
// wordsPerRow 16-bit words long. 1 with *out the list of components (NULL
// when there is no black dot), 0 when the pool cannot grow or the arguments
// cannot be used (*out NULL). Parts of the rectangle left of column 0,
// above row 0 or right of the row's end are not labelled.
ZOK_API int Ocr2GetRect(const uint8_t* data, int16_t wordsPerRow, int16_t x, int16_t y, int16_t width,
                        int16_t height, _OUTBOX** out);
// Frees the whole pool; every box handed out before is invalid afterwards.
ZOK_API void ZOK2CsLabelFree();
// A box is never freed singly: no effect.
ZOK_API void OcrFreeOutBox(_OUTBOX* box);

// Test view of the pool: blocks allocated and records used in the newest.
int LabelPoolBlocks();
int LabelPoolUsedInBlock();

// A scratch labelling's hold on the pool. Inside an area the area's own
// boxes live in the pool too, and the area frees it at its end; a box read
// on its own, or a pass after the area has ended, has no area to do that.
// So a pool that was empty when the scope began is emptied when it ends,
// and repeated readings do not grow it; a pool holding boxes is left to
// its owner.
class LabelPoolScope {
public:
    LabelPoolScope() : owner_(LabelPoolBlocks() == 0) {}
    ~LabelPoolScope() {
        if (owner_) ZOK2CsLabelFree();
    }
    LabelPoolScope(const LabelPoolScope&) = delete;
    LabelPoolScope& operator=(const LabelPoolScope&) = delete;

private:
    bool owner_;
};
