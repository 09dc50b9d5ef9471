// Decorated forwarding exports of the language post-processing library's
// user word dictionary and special-term selection: the engine passes the
// arguments on unchanged and returns the library's result.
#include "kanji/exports/postwrap.h"

// The targets have catch-alls of their own, so nothing is raised here.
int ZOKPostProcUserADDWrapper(uint16_t* word, int length, int kind, int byDate, int* outIndex) {
    return ZOK2PostProcUserADD(word, length, kind, byDate, outIndex);
}
int ZOKPostProcUserDELWrapper(uint16_t* word, int length, int kind) { return ZOK2PostProcUserDEL(word, length, kind); }
int ZOKPostProcUserALLDELWrapper() { return ZOK2PostProcUserALLDEL(); }
int ZOKPostProcUserGetRecWrapper(int* index, Pp_UserRec* rec) { return ZOK2PostProcUserGetRec(index, rec); }
int ZOKPostProcUserGetRecDateWrapper(int* index, Pp_UserRec* rec) { return ZOK2PostProcUserGetRecDate(index, rec); }
int ZOKPostProcUserCHANGE0Wrapper(const char* path) { return ZOK2PostProcUserCHANGE(path); }
int ZOKSetSpecialTermDict3Wrapper(int highMask, int lowMask) { return ZOK2SetSpecialTermDict(highMask, lowMask); }
