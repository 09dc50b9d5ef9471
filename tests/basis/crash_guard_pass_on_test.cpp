// The crash guard hands a fault on a thread without a guard frame to the
// action installed before its own, as if it were not there, while another
// thread sits inside a frame: the earlier handler runs on the faulting
// thread with its own mask and flags, and a one-shot handler is followed by
// the default action. Each case runs in a child process that installs its
// earlier handler before the guard's (this program loads no front end, so
// nothing installs the guard's handlers earlier).
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <string>
#include <thread>

#include "platform/win/crash_guard.h"

namespace {

__attribute__((no_sanitize("undefined"), noinline)) void StoreThroughNull() {
    volatile int* volatile target = nullptr;
    *target = 1;
}

sigjmp_buf threadBRecovery;  // thread B's own way back, as a host's handler would have
pthread_t threadB;

struct Seen {
    int calls = 0;
    int signal = 0;
    bool onThreadB = false;
    bool maskSignalBlocked = false;  // SIGUSR2, named in the earlier handler's mask
    bool faultSignalBlocked = false;
};
Seen seen;

void Record(int signal) {
    sigset_t now;
    pthread_sigmask(SIG_BLOCK, nullptr, &now);
    ++seen.calls;
    seen.signal = signal;
    seen.onThreadB = pthread_equal(pthread_self(), threadB) != 0;
    seen.maskSignalBlocked = sigismember(&now, SIGUSR2) == 1;
    seen.faultSignalBlocked = sigismember(&now, SIGSEGV) == 1;
}

void EarlierInfoHandler(int signal, siginfo_t*, void*) {
    Record(signal);
    siglongjmp(threadBRecovery, 1);
}

void EarlierPlainHandler(int signal) {
    Record(signal);
    siglongjmp(threadBRecovery, 1);
}

struct PassOnCase {
    const char* name;
    int flags;
    bool faultSignalBlocked;  // what the earlier handler must find
    int faults;               // thread B's faults
};

void PrintTo(const PassOnCase& c, std::ostream* out) { *out << c.name; }

// Installs the earlier handler and the guard, keeps thread A inside a frame
// while thread B faults `faults` times, and ends the process with 0 when the
// earlier handler saw each fault as it should and A's frame was untouched.
[[noreturn]] void RunCase(const PassOnCase& c) {
    struct sigaction earlier {};
    earlier.sa_flags = c.flags;
    if (c.flags & SA_SIGINFO)
        earlier.sa_sigaction = EarlierInfoHandler;
    else
        earlier.sa_handler = EarlierPlainHandler;
    sigemptyset(&earlier.sa_mask);
    sigaddset(&earlier.sa_mask, SIGUSR2);
    if (sigaction(SIGSEGV, &earlier, nullptr) != 0) _exit(10);
    ZokInstallCrashHandlers();

    std::atomic<bool> aInside{false}, bDone{false}, aFrameKept{false}, aCrashed{false};
    std::thread a([&] {
        ZokGuardFrame frame;
        if (sigsetjmp(frame.jump, 1) != 0) {
            ZokGuardRecover(&frame);
            aCrashed = true;
            return;
        }
        ZokGuardEnter(&frame);
        aInside = true;
        while (!bDone) usleep(1000);
        aFrameKept = ZokGuardInnermost() == &frame;
        ZokGuardLeave(&frame);
    });
    while (!aInside) usleep(1000);
    std::thread b([&] {
        threadB = pthread_self();
        volatile int made = 0;
        while (made < c.faults) {
            made = made + 1;
            if (sigsetjmp(threadBRecovery, 1) == 0) StoreThroughNull();
        }
        bDone = true;
    });
    b.join();
    a.join();
    if (aCrashed || !aFrameKept) _exit(11);
    if (seen.calls != c.faults || seen.signal != SIGSEGV || !seen.onThreadB) _exit(12);
    if (!seen.maskSignalBlocked) _exit(13);
    if (seen.faultSignalBlocked != c.faultSignalBlocked) _exit(14);
    _exit(0);
}

class CrashGuardPassOn : public testing::TestWithParam<PassOnCase> {};

TEST_P(CrashGuardPassOn, EarlierHandlerRunsAsWithoutTheGuard) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunCase(GetParam()), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Guard, CrashGuardPassOn,
    testing::Values(PassOnCase{"SigInfoHandler", SA_SIGINFO, true, 2},
                    PassOnCase{"SigInfoHandlerWithoutDefer", SA_SIGINFO | SA_NODEFER, false, 2},
                    PassOnCase{"PlainHandler", 0, true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A handler installed with SA_RESETHAND takes the first fault; the second
// meets the default action, as the kernel would have it.
TEST(CrashGuardPassOnDeathTest, OneShotHandlerIsFollowedByTheDefault) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunCase(PassOnCase{"OneShot", static_cast<int>(SA_SIGINFO | SA_RESETHAND), true, 2}),
                testing::KilledBySignal(SIGSEGV), "");
}

}  // namespace
