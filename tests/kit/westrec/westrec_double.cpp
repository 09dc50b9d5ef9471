// The recording double of the outside Latin-script recognizer, built as a
// shared library in the test tree. Every bound name is exported in its
// mapped spelling; each call is counted and recorded, and the recognition
// call answers from the script of the control record. Built without
// WESTREC_DOUBLE_SPEED_MODE it lacks _ZOKESetSpeedMode@4 (the missing-name
// case). The front end's hand-overs are recorded too; a successful chain is
// passed through the two callbacks it was given, and the call named by
// crashIn stores through null.
#include <cstring>

#include "platform/basis/process/memory.h"
#include "platform/export.h"
#include "tests/kit/westrec/westrec_double.h"

using westrecdouble::Control;

namespace {
Control control;

// The fault is kept by volatile operands and hidden from the undefined
// behaviour checks, so that the signal itself is what the guard sees.
__attribute__((no_sanitize("undefined"), noinline)) void StoreThroughNull() {
    volatile int* volatile target = nullptr;
    *target = 1;
}

void Record(char kind, int value) {
    if (control.eventCount < westrecdouble::kMaxEvents) control.events[control.eventCount++] = {kind, value};
    if (control.crashIn == kind) StoreThroughNull();
}

_ZOK_CandInf* BuildChain(const westrecdouble::ScriptResult& script) {
    _ZOK_CandInf* head = nullptr;
    _ZOK_CandInf** link = &head;
    for (int i = 0; i < script.count; ++i) {
        auto* record = static_cast<_ZOK_CandInf*>(ZOK2MemAlloc(sizeof(_ZOK_CandInf)));
        if (record == nullptr) break;
        std::memset(record, 0, sizeof(*record));
        record->rect = script.records[i].rect;
        record->nominee[0] = {script.records[i].code, script.records[i].score, 0};
        record->scoreLevel = -1;
        *link = record;
        link = &record->next;
    }
    return head;
}
}  // namespace

ZOK_API Control* WestrecDoubleControl() { return &control; }

ZOK_API int WestrecInit(int) __asm__("_ZOKInitECharRecog$4");
ZOK_API int WestrecTerminate() __asm__("_ZOKTerminateECharRecog$0");
ZOK_API int WestrecSetResolution(int, int) __asm__("_ZOKESetResolution$8");
ZOK_API int WestrecCharRecog(const ZOK_IMAGE*, int, ZOK_RECT*, _ZOK_CandInf**, int) __asm__("_ZOKCharRecogENG$20");
ZOK_API int WestrecCellCharRecog(const ZOK_IMAGE*, int, int) __asm__("_ZOKCellCharRecogENG$12");
ZOK_API int WestrecSetOriginalImage(void*, int, int) __asm__("_ZOKESetOriginalImage$12");
ZOK_API void WestrecSetFuncPtr(void*, void*) __asm__("_ZOKESetFuncPtr$8");
ZOK_API int WestrecSetReverseRect(void*) __asm__("_ZOKESetReverseRect$4");
ZOK_API void WestrecInitRotateAuto() __asm__("_ZOKInitRotateAutoEng$0");
ZOK_API void WestrecTermRotateAuto() __asm__("_ZOKTermRotateAutoEng$0");

int WestrecInit(int arg) {
    ++control.initCalls;
    control.lastInitArg = arg;
    Record('I', 0);
    return control.initStatus;
}
int WestrecTerminate() {
    ++control.terminateCalls;
    Record('T', 0);
    return 0;
}
int WestrecSetResolution(int x, int y) {
    ++control.resolutionCalls;
    control.lastXResolution = x;
    control.lastYResolution = y;
    Record('R', x);
    return 0;
}
int WestrecCharRecog(const ZOK_IMAGE* image, int kind, ZOK_RECT* box, _ZOK_CandInf** out, int flag) {
    const int call = control.recogCalls++;
    control.lastImage = image;
    if (image) control.lastImageShape = ZOK_IMAGE{nullptr, image->width, image->height, image->bytesPerRow};
    Record('C', call);
    control.lastKind = kind;
    control.lastFlag = flag;
    if (box) control.lastBox = *box;
    if (out == nullptr) return 2;
    *out = nullptr;
    if (control.resultCount == 0) return 1;
    const int index = call < control.resultCount ? call : control.resultCount - 1;
    const westrecdouble::ScriptResult& script = control.results[index];
    if (script.status != 0) return script.status;
    *out = BuildChain(script);
    if (control.fontSize != nullptr) control.callbackStatus[0] = control.fontSize(out, box, 0, 0, 0, 0);
    if (control.charColours != nullptr) control.callbackStatus[1] = control.charColours(out, 0);
    return 0;
}
int WestrecCellCharRecog(const ZOK_IMAGE*, int a, int b) {
    control.cellArgs[0] = a;
    control.cellArgs[1] = b;
    Record('L', a);
    return 0;
}
int WestrecSetOriginalImage(void* page, int xdpi, int ydpi) {
    control.lastPage = page;
    control.lastPageXdpi = xdpi;
    control.lastPageYdpi = ydpi;
    Record('O', xdpi);
    return 0;
}
void WestrecSetFuncPtr(void* fontSize, void* charColours) {
    control.fontSize = reinterpret_cast<westrecdouble::FontSizeFn>(fontSize);
    control.charColours = reinterpret_cast<westrecdouble::CharColoursFn>(charColours);
    Record('F', 0);
}
int WestrecSetReverseRect(void* list) {
    int count = 0;
    for (auto* node = static_cast<const ZOK_BOX_LIST*>(list); node != nullptr; node = node->next, ++count) {
        if (count < westrecdouble::kMaxReverse) control.reverseRects[count] = ZOK_BOX_LIST{node->x1, node->y1, node->x2, node->y2, nullptr};
    }
    control.reverseCount = count;
    Record('V', count);
    return 1;
}
void WestrecInitRotateAuto() { Record('A', 0); }
void WestrecTermRotateAuto() { Record('Z', 0); }

#ifdef WESTREC_DOUBLE_SPEED_MODE
ZOK_API int WestrecSetSpeedMode(int) __asm__("_ZOKESetSpeedMode$4");
int WestrecSetSpeedMode(int mode) {
    ++control.speedCalls;
    Record('S', mode);
    return 0;
}
#endif
