// Segment extraction and angle clustering: line candidates from the strip
// profiles, their classes and widths, the text test against the small
// components, propagation along the skew, the skew re-estimate and the
// per-strip candidate lists.
#pragma once
#include <cstdint>

#include "kanji/common/records/outbox.h"
#include "kanji/table/rules/strips.h"
#include "kanji/table/structure/table_work.h"

// Candidate classes.
enum TableCandClass : uint8_t {
    kCandWeak = 1,
    kCandStrong = 2,
    kCandSteep = 3,
    kCandFull = 4,
    kCandDropped = 5,
    kCandTextCrossed = 6,
};

struct LinePeakSearch {
    const int16_t* profile;
    int length;
    int level;
    int16_t* positions;  // out, kStripPeaksMax entries
    int* count;          // out
    int shoulderDistance;
    int widthLevelPct;
    int reference;
    uint8_t* classes;  // out
    uint8_t* widths;   // out
};

void TBF_FindLinePeaks(const LinePeakSearch* search);
// What the text test knows of the lines besides the components: the
// widths of the candidates tested, and the candidates of the other
// direction as their peak search left them (strip k of them is strip row k
// for vertical ones, strip column k for horizontal ones). The dots of a
// dotted line lie on one of them, and are not text beside the candidate.
struct TextTestLines {
    const uint8_t* widths;          // one a candidate tested, dots
    const int16_t* crossPositions;  // kStripPeaksMax a strip, relative to the table; may be null
    const uint8_t* crossWidths;     // kStripPeaksMax a strip, dots
    const int* crossCounts;         // one a strip
    int crossOrigin;                // page x (y) of the table's edge across those lines
    const int* crossMiddles;        // page y (x) of each strip's middle along those lines
};
// The text test of one strip column's (row's) candidates; centreX (centreY)
// is the page position of the middle of the strip column (row) along the
// lines, from which the test follows each line along the skew. With
// `lines`, the dots of the candidate's own line and of crossing dotted
// lines are not counted as components beside it.
void TBF_MarkTextCrossedHRuns(_OUTBOX* const* lists, const int16_t* positions, int count, uint8_t* classes,
                              int column, int rows, int tableY, int stripHeight, int centreX,
                              const TextTestLines* lines = nullptr);
void TBF_MarkTextCrossedVRuns(_OUTBOX* const* lists, const int16_t* positions, int count, uint8_t* classes,
                              int row, int columns, int tableX, int stripWidth, int centreY,
                              const TextTestLines* lines = nullptr);
// Arrays hold kStripPeaksMax entries a strip; counts one a strip.
void TBF_LinkStripSegments(int16_t* positions, uint8_t* classes, uint8_t* widths, int* counts, int strip,
                           int stripCount, int shift);
int TBF_IsolatedSegment(const int16_t* positions, const uint8_t* classes, const int* counts, int strip, int index,
                        int stripCount, int shift);
// Re-estimates the skew from the candidates clustered into lines.
void TBF_ClusterSegmentsByAngle(int cx, int cy, int c, int s, int stripWidth, int stripHeight,
                                const int16_t* vPositions, const uint8_t* vClasses, const int* vCounts,
                                const int16_t* hPositions, const uint8_t* hClasses, const int* hCounts, int columns,
                                int rows, float* skew, TableWork* work);
// Candidates from the profiles into the strip lists of the work area.
void TBF_ExtractSegments(const ZOK_RECT* table, const TableStripGrid& grid, int cx, int cy, int c, int s,
                         float* skew, TableWork* work, _OUTBOX* list);
