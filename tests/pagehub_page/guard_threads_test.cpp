// The front end's guard on two threads at once: each thread is inside a
// guarded call that made a guarded call of its own, and both inner calls
// fault while both are inside. Each fault comes back to the inner call of
// its own thread, with its own code and report, and each outer call goes on
// to its own result. The calls run under the guard alone (RunUnderGuard):
// the exports' lock, which RunGuarded adds, lets one thread in at a time.
#include <gtest/gtest.h>

#include <barrier>
#include <set>
#include <string>
#include <thread>

#include "pagehub/src/binding/guard.h"
#include "platform/win/event_log.h"
#include "tests/kit/env_scope.h"
#include "tests/kit/page_builder.h"

namespace {

constexpr int kCrashValue = -7;
constexpr int kOuterResult = 2;
constexpr int kInnerResult = 1;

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

struct NestedResult {
    int inner = 0;
    int outer = 0;
    bool outerFrameStayed = false;  // the outer frame was the innermost after the inner crash
    bool noFrameAfter = false;
};

std::barrier bothInside(2);

void NestedCalls(void (*fault)(), NestedResult* result) {
    result->outer = RunUnderGuard("outer", kCrashValue, [&] {
        const ZokGuardFrame* outerFrame = ZokGuardInnermost();
        result->inner = RunUnderGuard("inner", kCrashValue, [&] {
            bothInside.arrive_and_wait();
            fault();
            return kInnerResult;
        });
        result->outerFrameStayed = outerFrame != nullptr && ZokGuardInnermost() == outerFrame;
        return kOuterResult;
    });
    result->noFrameAfter = ZokGuardInnermost() == nullptr;
}

TEST(GuardThreads, NestedCallsOnTwoThreadsAtOnceCatchTheirOwnFaults) {
    ZokInstallCrashHandlers();
    const std::string events = testkit::ScratchDir("guard-threads") + "/events";
    testkit::EnvScope eventFile("ZOK_EVENT_LOG_FILE", events);
    NestedResult first, second;
    std::thread a(NestedCalls, &StoreThroughNull, &first);
    std::thread b(NestedCalls, &DivideByZero, &second);
    a.join();
    b.join();
    for (const NestedResult* result : {&first, &second}) {
        EXPECT_EQ(result->inner, kCrashValue);
        EXPECT_EQ(result->outer, kOuterResult);
        EXPECT_TRUE(result->outerFrameStayed);
        EXPECT_TRUE(result->noFrameAfter);
    }
    const auto entries = ZokReadEventFile(events.c_str());
    ASSERT_EQ(entries.size(), 2u);
    std::set<std::string> codeLines;
    for (const ZokEventEntry& entry : entries)
        codeLines.insert(entry.text.substr(0, entry.text.find("\nad : ")));
    EXPECT_EQ(codeLines, (std::set<std::string>{"\nex : c0000005", "\nex : c0000094"}));
    EXPECT_EQ(ZokGuardInnermost(), nullptr);
}

}  // namespace
