// One region of a page's layout result: the record of the region tree that
// layout builds and hands to the host, and that the support library reads
// back. It sits down here, apart from layout's work records, so that the
// host's header and the support library can name it.
//
// Field order is fixed; sizes are the LP64 ones (pinned in layout_records.h).
#pragma once
#include <cstdint>

#include "platform/basis/records/zok_records.h"

struct _ZOK_REGN {
    int16_t rectCount;  // number of rectangles in rects
    ZOK_RECT* rects;    // the region's pieces, page dots
    ZOK_RECT* bound;    // one bounding rectangle, page dots
    int16_t type;       // block kind: 0 horizontal text, 1 vertical text, 2 figure ...
    int32_t reserved1;  // always 0
    int32_t reserved2;  // always 0
    _ZOK_REGN* next;    // next region of the same level
    _ZOK_REGN* parent;  // enclosing region, null at the top level
    _ZOK_REGN* child;   // first region inside this one
};
