// The engine's control surface: paper size, parameter word, character
// classes, locale, dictionary path, post-processing mode, the shared log
// object and the host callbacks.
#pragma once
#include <cstdint>

#include "kanji/common/setup/host_callbacks.h"
#include "platform/export.h"

constexpr int kDictPathCapacity = 512;  // bytes of the dictionary path copy, terminator included

ZOK_API void ZOK2SetPaperSize(int kind);
ZOK_API void ZOKSetParameters(void* word);
ZOK_API uint32_t ZOK2SetCharClass0(uint32_t classWord);
ZOK_API int ZOK2CheckLocale(unsigned lcid);
ZOK_API int ZOK2SetLocale(unsigned* lcid);
ZOK_API int ZOK2SetDictPath(const char* path);
ZOK_API int ZOK2SetPostProcMode0(int on);
ZOK_API void SetDebugger(void* log);
ZOK_API void ZOK2JSetFuncPtr(CalcLineFontSizeFn slot1, ResetFontSizeFn slot2, SetCharColorsFn slot3,
                             GetRectColorFn slot4, SetCharColorFn slot5, SetLineColorsFn slot6,
                             SetLineColorsFn slot7, SetTableColorsFn slot8, SetCellColorsFn slot9);

// The last accepted dictionary path (nothing in the engine reads it).
const char* DictPathCopy();

// Re-entry guard of the italic-run pass; ResetItalicGuard clears it when an
// area or the end-of-area passes finish.
extern bool italicRunGuard;
void ResetItalicGuard();

// The detailed-check list of the classifier; (null, 0) empties it.
// -1 when count exceeds 100, else 0.
ZOK_API int ZOKSetSyosaiChar(uint16_t* codes, int count);
