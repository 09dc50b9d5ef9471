// One-character recognition: the host's exports that read the candidates
// of one rectangle, and the line pass that reads doubtful kanji again
// against every category.
#pragma once

#include "kanji/common/candidates/cand_inf.h"
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

// Shrinks the rectangle (clipped to the image first) to its ink and fills
// the record: mode 0 searches every category, any other mode becomes the
// category group for the call. 0, 1 (no memory for the work data), 2 (bad
// argument, or nothing of the rectangle inside the image), the refusal
// code of the recognition entry, a fatal exit's code, or, when all that
// is 0, the result of the host's single-character colour callback.
ZOK_API int ZOK2RecogOneChar(const ZOK_IMAGE* image, ZOK_RECT* rect, _ZOK_CandInf* out, int mode);
// The same under the category groups the character class set.
ZOK_API int ZOK2RecogOneCharENGNUM(const ZOK_IMAGE* image, ZOK_RECT* rect, _ZOK_CandInf* out);

// Reads every unsettled, roughly square kanji of the chain again against
// all categories; the new candidates replace the old ones.
void RecheckKanjiAllCategories(_ZOK_CandInf* chain, const ZOK_IMAGE* image);
