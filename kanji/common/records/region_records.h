// The region record of segmentation (_LNINF, one per area) and the line
// record (csLine, one line or one piece of a split line). Both are small
// records of one shared size from the small-record allocator.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kanji/common/records/line_box.h"

struct csLine;

struct _LNINF {
    int16_t lineCount;  // lines found; 0: nothing to segment
    int16_t direction;  // direction code 0-3
    int16_t slope;      // skew, tangent in units of 1/10000
    csLine* firstLine;
    csLine* curLine;    // the line or piece being segmented; NULL when done
    int16_t prevSize;   // size along the line of the last resolved character; -1 at a piece start
    int16_t prevGap;    // gap after that character; -1 when none
    int16_t prevFlags;  // its flags
    _BSBOX* refBox;     // reference box of next-box prediction
    _BSBOX* curBox;     // where segmentation of the current piece stands
};

// Bits of csLine::lineFlags.
constexpr uint16_t kLineBlanksMask = 0x00FF;   // full-width blanks before the piece
constexpr uint16_t kLineThick = 0x0100;
constexpr uint16_t kLineThin = 0x0200;
constexpr uint16_t kLineSplitPiece = 0x0400;
constexpr uint16_t kLineClassMask = 0xE000;    // proportion class

struct csLine {
    int16_t extEnd;      // larger coordinate of the extent across the line
    int16_t extStart;    // smaller coordinate of that extent
    int16_t curEnd;      // current larger coordinate (moved by prediction)
    int16_t curStart;    // current smaller coordinate
    int16_t lineSize;    // largest cell length
    int16_t charWidth;   // expected character width
    int16_t charHeight;  // expected character height
    int16_t pitch;       // character pitch along the line
    uint16_t lineFlags;
    union {
        _BSBOX* boxes;       // the piece's chain of line boxes
        _OUTBOX* outBoxes;   // before the boxes are built: the line's components
    };
    csLine* nextPiece;
    csLine* nextLine;
};

static_assert(offsetof(_LNINF, firstLine) == 8);
static_assert(offsetof(_LNINF, prevSize) == 24);
static_assert(offsetof(_LNINF, refBox) == 32);
static_assert(sizeof(_LNINF) == 48);
static_assert(offsetof(csLine, lineFlags) == 16);
static_assert(offsetof(csLine, boxes) == 24);
static_assert(sizeof(csLine) == 48);
// Both come from one allocator of one record size.
constexpr size_t kSmallRecordBytes = sizeof(_LNINF) > sizeof(csLine) ? sizeof(_LNINF) : sizeof(csLine);
