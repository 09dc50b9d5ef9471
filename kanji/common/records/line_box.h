// _BSBOX: one line box of segmentation's cut lattice: its inclusive corners,
// flags, the next box of the line piece and its member components.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kanji/common/records/outbox.h"

// Flags of a line box.
constexpr uint16_t kBoxCellCountMask = 0x000F;  // half-pitch cells the box holds
constexpr uint16_t kBoxSkipOnce = 0x0001;       // small-mark test: skip this box once
constexpr uint16_t kBoxDotRun = 0x0080;
constexpr uint16_t kBoxValleyPiece = 0x0100;
constexpr uint16_t kBoxAloneMark = 0x0400;
constexpr uint16_t kBoxGroupMark = 0x0800;
constexpr uint16_t kBoxSizeMatchA = 0x1000;
constexpr uint16_t kBoxSizeMatchB = 0x2000;
constexpr uint16_t kBoxUnitLast = 0x4000;
constexpr uint16_t kBoxUnitFirst = 0x8000;

struct _BSBOX {
    int16_t x1, y1;  // inclusive corners in page dots
    int16_t x2, y2;
    uint16_t flags;
    uint16_t reserved;
    _BSBOX* next;
    _OUTBOX* members;  // chained through the components' own next
};

static_assert(offsetof(_BSBOX, flags) == 8);
static_assert(offsetof(_BSBOX, next) == 16);
static_assert(offsetof(_BSBOX, members) == 24);
static_assert(sizeof(_BSBOX) == 32);
