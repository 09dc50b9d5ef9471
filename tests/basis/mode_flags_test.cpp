// The mode object, the shared page switches and the system version word.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>

#include "platform/basis/process/mode_object.h"
#include "platform/basis/process/os_version.h"
#include "platform/basis/page/page_flags.h"
#include "tests/kit/page_builder.h"

namespace {

TEST(ModeObject, DefaultCurrentAndSetMode) {
    IZOKConst* modes = IZOKConst::GetInstance();
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(modes, IZOKConst::GetInstance());
    // GetInstance hands out one shared object, so a mode set by another test would still be there.
    // The test resets it here and again at its end.
    modes->ResetMode();

    _ZOK_MODE def{};
    modes->GetDefaultMode(&def);
    // The comparison covers all eight values: the first is 32, the seventh is 1 and the rest are
    // 0.
    const _ZOK_MODE expected{{32, 0, 0, 0, 0, 0, 1, 0}};
    EXPECT_EQ(std::memcmp(&def, &expected, sizeof def), 0);

    _ZOK_MODE current{};
    ASSERT_TRUE(modes->GetMode(IZOKConst::kCurrentMode, &current));  // asked with 0
    EXPECT_EQ(std::memcmp(&current, &def, sizeof def), 0);

    const _ZOK_MODE host{{32, 3, 7, 0, 0, 0, 0, 9}};
    modes->SetMode(&host);
    ASSERT_TRUE(modes->GetMode(0, &current));
    EXPECT_EQ(std::memcmp(&current, &host, sizeof host), 0);
    _ZOK_MODE again{};
    ASSERT_TRUE(modes->GetMode(IZOKConst::kDefaultMode, &again));  // the default is not changed
    EXPECT_EQ(std::memcmp(&again, &expected, sizeof again), 0);

    modes->SetMode(nullptr);  // ignored
    // The fives match neither the default nor the host's mode, so any write by the refused call
    // for the unknown number 7 would show.
    _ZOK_MODE untouched{{5, 5, 5, 5, 5, 5, 5, 5}};
    EXPECT_FALSE(modes->GetMode(7, &untouched));
    EXPECT_EQ(untouched.value[0], 5);
    EXPECT_FALSE(modes->GetMode(0, nullptr));
    modes->GetDefaultMode(nullptr);
    ASSERT_TRUE(modes->GetMode(0, &current));
    // The second value is 3 in the host's mode and 0 in the default, so this tells that
    // SetMode(nullptr) left the host's mode in place and did not fall back to the default.
    EXPECT_EQ(current.value[1], 3);
    modes->ResetMode();
}

TEST(PageFlags, SharedIntsStartClear) {
    // This holds only as long as no test that runs earlier in the same process sets one of the
    // switches.
    EXPECT_EQ(m_pdfBkgFlag, 0);
    EXPECT_EQ(g_table_flag, 0);
    void* lib = dlopen(ZOK_TEST_LIB_DIR "/libbasis.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name : {"m_pdfBkgFlag", "g_table_flag"}) EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // The program and every library see the one definition.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "g_table_flag"), static_cast<void*>(&g_table_flag));
    dlclose(lib);
}

TEST(CppExports, AreVisibleFromTheLibrary) {
    void* lib = dlopen(ZOK_TEST_LIB_DIR "/libbasis.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    // The lookup uses mangled names, which carry the parameter types. Changing a parameter type in
    // one of these functions changes its symbol and fails here, even though code compiled afresh
    // would still build. It also keeps the two overloads of unicode apart.
    const char* names[] = {
        "_ZN9IZOKConst11GetInstanceEv",
        "_ZN5tools12GetOSVersionEv",
        "_ZN5tools7unicodeEPKcj",
        "_ZN5tools7unicodeEt",
        "_ZN5tools6DeleteEPDs",
        "_ZN5tools17HanbetsuThresholdEPKiii",
    };
    for (const char* name : names) EXPECT_NE(dlsym(lib, name), nullptr) << name;
    dlclose(lib);
}

TEST(OSVersion, PacksTheKernelRelease) {
    struct Case {
        const char* release;
        uint32_t word;
    };
    // The major number is in the low byte, the minor in the next and the patch level in the upper
    // 16 bits: 6.1.0 gives (1 << 8) | 6 = 0x106, and text after the numbers is dropped. A field
    // that is too large stops at its maximum instead of spilling into its neighbour, so 300, 400
    // and 70000 become 255, 255 and 65535.
    const Case cases[] = {
        {"6.1.0-18-amd64", 0x00000106u},
        {"5.15.133", (133u << 16) | (15u << 8) | 5u},
        {"4.9", 0x00000904u},
        {"300.400.70000", 0xFFFFFFFFu},  // each field capped
        {"weird", 0u},
        {"", 0u},
    };
    for (const Case& c : cases) EXPECT_EQ(tools::PackOSVersion(c.release), c.word) << c.release;
    EXPECT_EQ(tools::PackOSVersion(nullptr), 0u);

    const std::string dir = testkit::ScratchDir("osversion");
    ASSERT_EQ(testkit::RunCommand("uname -r > " + dir + "/release"), 0);
    // The command ends its output with a newline, which is taken off so that the text is the bare
    // release.
    std::string release = testkit::ReadFileText(dir + "/release");
    while (!release.empty() && release.back() == '\n') release.pop_back();
    EXPECT_EQ(tools::GetOSVersion(), tools::PackOSVersion(release.c_str()));
    EXPECT_NE(tools::GetOSVersion() & 0xFF, 0u);  // a kernel has a major number
}

}  // namespace
