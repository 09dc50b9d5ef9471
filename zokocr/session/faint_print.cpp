// The module is looked up with RTLD_NOLOAD, so nothing is loaded that the
// front end has not loaded itself. The export is looked up at every call
// and used while the module is held: an engine started again (a larger
// paper kind) may be a fresh load at another address.
#include "zokocr/session/faint_print.h"

#include <dlfcn.h>

namespace {
constexpr int kDefaultSpeckSize = 4;  // width + height below which a reduced box is a speck
constexpr int kDefaultMinBoxes = 0;

using ThresholdsFn = void (*)(int, int, int);

std::string& Directory() {
    static std::string directory;
    return directory;
}

}  // namespace

void SetEngineDirectory(const std::string& directory) { Directory() = directory; }

bool SetFaintSpeckRatio(int perMille) {
    void* module = dlopen((Directory() + "/libkanji.so").c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_LOCAL);
    if (module == nullptr) return false;
    const auto fn = reinterpret_cast<ThresholdsFn>(dlsym(module, "ZOKSetKasureThresh"));
    if (fn != nullptr) fn(kDefaultSpeckSize, perMille, kDefaultMinBoxes);
    dlclose(module);  // the front end holds its own reference
    return fn != nullptr;
}
