// The shortlist searches as they stood before their rewrite (see
// reference_search.cpp): the same arguments and results as the engine's
// SearchByCategoryList, with marks and merge lists of their own.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"

namespace reference_search {
int SearchByCategoryList(const _ZOK_CandInf* record, const uint8_t* mesh, const uint8_t* peri);
}  // namespace reference_search
