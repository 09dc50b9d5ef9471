// The thin forwarders of the engine (guarded; each logs its entry and passes
// its arguments on unchanged, with the not-bound value when its entry is
// empty) and the adaptors that change argument widths (not guarded).
#pragma once
#include <cstdint>

#include "kanji/common/setup/kanji_entries.h"
#include "pagehub/include/pagehub.h"
#include "platform/export.h"

// The exports themselves are declared in the host header.

// Area recognition directly on the host's image, the 16-bit cursor widened
// and written back (guarded; 2 for a null cursor, 17 when not bound).
ZOK_API int ZOKColorPartCharRecog_AutoRotateExport(const ZOK_IMAGE* image, int kind, ZOK_RECT* rect, int direction,
                                                  int16_t* cursor, _ZOK_CandInf** out);

// The value ZOKSetCharClass passes on for `classes`.
uint32_t ExpandCharClass(int classes);
