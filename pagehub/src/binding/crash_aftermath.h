// What a caught crash puts back besides the switches that the guarded body
// registered with its frame (see guard.h).
//
// The parameter object (g_pConst) goes back to what the guarded call found:
// its fields and its stack of snapshots, since a probe that saved it and
// switched it (the probe mode among others) was cut short before its
// restore. The engine's rotation state is ended (ZOK2TermRotateAuto) when
// an orientation search began inside the crashed call, as the search itself
// does on every way out, and also when the thread's outermost guarded call
// crashed while the host's auto-rotation mode is off: the engine is then at
// rest, and the end also resumes the font and colour callbacks that an
// engine pass had suspended and not yet resumed. The engine's other per-call
// state stays as the fault left it (the README lists it).
#pragma once
#include "platform/basis/process/engine_const.h"

// The state a guarded call starts from, taken before its frame is set.
struct CallEntryState {
    bool hasParameters = false;
    bool searching = false;       // an orientation search was running at entry
    int snapshots = 0;            // g_pConst->SavedCount() at entry
    ZOKConstFields parameters{};  // g_pConst's fields at entry
};

CallEntryState TakeCallEntryState();

// After a caught crash, once the frame has been recovered.
void PutBackAfterCrash(const CallEntryState& entry);
