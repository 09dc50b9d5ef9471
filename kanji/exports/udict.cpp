// Plain exported wrappers of the user character dictionary and the
// user-defined characters: each forwards to one operation with the same
// arguments and result.
#include "kanji/char/userdict/user_define_chars.h"
#include "kanji/char/userdict/user_dict.h"

// Opens the user character dictionary and the list of user-defined characters to hosts through
// fixed export names. No state is held here, so what one call leaves for the next lives in the
// operations or in the caller's variables. A 16-bit code still counts as a 4-byte slot in the name
// suffix, so the five arguments of the add call give 20.
ZOK_API int ZOKCharUserADDWrapper(const ZOK_IMAGE* image, ZOK_RECT* rect, uint16_t code, int order, int* position)
    ZOK_DECORATED("_ZOKCharUserADD$20");
ZOK_API int ZOKCharUserDELWrapper(int item) ZOK_DECORATED("_ZOKCharUserDEL$4");
ZOK_API int ZOKCharUserALLDELWrapper() ZOK_DECORATED("_ZOKCharUserALLDEL$0");
// The cursor goes by address, so a change the operation makes to it is seen by the caller and
// carried into the next call if the same variable is passed again.
ZOK_API int ZOKCharUserGetRecWrapper(int* cursor, ZOK_UDICT_Info* out) ZOK_DECORATED("_ZOKCharUserGetRec$8");
ZOK_API int ZOKCharUserGetRecDateWrapper(int* cursor, ZOK_UDICT_Info* out) ZOK_DECORATED("_ZOKCharUserGetRecDate$8");
ZOK_API int ZOKConvertPtrDictWrapper(const char* path) ZOK_DECORATED("_ZOKConvertPtrDict$4");
ZOK_API int ZOKSetUserDefineCharWrapper(uint16_t* codes, int count) ZOK_DECORATED("_ZOKSetUserDefineChar$8");
ZOK_API int ZOKCheckUserDefineCharWrapper(uint16_t* codes, int count) ZOK_DECORATED("_ZOKCheckUserDefineChar$8");

int ZOKCharUserADDWrapper(const ZOK_IMAGE* image, ZOK_RECT* rect, uint16_t code, int order, int* position) {
    return ZOK2CharUserADD(image, rect, code, order, position);
}
int ZOKCharUserDELWrapper(int item) { return ZOK2CharUserDEL(item); }
int ZOKCharUserALLDELWrapper() { return ZOK2CharUserALLDEL(); }
int ZOKCharUserGetRecWrapper(int* cursor, ZOK_UDICT_Info* out) { return ZOK2CharUserGetRec(cursor, out); }
int ZOKCharUserGetRecDateWrapper(int* cursor, ZOK_UDICT_Info* out) { return ZOK2CharUserGetRecDate(cursor, out); }
int ZOKConvertPtrDictWrapper(const char* path) { return ZOK2ConvertPtrDict(path); }
int ZOKSetUserDefineCharWrapper(uint16_t* codes, int count) { return ZOK2SetUserDefineChar(codes, count); }
int ZOKCheckUserDefineCharWrapper(uint16_t* codes, int count) { return ZOK2CheckUserDefineChar(codes, count); }
