// Test kit: the control record shared by the recording doubles of the
// hand-writing recognizer (libzokhand.so) and the figure recognizer
// (libzokfig.so). Each double exports its recognizer's names in their mapped
// spelling, counts and records every call with its arguments, returns the
// scripted status of each entry, can store through null inside any entry,
// and hands out a scripted chain built from the basis allocator. A test
// reaches the record through the double's plain export (kHandControlName,
// kFigControlName) after loading the same path through the module layer.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"
#include "platform/basis/records/zok_records.h"

namespace outsidedouble {

constexpr int kMaxEntries = 5;   // bound names of one recognizer
constexpr int kMaxArgs = 4;      // arguments recorded per call
constexpr int kMaxRecords = 16;  // records of the scripted chain
constexpr int kMaxCodes = 32;    // user-defined codes copied
constexpr int kMaxEvents = 64;

// The entries, in binding order.
enum HandEntry : int { kHandInit = 0, kHandSetClass, kHandSetUser, kHandResetUser, kHandPartRecog };
enum FigEntry : int { kFigRecog = 0, kFigFree, kFigSetColour };

struct ScriptRecord {
    uint16_t code = 0;
    uint16_t score = 0;
    ZOK_RECT rect{};
};

struct Control {
    int status[kMaxEntries] = {};       // what each entry returns
    int crashIn = -1;                   // the entry that stores through null (-1: none)
    int calls[kMaxEntries] = {};
    int64_t args[kMaxEntries][kMaxArgs] = {};  // the last call's arguments (pointers as addresses)
    ZOK_IMAGE lastImageShape{};         // size of the image of the last recognition
    ZOK_RECT lastRect{};
    int codeCount = 0;
    uint16_t codes[kMaxCodes] = {};
    int recordCount = 0;                // the chain handed out by a successful recognition
    ScriptRecord records[kMaxRecords];
    // Figure recognition: the colour callbacks are called on this point and
    // rectangle of the page while it recognises; their statuses and colours.
    int probeX = 0, probeY = 0;
    ZOK_RECT probeRect{0, 0, 1, 1};
    int maskStatus = -1, rectStatus = -1;
    int32_t maskColour = -1, rectColour = -1;
    // Called inside recognition (the test reads the front end's switches).
    void (*during)() = nullptr;
    int eventCount = 0;
    int events[kMaxEvents] = {};        // entry indexes in call order
};

using ControlFn = Control* (*)();
inline constexpr const char* kHandControlName = "ZokhandDoubleControl";
inline constexpr const char* kFigControlName = "ZokfigDoubleControl";

}  // namespace outsidedouble
