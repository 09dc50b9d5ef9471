// Start-up failure: when the command line cannot be built the program ends
// with code 1. Allocation failure is forced through a replaced global
// operator new that fails while armed.
#include <gtest/gtest.h>

// The replacements below pair malloc with free on purpose; the compiler sees
// operator new and free meet after inlining and would warn.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <cstdlib>
#include <new>

#include "pathreg/start_up.h"

namespace {
bool g_failAllocations = false;
}

void* operator new(std::size_t size) {
    if (g_failAllocations) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(StartUp, BuildsTheCommandLine) {
    const char* argv[] = {"pathreg", "/ADD:C:\\Program", "Files\\Zok", nullptr};
    pathreg::StartUpState state;
    ASSERT_TRUE(pathreg::StartUp(3, argv, state));
    EXPECT_EQ(state.commandLine, "/ADD:C:\\Program Files\\Zok");
}

TEST(StartUp, FailsWithoutMemory) {
    // Long enough that the string cannot keep it in its own small buffer.
    const char* argv[] = {"pathreg", "/ADD:C:\\Program Files\\Zok\\and a long enough directory name", nullptr};
    pathreg::StartUpState state;
    g_failAllocations = true;
    const bool started = pathreg::StartUp(2, argv, state);
    g_failAllocations = false;
    EXPECT_FALSE(started);
    EXPECT_STREQ(pathreg::kStartUpFailedMessage, "致命的なエラー: MFC の初期化ができませんでした。\n");
}

}  // namespace
