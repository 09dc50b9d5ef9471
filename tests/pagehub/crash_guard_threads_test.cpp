// The crash guard on a host's threads: a fault on a thread without a guard
// is the process's, whatever frame another thread is in, and a stack
// overflow inside a guarded export comes back as its crash value on the
// thread that overflowed. (Frames nested on two threads at once:
// tests/pagehub_page/guard_threads_test.cpp.)
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <string>
#include <thread>

#include "pagehub/src/binding/forwarders.h"
#include "platform/win/crash_guard.h"
#include "platform/win/event_log.h"
#include "tests/kit/env_scope.h"
#include "tests/pagehub/front_fixture.h"

namespace {

__attribute__((no_sanitize("undefined"), noinline)) void StoreThroughNull() {
    volatile int* volatile target = nullptr;
    *target = 1;
}

volatile int sink = 0;
__attribute__((no_sanitize("undefined"), noinline)) void DivideByZero() {
    volatile int zero = 0;
    volatile int one = 1;
    sink = one / zero;
}

// Thread A's export: it stays inside its guard frame until the process ends.
std::atomic<bool> insideGuard{false};
void SpeedModeThatWaits(int) {
    insideGuard = true;
    for (;;) pause();
}

struct UnguardedFault {
    const char* name;
    void (*fault)();
    int signal;
};

void PrintTo(const UnguardedFault& c, std::ostream* out) { *out << c.name; }

class CrashGuardTwoThreads : public testing::TestWithParam<UnguardedFault> {};

// Thread A is inside a guarded export; thread B, with no guard of its own,
// faults. B's fault is not resumed on A's frame: the process ends by B's
// signal, as it would with no guard at all, and no crash report is written
// (A's export never saw a crash).
TEST_P(CrashGuardTwoThreads, FaultOnAThreadWithoutAGuardEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const UnguardedFault& c = GetParam();
    const std::string events = testkit::ScratchDir(std::string("two-threads-") + c.name) + "/events";
    testkit::EnvScope eventFile("ZOK_EVENT_LOG_FILE", events);
    EXPECT_EXIT(
        {
            DoubleControls controls;
            if (!fronttest::BindFullDouble(controls)) _exit(2);
            controls.setHandler("ZOK2SetSpeedMode", reinterpret_cast<void*>(&SpeedModeThatWaits));
            std::thread a([] {
                ZOKSetSpeedMode(1);
                _exit(3);  // A's export came back: a fault was resumed in its frame
            });
            while (!insideGuard) usleep(1000);
            std::thread b(c.fault);
            b.join();
            _exit(4);  // B went on after its fault
        },
        testing::KilledBySignal(c.signal), "");
    EXPECT_TRUE(ZokReadEventFile(events.c_str()).empty());
}

INSTANTIATE_TEST_SUITE_P(Front, CrashGuardTwoThreads,
                         testing::Values(UnguardedFault{"NullStore", &StoreThroughNull, SIGSEGV},
                                         UnguardedFault{"IntDivide", &DivideByZero, SIGFPE}),
                         [](const auto& info) { return std::string(info.param.name); });

// A handler of the double's region free that recurses until the stack
// runs out.
volatile int depthLimit = INT_MAX;
__attribute__((noinline)) int Deeper(int depth) {
    volatile char pad[512];
    pad[0] = static_cast<char>(depth);
    if (depth >= depthLimit) return pad[0];
    return Deeper(depth + 1) + pad[0];
}
int FreeRegionInfThatOverflows(_ZOK_REGN*) { return Deeper(0); }

// Twice an overflow, each returning the crash value with its report, then
// a call that works. Results go back through `results`.
struct OverflowResults {
    int first = 0, second = 0, after = -1;
};
void OverflowTwiceThenCall(DoubleControls* controls, OverflowResults* results) {
    controls->setHandler("ZOK2FreeRegionInf", reinterpret_cast<void*>(&FreeRegionInfThatOverflows));
    results->first = ZOKFreeRegionInf(nullptr);
    results->second = ZOKFreeRegionInf(nullptr);
    controls->setHandler("ZOK2FreeRegionInf", nullptr);
    controls->setResult("ZOK2FreeRegionInf", 0);
    results->after = ZOKFreeRegionInf(nullptr);
}

void* RunOverflow(void* arg) {
    auto* pair = static_cast<std::pair<DoubleControls*, OverflowResults*>*>(arg);
    OverflowTwiceThenCall(pair->first, pair->second);
    return nullptr;
}

constexpr rlim_t kLargestMainStack = 64u << 20;  // bytes; larger limits take too long to run out

struct OverflowCase {
    const char* name;
    size_t stackBytes;  // 0: the calling thread's own stack
};

void PrintTo(const OverflowCase& c, std::ostream* out) { *out << c.name; }

class CrashGuardStackOverflow : public testing::TestWithParam<OverflowCase> {};

TEST_P(CrashGuardStackOverflow, ComesBackAsTheCrashValueAndTheNextCallWorks) {
    const OverflowCase& c = GetParam();
    if (c.stackBytes == 0) {
        rlimit limit{};
        if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > kLargestMainStack)
            GTEST_SKIP() << "the main thread's stack has no small limit";
    }
    const std::string events = testkit::ScratchDir(std::string("overflow-") + c.name) + "/events";
    testkit::EnvScope eventFile("ZOK_EVENT_LOG_FILE", events);
    DoubleControls controls;
    ASSERT_TRUE(fronttest::BindFullDouble(controls));
    OverflowResults results;
    if (c.stackBytes == 0) {
        OverflowTwiceThenCall(&controls, &results);
    } else {
        pthread_attr_t attr;
        ASSERT_EQ(pthread_attr_init(&attr), 0);
        ASSERT_EQ(pthread_attr_setstacksize(&attr, c.stackBytes), 0);
        std::pair<DoubleControls*, OverflowResults*> arg{&controls, &results};
        pthread_t thread;
        ASSERT_EQ(pthread_create(&thread, &attr, &RunOverflow, &arg), 0);
        ASSERT_EQ(pthread_join(thread, nullptr), 0);
        pthread_attr_destroy(&attr);
    }
    EXPECT_EQ(results.first, 0x7FFFFFFF);
    EXPECT_EQ(results.second, 0x7FFFFFFF);
    EXPECT_EQ(results.after, 0);
    const auto entries = ZokReadEventFile(events.c_str());
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries) EXPECT_EQ(entry.text.rfind("\nex : c0000005\nad : ", 0), 0u);
    EXPECT_EQ(ZokGuardInnermost(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Front, CrashGuardStackOverflow,
                         testing::Values(OverflowCase{"MainThread", 0}, OverflowCase{"SmallThread", 1u << 20}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
