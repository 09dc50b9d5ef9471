// Records of layout analysis: components and their lists, runs of the
// labelling, the direction record, blocks with their text records and
// reading-order entries, and the region tree handed to the host.
//
// Every coordinate inside layout is a 16-bit reduced dot with inclusive
// corners. The region tree (`_ZOK_REGN`) is shared with the front end, so
// its field order is fixed and its layout pinned below (LP64 sizes).
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/basis/records/region_record.h"
#include "platform/basis/records/zok_records.h"

// Block kinds, also the region kinds of the tree.
constexpr int16_t kBlockHorizontalText = 0;
constexpr int16_t kBlockVerticalText = 1;
constexpr int16_t kBlockFigure = 2;
constexpr int16_t kBlockTable = 3;
constexpr int16_t kBlockSparse = 4;
constexpr int16_t kBlockSeparator = 5;
constexpr int16_t kBlockDropped = -1;
constexpr int16_t kReversePassMark = 0x80;  // added to text kinds of the white-on-black pass
constexpr int16_t kRelabelledText = 16;
constexpr int16_t kRelabelledTable = 19;

// Component kinds.
constexpr int16_t kBoxUndecided = -1;
constexpr int16_t kBoxHorizontal = 0;
constexpr int16_t kBoxVertical = 1;
constexpr int16_t kBoxTableCandidate = 3;
constexpr int16_t kBoxLargeNonText = 4;

// Status codes of layout.
constexpr int kLayoutOk = 0;
constexpr int kLayoutNoMemory = 1;
constexpr int kLayoutNoRegion = 256;
constexpr int kLayoutOverflow = 257;

struct LayoutRun;

// One component (or a union of components).
struct LayoutBox {
    int16_t x1, y1, x2, y2;  // inclusive corners
    int16_t kind;
    int16_t count;  // components joined into the box
    int32_t dots;   // black dots
    int16_t thickness;
    int16_t gapRight;
    int16_t gapBelow;
    union {
        LayoutRun* members;  // open runs while labelling
        LayoutBox* pieces;   // rule pieces inside a large box
        struct {             // neighbour facts while lines are built
            int16_t nearGap;
            int16_t nearKind;
            int16_t nearSize;
        } near;
    };
    LayoutBox* next;
};

// One black run of a row while labelling.
struct LayoutRun {
    int16_t start, end;  // inclusive columns
    LayoutBox* box;
    LayoutRun* next;  // next open run of the same box
    int16_t continued;
};
constexpr int16_t kLayoutRunContinued = static_cast<int16_t>(0x8000);

// Header of one row of runs.
struct LayoutRunRow {
    int16_t count;
    int16_t nextToMatch;
    LayoutRun* runs;
};

// The five component lists.
struct LayoutLists {
    LayoutBox* chars;
    LayoutBox* large;
    LayoutBox* hRules;
    LayoutBox* vRules;
    LayoutBox* noise;
    int16_t noiseCount;
};

// Writing direction and typical sizes of one pass.
struct LayoutDirection {
    int16_t direction;  // 0 horizontal, 1 vertical
    int16_t charSize;
    int16_t lineGap;
    int16_t charGap;
};

struct LayoutRect {
    int16_t x1, y1, x2, y2;  // inclusive corners
};

struct TextBlockInfo {
    int16_t direction;
    int16_t charSize;
    int16_t lastGap;    // -1 while the block holds one line
    int16_t lineCount;  // a line k times the block's size counts k times
};

// One block; same field order as the region node.
struct LayoutBlock {
    int16_t rectCount;
    LayoutRect* rects;
    LayoutRect* bound;
    int16_t kind;
    TextBlockInfo* textInfo;
    uint32_t reserved;
    LayoutBlock* next;
    LayoutBlock* parent;
    LayoutBlock* child;
};

// One entry of the reading-order array.
struct GroupRef {
    int16_t column;  // -1 before assignment
    LayoutBlock* block;
    uint8_t reserved[4];  // never read or moved
    int16_t belowCount;
    int16_t aboveCount;  // -1 once visited
    int16_t order;       // -1 before
};


// A white-on-black rectangle in reduced dots.
struct LayoutReverseRect {
    int16_t x1, y1, x2, y2;
    LayoutReverseRect* next;
};

static_assert(sizeof(void*) == 8, "layouts below are the LP64 ones");
static_assert(offsetof(_ZOK_REGN, rectCount) == 0);
static_assert(offsetof(_ZOK_REGN, rects) == 8);
static_assert(offsetof(_ZOK_REGN, bound) == 16);
static_assert(offsetof(_ZOK_REGN, type) == 24);
static_assert(offsetof(_ZOK_REGN, reserved1) == 28);
static_assert(offsetof(_ZOK_REGN, reserved2) == 32);
static_assert(offsetof(_ZOK_REGN, next) == 40);
static_assert(offsetof(_ZOK_REGN, parent) == 48);
static_assert(offsetof(_ZOK_REGN, child) == 56);
static_assert(sizeof(_ZOK_REGN) == 64);
static_assert(sizeof(LayoutRect) == 8);
static_assert(offsetof(LayoutBlock, kind) == offsetof(_ZOK_REGN, type));
static_assert(offsetof(LayoutBlock, next) == 48 && sizeof(LayoutBlock) == 72);
static_assert(offsetof(GroupRef, block) == 8 && offsetof(GroupRef, belowCount) == 20 && sizeof(GroupRef) == 32);
