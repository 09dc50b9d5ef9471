// The recording double of the outside hand-writing recognizer, built as
// libzokhand.so in the test tree. Its five names are exported as the plain
// names that their decorated spellings map to; each call is recorded and
// answers the status scripted for it. A successful recognition hands out
// the scripted chain. The variant built with a version script that hides
// ZOKHANDPartCharRecog is the missing-name case.
#include <cstdint>

#include "platform/export.h"
#include "tests/kit/outside/outside_record.h"

using namespace outsidedouble;

namespace {
Control control;
int64_t Address(const void* p) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(p)); }
}  // namespace

ZOK_API Control* ZokhandDoubleControl() { return &control; }

ZOK_API int ZOKHANDInitRecog() {
    RecordCall(control, kHandInit, {});
    return control.status[kHandInit];
}

ZOK_API void ZOKHANDSetCharClass(short classes) { RecordCall(control, kHandSetClass, {classes}); }

ZOK_API int ZOKHANDSetUserDefineChar(const unsigned short* codes, int count) {
    RecordCall(control, kHandSetUser, {Address(codes), count});
    control.codeCount = 0;
    for (int i = 0; codes != nullptr && i < count && i < kMaxCodes; ++i) control.codes[control.codeCount++] = codes[i];
    return control.status[kHandSetUser];
}

ZOK_API int ZOKHANDResetUserDefineChar() {
    RecordCall(control, kHandResetUser, {});
    return control.status[kHandResetUser];
}

ZOK_API int ZOKHANDPartCharRecog(_ZOK_CandInf** out, const ZOK_IMAGE* image, ZOK_RECT* rect, bool flag) {
    RecordCall(control, kHandPartRecog, {Address(out), Address(image), Address(rect), flag ? 1 : 0});
    if (image != nullptr) control.lastImageShape = ZOK_IMAGE{nullptr, image->width, image->height, image->bytesPerRow};
    if (rect != nullptr) control.lastRect = *rect;
    if (out == nullptr) return 2;
    if (control.status[kHandPartRecog] != 0) return control.status[kHandPartRecog];
    *out = BuildChain(control);
    return 0;
}
