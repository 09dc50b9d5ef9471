// A test suite that reads with the real engine: it is started once per
// suite from the generated dictionaries (paper kind 1), as a host starts it,
// and stopped after the suite. Without the dictionary files every test of
// the suite is skipped; a failed start fails each test.
#pragma once
#include <gtest/gtest.h>

#include "kanji/engine/engine_start.h"
#include "tests/kit/env_scope.h"

class EngineSuite : public ::testing::Test {
protected:
    static bool DictionariesPresent() {
        return testkit::DictionaryFilesPresent({"jocr1.dic", "jocr2.dic", "jocr3.dic", "jocr4.dic"});
    }
    static void SetUpTestSuite() {
        if (!DictionariesPresent()) return;
        _ZOK_MODE mode{};
        mode.value[1] = 1;
        started_ = ZOK2InitKanjiRecog(&mode) == 0;
    }
    static void TearDownTestSuite() {
        ZOK2TerminateKanjiRecog();
        started_ = false;
    }
    // A derived SetUp calls this first and goes on only when
    // !IsSkipped() && !HasFatalFailure().
    void SetUp() override {
        if (!DictionariesPresent()) GTEST_SKIP() << "dictionaries not generated";
        ASSERT_TRUE(started_) << "the engine did not start";
    }

private:
    static inline bool started_ = false;
};
