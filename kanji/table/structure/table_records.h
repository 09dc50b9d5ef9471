// The records of a recognised ruled table, the one definition shared by the
// engine's table code, the front end's colour and table-line callbacks and
// the hosts: a control record (ZOK_TABLECTL) holding the horizontal and
// vertical line-table arrays, each line table holding its segments in order
// along the line, the stray pieces of line, and the cells hung on the
// horizontal segments that start their top edges. Segments come from a
// block pool owned by the table (TBF_BlockNode list) and are never freed one
// by one. Field order is part of the interface; sizes come from the
// compiler (LP64), and the offsets are pinned below.
#pragma once
#include <cstddef>
#include <cstdint>

struct _OUTBOX;
struct _ZOK_CandInf;
struct _ZOK_lineTable;
struct ZOK_Cell;

// Capacities of the records (design limits).
constexpr int kTableLineTablesMax = 256;     // line tables a direction
constexpr int kLineTableSegmentsMax = 128;   // segments in one line table
constexpr int kTableAloneLinesMax = 100;     // stray-line entries of a table
constexpr int kLinePoolBlockRecords = 100;   // segment records in one pool block

// Segment styles.
constexpr char kSegStyleUnseen = 0;     // added to close the grid, or appended without a style
constexpr char kSegStyleSolid = 1;
constexpr char kSegStyleBroken = 2;     // dashed or dotted
constexpr char kSegStyleMerged = 4;     // merged from several overlapping detections
constexpr char kSegStyleConfirmed = 5;  // confirmed along its length, or a piece of a refused line

// One segment of a ruled line. End points in the image frame, relative to the
// table origin, never negative.
struct ZOK_line {
    _ZOK_lineTable* norm_table1;  // crossing line table at the start (left / top); NULL when loose
    _ZOK_lineTable* norm_table2;  // crossing line table at the end (right / bottom); NULL when loose
    int16_t x1;
    int16_t y1;
    int16_t x2;
    int16_t y2;
    char style;         // kSegStyle*
    signed char width;  // thickness in dots, 0..127
    ZOK_Cell* celldata;  // horizontal segments: the cell whose top edge starts here; else NULL
    char reserve[2];
    int32_t color;  // set by the front end's line colour callbacks; 0 otherwise
};
using ZOK_HlinePtr = ZOK_line*;
using ZOK_VlinePtr = ZOK_line*;

// One ruled line of the grid: its segments sorted by their start along the
// line, not overlapping, and its position in the table frame (y of a
// horizontal line, x of a vertical one).
struct _ZOK_lineTable {
    ZOK_line* line[kLineTableSegmentsMax];
    int16_t maxIndex;  // number of segments in use
    union {
        int16_t y;  // horizontal table
        int16_t x;  // vertical table
    };
};
using ZOK_lineTable = _ZOK_lineTable;
using _ZOK_HlineTable = _ZOK_lineTable;
using _ZOK_VlineTable = _ZOK_lineTable;
using ZOK_HlineTable = _ZOK_lineTable;
using ZOK_VlineTable = _ZOK_lineTable;
using ZOK_HlineTablePtr = _ZOK_lineTable*;
using ZOK_VlineTablePtr = _ZOK_lineTable*;

// The line tables of one direction, sorted by position ascending.
struct ZOK_LineTables {
    _ZOK_lineTable* table[kTableLineTablesMax];
    int16_t count;  // tables in use
};
using ZOK_HlTables = ZOK_LineTables;
using ZOK_VlTables = ZOK_LineTables;

// One stray piece of ruled line: seen in the image, not placed in the grid.
// Vertical when norm_x1 == norm_x2, horizontal when norm_y1 == norm_y2.
struct ZOK_AloneLine {
    int16_t norm_x1;  // end points on the owning line table's position (table frame)
    int16_t norm_y1;
    int16_t norm_x2;
    int16_t norm_y2;
    int16_t x1;  // actual end points, image frame, never negative
    int16_t y1;
    int16_t x2;
    int16_t y2;
    char style;         // 1, or 2 when the piece shows more than 3 gaps
    signed char width;  // thickness in dots
    int32_t color;      // set by the front end's table colour callback; 0 when recorded
};

// One cell of the grid.
struct ZOK_Cell {
    _OUTBOX* boxlist;        // CellNotLabelled() until labelled; the components while recognised; NULL after
    _ZOK_CandInf* candinf;   // the recognised characters; NULL until then
    int16_t x;               // grid box origin: left and top line-table positions (table frame)
    int16_t y;
    int16_t width;           // right minus left line-table position
    int16_t height;          // bottom minus top line-table position
    int16_t corner[8];       // inner corners (x, y): top-left, top-right, bottom-left, bottom-right; image frame
    int16_t mode;            // recognition mode last used; 0 when created
    int16_t direction;       // writing direction judged by cell recognition
    int32_t color;           // set by the front end's cell colour callback; 0 when created
};

// The marker that a cell has not been labelled yet.
inline _OUTBOX* CellNotLabelled() { return reinterpret_cast<_OUTBOX*>(static_cast<uintptr_t>(1)); }

// One block of the segment pool and the next node of the list.
struct TBF_BlockNode {
    ZOK_line* block;  // kLinePoolBlockRecords records
    TBF_BlockNode* next;
};

// The control record of one table.
struct ZOK_TABLECTL {
    ZOK_VlTables* vltables;
    ZOK_HlTables* hltables;
    int16_t x0;  // table rectangle in page dots
    int16_t y0;
    int16_t xl;
    int16_t yl;
    int32_t co;  // cosine and sine of the table skew, times 10000
    int32_t si;
    int16_t xmid;  // centre of the table rectangle, page dots: the centre of the skew rotation
    int16_t ymid;
    int16_t charSizeInTable;
    int16_t alonelinenum;  // entries used in aloneline (0..100)
    ZOK_AloneLine* aloneline;
    TBF_BlockNode* aloclist_top;  // first node of the segment pool
    TBF_BlockNode* aloclist_cur;  // last node of the segment pool
    ZOK_line* block_head;         // block records are currently handed out from
    int32_t block_adr;            // records handed out from block_head (1..100)
};

static_assert(offsetof(ZOK_line, norm_table2) == 8);
static_assert(offsetof(ZOK_line, x1) == 16);
static_assert(offsetof(ZOK_line, y2) == 22);
static_assert(offsetof(ZOK_line, style) == 24);
static_assert(offsetof(ZOK_line, width) == 25);
static_assert(offsetof(ZOK_line, celldata) == 32);
static_assert(offsetof(ZOK_line, reserve) == 40);
static_assert(offsetof(ZOK_line, color) == 44);

static_assert(offsetof(_ZOK_lineTable, maxIndex) == kLineTableSegmentsMax * sizeof(void*));
static_assert(offsetof(_ZOK_lineTable, y) == offsetof(_ZOK_lineTable, maxIndex) + 2);
static_assert(offsetof(_ZOK_lineTable, x) == offsetof(_ZOK_lineTable, y));
static_assert(offsetof(ZOK_LineTables, count) == kTableLineTablesMax * sizeof(void*));

static_assert(offsetof(ZOK_AloneLine, norm_y2) == 6);
static_assert(offsetof(ZOK_AloneLine, x1) == 8);
static_assert(offsetof(ZOK_AloneLine, y2) == 14);
static_assert(offsetof(ZOK_AloneLine, style) == 16);
static_assert(offsetof(ZOK_AloneLine, width) == 17);
static_assert(offsetof(ZOK_AloneLine, color) == 20);

static_assert(offsetof(ZOK_Cell, candinf) == 8);
static_assert(offsetof(ZOK_Cell, x) == 16);
static_assert(offsetof(ZOK_Cell, height) == 22);
static_assert(offsetof(ZOK_Cell, corner) == 24);
static_assert(offsetof(ZOK_Cell, mode) == 40);
static_assert(offsetof(ZOK_Cell, direction) == 42);
static_assert(offsetof(ZOK_Cell, color) == 44);

static_assert(offsetof(TBF_BlockNode, next) == 8);

static_assert(offsetof(ZOK_TABLECTL, hltables) == 8);
static_assert(offsetof(ZOK_TABLECTL, x0) == 16);
static_assert(offsetof(ZOK_TABLECTL, yl) == 22);
static_assert(offsetof(ZOK_TABLECTL, co) == 24);
static_assert(offsetof(ZOK_TABLECTL, si) == 28);
static_assert(offsetof(ZOK_TABLECTL, xmid) == 32);
static_assert(offsetof(ZOK_TABLECTL, ymid) == 34);
static_assert(offsetof(ZOK_TABLECTL, charSizeInTable) == 36);
static_assert(offsetof(ZOK_TABLECTL, alonelinenum) == 38);
static_assert(offsetof(ZOK_TABLECTL, aloneline) == 40);
static_assert(offsetof(ZOK_TABLECTL, aloclist_top) == 48);
static_assert(offsetof(ZOK_TABLECTL, aloclist_cur) == 56);
static_assert(offsetof(ZOK_TABLECTL, block_head) == 64);
static_assert(offsetof(ZOK_TABLECTL, block_adr) == 72);
