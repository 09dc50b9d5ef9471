// The recording double of the outside figure recognizer, built as
// libzokfig.so in the test tree. Its three stdcall names are exported in
// their mapped spelling ('@' as '$'); each call is recorded and answers the
// status scripted for it. While it recognises it calls the two colour
// callbacks it was given on the control's probe point and rectangle, as
// the real recognizer reads figure colours, and the test's `during` hook.
// The variant built with a version script that hides _ZOKSetExColorFig@8
// is the missing-name case.
#include <cstdint>

#include "platform/export.h"
#include "tests/kit/outside/outside_record.h"

using namespace outsidedouble;

namespace {
Control control;
using MaskColourFn = int (*)(int, int, ZOK_IMAGE*, int32_t*);
using RectColourFn = int (*)(int, int, int, int, int32_t*, int);
MaskColourFn maskColour = nullptr;
RectColourFn rectColour = nullptr;
int64_t Address(const void* p) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(p)); }
}  // namespace

ZOK_API Control* ZokfigDoubleControl() { return &control; }

ZOK_API int FigRecog(ZOK_IMAGE*, int, int) __asm__("_ZOKFigRecog$12");
ZOK_API int FigFree(int) __asm__("_ZOKFreeFigInf$4");
ZOK_API void FigSetColour(void*, void*) __asm__("_ZOKSetExColorFig$8");

int FigRecog(ZOK_IMAGE* page, int a, int b) {
    RecordCall(control, kFigRecog, {Address(page), a, b});
    if (page != nullptr) control.lastImageShape = ZOK_IMAGE{nullptr, page->width, page->height, page->bytesPerRow};
    if (maskColour != nullptr) control.maskStatus = maskColour(control.probeX, control.probeY, page, &control.maskColour);
    if (rectColour != nullptr) {
        const ZOK_RECT& r = control.probeRect;
        control.rectStatus = rectColour(r.x, r.y, r.width, r.height, &control.rectColour, 0);
    }
    if (control.during != nullptr) control.during();
    return control.status[kFigRecog];
}

int FigFree(int info) {
    RecordCall(control, kFigFree, {info});
    return control.status[kFigFree];
}

void FigSetColour(void* mask, void* rect) {
    RecordCall(control, kFigSetColour, {Address(mask), Address(rect)});
    maskColour = reinterpret_cast<MaskColourFn>(mask);
    rectColour = reinterpret_cast<RectColourFn>(rect);
}
