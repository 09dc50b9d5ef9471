// The decorated forwarding exports of the language post-processing library
// (user word dictionary, special-term selection), declared for the files
// that check them against the shared entry list.
#pragma once
#include "post/post_api.h"

ZOK_API int ZOKPostProcUserADDWrapper(uint16_t* word, int length, int kind, int byDate, int* outIndex)
    ZOK_DECORATED("_ZOKPostProcUserADD$20");
ZOK_API int ZOKPostProcUserDELWrapper(uint16_t* word, int length, int kind) ZOK_DECORATED("_ZOKPostProcUserDEL$12");
ZOK_API int ZOKPostProcUserALLDELWrapper() ZOK_DECORATED("_ZOKPostProcUserALLDEL$0");
ZOK_API int ZOKPostProcUserGetRecWrapper(int* index, Pp_UserRec* rec) ZOK_DECORATED("_ZOKPostProcUserGetRec$8");
ZOK_API int ZOKPostProcUserGetRecDateWrapper(int* index, Pp_UserRec* rec)
    ZOK_DECORATED("_ZOKPostProcUserGetRecDate$8");
ZOK_API int ZOKPostProcUserCHANGE0Wrapper(const char* path) ZOK_DECORATED("_ZOKPostProcUserCHANGE0$4");
ZOK_API int ZOKSetSpecialTermDict3Wrapper(int highMask, int lowMask) ZOK_DECORATED("_ZOKSetSpecialTermDict3$8");
