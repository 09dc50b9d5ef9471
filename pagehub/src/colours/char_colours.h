// The engine's character colour callbacks: the colour of every record of a
// recognised line or area (grouped into a few shared ink colours), and of
// one recognised character.
#pragma once
#include "kanji/common/candidates/cand_inf.h"

// Colours every record of *chain: 0; 2 for an empty chain; 1 when memory
// runs out while grouping (the records keep their measured colours).
// `reversed` is non-zero for light characters of a white-on-black block.
int SetCharColors(_ZOK_CandInf** chain, int reversed);
// Colours one record with its snapped measured colour: 0; 2 for no record.
int SetCharColor(_ZOK_CandInf* cand, int reversed);
