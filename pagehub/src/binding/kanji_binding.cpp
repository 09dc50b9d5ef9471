// Binding of the engine: loads libkanji.so by path through the module layer,
// hands it the shared log object (SetDebugger, before anything else), then
// looks up the other 83 entries of the shared list in table order, logging
// each name before its look-up. The first name not found empties the table
// and releases the module handle (the next initialisation loads it again).
// With no engine directory set, the engine comes from the host program's
// directory; when that holds none, from the product's private directory
// beside this library (<libdir>/zokocr, as installed) or from this
// library's own directory (the build tree), so that a host installed
// anywhere finds the engine installed with the front end.
#include "pagehub/src/binding/kanji_binding.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "pagehub/src/colours/char_colours.h"
#include "pagehub/src/fonts/font_size.h"
#include "pagehub/src/colours/rect_colour.h"
#include "pagehub/src/binding/status_codes.h"
#include "pagehub/src/colours/table_colours.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/page/page_state.h"
#include "platform/win/module.h"

namespace {

constexpr const char* kSource = "pagehub/kanjibind";
constexpr const char* kEngineModule = "kanji.dll";

constexpr const char* kPrivateDirectory = "zokocr";  // the product's libraries beside this one

std::string hostDirectory;  // cached by GetHostDirectory

bool HoldsEngine(const std::string& directory) {
    return access((directory + "/" + ZokMapModuleName(kEngineModule)).c_str(), F_OK) == 0;
}

// The directory of this library, or "" when dladdr cannot tell.
std::string FrontEndDirectory() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&BindKanji), &info) == 0 || !info.dli_fname) return "";
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

std::string EngineDirectory() {
    if (g_ocrPath[0]) return g_ocrPath;
    const std::string host = GetHostDirectory();
    if (HoldsEngine(host)) return host;
    const std::string own = FrontEndDirectory();
    if (own.empty()) return host;
    for (const std::string& candidate : {own + "/" + kPrivateDirectory, own})
        if (HoldsEngine(candidate)) return candidate;
    return host;
}

KanjiBinding g_kanji;
char g_ocrPath[kOcrPathCapacity] = {};
unsigned g_locale = 0;
_ZOK_MODE g_procMode = {};

const char* GetHostDirectory() {
    if (hostDirectory.empty()) {
        hostDirectory = ZokProgramDirectory();
        // A program in the root directory has no directory part to cut off.
        if (hostDirectory.empty()) hostDirectory.assign(1, '.');
    }
    return hostDirectory.c_str();
}

void ClearKanjiBinding() {
    ZOK_LOG(kSource, "\n");
    g_kanji = KanjiBinding{};
}

int BindKanji() {
    const std::string path = EngineDirectory() + "/" + kEngineModule;
    ZOK_LOG(kSource, "%s\n", path.c_str());
    ZokModule* module = ZokLoadLibrary(path.c_str());
    if (!module) {
        ZOK_LOG(kSource, "%s\n", ZokModuleError());
        return kStatusLoadEngine;
    }
    auto setDebugger = reinterpret_cast<KanjiFn_SetDebugger>(ZokGetProcAddress(module, "SetDebugger"));
    if (!setDebugger) {
        ClearKanjiBinding();
        ZokFreeLibrary(module);
        return kStatusEntryMissing;
    }
    setDebugger(g_pDebug);
    KanjiBinding bound;
    bound.module = module;
#define ZOK_BIND_ENTRY(index, result, field, windowsName, symbol, cppName, params, args)          \
    ZOK_LOG(kSource, "%s\n", windowsName);                                                        \
    bound.field = reinterpret_cast<KanjiFn_##field>(ZokGetProcAddress(module, windowsName));      \
    if (!bound.field) {                                                                           \
        ClearKanjiBinding();                                                                      \
        ZokFreeLibrary(module);                                                                   \
        return kStatusEntryMissing;                                                               \
    }
    ZOK_KANJI_BOUND_ENTRIES(ZOK_BIND_ENTRY)
#undef ZOK_BIND_ENTRY
    g_kanji = bound;
    return 0;
}

int InitKanjiOnce() {
    if (!g_kanji.module) {
        ZOK_LOG(kSource, "\n");
        if (const int status = BindKanji(); status != kStatusOk) {
            ZOK_LOG(kSource, "%d\n", status);
            return status;
        }
        // The font-size, character colour and table colour callbacks are
        // handed over in slot order.
        g_kanji.ZOK2JSetFuncPtr(&CalcLineFontSize, &ResetFontSize, &SetCharColors, &GetRectColor, &SetCharColor,
                                &SetHLineColors, &SetVLineColors, &SetTableColors, &SetCellColors);
        ZOK_LOG(kSource, "\n");
    }
    if (const int status = BASIS_Initiate(); status != kStatusOk) {
        ZOK_LOG(kSource, "%d", status);
        return status;
    }
    ZOK_LOG(kSource, "\n");
    return kStatusOk;
}
