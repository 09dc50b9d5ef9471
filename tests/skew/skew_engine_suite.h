// The suite of the skew tests that read with the real engine: the engine is
// started from the generated dictionaries, the engine's own instruments are
// in place and the last angle is 0; without ImageMagick or a training face
// the test is skipped. Dir gives each case a scratch folder of its own, so
// that cases run side by side never share one.
#pragma once
#include <string>

#include "kanji/skew/skew_instruments.h"
#include "kanji/skew/straighten.h"
#include "tests/charseg/engine_suite.h"
#include "tests/kit/page_builder.h"
#include "tests/kit/turned_pages.h"

class SkewEngineTest : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
        if (zokglyphs::TrainingFonts().empty()) GTEST_SKIP() << "no training font";
        g_skewInstruments = EngineSkewInstruments();
        lastSkewAngle = 0.0;
    }
    static std::string Dir(const std::string& prefix) {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        return testkit::ScratchDir(prefix + name);
    }
};
