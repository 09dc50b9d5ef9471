// Exports of the language post-processing library: language processing,
// special-term dictionaries, the user word dictionary, the limit flag and the
// presence window. Every export has a catch-all; no exception leaves it.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"
#include "post/user_rec.h"
#include "platform/export.h"

ZOK_API int ZOKInitLangProc();
ZOK_API int ZOKTerminateLangProc();
ZOK_API int ZOKLangProcessor(_ZOK_CandInf* chain);
ZOK_API void ZOKSetLimitUsedFlag(int flag);

ZOK_API int ZOKInitSPDict();
ZOK_API int ZOKFreeSPDict();
ZOK_API int ZOK2SetSpecialTermDict(int highMask, int lowMask);

ZOK_API int ZOK2PostProcUserADD(uint16_t* word, int length, int kind, int byDate, int* outIndex);
ZOK_API int ZOK2PostProcUserDEL(uint16_t* word, int length, int kind);
ZOK_API int ZOK2PostProcUserALLDEL();
ZOK_API int ZOK2PostProcUserGetRec(int* index, Pp_UserRec* rec);
ZOK_API int ZOK2PostProcUserGetRecDate(int* index, Pp_UserRec* rec);
ZOK_API int ZOK2PostProcUserCHANGE(const char* path);

ZOK_API int ZOKFindDll(const char* className);
ZOK_API int ZOKTerminateDll(const char* className);
