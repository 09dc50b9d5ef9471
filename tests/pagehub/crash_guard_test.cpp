// The crash guard: a fault inside the engine double, reached through a
// guarded export, comes back as the export's crash value and one event-log
// entry; a fault outside any guard still ends the process by its signal.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "pagehub/src/binding/forwarders.h"
#include "platform/win/crash_guard.h"
#include "platform/win/event_log.h"
#include "tests/kit/env_scope.h"
#include "tests/pagehub/front_fixture.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The first mapping of each file name in /proc/self/maps.
std::map<std::string, uintptr_t> FirstMappings() {
    std::map<std::string, uintptr_t> first;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.rfind('/');
        if (slash == std::string::npos) continue;
        const std::string name = line.substr(slash + 1);
        if (!first.count(name)) first[name] = std::stoull(line.substr(0, line.find('-')), nullptr, 16);
    }
    return first;
}

struct CrashCase;
void PrintTo(const CrashCase& c, std::ostream* out);

struct CrashCase {
    const char* name;
    const char* entry;  // the double's entry that faults
    int kind;
    const char* codeLine;
    std::function<bool()> callReturnsCrashValue;
};

void PrintTo(const CrashCase& c, std::ostream* out) { *out << c.name; }

class CrashGuard : public testing::TestWithParam<CrashCase> {};

TEST_P(CrashGuard, ReturnsTheCrashValueAndWritesOneReport) {
    const CrashCase& c = GetParam();
    const std::string dir = testkit::ScratchDir(std::string("crash-") + c.name);
    const std::string events = dir + "/events";
    testkit::EnvScope eventFile("ZOK_EVENT_LOG_FILE", events);
    DoubleControls controls;
    ASSERT_TRUE(fronttest::BindFullDouble(controls));
    controls.crashOn(c.entry, c.kind);

    EXPECT_TRUE(c.callReturnsCrashValue());

    const auto entries = ZokReadEventFile(events.c_str());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].source, "pagehub");
    const auto lines = Lines(entries[0].text);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], c.codeLine);
    EXPECT_EQ(lines[2].rfind("ad : ", 0), 0u);

    // Module lines name the listed libraries that are loaded, at their first
    // mapping; the frame lines follow.
    const auto mappings = FirstMappings();
    std::set<std::string> named;
    size_t i = 3;
    for (; i < lines.size() && lines[i].find("::") != std::string::npos; ++i) {
        const std::string name = lines[i].substr(0, lines[i].find("::"));
        const std::string rest = lines[i].substr(name.size() + 2);
        named.insert(name);
        ASSERT_TRUE(mappings.count(name)) << name;
        EXPECT_EQ(std::stoull(rest.substr(0, rest.find("::")), nullptr, 16), mappings.at(name)) << name;
    }
    // The front end is named by its soname, as the program linked it.
    for (const char* loaded : {"libkanji.so", "libpagehub.so.1", "libbasis.so", "libzokwin.so"})
        EXPECT_TRUE(named.count(loaded)) << loaded;
    EXPECT_FALSE(named.count("libc.so.6"));
    const size_t frames = lines.size() - i;
    EXPECT_GE(frames, 1u);
    EXPECT_LE(frames, 10u);

    // The next call works.
    controls.crashOn(c.entry, kDoubleNoCrash);
    controls.setResult("ZOK2FreeCandInf", 0);
    EXPECT_EQ(ZOKFreeCandInf(nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Front, CrashGuard,
    testing::Values(
        CrashCase{"StatusExport", "ZOK2FreeRegionInf", kDoubleNullStore, "ex : c0000005",
                  [] { return ZOKFreeRegionInf(nullptr) == 0x7FFFFFFF; }},
        CrashCase{"CreateCandInf", "ZOK2CreateCandInf", kDoubleIntDivide, "ex : c0000094",
                  [] { return ZOKCreateCandInf() == nullptr; }},
        CrashCase{"SetCharClass", "ZOK2SetCharClass0", kDoubleFloatDivide, "ex : c000008e",
                  [] { return ZOK2SetCharClass(5) == 0u; }},
        CrashCase{"SjisToAsc", "ZOKE2SjisToAsc", kDoubleNullStore, "ex : c0000005",
                  [] { return ZOKE_SjisToAsc(0x8260) == static_cast<char>(0xFF); }},
        CrashCase{"SetParameters", "ZOKSetParameters", kDoubleIntDivide, "ex : c0000094",
                  [] {
                      int word = 0;
                      ZOKSetParameters(&word);
                      return true;
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// A guarded call made from inside another one: the inner export catches the
// crash and returns its crash value to its caller, which goes on.
char innerResult = 0;
bool outerWentOn = false;
void SpeedModeCallingIn(int) {
    innerResult = ZOKE_SjisToAsc(0x8260);
    outerWentOn = true;
}

TEST(CrashGuardNesting, NestedCallReturnsToItsCaller) {
    const std::string dir = testkit::ScratchDir("crash-nested");
    testkit::EnvScope eventFile("ZOK_EVENT_LOG_FILE", dir + "/events");
    DoubleControls controls;
    ASSERT_TRUE(fronttest::BindFullDouble(controls));
    controls.crashOn("ZOKE2SjisToAsc", kDoubleNullStore);
    controls.setHandler("ZOK2SetSpeedMode", reinterpret_cast<void*>(&SpeedModeCallingIn));
    ZOKSetSpeedMode(1);
    EXPECT_EQ(innerResult, static_cast<char>(0xFF));
    EXPECT_TRUE(outerWentOn);
    EXPECT_EQ(ZokReadEventFile((dir + "/events").c_str()).size(), 1u);
    EXPECT_EQ(ZokGuardInnermost(), nullptr);
}

// The switches an export registers are put back when its call crashes, and
// left as the call set them when it returns.
__attribute__((no_sanitize("undefined"), noinline)) void Fault() {
    volatile int* volatile target = nullptr;
    *target = 1;
}

int scaleCallbacks = 0;
int useCopyImage = 1;

bool crash = false;  // outside the frame: read again after the jump

// One guarded call that sets two switches, crashing or not.
void SwitchCall(bool crashing) {
    crash = crashing;
    scaleCallbacks = 0;
    useCopyImage = 1;
    ZokGuardFrame frame;
    if (sigsetjmp(frame.jump, 1) == 0) {
        ZokGuardEnter(&frame);
        ASSERT_TRUE(ZokGuardPutBackOnCrash(&scaleCallbacks, scaleCallbacks));
        scaleCallbacks = 1;
        ASSERT_TRUE(ZokGuardPutBackOnCrash(&useCopyImage, useCopyImage));
        useCopyImage = 0;
        if (crash) Fault();
        ZokGuardLeave(&frame);
        EXPECT_FALSE(crash);
        EXPECT_EQ(scaleCallbacks, 1);
        EXPECT_EQ(useCopyImage, 0);
    } else {
        ZokGuardRecover(&frame);
        EXPECT_TRUE(crash);
        EXPECT_EQ(frame.crash.code, kZokAccessViolation);
        EXPECT_EQ(scaleCallbacks, 0);
        EXPECT_EQ(useCopyImage, 1);
    }
}

TEST(CrashGuardSwitches, CaughtCrashPutsBackRegisteredValues) {
    SwitchCall(true);
    SwitchCall(false);
    EXPECT_FALSE(ZokGuardPutBackOnCrash(&scaleCallbacks, 0));  // no frame
}

volatile int sink = 0;
__attribute__((no_sanitize("undefined"), noinline)) void DivideByZero() {
    volatile int zero = 0;
    volatile int one = 1;
    sink = one / zero;
}

TEST(CrashGuardDeathTest, FaultOutsideAnyGuardEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(Fault(), testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EXIT(DivideByZero(), testing::KilledBySignal(SIGFPE), "");
}

}  // namespace
