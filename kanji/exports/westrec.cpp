// Decorated exported wrappers of the Latin-script recognizer binding and the
// cancel callback; each passes its arguments on unchanged.
#include "kanji/common/setup/westrec_binding.h"

ZOK_API void ZOKInitENGProcWrapper(void* module) ZOK_DECORATED("_ZOKInitENGProc$4");
ZOK_API void ZOKTerminateENGProcWrapper() ZOK_DECORATED("_ZOKTerminateENGProc$0");
ZOK_API int ZOKSetRecogCallBackWrapper(RecogCallBackFn callback) ZOK_DECORATED("_ZOKSetRecogCallBack$4");

void ZOKInitENGProcWrapper(void* module) { ZOK2InitENGProc(module); }
void ZOKTerminateENGProcWrapper() { ZOK2TerminateENGProc(); }
int ZOKSetRecogCallBackWrapper(RecogCallBackFn callback) { return ZOK2SetRecogCallBack(callback); }
