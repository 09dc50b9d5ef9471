// The dictionary exports: guarded forwarders to the engine's user word
// dictionary, user character dictionary, user-defined characters and
// special-term dictionaries (17 while the engine is not bound), and two
// empty exports. The types are those of the functions they reach.
#pragma once
#include <cstdint>
#include <string>

#include "kanji/common/kanji_entries.h"
#include "platform/export.h"

ZOK_API int ZOKPostProcUserADD(uint16_t* word, int length, int kind, int byDate, int* outIndex);
ZOK_API int ZOKPostProcUserDEL(uint16_t* word, int length, int kind);
ZOK_API int ZOKPostProcUserGetRec(int* index, Pp_UserRec* rec);
ZOK_API int ZOKPostProcUserGetRecDate(int* index, Pp_UserRec* rec);
ZOK_API int ZOKPostProcUserCHANGE(const char* path);
// The copy image is prepared in mode 1 for rect and left in place.
ZOK_API int ZOKColorCharUserADD(ZOK_RECT* rect, int code, int order, int* position);
ZOK_API int ZOKCharUserDEL(int item);
ZOK_API int ZOKCharUserGetRec(int* cursor, ZOK_UDICT_Info* out);
ZOK_API int ZOKCharUserGetRecDate(int* cursor, ZOK_UDICT_Info* out);
// The path is UTF-8; the engine gets it in wide characters. 2 for a null
// path or one that is not valid UTF-8.
ZOK_API int ZOKCharUserCHANGE(const char* path);
ZOK_API int ZOKConvertPtrDict(char* path);
ZOK_API int ZOKSetUserDefineChar(uint16_t* codes, int count);
ZOK_API int ZOKCheckUserDefineChar(uint16_t* codes, int count);
ZOK_API int ZOKSetSpecialTermDict(int highMask, int lowMask);
ZOK_API int ZOKColorAddOneUserDict(int first, int second);
ZOK_API void ZOKDeleteAllUserDict();

// True when text is well-formed UTF-8 (no overlong forms, surrogates or
// values above U+10FFFF).
bool IsValidUtf8(const char* text);
// UTF-16 to wide characters, surrogate pairs joined; an unpaired surrogate
// becomes U+FFFD.
std::wstring WidenUtf16(const char16_t* text);
