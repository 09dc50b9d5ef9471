// Loading and binding of the outside recognizers (see outside_binding.h).
//
// The path is the host program's directory, a separator and the file name;
// the engine directory set by ZOKSetOCRPath is never searched, so a
// recognizer is found only beside the host. Each name is logged before it
// is looked up; the first name missing empties the record and frees the
// module (nothing bound from it survives), so the next call loads again.
#include "pagehub/src/binding/outside_binding.h"

#include <string>

#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/debug_log.h"
#include "platform/win/module.h"

namespace {
constexpr const char* kSource = "pagehub/outside";

ZokModule* LoadFromHostDirectory(const char* fileName) {
    const std::string path = std::string(GetHostDirectory()) + "/" + fileName;
    ZOK_LOG(kSource, "%s\n", path.c_str());
    ZokModule* module = ZokLoadLibrary(path.c_str());
    if (module == nullptr) ZOK_LOG(kSource, "%s\n", ZokModuleError());
    return module;
}

// Looks one name up into `slot`, logging it first; false when missing.
template <class Fn>
bool Look(ZokModule* module, const char* name, Fn* slot) {
    ZOK_LOG(kSource, "%s\n", name);
    *slot = reinterpret_cast<Fn>(ZokGetProcAddress(module, name));
    return *slot != nullptr;
}
}  // namespace

WestrecBinding g_westrec;
ZokhandBinding g_zokhand;
ZokfigBinding g_zokfig;

int BindWestrec() {
    ZokModule* module = LoadFromHostDirectory(kWestrecModule);
    if (module == nullptr) return kStatusLoadLatin;
    WestrecBinding b;
    b.module = module;
    const bool whole = Look(module, "_ZOKTerminateECharRecog@0", &b.terminate) &&
                       Look(module, "_ZOKInitECharRecog@4", &b.init) &&
                       Look(module, "_ZOKCharRecogENG@20", &b.charRecog) &&
                       Look(module, "_ZOKCellCharRecogENG@12", &b.cellCharRecog) &&
                       Look(module, "_ZOKESetOriginalImage@12", &b.setOriginalImage) &&
                       Look(module, "_ZOKESetFuncPtr@8", &b.setFuncPtr) &&
                       Look(module, "_ZOKESetReverseRect@4", &b.setReverseRect) &&
                       Look(module, "_ZOKInitRotateAutoEng@0", &b.initRotateAuto) &&
                       Look(module, "_ZOKTermRotateAutoEng@0", &b.termRotateAuto);
    if (!whole) {
        ZokFreeLibrary(module);
        g_westrec = WestrecBinding{};
        return kStatusEntryMissing;
    }
    g_westrec = b;
    return kStatusOk;
}

int BindZokhand() {
    ZokModule* module = LoadFromHostDirectory(kZokhandModule);
    if (module == nullptr) return kStatusLoadHand;
    ZokhandBinding b;
    b.module = module;
    const bool whole = Look(module, "?ZOKHANDInitRecog@@YAHXZ", &b.initRecog) &&
                       Look(module, "?ZOKHANDSetCharClass@@YAXF@Z", &b.setCharClass) &&
                       Look(module, "?ZOKHANDSetUserDefineChar@@YAHPBGH@Z", &b.setUserDefineChar) &&
                       Look(module, "?ZOKHANDResetUserDefineChar@@YAHXZ", &b.resetUserDefineChar) &&
                       Look(module, "?ZOKHANDPartCharRecog@@YAHPAPAU_ZOK_CandInf@@PBU_ZOK_IMAGE@@PAU_ZOK_RECT@@_N@Z",
                            &b.partCharRecog);
    if (!whole) {
        ZokFreeLibrary(module);
        g_zokhand = ZokhandBinding{};
        return kStatusEntryMissing;
    }
    g_zokhand = b;
    return kStatusOk;
}

int BindZokfig() {
    ZokModule* module = LoadFromHostDirectory(kZokfigModule);
    if (module == nullptr) return kStatusLoadFigure;
    ZokfigBinding b;
    b.module = module;
    const bool whole = Look(module, "_ZOKFigRecog@12", &b.figRecog) &&
                       Look(module, "_ZOKFreeFigInf@4", &b.freeFigInf) &&
                       Look(module, "_ZOKSetExColorFig@8", &b.setExColorFig);
    if (!whole) {
        ZokFreeLibrary(module);
        g_zokfig = ZokfigBinding{};
        return kStatusEntryMissing;
    }
    g_zokfig = b;
    return kStatusOk;
}

void ClearWestrec(bool freeModule) {
    if (freeModule && g_westrec.module != nullptr) ZokFreeLibrary(g_westrec.module);
    g_westrec = WestrecBinding{};
}

void ClearZokhand(bool freeModule) {
    if (freeModule && g_zokhand.module != nullptr) ZokFreeLibrary(g_zokhand.module);
    g_zokhand = ZokhandBinding{};
}
