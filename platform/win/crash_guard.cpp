// Crash guard: signal handlers that jump back to the innermost guard frame
// of the faulting thread.
//
// Each thread has its own frame stack (a thread_local pointer to its
// innermost frame). A thread that enters a guard gets an alternate signal
// stack, unless it has one already, so that the handler can run even when
// the fault is a stack overflow; the stack goes when the thread ends.
//
// In signal context the handler does only what is async-signal-safe: it
// fills the frame's crash record (code, signal address, faulting instruction
// from the ucontext_t, up to ten frames from backtrace, which is primed at
// install so that no library is loaded then), unlinks the frame and jumps.
// The report is formatted by the caller after the jump. A fault on a thread
// without a frame, or a signal code it does not handle, goes to the action
// that was installed before ours, as if no guard existed: a handler function
// is called under its own mask and flags; a default action is put back so
// that the fault repeats under it (a sent signal is raised again); an
// ignored sent signal stays ignored.
#include "platform/win/crash_guard.h"

#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

constexpr int kGuardedSignals[] = {SIGSEGV, SIGBUS, SIGFPE};
constexpr int kSignalSlots = 32;                  // indexes of the saved actions
constexpr int kExtraBacktraceFrames = 8;          // handler and trampoline frames
constexpr size_t kAlternateStackBytes = 64 * 1024;  // the handler, backtrace and the unwinder

// Read by the handler: initial-exec, so that reading it in signal context
// is a plain load and never allocates the thread's block of a library
// loaded late.
__attribute__((tls_model("initial-exec"))) thread_local ZokGuardFrame* innermost = nullptr;

struct sigaction previous[kSignalSlots];
// Set once an earlier SA_RESETHAND handler has been called: the kernel
// would have put the default action back by then.
std::atomic<bool> earlierWasReset[kSignalSlots];

// The alternate signal stack of one thread: made at the thread's first
// guard entry, taken down when the thread ends. A thread that has a stack of
// its own (the host's) keeps it.
class AlternateStack {
public:
    AlternateStack() = default;
    AlternateStack(const AlternateStack&) = delete;
    AlternateStack& operator=(const AlternateStack&) = delete;
    ~AlternateStack() {
        if (block_ == nullptr) return;
        stack_t current;
        if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == Usable()) {
            stack_t off;
            std::memset(&off, 0, sizeof off);
            off.ss_flags = SS_DISABLE;
            sigaltstack(&off, nullptr);
        }
        munmap(block_, guardBytes_ + stackBytes_);
    }

    void MakeOnce() {
        if (tried_) return;
        tried_ = true;
        stack_t current;
        if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        size_t bytes = kAlternateStackBytes;
        const long least = sysconf(_SC_SIGSTKSZ);
        if (least > 0 && static_cast<size_t>(least) > bytes) bytes = static_cast<size_t>(least);
        bytes = (bytes + page - 1) / page * page;
        // One page below the stack stays unmapped for access, so that a
        // handler overrunning it faults instead of writing past it.
        void* block = mmap(nullptr, page + bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                           -1, 0);
        if (block == MAP_FAILED) return;
        mprotect(block, page, PROT_NONE);
        stack_t stack;
        std::memset(&stack, 0, sizeof stack);
        stack.ss_sp = static_cast<char*>(block) + page;
        stack.ss_size = bytes;
        if (sigaltstack(&stack, nullptr) != 0) {
            munmap(block, page + bytes);
            return;
        }
        block_ = block;
        guardBytes_ = page;
        stackBytes_ = bytes;
    }

private:
    void* Usable() const { return static_cast<char*>(block_) + guardBytes_; }

    bool tried_ = false;
    void* block_ = nullptr;
    size_t guardBytes_ = 0;
    size_t stackBytes_ = 0;
};

thread_local AlternateStack alternateStack;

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

// Calls an earlier handler function as the kernel would have: its mask is
// added to the blocked signals, and the signal itself is unblocked when it
// asked for SA_NODEFER (ours leaves it blocked).
void CallEarlier(const struct sigaction& before, int signal, siginfo_t* info, void* context) {
    sigset_t kept;
    pthread_sigmask(SIG_BLOCK, &before.sa_mask, &kept);
    if (before.sa_flags & SA_NODEFER) {
        sigset_t self;
        sigemptyset(&self);
        sigaddset(&self, signal);
        pthread_sigmask(SIG_UNBLOCK, &self, nullptr);
    }
    if (before.sa_flags & SA_SIGINFO)
        before.sa_sigaction(signal, info, context);
    else
        before.sa_handler(signal);
    pthread_sigmask(SIG_SETMASK, &kept, nullptr);
}

void PassOn(int signal, siginfo_t* info, void* context) {
    struct sigaction before = previous[signal];
    const bool sent = info->si_code <= 0;  // by kill, tgkill or sigqueue, not by a fault
    // sa_handler and sa_sigaction share their storage (a union on Linux).
    const bool function = before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN;
    const bool reset = (before.sa_flags & SA_RESETHAND) && earlierWasReset[signal].exchange(true);
    if (function && !reset) {
        CallEarlier(before, signal, info, context);
        return;
    }
    if (function) {
        std::memset(&before, 0, sizeof before);
        before.sa_handler = SIG_DFL;
    }
    if (!function && before.sa_handler == SIG_IGN && sent) return;
    // Put the earlier action back: a fault repeats when the handler returns,
    // a sent signal is raised again and delivered once the handler ends.
    sigaction(signal, &before, nullptr);
    if (sent) raise(signal);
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

void Install() {
    void* prime[1];
    backtrace(prime, 1);  // loads the unwinder now, not inside a handler
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = Handle;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kGuardedSignals) sigaction(signal, &action, &previous[signal]);
}

}  // namespace

ZOK_API void ZokInstallCrashHandlers() {
    static const bool installed = (Install(), true);
    (void)installed;
}

ZOK_API void ZokGuardEnter(ZokGuardFrame* frame) {
    if (!frame) return;
    alternateStack.MakeOnce();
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
