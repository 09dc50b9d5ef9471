// Plain records shared by every library of the system: the 1-bit image,
// the rectangle, the white-on-black rectangle list and the mode record.
// Their field order is part of the interface between the libraries and the
// host; sizes come from the compiler (LP64 here), pinned below.
#pragma once
#include <cstddef>
#include <cstdint>

// A 1-bit image: rows top first, most significant bit leftmost, 1 = black.
// The block behind `data` comes from ZOK2MemAlloc.
struct ZOK_IMAGE {
    uint8_t* data;
    int16_t width;
    int16_t height;
    int16_t bytesPerRow;  // even, at least (width + 7) / 8
};

// An area of an image in dots: top-left dot and size (never corners).
struct ZOK_RECT {
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
};

// One white-on-black rectangle, inclusive corners in page dots.
struct ZOK_BOX_LIST {
    int16_t x1;
    int16_t y1;
    int16_t x2;
    int16_t y2;
    ZOK_BOX_LIST* next;
};

// The mode record handed to engine start-up: eight ints; int 1 is the paper
// kind, int 6 the front end's enlargement switch.
struct _ZOK_MODE {
    int32_t value[8];
};

static_assert(sizeof(ZOK_RECT) == 8);
static_assert(offsetof(ZOK_IMAGE, width) == 8 && offsetof(ZOK_IMAGE, bytesPerRow) == 12);
static_assert(sizeof(_ZOK_MODE) == 32);
static_assert(offsetof(ZOK_BOX_LIST, next) == 8);
