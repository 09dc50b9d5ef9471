// The ruled-table test of layout analysis, on the table side: a region of
// the layout's reduced page is mapped to the page, recognised as a table,
// and the recognised line tables are put to five tests (enough full-length
// lines, a closed frame, plausible spacing, coverage of the horizontal or
// else of the vertical lines). Layout sorts and marks its rule lists first
// and then asks TBF_TestRuledRegion.
#pragma once
#include <cstdint>

#include "kanji/table/structure/table_records.h"
#include "platform/basis/records/zok_records.h"

// A region of the layout's reduced page, inclusive corners.
struct TBF_Region {
    int16_t x1, y1, x2, y2;
};

// Maps the region to the page (factor 2 below 300 dpi, 4 from 300 dpi,
// 5 dots of margin), clipped to the image, and recognises the table there.
int TBF_RecogRegionTable(ZOK_TABLECTL** out, const TBF_Region* region, ZOK_RECT* rect, const ZOK_IMAGE* image);

int TBF_LineTableHasRule(const _ZOK_lineTable* lineTable);
int TBF_TestFullLengthLines(const ZOK_TABLECTL* table, const ZOK_RECT* rect);
int TBF_TestFrame(const ZOK_TABLECTL* table);
int TBF_TestLineSpacing(const ZOK_TABLECTL* table);
int TBF_TestHLineCoverage(const ZOK_TABLECTL* table);
int TBF_TestVLineCoverage(const ZOK_TABLECTL* table);

// Steps 2 to 4 of the test: 1 when the region holds a ruled table. The
// colour pass is suppressed for its recognition, and its table is freed.
int TBF_TestRuledRegion(const ZOK_IMAGE* image, const TBF_Region* region);

// Test seam: when set, called with every table the ruled-table test
// recognised, before the table is freed (a test checks the records there).
extern void (*g_ruledTableInspectHook)(const ZOK_TABLECTL* table);
