// The work area of one table recognition: one block cut into fixed buffers,
// whose capacities are limits of the design. Coordinates held in it are
// relative to the table rectangle. The busy flag guards the peak buffer.
#pragma once
#include <cstdint>

struct _OUTBOX;

constexpr int kTableSideMax = 7100;          // dots: a table side must stay below this
constexpr int kStripsMax = 43;               // strips a side
constexpr int kStripCount = kStripsMax * kStripsMax;
constexpr int kProfileEntries = 160000;      // profile entries a direction; also crossing-matrix cells
constexpr int kStripCandidatesMax = 30;      // candidates a strip and direction
constexpr int kStripPeaksMax = 1290;         // peaks a strip row or column
constexpr int kProbeCodesMax = 7100;         // probe codes
constexpr int kPeakBufferEntries = 8192;     // peak buffer entries
constexpr int kLineClustersMax = 256;        // line clusters a direction

struct TableStripRect {
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
};

// One line cluster: mean position, count and the sums of the fits (64-bit,
// so that 1290 peaks of 7100-dot coordinates squared cannot overflow).
struct TableLineCluster {
    int16_t mean;
    int16_t count;
    int64_t sumPos;  // rotated position
    int64_t sumX;
    int64_t sumXX;
    int64_t sumY;
    int64_t sumYY;
    int64_t sumXY;
};

struct TableWork {
    TableStripRect* strips;        // [kStripCount], row-major (row r, column c at r * kStripsMax + c)
    int16_t* rowProfiles;          // [kProfileEntries]: per strip column, one count per table row; later the crossing matrix
    int16_t* colProfiles;          // [kProfileEntries]: per strip row, one count per table column
    int16_t* vCandPos;             // [kStripCount * kStripCandidatesMax]
    int16_t* hCandPos;             // [kStripCount * kStripCandidatesMax]
    uint8_t* vCandWidth;           // [kStripCount * kStripCandidatesMax]
    uint8_t* hCandWidth;           // [kStripCount * kStripCandidatesMax]
    int16_t* vCandCount;           // [kStripCount]
    int16_t* hCandCount;           // [kStripCount]
    uint8_t* stripEdge;            // [kStripCount]
    int16_t* vPeaks;               // [kStripsMax * kStripPeaksMax], per strip row
    int16_t* hPeaks;               // [kStripsMax * kStripPeaksMax], per strip column
    uint8_t* vPeakClass;           // [kStripsMax * kStripPeaksMax]
    uint8_t* hPeakClass;           // [kStripsMax * kStripPeaksMax]
    uint8_t* vPeakWidth;           // [kStripsMax * kStripPeaksMax]
    uint8_t* hPeakWidth;           // [kStripsMax * kStripPeaksMax]
    _OUTBOX** smallBoxes;          // [kStripCount] list heads
    int16_t* probeCodes;           // [kProbeCodesMax]
    int16_t* peakBuffer;           // [kPeakBufferEntries], guarded by peakBusy
    TableLineCluster* vClusters;   // [kLineClustersMax]
    TableLineCluster* hClusters;   // [kLineClustersMax]
    int16_t peakBusy;              // non-zero while the peak buffer is in use
    void* block;                   // the one allocation behind the buffers; NULL when none
};

extern TableWork g_tableWork;

// Allocates and carves the work area and clears the busy flag: 0, or 1 when
// memory fails (every buffer pointer then NULL).
int TBF_AllocWorkArea();
// Frees the work area and clears every buffer pointer; nothing when none.
void TBF_FreeWorkArea();
