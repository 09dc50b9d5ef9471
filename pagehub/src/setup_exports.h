// The set-up and settings exports: the engine directory, the locale, the
// processing mode, and the initialisation and termination of the engine.
#pragma once
#include "platform/basis/zok_records.h"
#include "platform/export.h"

ZOK_API int ZOKSetOCRPath(const char* dir);
ZOK_API int ZOKCheckLocale(unsigned lcid);
ZOK_API int ZOKSetLocale(unsigned lcid);
ZOK_API void ZOKGetDefaultMode(_ZOK_MODE* out);
ZOK_API void ZOKGetProcMode(_ZOK_MODE* out);
ZOK_API void ZOKSetProcMode(const _ZOK_MODE* mode);
ZOK_API int ZOKInitKanji(const _ZOK_MODE* mode);
ZOK_API int ZOKInitKanjiRecog(int paperKind);
ZOK_API int ZOKInitJPostProc();
ZOK_API int ZOKTerminateJPostProc();
ZOK_API int ZOKTerminateKanjiRecog();
