// The module is looked up with RTLD_NOLOAD, so nothing is loaded that the
// front end has not loaded itself; the export is found once and kept.
#include "zokocr/faint_print.h"

#include <dlfcn.h>

namespace {
constexpr int kDefaultSpeckSize = 4;  // width + height below which a reduced box is a speck
constexpr int kDefaultMinBoxes = 0;

using ThresholdsFn = void (*)(int, int, int);

std::string& Directory() {
    static std::string directory;
    return directory;
}

ThresholdsFn Thresholds() {
    static ThresholdsFn fn = nullptr;
    if (fn != nullptr) return fn;
    void* module = dlopen((Directory() + "/libkanji.so").c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_LOCAL);
    if (module == nullptr) return nullptr;
    fn = reinterpret_cast<ThresholdsFn>(dlsym(module, "ZOKSetKasureThresh"));
    dlclose(module);  // the front end holds its own reference
    return fn;
}
}  // namespace

void SetEngineDirectory(const std::string& directory) { Directory() = directory; }

bool SetFaintSpeckRatio(int perMille) {
    const ThresholdsFn fn = Thresholds();
    if (fn == nullptr) return false;
    fn(kDefaultSpeckSize, perMille, kDefaultMinBoxes);
    return true;
}
