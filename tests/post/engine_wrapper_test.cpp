// The engine's plain wrappers reach the library: loaded as the front end
// loads the engine, each forwards its arguments and returns the result.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <string>

#include "tests/post/post_fixture.h"

TEST(EngineWrappers, ForwardToTheLibrary) {
    void* kanji = dlopen(ZOK_TEST_LIB_DIR "/libkanji.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(kanji, nullptr) << dlerror();
    using Change = int (*)(const char*);
    using Terms = int (*)(int, int);
    using AllDel = int (*)();
    auto change = reinterpret_cast<Change>(dlsym(kanji, "_ZOKPostProcUserCHANGE0$4"));
    auto terms = reinterpret_cast<Terms>(dlsym(kanji, "_ZOKSetSpecialTermDict3$8"));
    auto allDel = reinterpret_cast<AllDel>(dlsym(kanji, "_ZOKPostProcUserALLDEL$0"));
    ASSERT_TRUE(change && terms && allDel);
    EXPECT_EQ(change(std::string(200, 'a').c_str()), -1);
    const std::string path = posttest::TestDir() + "/wrapped.pst";
    EXPECT_EQ(change(path.c_str()), 0);
    EXPECT_EQ(posttest::ReadFile(path).size(), 20u);
    EXPECT_EQ(allDel(), 0);
    EXPECT_EQ(terms(0, 0), 0);
    EXPECT_EQ(change(""), 1285);  // no file there: the previous one comes back
    // The library's own stop calls free what it holds (found through the engine's handle).
    auto terminate = reinterpret_cast<AllDel>(dlsym(kanji, "ZOKTerminateLangProc"));
    auto freeTerms = reinterpret_cast<AllDel>(dlsym(kanji, "ZOKFreeSPDict"));
    ASSERT_TRUE(terminate && freeTerms);
    EXPECT_EQ(terminate(), 0);
    EXPECT_EQ(freeTerms(), 0);
    dlclose(kanji);
}
