// Crash guard: signal handlers that jump back to the innermost guard frame.
//
// The handler runs on the faulting thread's stack (there is no alternate
// stack, so a stack overflow still ends the process). It fills the frame's
// crash record (code, signal address, faulting instruction from the
// ucontext_t, up to ten frames from backtrace), unlinks the frame and jumps.
// The report is formatted by the caller after the jump. A signal it does not
// handle goes to the action that was installed before ours: a handler
// function is called, a default or ignored action is put back so that the
// fault repeats under it.
#include "platform/win/crash_guard.h"

#include <execinfo.h>
#include <signal.h>
#include <ucontext.h>

#include <cstring>

namespace {

constexpr int kGuardedSignals[] = {SIGSEGV, SIGBUS, SIGFPE};
constexpr int kSignalSlots = 32;            // indexes of the saved actions
constexpr int kExtraBacktraceFrames = 8;    // handler and trampoline frames

ZokGuardFrame* innermost = nullptr;
bool installed = false;
struct sigaction previous[kSignalSlots];

uint32_t CodeOf(int signal, const siginfo_t* info) {
    if (signal == SIGSEGV || signal == SIGBUS) return kZokAccessViolation;
    if (signal == SIGFPE && info->si_code == FPE_INTDIV) return kZokIntDivideByZero;
    if (signal == SIGFPE && info->si_code == FPE_FLTDIV) return kZokFltDivideByZero;
    return 0;
}

uintptr_t InstructionOf(void* context) {
    auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return 0;
#endif
}

void PassOn(int signal, siginfo_t* info, void* context) {
    const struct sigaction& before = previous[signal];
    if ((before.sa_flags & SA_SIGINFO) && before.sa_sigaction) {
        before.sa_sigaction(signal, info, context);
        return;
    }
    if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN && before.sa_handler) {
        before.sa_handler(signal);
        return;
    }
    // Put the earlier action back: a fault repeats when the handler returns,
    // a sent signal is raised again and delivered once the handler ends.
    sigaction(signal, &before, nullptr);
    if (info->si_code <= 0) raise(signal);
}

// Keeps the frames from the faulting instruction on: the ones before it are
// this handler's and the signal trampoline's.
void TakeFrames(ZokCrashInfo* crash) {
    void* raw[kZokCrashFrames + kExtraBacktraceFrames];
    const int count = backtrace(raw, kZokCrashFrames + kExtraBacktraceFrames);
    int first = 0;
    for (int i = 0; i < count; ++i) {
        if (reinterpret_cast<uintptr_t>(raw[i]) == crash->instruction) {
            first = i;
            break;
        }
        if (i + 1 == count) first = count > 2 ? 2 : 0;
    }
    crash->frameCount = 0;
    for (int i = first; i < count && crash->frameCount < kZokCrashFrames; ++i)
        crash->frames[crash->frameCount++] = reinterpret_cast<uintptr_t>(raw[i]);
    if (crash->frameCount == 0) crash->frames[crash->frameCount++] = crash->instruction;
}

void Handle(int signal, siginfo_t* info, void* context) {
    const uint32_t code = CodeOf(signal, info);
    ZokGuardFrame* frame = innermost;
    if (!frame || code == 0) {
        PassOn(signal, info, context);
        return;
    }
    frame->crash.code = code;
    frame->crash.faultAddress = reinterpret_cast<uintptr_t>(info->si_addr);
    frame->crash.instruction = InstructionOf(context);
    TakeFrames(&frame->crash);
    innermost = frame->outer;
    siglongjmp(frame->jump, 1);
}

}  // namespace

ZOK_API void ZokInstallCrashHandlers() {
    if (installed) return;
    installed = true;
    void* prime[1];
    backtrace(prime, 1);  // loads the unwinder now, not inside a handler
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = Handle;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int signal : kGuardedSignals) sigaction(signal, &action, &previous[signal]);
}

ZOK_API void ZokGuardEnter(ZokGuardFrame* frame) {
    if (!frame) return;
    fegetenv(&frame->floatEnvironment);
    frame->putBackCount = 0;
    frame->outer = innermost;
    innermost = frame;
}

ZOK_API void ZokGuardLeave(ZokGuardFrame* frame) {
    if (!frame || innermost != frame) return;
    innermost = frame->outer;
    frame->putBackCount = 0;
}

ZOK_API void ZokGuardRecover(ZokGuardFrame* frame) {
    if (!frame) return;
    if (innermost == frame) innermost = frame->outer;
    feclearexcept(FE_ALL_EXCEPT);
    fesetenv(&frame->floatEnvironment);
    for (int i = frame->putBackCount - 1; i >= 0; --i) *frame->putBack[i].where = frame->putBack[i].value;
    frame->putBackCount = 0;
}

ZOK_API bool ZokGuardPutBackOnCrash(int* where, int value) {
    ZokGuardFrame* frame = innermost;
    if (!where || !frame || frame->putBackCount >= kZokGuardPutBacks) return false;
    frame->putBack[frame->putBackCount].where = where;
    frame->putBack[frame->putBackCount].value = value;
    ++frame->putBackCount;
    return true;
}

ZOK_API ZokGuardFrame* ZokGuardInnermost() { return innermost; }
