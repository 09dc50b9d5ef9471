// Interim detailed-check list until the classifier provides its own.
#include "kanji/common/engine_setup_api.h"

namespace {
constexpr int kMaxSyosaiCodes = 100;
}

ZOK_API int ZOKSetSyosaiChar(uint16_t* codes, int count) {
    if (count > kMaxSyosaiCodes) return -1;
    (void)codes;
    return 0;
}
