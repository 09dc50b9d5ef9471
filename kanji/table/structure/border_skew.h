// First estimates of a table before its lines are extracted: the skew of the
// top and bottom border lines, the size of the characters in the table, and
// the row profile of a rectangle that both this estimate and cell labelling use.
#pragma once
#include <cstdint>

#include "kanji/common/records/outbox.h"
#include "platform/basis/records/zok_records.h"

// Marker of "no border line found".
constexpr float kTableNoBorderSkew = 999.0f;

// Black dots of each row of `rect` (clipped to the page, written back) into
// `profile`; returns the mean row count, stored in *mean only when the
// rectangle spans more than one byte of a row.
int TBF_RowProfile(ZOK_RECT* rect, const ZOK_IMAGE* page, int16_t* profile, int* mean);
// Slope of the border lines (small-angle radians), 0 beyond 10 degrees,
// kTableNoBorderSkew when a probe finds no border.
float TBF_EstimateBorderSkew(const ZOK_RECT* rect, const ZOK_IMAGE* page);
// Character size from the character-like components; sets charMax and charMin.
int16_t TBF_EstimateCharSize(const _OUTBOX* list);
