// The Japanese post-processing stage of one finished line and the
// engine-side start and stop of language post-processing.
#pragma once
#include "kanji/common/candidates/cand_inf.h"
#include "platform/export.h"

// Joins voicing marks, runs the first pass of context rules, the language
// processor of the post-processing library and, when it succeeded, the
// second pass. 0 without doing anything while post-processing is off or for
// a null chain; else the language processor's status.
ZOK_API int ZOKPostProcessor(int direction, _ZOK_CandInf* chain);
ZOK_API int ZOK2InitJPostProc();
ZOK_API int ZOK2TerminateJPostProc();

// The direction and chain head of the call in progress (or the last one).
int PostProcDirection();
_ZOK_CandInf* PostProcChainHead();
