// Base fixture of the segmentation tests that read rendered pages with the
// real engine: the engine and post-processing are started once per suite
// (at the given paper kind) when the generated dictionaries are present,
// and each test is skipped without them.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kanji/common/candidates/cand_inf.h"

// Blanks as a chain holds them: the full-width space, the half-width blank
// record and an ASCII space.
bool IsChainBlank(uint16_t code);
// The first codes of a chain, one string of codes per line, blanks left out.
std::vector<std::vector<uint16_t>> FirstCodeLines(const _ZOK_CandInf* chain);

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
