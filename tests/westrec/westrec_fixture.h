// Shared pieces of the Latin-script tests: loading the recognizer double,
// its control record, and chains from a compact notation.
#pragma once
#include <dlfcn.h>

#include <string>
#include <vector>

#include "kanji/common/candidates/cand_inf.h"
#include "kanji/common/setup/westrec_binding.h"
#include "platform/win/module.h"
#include "tests/kit/westrec/westrec_double.h"

namespace westrectest {

inline std::string DoublePath(bool full) {
    return std::string(full ? ZOK_WESTREC_DOUBLE_DIR : ZOK_WESTREC_NOSPEED_DIR) + "/libwestrec.so";
}

inline bool Loaded(bool full) {
    void* handle = dlopen(DoublePath(full).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

inline westrecdouble::Control* ControlOf(ZokModule* module) {
    auto fn = reinterpret_cast<westrecdouble::ControlFn>(ZokGetProcAddress(module, westrecdouble::kControlName));
    return fn ? fn() : nullptr;
}

// One record of a chain: first code, first distance, flags, rect.
struct Rec {
    uint16_t code;
    uint16_t score;
    uint16_t flags;
    ZOK_RECT rect;
};

_ZOK_CandInf* MakeChain(const std::vector<Rec>& records);
std::vector<uint16_t> Codes(const _ZOK_CandInf* chain);

}  // namespace westrectest
