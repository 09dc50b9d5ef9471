// The engine's two skew instruments. The text slope is the one that the
// first step of area recognition measures when it sets the region up; it
// is taken from that set-up alone, without the step's reading of the first
// lines, which the measurement would throw away (on a page cut into many
// regions that reading cost more than the rest of the estimation). The
// table skew runs table structure recognition and frees the
// table whenever one came back, also with a non-zero status.
#include "kanji/skew/skew_instruments.h"

#include "kanji/charseg/driver/area_recog.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_recog.h"

namespace {
constexpr int kSkippedRegion = 2;  // a region without a rectangle
}  // namespace

int TextSlopeByAreaSetup(const ZOK_IMAGE* image, const _ZOK_REGN* region, int16_t* slope) {
    if (!image || !region || !region->rects || region->rectCount < 1 || !slope) return kSkippedRegion;
    return CsAreaLineSlope(image, &region->rects[0], region->type, slope);
}

int TableSkewByTableRecog(const ZOK_IMAGE* image, const _ZOK_REGN* region, int32_t* co, int32_t* si) {
    if (!image || !region || !region->rects || region->rectCount < 1 || !co || !si) return kSkippedRegion;
    ZOK_RECT rect = region->rects[0];
    ZOK_TABLECTL* table = nullptr;
    const int result = ZOK2TableStructureRecog(image, &rect, &table);
    if (result == 0 && table) {
        *co = table->co;
        *si = table->si;
    }
    if (table) ZOK2FreeTableInf(table);
    return result == 0 && !table ? kSkippedRegion : result;
}

SkewInstruments EngineSkewInstruments() { return {TextSlopeByAreaSetup, TableSkewByTableRecog}; }

SkewInstruments g_skewInstruments = EngineSkewInstruments();
