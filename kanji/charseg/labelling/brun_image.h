// Bit images of components whose bounding boxes overlap.
//
// Cutting a component's bounding box out of the page brings along the dots
// of every other component reaching into it. ZOK2GetBrunImage gives each box
// of a list that another box overlaps (and that is not merely holding a
// smaller box) an image of its own component's dots only, grown from its
// seed dot (component_fill.h).
#pragma once
#include "kanji/common/records/outbox.h"
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

constexpr int kBrunExtraRows = 16;  // rows allocated beyond an image's height

// 1 when O lies mostly inside B: their intersection covers more than 90 %
// of O, or covers more than 5 dots and leaves less than 200 dots of O out.
int IsMostlyInside(const _OUTBOX& b, const _OUTBOX& o);

// For each box of the list (entry i of `images` for the i-th box; every
// entry NULL on entry) that needs an image: a new ZOK_IMAGE from the basis
// allocator, the box's size, holding the dots connected to the box's seed.
// A box over a limit of the fill, not inside the image, or whose seed lies
// outside it keeps a record with NULL data and bytes per row -1. Returns 0
// when done (also when no box needed an image, or when allocating the
// images failed: then every entry is NULL), 1 when the working storage or a
// seed record could not be had or an argument is missing. `rect` is not read.
ZOK_API int ZOK2GetBrunImage(_OUTBOX* boxes, const ZOK_IMAGE* image, ZOK_IMAGE** images, ZOK_RECT* rect);
