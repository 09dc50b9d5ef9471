// Plain exported wrapper of the end of language post-processing.
#include "kanji/japanese/post_processor.h"

ZOK_API int ZOKTerminateJPostProcWrapper() ZOK_DECORATED("_ZOKTerminateJPostProc$0");

int ZOKTerminateJPostProcWrapper() { return ZOK2TerminateJPostProc(); }
