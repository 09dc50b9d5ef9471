// The page's block list: the boxes that the front end adds (its own areas,
// the whole page of a 1-bit page, the blocks of colour segmentation, a saved
// box-list file), walked by image preparation, which marks every block it
// finds white on black.
//
// One list per process, in list order; nodes come from ZOK2MemAlloc and go
// at BASIS_RemoveAll, BASIS_RemoveBoxAt and library unload. Single-threaded,
// like the page it belongs to. Status codes: 0 done, 1 memory failure,
// 2 bad argument (or no box at a rectangle).
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

struct ReserveBox {
    int32_t left;    // inclusive page coordinates
    int32_t top;
    int32_t right;
    int32_t bottom;
    int32_t value1;  // the two values the box was added with, kept as given
    int32_t value2;
    int32_t reversed;  // 1 when image preparation last found it white on black
    ReserveBox* next;
};
static_assert(offsetof(ReserveBox, reversed) == 24 && offsetof(ReserveBox, next) == 32);

// Adds a box at the front or the end. Refused (2): a negative corner, or
// right < left or bottom < top. The reversed flag starts 0.
ZOK_API int BASIS_AddToHead(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t value1,
                            int32_t value2);
ZOK_API int BASIS_AddToTail(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t value1,
                            int32_t value2);
// Removes the first box whose corners are the rectangle's (x, y,
// x + width - 1, y + height - 1); 2 for null, an empty rectangle or no such box.
ZOK_API int BASIS_RemoveBoxAt(const ZOK_RECT* rect);
// Empties the list; always 0.
ZOK_API int BASIS_RemoveAll();
// Settles the list for image preparation: a box with the same corners as an
// earlier box is dropped (preparation inverts each reversed block, so a
// second copy would turn it back) and every reversed flag is cleared.
// 0, or 1 when memory for the look-up fails (the list stays whole).
ZOK_API int BASIS_SetReserveBox();
// The first box of the list, or null when it is empty.
ZOK_API ReserveBox* BASIS_GetReserveBox();
ZOK_API ReserveBox* GetBlockPtr();

// Non-zero when the box (clipped to the image) is white on black: more than
// half of its dots are black. 0 for a null argument or a box that misses
// the image.
ZOK_API int JudgeReverse(const ZOK_IMAGE* image, const ReserveBox* box);
// Inverts the dots of the box (clipped to the image); dots outside it, the
// row padding included, keep their values. 0, or 2 for a null or malformed
// argument.
ZOK_API int BASIS_ReverseRect(ZOK_IMAGE* image, const ReserveBox* box);
