// The two instruments through which the skew measurement reads a region:
// the slope of its text lines (as the first step of area recognition
// measures it) and the
// skew of a ruled table in it (table structure recognition). They sit
// behind one table of entries so that tests can script what the
// instruments report; the engine's own entries are the defaults.
#pragma once
#include <cstdint>

#include "platform/basis/records/region_record.h"
#include "platform/basis/records/zok_records.h"

struct SkewInstruments {
    // Sets up the area of the region's first rectangle in the region's
    // direction (kind 0 or 1) as area recognition's first step does and
    // reads the skew of its lines as a tangent in 1/10000 into *slope. 0
    // when the area was set up; any other value skips the region. The area
    // is ended again.
    int (*textSlope)(const ZOK_IMAGE* image, const _ZOK_REGN* region, int16_t* slope);
    // Recognises a ruled table in the region's first rectangle and reads
    // its skew (cosine and sine times 10000). 0 when a table was found; any
    // other value skips the region. The table is freed whatever the status.
    int (*tableSkew)(const ZOK_IMAGE* image, const _ZOK_REGN* region, int32_t* co, int32_t* si);
};

// The entries in use; the engine's own unless a test replaced them.
extern SkewInstruments g_skewInstruments;
// The engine's own entries (what a test puts back).
SkewInstruments EngineSkewInstruments();

// The engine's entries themselves, for tests that wrap them.
int TextSlopeByAreaSetup(const ZOK_IMAGE* image, const _ZOK_REGN* region, int16_t* slope);
int TableSkewByTableRecog(const ZOK_IMAGE* image, const _ZOK_REGN* region, int32_t* co, int32_t* si);
