// Load-time set-up order, EngineConst's stream and its debugging messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/load_order.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/page_builder.h"

namespace {

TEST(LoadOrder, StepsRunInOrderOnce) {
    const auto& steps = LoadStepsRun();
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[0], "registry");
    EXPECT_EQ(steps[1], "codepages");
    EXPECT_EQ(steps[2], "engineconst");
    EXPECT_EQ(GetEngineConst().Stream(), stdout);
    EXPECT_FALSE(GetEngineConst().IsDebugging());
    EXPECT_EQ(GetEngineConst().jumpDepth, -1);
}

TEST(LoadOrder, UnloadClosesStreamAndKeepsBlocks) {
    const std::string dir = testkit::ScratchDir("loadorder");
    const std::string path = dir + "/engine.log";
    void* block = nullptr;
    {
        KanjiLoadStateRecord state;
        FILE* stream = std::fopen(path.c_str(), "w");
        ASSERT_NE(stream, nullptr);
        state.engineConst.SetStream(stream);
        state.engineConst.SetDebugging(true);
        state.engineConst.SetDebugging(true);
        state.engineConst.SetDebugging(false);
        block = ZOK2MemAlloc(16);
        state.registry.Add(block);
    }  // unload: the stream is flushed and closed, the registry forgets its nodes
    EXPECT_EQ(testkit::ReadFileText(path), "Debugging Start\nDebugging End\n");
    ZOK2MemFree(block);  // the block itself was left alone
}

}  // namespace
