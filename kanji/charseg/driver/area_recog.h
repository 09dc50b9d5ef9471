// Area recognition: the characters of one rectangle of a 1-bit page, step
// by step under a cursor, as chains of candidate records.
//
// The first step (cursor 0) sets the area up; each further step hands out
// the newly finished lines, and the step that finishes the area returns
// cursor -1 with the chain of all its characters after the line passes.
// Chains of intermediate steps stay the engine's; the final, abort and
// error chains are the caller's (ZOK2FreeCandInf). Area calls nest: each
// arms a recovery frame of its own and leaves the recovery kind and depth,
// the parameter object's snapshots of its caller, the italic pass's guard
// and (when nested) the current-area record as it found them.
#pragma once
#include "kanji/common/candidates/cand_inf.h"
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

constexpr int kCursorAbort = -99;
constexpr int kCursorDone = -1;

// `direction` 0 horizontal, 1 vertical, 0x4000 variants (codes 2 and 3);
// any other value is refused with 2. `rect` is clipped in place and, in
// automatic rotation, may be replaced. `areaKind` is not read.
ZOK_API int ZOK2PartCharRecog(const ZOK_IMAGE* image, int areaKind, ZOK_RECT* rect, int direction, int* cursor,
                              _ZOK_CandInf** chain);
// The whole area in one call, on a copy of the image: faint-print
// thickening and rule removal write into the image they work on, and the
// caller's image is const. 1 when the copy cannot be made.
ZOK_API int ZOK2CharRecog(const ZOK_IMAGE* image, int areaKind, ZOK_RECT* rect, int direction,
                          _ZOK_CandInf** chain);
// Ends the area under way; *chain gets the lines handed out so far.
ZOK_API void ZOK2PartCharRecog_abort(_ZOK_CandInf** chain);

// The skew of the area's lines (a tangent in 1/10000, as ZOKGetLineSlopeData
// gives it after the first step) without reading the area: the area is set
// up as the first step sets it up, its slope taken and the area ended,
// also an area that was under way. The arguments are those of the first
// step; the result is its set-up's code (0, 1, 2, 514 or 518), and *slope
// is written only with 0.
int CsAreaLineSlope(const ZOK_IMAGE* image, const ZOK_RECT* rect, int direction, int16_t* slope);
