// Library entry and presence window. The entry keeps the module handle at
// load. A host marks that the library is in use with ZOKFindDll(class name):
// on this platform the hidden window of that class is an entry in an
// in-process set of names, present from ZOKFindDll until ZOKTerminateDll.
#include <dlfcn.h>

#include <set>
#include <string>

#include "post/post_api.h"

namespace {

constexpr int kProcessAttach = 1;
void* s_module = nullptr;
bool s_created = false;

std::set<std::string>& PresenceWindows() {
    static std::set<std::string> windows;
    return windows;
}

int PostLibraryEntry(void* module, int reason, void* /*reserved*/) {
    if (reason == kProcessAttach) s_module = module;
    return 1;
}

// Runs when the library is loaded, as the process-attach call.
__attribute__((constructor)) void AttachLibrary() {
    Dl_info info{};
    void* module = dladdr(reinterpret_cast<void*>(&AttachLibrary), &info) ? info.dli_fbase : nullptr;
    PostLibraryEntry(module, kProcessAttach, nullptr);
}

}  // namespace

ZOK_API int ZOKFindDll(const char* className) {
    try {
        if (!className || !*className || !s_module) return 0;
        auto& windows = PresenceWindows();
        if (windows.count(className)) return 0;  // already marked
        windows.insert(className);             // register the class and create the window
        s_created = true;
        return 1;
    } catch (...) {
        return 0;
    }
}

ZOK_API int ZOKTerminateDll(const char* className) {
    try {
        if (className && s_created) PresenceWindows().erase(className);
        return 1;
    } catch (...) {
        return 1;
    }
}
