// Element records of the segmentation work memory whose layout the carving
// of the arenas needs: the recognition request and merge queue entries, the
// saved-pixel index of rule-stroke removal and the per-piece sums of the
// line classes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"

constexpr int kQueueCandidates = 10;

// One recognition request or result: the ten (code, score) pairs of the box,
// then the mark and confidence returned by recognition.
struct recog_queue {
    struct {
        uint16_t code;
        uint16_t score;
    } cand[kQueueCandidates];
    int16_t mark;
    int16_t confidence;
};

// One pending merge decision of a line.
struct _MergeQueue {
    int16_t group;     // position of the group's first box in the line's box list
    int16_t next;      // low 16 bits of the box record's next
    int16_t lineSize;
    int16_t distance;
    int16_t crossRatio;
    int16_t reserved;
    _ZOK_CandInf* box;
};

// One saved range of dots: first byte and row, last byte and row, first and
// last index in backUpImage.
struct csBackUpIndex {
    int16_t firstByte, firstRow;
    int16_t lastByte, lastRow;
    int16_t firstIndex, lastIndex;
};

// Count and weighted sum of a line piece's chosen proportion sub-class.
struct CsLineSubSum {
    int16_t count;
    int32_t sum;
};

// A (from, to) pair of the ratio and class tables.
struct CsRangePair {
    int16_t from;
    int16_t to;
};

static_assert(sizeof(recog_queue) == 44);
static_assert(sizeof(csBackUpIndex) == 12);
static_assert(sizeof(CsLineSubSum) == 8);
static_assert(sizeof(CsRangePair) == 4);
static_assert(offsetof(_MergeQueue, box) == 16);
