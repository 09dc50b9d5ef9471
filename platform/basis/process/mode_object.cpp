// The one mode object of the process, made on first use.
#include "platform/basis/process/mode_object.h"

IZOKConst* IZOKConst::GetInstance() {
    // Built on the first call; the language makes that initialisation happen once even when
    // threads race here.
    static IZOKConst instance;
    return &instance;
}

void IZOKConst::GetDefaultMode(_ZOK_MODE* out) const {
    if (out) *out = kDefault;
}

bool IZOKConst::GetMode(int kind, _ZOK_MODE* out) const {
    if (!out) return false;
    if (kind == kDefaultMode) {
        *out = kDefault;
        return true;
    }
    // An unknown kind leaves *out untouched.
    if (kind != kCurrentMode) return false;
    // Held during the copy so that a concurrent SetMode or ResetMode cannot leave a half-changed
    // mode in *out.
    std::lock_guard<std::mutex> hold(lock_);
    *out = current_;
    return true;
}

void IZOKConst::SetMode(const _ZOK_MODE* mode) {
    if (!mode) return;
    std::lock_guard<std::mutex> hold(lock_);
    current_ = *mode;
}

void IZOKConst::ResetMode() {
    std::lock_guard<std::mutex> hold(lock_);
    current_ = kDefault;
}
