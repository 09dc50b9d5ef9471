// The candidate record: one recognised character with its rectangle, ten
// ranked candidates, flags, the next character of the chain and a chain of
// alternatives. The same bytes are read by the front end, post-processing
// and the host, so the field order is fixed; sizes are those of LP64.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/basis/records/zok_records.h"

constexpr int kCandidateCount = 10;
constexpr uint16_t kLineEndCode = 10;        // marks a line end
constexpr uint16_t kSpaceCode = 0x8140;      // full-width space; also an unrecognised box
constexpr uint32_t kCandBlockStamp = 0x85581234;  // first record of every allocated block

// Flag bits of `flags`.
constexpr uint16_t kFlagSettled = 0x8000;      // the first candidate is settled
constexpr uint16_t kFlagLangChanged = 0x0001;  // post-processing changed the candidates
constexpr uint16_t kFlagWidthMask = 0x6000;    // width class of a horizontal character

struct ZOK_NOMINEE {
    uint16_t code;   // Shift-JIS code; 0 ends the list
    uint16_t score;  // distance, lower is better
    int16_t extra;   // carried along whenever the candidate moves
};

struct _ZOK_CandInf {
    ZOK_RECT rect;
    ZOK_NOMINEE nominee[kCandidateCount];
    int16_t scoreLevel;  // (first score - 766) * 100 / 134; -1 before recognition
    uint16_t flags;
    int16_t flags2;      // bits 0-7 offset percent, bits 11-14 selected candidate
    uint16_t reserved0;
    _ZOK_CandInf* next;  // next character; in segmentation's working boxes an index
    _ZOK_CandInf* alt;   // first alternative record
    int32_t coordA;
    int32_t coordB;
    int32_t color;       // 0x00BBGGRR
    int32_t coordC;
    uint8_t reserved1[32];
    uint32_t marks;      // 0x2: from the italic pass
    uint8_t reserved2[4];
    ZOK_RECT lineRect;   // bounding box of the character's line
    uint8_t reserved3[20];
    uint32_t stamp;      // kCandBlockStamp in the first record of a block
};

static_assert(sizeof(ZOK_NOMINEE) == 6);
static_assert(offsetof(_ZOK_CandInf, nominee) == 8);
static_assert(offsetof(_ZOK_CandInf, scoreLevel) == 68);
static_assert(offsetof(_ZOK_CandInf, flags) == 70);
static_assert(offsetof(_ZOK_CandInf, flags2) == 72);
static_assert(offsetof(_ZOK_CandInf, next) == 80);
static_assert(offsetof(_ZOK_CandInf, alt) == 88);
static_assert(offsetof(_ZOK_CandInf, color) == 104);
static_assert(offsetof(_ZOK_CandInf, marks) == 144);
static_assert(offsetof(_ZOK_CandInf, lineRect) == 152);
static_assert(offsetof(_ZOK_CandInf, stamp) == 180);
static_assert(sizeof(_ZOK_CandInf) == 184);
