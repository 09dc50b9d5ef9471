// The run of the table-line addition: Init collects the table's ruled lines
// and the table box into a new context, Add traces one row of the box per
// call, and Term, once every row is traced, infers and draws the missing
// lines and has the table rebuilt. Every step keeps its status in the
// context, so that after a failed step Term ends the run without adding. A
// run whose page rows are freed (ForgetLineAddRows) stops reading them.
#include <algorithm>
#include <climits>
#include <cstring>

#include "pagehub/src/lineadd/line_add.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/memory.h"

// Holds the one run and decides when each call may act. A context starts zeroed, becomes usable
// when InitSteps sets initialised as its last act, moves currentRow from top to bottom through the
// Add calls, and is freed by Term or by the next Init. Too few Add calls make Term a plain cancel;
// one call too many stores a bad status, which makes Term skip the inference as well.
LineAddContext* g_lineAddContext = nullptr;

namespace {
constexpr int kOpenEdge = -1;  // a table-box side given as -1 means the page's edge

// Segment ends are relative to the table's origin, and the fixed coordinate comes from the line
// table, not the segment. With x0 = 100 and y0 = 50, a horizontal line table at y = 20 with a
// segment from 10 to 90 gives (110, 70)-(190, 70). Null entries are skipped; the first failed add
// ends the collection.
int CollectKnownLines(LineAddContext* c, const ZOK_TABLECTL& t) {
    if (t.hltables != nullptr) {
        for (int i = 0; i < t.hltables->count && i < kTableLineTablesMax; ++i) {
            const _ZOK_lineTable* lt = t.hltables->table[i];
            if (lt == nullptr) continue;
            for (int s = 0; s < lt->maxIndex && s < kLineTableSegmentsMax; ++s) {
                const ZOK_line* seg = lt->line[s];
                if (seg == nullptr) continue;
                const int status = AddKnownLineBox(c, t.x0 + seg->x1, t.y0 + lt->y, t.x0 + seg->x2, t.y0 + lt->y,
                                                   static_cast<uint32_t>(seg->color), kKnownKindHorizontal);
                if (status != kStatusOk) return status;
            }
        }
    }
    if (t.vltables != nullptr) {
        for (int i = 0; i < t.vltables->count && i < kTableLineTablesMax; ++i) {
            const _ZOK_lineTable* lt = t.vltables->table[i];
            if (lt == nullptr) continue;
            for (int s = 0; s < lt->maxIndex && s < kLineTableSegmentsMax; ++s) {
                const ZOK_line* seg = lt->line[s];
                if (seg == nullptr) continue;
                const int status = AddKnownLineBox(c, t.x0 + lt->x, t.y0 + seg->y1, t.x0 + lt->x, t.y0 + seg->y2,
                                                   static_cast<uint32_t>(seg->color), kKnownKindVertical);
                if (status != kStatusOk) return status;
            }
        }
    }
    return kStatusOk;
}

// The box is the union of the known lines; the table's own rectangle counts only when there are
// none. Lines spanning 110 to 190 and 150 to 300 give left 110 and right 300.
void SetTableBox(LineAddContext* c, const ZOK_TABLECTL& t, int width, int height) {
    const LineAddBox* lines = TaggedBoxes(c->knownLines);
    if (c->knownLines.count > 0) {
        c->left = c->top = INT_MAX;
        c->right = c->bottom = INT_MIN;
        for (int i = 0; i < c->knownLines.count; ++i) {
            c->left = std::min(c->left, lines[i].x1);
            c->top = std::min(c->top, lines[i].y1);
            c->right = std::max(c->right, lines[i].x2);
            c->bottom = std::max(c->bottom, lines[i].y2);
        }
    } else {
        c->left = t.x0;
        c->top = t.y0;
        c->right = t.x0 + t.xl;
        c->bottom = t.y0 + t.yl;
    }
    if (c->left == kOpenEdge) c->left = 0;
    if (c->top == kOpenEdge) c->top = 0;
    // ScanTableRow stops before right, so the width itself lets it reach the page's last column.
    if (c->right == kOpenEdge) c->right = width;
    if (c->bottom == kOpenEdge) c->bottom = height - 1;
}

int InitSteps(LineAddContext* c, ZOK_TABLECTL* table, uint8_t* rows, int width, int height, int bytesPerRow,
              int* rowCount) {
    ResetTaggedArray(&c->knownLines);
    c->knownLines.elementSize = sizeof(LineAddBox);
    if (table == nullptr) return kStatusBadArgument;
    int status = CollectKnownLines(c, *table);
    if (status != kStatusOk) return status;
    SetTableBox(c, *table, width, height);
    c->rows = rows;
    c->width = width;
    c->height = height;
    c->bytesPerRow = bytesPerRow;
    c->table = table;
    c->currentRow = c->top;
    // Receives nothing but the context, so the page fields and the table box must be set by now.
    status = EraseKnownLines(c);
    if (status != kStatusOk) return status;
    ZOK2MemFree(c->boxes);
    c->boxes = nullptr;
    c->boxCount = 0;
    ResetTaggedArray(&c->traced);
    c->traced.elementSize = sizeof(LineAddBox);
    // One Add call per row: a box from y = 70 to y = 370 reports 300.
    if (rowCount != nullptr) *rowCount = c->bottom - c->top;
    c->initialised = 1;
    return kStatusOk;
}
}  // namespace

// Leaves rows and table alone, since the run only borrows them, and does not clear
// g_lineAddContext: the callers do that.
void FreeLineAddContext(LineAddContext* c) {
    if (c == nullptr) return;
    ZOK2MemFree(c->boxes);
    if (HasTaggedMarker(c->knownLines)) ZOK2MemFree(c->knownLines.elements);
    // An Init that fails early never sets up this array, hence the marker test before its elements
    // are freed.
    if (HasTaggedMarker(c->traced)) ZOK2MemFree(c->traced.elements);
    ZOK2MemFree(c->erased);
    ZOK2MemFree(c);
}

int AutoTableLineAddInit(ZOK_TABLECTL* table, uint8_t* rows, int width, int height, int bytesPerRow, int* rowCount) {
    DumpTableLineInput(table, rows, width, height, bytesPerRow);
    if (rowCount != nullptr) *rowCount = 0;
    // A second Init replaces the run held so far.
    FreeLineAddContext(g_lineAddContext);
    g_lineAddContext = nullptr;
    auto* c = static_cast<LineAddContext*>(ZOK2MemAlloc(sizeof(LineAddContext)));
    if (c == nullptr) return kStatusFailure;
    std::memset(c, 0, sizeof *c);
    // Stored before the steps run, so that a failed Init still leaves a context that keeps its
    // status and that Term can free.
    g_lineAddContext = c;
    const int status = InitSteps(c, table, rows, width, height, bytesPerRow, rowCount);
    c->lastStatus = status;
    return status;
}

void ForgetLineAddRows(const uint8_t* rows) {
    LineAddContext* c = g_lineAddContext;
    // A run reading other rows goes on undisturbed.
    if (c == nullptr || rows == nullptr || c->rows != rows) return;
    c->rows = nullptr;
    c->initialised = 0;
}

int AutoTableLineAdd(LineAddContext* c) {
    if (c == nullptr) return kStatusBadArgument;
    int status;
    if (c->currentRow >= c->bottom) {
        SetLineAddMessage(c, "AutoTableLineAdd: 呼出し回数が多すぎます");
        status = kStatusBadArgument;
    } else if (c->initialised == 0) {
        SetLineAddMessage(c, "AutoTableLineAdd: 初期化が終了していません");
        status = kStatusBadArgument;
    } else {
        // A failed scan does not advance currentRow, so the next Add repeats the same row.
        status = ScanTableRow(c);
    }
    c->lastStatus = status;
    return status;
}

int AutoTableLineAddTerm(LineAddContext* c) {
    if (c == nullptr) return kStatusBadArgument;
    int status = kStatusOk;
    // Ending early or after a failed step still returns OK; the failure itself was already
    // returned by the step.
    if (c->lastStatus != kStatusOk || c->currentRow < c->bottom) {
        status = kStatusOk;
    } else if (c->initialised == 0) {
        SetLineAddMessage(c, "AutoTableLineAddTerm: 初期化が終了していません");
        status = kStatusBadArgument;
    } else {
        status = InferTableLines(c);
    }
    c->lastStatus = status;
    FreeLineAddContext(c);
    return status;
}
