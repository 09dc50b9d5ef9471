// The binding record of the outside Latin-script recognizer and the cancel
// callback. Binding looks the five names up through the module layer (which
// maps their Windows spelling), then starts the recognizer; only a complete
// binding whose start returns 0 makes the engine ready and the owner of the
// module. On any other outcome the terminate function (when found) is called,
// the record is emptied and the module stays with the front end.
#include "kanji/common/setup/westrec_binding.h"

#include "platform/basis/process/debug_log.h"
#include "platform/win/module.h"

WestrecBinding g_westrec;
int g_westrecReady = 0;

namespace {
constexpr const char* kSource = "common/westrec";
constexpr int kStartMode = 0;  // the argument of the recognizer's start

RecogCallBackFn cancelCallBack = nullptr;

template <typename Fn>
Fn Lookup(ZokModule* module, const char* name) {
    return reinterpret_cast<Fn>(ZokGetProcAddress(module, name));
}

void ClearRecord() {
    g_westrec = WestrecBinding{};
    g_westrecReady = 0;
}

// Terminates the recognizer when bound and releases the held module.
void ReleaseHeld() {
    if (g_westrec.terminate != nullptr) g_westrec.terminate();
    if (g_westrec.module != nullptr) ZokFreeLibrary(g_westrec.module);
    ClearRecord();
}
}  // namespace

void ZOK2InitENGProc(void* module) {
    ZOK_LOG(kSource, "ZOK2InitENGProc: %p\n", module);
    if (module == nullptr) return;
    auto* handle = static_cast<ZokModule*>(module);
    // Another module while one is held: the held one is finished first.
    if (g_westrecReady && g_westrec.module != handle) ReleaseHeld();
    g_westrecReady = 0;
    g_westrec.module = handle;
    g_westrec.init = Lookup<WestrecInitFn>(handle, kWestrecInitName);
    g_westrec.terminate = Lookup<WestrecTerminateFn>(handle, kWestrecTerminateName);
    g_westrec.setResolution = Lookup<WestrecSetResolutionFn>(handle, kWestrecSetResolutionName);
    g_westrec.setSpeedMode = Lookup<WestrecSetSpeedModeFn>(handle, kWestrecSetSpeedModeName);
    g_westrec.charRecog = Lookup<WestrecCharRecogFn>(handle, kWestrecCharRecogName);
    const bool complete = g_westrec.init && g_westrec.terminate && g_westrec.setResolution &&
                          g_westrec.setSpeedMode && g_westrec.charRecog;
    if (complete && g_westrec.init(kStartMode) == 0) {
        g_westrecReady = 1;
        ZOK_LOG(kSource, "ZOK2InitENGProc: ready\n");
        return;
    }
    // Not ready: the front end still holds the module, so it is not released.
    if (g_westrec.terminate != nullptr) g_westrec.terminate();
    ClearRecord();
    ZOK_LOG(kSource, "ZOK2InitENGProc: not ready\n");
}

void ZOK2TerminateENGProc() {
    ZOK_LOG(kSource, "ZOK2TerminateENGProc\n");
    ReleaseHeld();
}

int ZOK2SetRecogCallBack(RecogCallBackFn callback) {
    ZOK_LOG(kSource, "ZOK2SetRecogCallBack: %s\n", callback ? "set" : "none");
    cancelCallBack = callback;
    return 0;
}

RecogCallBackFn RecogCancelCallBack() { return cancelCallBack; }

bool RecogCancelRequested() { return cancelCallBack != nullptr && cancelCallBack() != 0; }

void WestrecBeginPass(int xResolution, int yResolution) {
    if (!g_westrecReady) return;
    g_westrec.setResolution(xResolution, yResolution);
    g_westrec.setSpeedMode(kWestrecSpeedPass);
}

void WestrecEndPass() {
    if (!g_westrecReady) return;
    g_westrec.setSpeedMode(kWestrecSpeedIdle);
}
