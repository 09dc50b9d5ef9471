// The crash guard in place of structured exception frames: a stack of guard
// frames over sigsetjmp/siglongjmp, one stack per thread. Handlers for
// SIGSEGV, SIGBUS and SIGFPE (installed once by ZokInstallCrashHandlers)
// turn a fault inside an active frame of the faulting thread into a jump
// back to that thread's innermost frame, carrying the Windows code: access
// violation 0xC0000005 (SIGSEGV, SIGBUS), integer division by zero
// 0xC0000094 (FPE_INTDIV), floating-point division by zero 0xC000008E
// (FPE_FLTDIV). Any other signal code, and any fault on a thread with no
// active frame, goes on to the action installed before, as if there were no
// guard. A thread that enters a frame is given an alternate signal stack, so
// that a stack overflow inside a frame is caught like any other fault.
//
// Use (the sigsetjmp must sit in the function that stays on the stack):
//   ZokGuardFrame frame;
//   if (sigsetjmp(frame.jump, 1) == 0) {
//       ZokGuardEnter(&frame);
//       ... guarded work ...
//       ZokGuardLeave(&frame);
//   } else {
//       ZokGuardRecover(&frame);   // puts back the registered values
//       ... frame.crash holds the report ...
//   }
// Locals changed between the sigsetjmp and a jump must be volatile.
#pragma once
#include <csetjmp>
#include <cstdint>
#include <fenv.h>

#include "platform/export.h"

inline constexpr uint32_t kZokAccessViolation = 0xC0000005u;
inline constexpr uint32_t kZokIntDivideByZero = 0xC0000094u;
inline constexpr uint32_t kZokFltDivideByZero = 0xC000008Eu;
inline constexpr int kZokCrashFrames = 10;   // frames kept in a report
inline constexpr int kZokGuardPutBacks = 8;  // values one frame can put back

struct ZokCrashInfo {
    uint32_t code;                    // one of the three codes above
    uintptr_t faultAddress;           // the address the signal names
    uintptr_t instruction;            // the faulting instruction
    int frameCount;                   // 1..kZokCrashFrames
    uintptr_t frames[kZokCrashFrames];  // innermost first, from the fault
};

struct ZokGuardFrame {
    sigjmp_buf jump;
    ZokGuardFrame* outer = nullptr;
    fenv_t floatEnvironment;  // put back after a caught crash
    int putBackCount = 0;
    struct {
        int* where;
        int value;
    } putBack[kZokGuardPutBacks];
    ZokCrashInfo crash{};
};

// Installs the signal handlers (once; later calls do nothing) and primes
// backtrace so that the handler does not load the unwinder.
ZOK_API void ZokInstallCrashHandlers();
// Makes frame the innermost active frame of the calling thread (and gives
// the thread its alternate signal stack at its first entry).
ZOK_API void ZokGuardEnter(ZokGuardFrame* frame);
// Leaves frame, which must be the innermost; drops what it would put back.
ZOK_API void ZokGuardLeave(ZokGuardFrame* frame);
// After the jump: restores the floating-point environment of the entry and
// stores every registered value back, the last registered first.
ZOK_API void ZokGuardRecover(ZokGuardFrame* frame);
// Registers, on the innermost frame, a value that a caught crash must store
// back into *where (a per-call switch). False without a frame or room.
ZOK_API bool ZokGuardPutBackOnCrash(int* where, int value);
// The calling thread's innermost active frame, or null.
ZOK_API ZokGuardFrame* ZokGuardInnermost();
