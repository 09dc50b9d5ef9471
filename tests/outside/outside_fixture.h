// Helpers of the outside recognizers' tests. The program runs from a folder
// that holds the doubles its cases need (see CMakeLists.txt); a double's
// controls are reached by loading the same path through the module layer,
// which gives the object that the front end loaded. The page helpers give
// the front end a small page of its own, and the engine double is bound
// when a case watches what the engine is told.
#pragma once
#include <unistd.h>

#include <dlfcn.h>

#include <string>

#include "pagehub/src/binding/kanji_binding.h"
#include "platform/basis/process/memory.h"
#include "platform/win/module.h"
#include "tests/kit/dib_builder.h"
#include "tests/kit/outside/outside_double.h"
#include "tests/kit/westrec/westrec_double.h"
#include "tests/pagehub/front_fixture.h"

namespace outsidetest {

// A recognizer's library in the host directory, by its Linux name.
inline std::string HostLibrary(const char* windowsName) {
    return ZokMapModuleName(std::string(GetHostDirectory()) + "/" + windowsName);
}

// True while the library at `path` is loaded in the process.
inline bool IsLoaded(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

// The control record of a loaded double through its plain export; null
// when the library does not load. The extra reference is dropped again, so
// the test never keeps a library loaded that the front end frees.
template <class Control>
Control* ControlOf(const char* windowsName, const char* controlName) {
    ZokModule* module = ZokLoadLibrary(HostLibrary(windowsName).c_str());
    if (module == nullptr) return nullptr;
    using Fn = Control* (*)();
    auto fn = reinterpret_cast<Fn>(ZokGetProcAddress(module, controlName));
    Control* control = fn != nullptr ? fn() : nullptr;
    ZokFreeLibrary(module);
    return control;
}

inline westrecdouble::Control* Westrec() {
    return ControlOf<westrecdouble::Control>("westrec.dll", westrecdouble::kControlName);
}
inline outsidedouble::Control* Zokhand() {
    return ControlOf<outsidedouble::Control>("zokhand.dll", outsidedouble::kHandControlName);
}
inline outsidedouble::Control* Zokfig() {
    return ControlOf<outsidedouble::Control>("zokfig.dll", outsidedouble::kFigControlName);
}

// Frees a chain that a double handed out (records from the basis
// allocator, along the next links).
inline void FreeChain(_ZOK_CandInf* chain) {
    while (chain != nullptr) {
        _ZOK_CandInf* next = chain->next;
        ZOK2MemFree(chain);
        chain = next;
    }
}

// A scratch directory of this process.
inline std::string Scratch(const std::string& name) {
    return testkit::ScratchDir("outside-" + name + "-" + std::to_string(getpid()));
}

}  // namespace outsidetest
