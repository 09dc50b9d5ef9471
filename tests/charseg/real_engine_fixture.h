// Base fixture of the segmentation tests that read rendered pages with the
// real engine: the engine and post-processing are started once per suite
// (at the given paper kind) when the generated dictionaries are present,
// and each test is skipped without them.
#pragma once
#include <gtest/gtest.h>

class RealEngineTest : public ::testing::Test {
protected:
    // Starts the engine; call from a suite's SetUpTestSuite.
    static void StartEngine(int paperKind);
    // Stops what StartEngine started; call from TearDownTestSuite.
    static void StopEngine();
    static bool DictionariesPresent();
    // Whether StartEngine started the engine.
    static bool EngineReady();

private:
    static bool ready_;
};
