// The engine's two skew instruments. The text slope runs the first step of
// area recognition (which sets the region up and measures its skew), reads
// the slope while the region exists, then ends the area: an unfinished area
// is aborted, and the chain, whichever way it came back, is the caller's and
// is freed. The table skew runs table structure recognition and frees the
// table whenever one came back, also with a non-zero status.
#include "kanji/skew/skew_instruments.h"

#include "kanji/charseg/area_recog.h"
#include "kanji/charseg/handover.h"
#include "kanji/common/cand_inf_api.h"
#include "kanji/table/line_pool.h"
#include "kanji/table/table_recog.h"

namespace {
constexpr int kAreaKindSkew = 1;   // the kind argument of the measurement's area calls
constexpr int kSkippedRegion = 2;  // a region without a rectangle
}  // namespace

int TextSlopeByAreaRecog(const ZOK_IMAGE* image, const _ZOK_REGN* region, int16_t* slope) {
    if (!image || !region || !region->rects || region->rectCount < 1 || !slope) return kSkippedRegion;
    ZOK_RECT rect = region->rects[0];
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    const int result = ZOK2PartCharRecog(image, kAreaKindSkew, &rect, region->type, &cursor, &chain);
    if (result != 0) {
        ZOK2FreeCandInf(chain);
        return result;
    }
    *slope = ZOKGetLineSlopeData();
    if (cursor != kCursorDone) ZOK2PartCharRecog_abort(&chain);
    ZOK2FreeCandInf(chain);
    return 0;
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

SkewInstruments EngineSkewInstruments() { return {TextSlopeByAreaRecog, TableSkewByTableRecog}; }

SkewInstruments g_skewInstruments = EngineSkewInstruments();
