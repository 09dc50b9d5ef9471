// The image of one labelled component inside its bounding box, grown from
// its seed dot.
//
// The rows of the box are turned into signed run lengths (black positive,
// white negative, 0 ends a row), the black runs into run nodes kept in one
// list per row, and a fill paints the runs 8-connected to the seed: a run
// taken from the work list is painted, the runs of the rows above and below
// that touch it widened by one dot leave their row lists for the work list
// (so each run is painted once), and the fill follows the first touching run
// ahead at once. The working storage is allocated once per call of the
// component-image export and serves every box of it.
#pragma once
#include <cstdint>

#include "kanji/common/records/outbox.h"
#include "platform/basis/records/zok_records.h"

constexpr int kFillMaxRows = 400;        // rows of a box
constexpr int kFillMaxRunValues = 10000; // run lengths and row ends of a box
constexpr int kFillMaxRunNodes = 1250;   // black runs of a box
constexpr int kFillRowEntries = kFillMaxRows + 2;  // with an empty row above and below
constexpr int kFillStackEntries = 2000;

// One black run of a row, relative to the box's left edge.
struct CsRunNode {
    int16_t x1, x2;
    CsRunNode* next;
};

// One row of the fill: its remaining runs and its row of the output bitmap.
struct CsFillRow {
    CsRunNode* runs;
    uint8_t* bitmapRow;
};

constexpr int kFillDown = 1;
constexpr int kFillUp = -1;
constexpr int kFillDone = 0;  // an entry already followed

struct CsFillEntry {
    int direction;  // kFillDown, kFillUp or kFillDone
    CsFillRow* row;
    CsRunNode* run;
};

// The seed of one box: one seed dot, the box corners, the box's run list.
struct CsSeedRecord {
    int32_t seedCount;
    int16_t x, y;
    int16_t x1, y1, x2, y2;
    CsRunNode* runs;
    CsSeedRecord* next;
    int32_t reserved[3];
};

// The working storage of one call.
struct CsFillWork {
    int16_t** rowRuns;     // kFillMaxRows row starts in runValues
    int16_t* runValues;    // kFillMaxRunValues
    CsRunNode* nodes;      // kFillMaxRunNodes
    CsFillRow* rows;       // kFillRowEntries
    CsFillEntry* stack;    // kFillStackEntries
};

// Allocate and clear the row-run tables, respectively the node store with
// the row entries and the fill stack: 1, or 0 when memory fails (nothing of
// the failed part is kept).
int AllocRowRunTable(CsFillWork* work);
int AllocRunNodeStore(CsFillWork* work);
// Frees whatever of the storage exists; every pointer NULL.
void FreeFillWork(CsFillWork* work);

// A single-seed record of the box (from ZOK2MemAlloc); NULL when memory fails.
CsSeedRecord* MakeSeedRecord(const _OUTBOX& box);

// Paints into `bitmap` (rows of ((w + 7) / 8 + 1) / 2 x 2 bytes, h rows at
// least) the dots of `source` connected to the seed inside the seed's box.
// Returns the bytes per row, or -1 when the box exceeds a limit of the
// storage or the seed lies above the box. The box must lie inside `source`.
int ExtractComponent(uint8_t* bitmap, const uint8_t* source, int sourceBytesPerRow, const CsSeedRecord& seed,
                     CsFillWork* work);

// Bytes per row of a component image w dots wide (rows padded to 16 bits).
inline int ComponentRowBytes(int w) { return ((w + 7) / 8 + 1) / 2 * 2; }
