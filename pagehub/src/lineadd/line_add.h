// The automatic table-line addition: its records and the steps shared by
// the run (line_add_*.cpp) and the line inference (line_infer_*.cpp,
// line_segments.cpp, line_rebuild.cpp).
//
// A run over one recognised table collects its ruled lines as boxes, traces
// the black components of the table box one row per call, grows the
// components' boxes until they meet lines, each other or the border, places
// facing sides in the middle of their gaps, and draws the sides that no
// ruled line covers into a copy of the page, on which the engine recognises
// the table again.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kanji/table/structure/table_records.h"

// Text of a growable array that proves its initialisation ("この情報は有効" in
// Shift-JIS and a zero byte).
inline constexpr int kTaggedMarkerBytes = 15;
inline constexpr unsigned char kTaggedMarker[kTaggedMarkerBytes] = {0x82, 0xB1, 0x82, 0xCC, 0x8F, 0xEE, 0x95, 0xF1,
                                                                   0x82, 0xCD, 0x97, 0x4C, 0x8C, 0xF8, 0x00};
inline constexpr int kTaggedGrowth = 128;         // elements added at each growth
inline constexpr int kTaggedDefaultElement = 4;   // bytes of an element of size 0 when growing
inline constexpr int kLineAddMessageBytes = 128;  // message field, zero byte included

struct TaggedArray {
    char marker[kTaggedMarkerBytes];
    int count;        // elements in use
    int elementSize;  // bytes per element
    void* elements;   // ZOK2MemAlloc block, null while empty
};

// Side states of a LineAddBox.
inline constexpr int kSideRemoved = -1;                   // the whole record is removed
inline constexpr int kSideStopped = 0x1;                  // the side no longer grows
inline constexpr int kSideKnownLine = 0x2;                // left state: a ruled line of the table
inline constexpr int kSideAlignedWithLine = 0x20000000;   // aligned together with a ruled line
inline constexpr int kSideGathered = 0x40000000;          // gathered for the alignment in progress
inline constexpr int kSideAligned = static_cast<int>(0x80000000u);  // aligned
inline constexpr int kKnownSideState = 0x20000003;
inline constexpr int kKnownLeftHorizontal = 0x30000003;
inline constexpr int kKnownLeftVertical = 0x28000003;
inline constexpr int kKnownKindHorizontal = 1;
inline constexpr int kKnownKindVertical = 2;
inline constexpr uint32_t kTracedColour = 0xFFFFFF;

enum LineAddSide : int { kSideLeft = 0, kSideTop = 1, kSideRight = 2, kSideBottom = 3 };
enum LineAddCorner : int { kCornerTopLeft = 0, kCornerTopRight = 1, kCornerBottomLeft = 2, kCornerBottomRight = 3 };

// Free ranges of a corner (corner work values): across (x) and along (y).
struct CornerRanges {
    int acrossFrom;
    int acrossTo;
    int alongFrom;
    int alongTo;
};

// One element of every array and list of the line addition.
struct LineAddBox {
    int fx1, fy1, fx2, fy2;  // found box, inclusive page coordinates
    int x1, y1, x2, y2;      // working box
    int side[4];             // states: left, top, right, bottom (LineAddSide)
    int leftFrom, leftTo;    // contact intervals
    int rightFrom, rightTo;
    int topFrom, topTo;
    int bottomFrom, bottomTo;
    CornerRanges corner[4];  // by LineAddCorner
    uint32_t colour;         // a ruled line's colour, kTracedColour for a traced component
};
static_assert(sizeof(LineAddBox) == 148);

// One run, held in g_lineAddContext.
struct LineAddContext {
    uint8_t* rows;  // binary page, 1 = black, most significant bit leftmost
    int width;
    int height;
    int bytesPerRow;
    uint8_t* erased;  // the table box's bytes with the ruled lines erased, or null
    int left, top, right, bottom;  // table box
    TaggedArray knownLines;
    int currentRow;
    int boxCount;
    LineAddBox* boxes;
    TaggedArray traced;
    ZOK_TABLECTL* table;
    int lastStatus;
    int initialised;
    char message[kLineAddMessageBytes];  // Shift-JIS
};

extern LineAddContext* g_lineAddContext;

// Called before the front end frees image rows: when they are the rows the
// run held reads (the binary page, freed by a new page, the end of the page
// or a new binary page), the run stops reading: its Add answers 2 and its
// Term draws nothing.
void ForgetLineAddRows(const uint8_t* rows);

// Dots around a ruled line that count as white while tracing.
inline constexpr int kLineEraseBand = 10;
// More ruled lines than this: the dots are read from an erased copy.
inline constexpr int kEraseCopyThreshold = 10000;

// ---- Messages (UTF-8 text here, stored as Shift-JIS in the context) ----
// Writes `utf8` into the context's message field (nothing for a null context).
void SetLineAddMessage(LineAddContext* context, const char* utf8);
// The Shift-JIS form of a message, converted once and cut at a character
// boundary below kLineAddMessageBytes.
const char* LineAddMessageSjis(const char* utf8);

// ---- Arrays ----
bool HasTaggedMarker(const TaggedArray& array);
void ResetTaggedArray(TaggedArray* array);
int AppendToTaggedArray(LineAddContext* context, TaggedArray* array, const void* element, int size);
int AddKnownLineBox(LineAddContext* context, int x1, int y1, int x2, int y2, uint32_t colour, int kind);
inline LineAddBox* TaggedBoxes(const TaggedArray& array) { return static_cast<LineAddBox*>(array.elements); }

// ---- Dots and tracing ----
int ValidateLineAddContext(LineAddContext* context);
int GetTableDot(LineAddContext* context, int x, int y, int* out);
int EraseKnownLines(LineAddContext* context);
int TraceStep(LineAddContext* context, int x, int y, int start, int* next);
int TraceComponent(LineAddContext* context, int x, int y, int* rightEdge);
int ScanTableRow(LineAddContext* context);

// ---- The run ----
int AutoTableLineAddInit(ZOK_TABLECTL* table, uint8_t* rows, int width, int height, int bytesPerRow, int* rowCount);
int AutoTableLineAdd(LineAddContext* context);
int AutoTableLineAddTerm(LineAddContext* context);
// Frees a context with its arrays and copy (null allowed).
void FreeLineAddContext(LineAddContext* context);

// ---- The inference (box list) ----
inline bool IsRemoved(const LineAddBox& b) { return b.side[kSideLeft] == kSideRemoved; }
inline bool IsKnownLine(const LineAddBox& b) { return !IsRemoved(b) && (b.side[kSideLeft] & kSideKnownLine) != 0; }
inline bool IsTracedBox(const LineAddBox& b) { return !IsRemoved(b) && (b.side[kSideLeft] & kSideKnownLine) == 0; }

int InferTableLines(LineAddContext* context);
int BuildBoxList(LineAddContext* context);
void MergeOverlappingBoxes(LineAddContext* context);
void ExpandBoxesByHalf(LineAddContext* context);
void ExpandBoxesBy3(LineAddContext* context);
void LimitByKnownLines(const LineAddContext& context, const LineAddBox& box, int* x1, int* y1, int* x2, int* y2);
void ClampToTableBox(const LineAddContext& context, int* x1, int* y1, int* x2, int* y2);
void GrowBoxes(LineAddContext* context);
void AlignFacingSides(LineAddContext* context);
int ClassifyCorner(LineAddContext* context, int box, int corner);
// Number of sweeps made; the bound is 4 x boxes + 4.
int FitBoxCorners(LineAddContext* context);
inline int FitSweepBound(int boxes) { return 4 * boxes + 4; }

// ---- Segment lists ----
inline constexpr int kSegmentGrowth = 200;
inline constexpr uint16_t kSegmentEmpty = 0xFFFF;
inline constexpr uint16_t kSegFlagKnown = 1;
inline constexpr uint16_t kSegFlagBoxSide = 2;
inline constexpr uint16_t kSegFlagWhite = 4;
inline constexpr uint16_t kSegFlagKnownToo = 8;

struct LineSegment {
    uint16_t start;
    uint16_t end;
    uint16_t flags;
};
struct SegmentGroup {
    int16_t coord;
    int count;
    int capacity;
    LineSegment* segments;
};
struct SegmentList {
    int count;
    int capacity;
    SegmentGroup* groups;
};

int InsertSegment(SegmentList* list, int coord, int start, int end, uint16_t flags);
void FreeSegmentList(SegmentList* list);
int CollectSegments(LineAddContext* context, SegmentList* horizontal, SegmentList* vertical);
int DrawSegmentsAndRebuild(LineAddContext* context, SegmentList* horizontal, SegmentList* vertical);

// ---- Dump ----
void DumpTableLineInput(ZOK_TABLECTL* table, uint8_t* rows, int width, int height, int bytesPerRow);
