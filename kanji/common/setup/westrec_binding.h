// The engine's binding of the outside Latin-script recognizer and the host's
// cancel callback. The front end loads the recognizer, starts it and hands
// its module over with ZOK2InitENGProc; the engine looks up the five
// functions it calls itself, starts the recognizer once more and, when that
// succeeds, owns the module until ZOK2TerminateENGProc releases it. The
// cancel callback is polled by the long re-reading passes between runs.
#pragma once
#include "kanji/common/setup/kanji_entries.h"
#include "platform/export.h"

struct _ZOK_CandInf;
struct ZokModule;

// The recognizer's functions, as the engine calls them.
using WestrecInitFn = int (*)(int mode);
using WestrecTerminateFn = int (*)();
using WestrecSetResolutionFn = int (*)(int xResolution, int yResolution);
using WestrecSetSpeedModeFn = int (*)(int mode);
using WestrecCharRecogFn = int (*)(const ZOK_IMAGE* image, int kind, ZOK_RECT* box, _ZOK_CandInf** out,
                                   int flag);

// Their exported names, in the Windows spelling the module layer maps.
inline constexpr const char* kWestrecInitName = "_ZOKInitECharRecog@4";
inline constexpr const char* kWestrecTerminateName = "_ZOKTerminateECharRecog@0";
inline constexpr const char* kWestrecSetResolutionName = "_ZOKESetResolution@8";
inline constexpr const char* kWestrecSetSpeedModeName = "_ZOKESetSpeedMode@4";
inline constexpr const char* kWestrecCharRecogName = "_ZOKCharRecogENG@20";

// Speed modes handed to the recognizer around a pass.
inline constexpr int kWestrecSpeedPass = 0;
inline constexpr int kWestrecSpeedIdle = 1;

// The process-wide binding record.
struct WestrecBinding {
    ZokModule* module = nullptr;
    WestrecInitFn init = nullptr;
    WestrecTerminateFn terminate = nullptr;
    WestrecSetResolutionFn setResolution = nullptr;
    WestrecSetSpeedModeFn setSpeedMode = nullptr;
    WestrecCharRecogFn charRecog = nullptr;
};
extern WestrecBinding g_westrec;

// 1 while all five functions are bound and the recognizer's start returned
// 0; the area driver, the sideways mark, the sideways pass and the Latin-run
// pass read it.
extern int g_westrecReady;

// Binds the recognizer of the given module (a ZokModule*); null does nothing.
// A second call with the module already held binds it again; with another
// module the held one is terminated and released first.
ZOK_API void ZOK2InitENGProc(void* module);
// Terminates the bound recognizer, releases the held module and clears the
// record and the ready flag.
ZOK_API void ZOK2TerminateENGProc();
// Stores the host's cancel callback (null removes it); 0.
ZOK_API int ZOK2SetRecogCallBack(RecogCallBackFn callback);

// The stored cancel callback, null when none.
RecogCallBackFn RecogCancelCallBack();
// Polls the cancel callback: true when one is set and it returns non-zero.
bool RecogCancelRequested();

// Calls of the bound recognizer around a pass: the page's two resolution
// values and speed mode 0 before, speed mode 1 after. Nothing when the
// recognizer is not ready.
void WestrecBeginPass(int xResolution, int yResolution);
void WestrecEndPass();
