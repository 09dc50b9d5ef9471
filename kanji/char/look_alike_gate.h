// Look-alike verification of the classifier's candidates. The rules that
// re-rank look-alike codes by shape measures are not built yet: until they
// are, this gate returns the candidates unchanged.
#pragma once

#include "kanji/common/cand_inf.h"

void VerifyLookAlikes(_ZOK_CandInf* record, int lineSize);
