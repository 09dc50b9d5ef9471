// Test kit: the control record of the recording double of the outside
// Latin-script recognizer (libwestrec.so, the module that "westrec.dll" maps
// to). The double exports the eleven names that the engine and the front end
// bind, counts every call, and answers from this record: the status of its
// start, and a script of results for the recognition calls. A test reaches
// the record through the double's plain export "WestrecDoubleControl".
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"
#include "platform/basis/records/zok_records.h"

namespace westrecdouble {

constexpr int kMaxRecords = 32;  // records of one scripted result
constexpr int kMaxResults = 8;   // scripted results, one per recognition call
constexpr int kMaxEvents = 64;   // recorded calls
constexpr int kMaxReverse = 8;   // reverse rectangles copied from a hand-over

using FontSizeFn = int (*)(_ZOK_CandInf**, ZOK_RECT*, short, int, int, short);
using CharColoursFn = int (*)(_ZOK_CandInf**, int);

struct ScriptRecord {
    uint16_t code = 0;
    uint16_t score = 0;
    ZOK_RECT rect{};
};

// One scripted answer of _ZOKCharRecogENG@20: its status and the chain it
// hands out (built from the basis allocator in the record layout, so the
// engine frees it).
struct ScriptResult {
    int status = 0;
    int count = 0;
    ScriptRecord records[kMaxRecords];
};

// Calls in the order they came: 'I' start, 'T' terminate, 'R' resolution,
// 'S' speed mode (value = the mode), 'C' recognition; and the front end's
// hand-overs: 'F' callbacks, 'O' page (value = x resolution), 'V' reverse
// rectangles (value = their count), 'A'/'Z' auto-rotation start and end,
// 'L' cell recognition.
struct Event {
    char kind = 0;
    int value = 0;
};

struct Control {
    int initStatus = 0;  // what _ZOKInitECharRecog@4 returns
    int initCalls = 0;
    int terminateCalls = 0;
    int resolutionCalls = 0;
    int lastXResolution = 0;
    int lastYResolution = 0;
    int speedCalls = 0;
    int recogCalls = 0;
    ZOK_RECT lastBox{};       // the box of the last recognition call
    int lastKind = 0;         // its second argument
    int lastFlag = 0;         // its fifth argument
    int resultCount = 0;      // scripted results; the n-th call takes results[n] (the last repeats)
    ScriptResult results[kMaxResults];
    int eventCount = 0;
    Event events[kMaxEvents];
    // What the front end hands over, as last seen.
    int lastInitArg = 0;
    const ZOK_IMAGE* lastImage = nullptr;  // the image of the last recognition call
    ZOK_IMAGE lastImageShape{};            // its size (rows not copied)
    FontSizeFn fontSize = nullptr;         // the two callbacks of _ZOKESetFuncPtr@8
    CharColoursFn charColours = nullptr;
    int callbackStatus[2] = {-1, -1};      // their results at the last recognition (-1: not called)
    const void* lastPage = nullptr;        // _ZOKESetOriginalImage@12
    int lastPageXdpi = 0;
    int lastPageYdpi = 0;
    int reverseCount = -1;                 // nodes of the last reverse list (-1: none handed over)
    ZOK_BOX_LIST reverseRects[kMaxReverse]{};
    int cellArgs[2] = {0, 0};
    char crashIn = 0;  // the event kind whose call stores through null ('C', 'I', ...)
};

using ControlFn = Control* (*)();
inline constexpr const char* kControlName = "WestrecDoubleControl";

}  // namespace westrecdouble
