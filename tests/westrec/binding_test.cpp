// The binding of the outside Latin-script recognizer with the recording
// double: what makes the engine ready, who calls terminate, and who
// releases the module.
#include <gtest/gtest.h>

#include "kanji/common/setup/settings.h"
#include "tests/westrec/westrec_fixture.h"

using namespace westrectest;

namespace {

class Binding : public ::testing::Test {
protected:
    void TearDown() override {
        ZOK2TerminateENGProc();
        for (ZokModule* m : held_) ZokFreeLibrary(m);
        EXPECT_FALSE(Loaded(true));
        EXPECT_FALSE(Loaded(false));
    }
    // Loads the double; the fixture keeps one reference of its own so the
    // control record can be read after the engine released the module.
    ZokModule* Load(bool full, westrecdouble::Control** control) {
        ZokModule* own = ZokLoadLibrary(DoublePath(full).c_str());
        EXPECT_NE(own, nullptr) << ZokModuleError();
        held_.push_back(own);
        *control = ControlOf(own);
        **control = westrecdouble::Control{};
        return ZokLoadLibrary(DoublePath(full).c_str());  // the reference handed over
    }
    std::vector<ZokModule*> held_;
};

TEST_F(Binding, MissingNameLeavesNotReadyAndModuleLoaded) {
    westrecdouble::Control* c = nullptr;
    ZokModule* module = Load(false, &c);
    ZOK2InitENGProc(module);
    EXPECT_EQ(g_westrecReady, 0);
    EXPECT_EQ(g_westrec.module, nullptr);
    EXPECT_EQ(c->initCalls, 0);
    EXPECT_EQ(c->terminateCalls, 1);  // terminate was found, so it is called
    ZokFreeLibrary(held_.back());
    held_.back() = module;  // the front end's reference: not released by the engine
    EXPECT_TRUE(Loaded(false));
}

TEST_F(Binding, FailingStartLeavesNotReadyAndCallsTerminate) {
    westrecdouble::Control* c = nullptr;
    ZokModule* module = Load(true, &c);
    c->initStatus = 7;
    ZOK2InitENGProc(module);
    EXPECT_EQ(g_westrecReady, 0);
    EXPECT_EQ(c->initCalls, 1);
    EXPECT_EQ(c->terminateCalls, 1);
    held_.push_back(module);
    ZOK2TerminateENGProc();  // nothing held: nothing released
    EXPECT_EQ(c->terminateCalls, 1);
    EXPECT_TRUE(Loaded(true));
}

TEST_F(Binding, SuccessMakesReadyAndTerminateReleases) {
    westrecdouble::Control* c = nullptr;
    ZokModule* module = Load(true, &c);
    ZOK2InitENGProc(module);
    EXPECT_EQ(g_westrecReady, 1);
    EXPECT_EQ(g_westrec.module, module);
    ZOK2TerminateENGProc();
    EXPECT_EQ(g_westrecReady, 0);
    EXPECT_EQ(g_westrec.charRecog, nullptr);
    EXPECT_EQ(c->terminateCalls, 1);
    ZokFreeLibrary(held_.back());
    held_.clear();
    EXPECT_FALSE(Loaded(true));  // the engine released the handed-over reference
}

TEST_F(Binding, FrontEndSequenceGivesTwoStartsAndTwoTerminates) {
    westrecdouble::Control* c = nullptr;
    ZokModule* module = Load(true, &c);
    auto init = reinterpret_cast<WestrecInitFn>(ZokGetProcAddress(module, kWestrecInitName));
    auto term = reinterpret_cast<WestrecTerminateFn>(ZokGetProcAddress(module, kWestrecTerminateName));
    ASSERT_EQ(init(0), 0);  // the front end starts it itself, then hands it over
    ZOK2InitENGProc(module);
    EXPECT_EQ(g_westrecReady, 1);
    term();  // the front end terminates it itself, then tells the engine
    ZOK2TerminateENGProc();
    EXPECT_EQ(c->initCalls, 2);
    EXPECT_EQ(c->terminateCalls, 2);
}

TEST_F(Binding, NullDoesNothing) {
    ZOK2InitENGProc(nullptr);
    EXPECT_EQ(g_westrecReady, 0);
    westrecdouble::Control* c = nullptr;
    ZokModule* module = Load(true, &c);
    ZOK2InitENGProc(module);
    ZOK2InitENGProc(nullptr);
    EXPECT_EQ(g_westrecReady, 1);
    EXPECT_EQ(g_westrec.module, module);
    EXPECT_EQ(c->initCalls, 1);
}

TEST_F(Binding, SecondBindWithSameModuleStartsAgain) {
    westrecdouble::Control* c = nullptr;
    ZokModule* module = Load(true, &c);
    ZOK2InitENGProc(module);
    ZOK2InitENGProc(module);
    EXPECT_EQ(g_westrecReady, 1);
    EXPECT_EQ(c->initCalls, 2);
    EXPECT_EQ(c->terminateCalls, 0);
}

TEST_F(Binding, BindWithAnotherModuleReleasesTheHeldOne) {
    westrecdouble::Control* full = nullptr;
    westrecdouble::Control* other = nullptr;
    ZokModule* first = Load(true, &full);
    ZokModule* second = Load(false, &other);
    ZOK2InitENGProc(first);
    ASSERT_EQ(g_westrecReady, 1);
    ZOK2InitENGProc(second);  // lacks a name: not ready
    EXPECT_EQ(full->terminateCalls, 1);
    EXPECT_EQ(g_westrecReady, 0);
    held_.push_back(second);  // still the front end's
    ZokFreeLibrary(held_[0]);
    held_.erase(held_.begin());
    EXPECT_FALSE(Loaded(true));
}

TEST(CancelCallBack, StoredAndRemoved) {
    static int polls = 0;
    EXPECT_EQ(ZOK2SetRecogCallBack([] { return ++polls > 1 ? 1 : 0; }), 0);
    EXPECT_FALSE(RecogCancelRequested());
    EXPECT_TRUE(RecogCancelRequested());
    EXPECT_EQ(ZOK2SetRecogCallBack(nullptr), 0);
    EXPECT_EQ(RecogCancelCallBack(), nullptr);
    EXPECT_FALSE(RecogCancelRequested());
}

}  // namespace
