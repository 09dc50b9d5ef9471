// The Latin-run pass of horizontal text: runs of records that look like
// Latin text, or that were read poorly, are read again by the bound outside
// Latin-script recognizer, and its result replaces the run when its mean
// distance is better. The acceptance test is shared with the sideways pass.
#pragma once
#include "kanji/common/candidates/cand_inf.h"

// Runs over one chain of horizontal text (the head may change). Does
// nothing unless the Latin-script recognizer is ready.
void RecogLatinRuns(const ZOK_IMAGE* image, _ZOK_CandInf** chain);
// 1 when the result chain in *result is accepted against the limit: no line
// end before its last record (a last line end is freed and cut off, *result
// becoming null when nothing else was there), and the mean first distance of
// its non-blank records below the limit. 0 otherwise; the caller frees it.
int AcceptLatinResult(_ZOK_CandInf** result, int limit);
