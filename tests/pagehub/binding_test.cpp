// Binding of the engine against the doubles: load failures, a missing entry,
// the order of the first calls, the logged names, the locale and paper-kind
// rules, and binding only once.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "pagehub/src/binding/forwarders.h"
#include "platform/basis/process/debug_log.h"
#include "tests/pagehub/front_fixture.h"

namespace {

using fronttest::DoubleDir;

_ZOK_MODE seenMode;
// Copies the mode during the call, so the case does not depend on how long the pointer stays
// valid. A null mode is recorded as all zeros, and 0 lets the initialisation succeed.
int InitKanjiRecogRecorder(const _ZOK_MODE* mode) {
    seenMode = mode ? *mode : _ZOK_MODE{};
    return 0;
}

// The names logged by the binding, in order ("<prefix>pagehub/kanjibind(<n>)::<name>").
std::vector<std::string> BoundNamesLogged(const std::string& log) {
    // A line ending in "pagehub/kanjibind(12)::ZOK2SetLocale" yields "ZOK2SetLocale"; the 3 skips
    // the ")::". Lines without both marks are passed over.
    std::vector<std::string> names;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        const auto at = line.find("pagehub/kanjibind(");
        if (at == std::string::npos) continue;
        const auto text = line.find(")::", at);
        if (text == std::string::npos) continue;
        const std::string name = line.substr(text + 3);
        // A tail that is empty or holds a slash, such as a path, is not an entry name.
        if (!name.empty() && name.find('/') == std::string::npos) names.push_back(name);
    }
    return names;
}

// Three codes are told apart in these cases: 65539 when the library does not load, 16 when it
// loads but lacks an entry, and 17 from an export called while nothing is bound.
TEST(Binding, EmptyDirectoryGivesLoadFailureAndUnboundExports) {
    const std::string dir = testkit::ScratchDir("bind-empty");
    const std::string log = fronttest::LogIntoScratch(dir);
    ASSERT_EQ(ZOKSetOCRPath(dir.c_str()), 0);
    EXPECT_EQ(ZOKInitKanjiRecog(1), 65539);
    const std::string text = testkit::ReadFileText(log);
    EXPECT_NE(text.find(dir + "/libkanji.so"), std::string::npos) << text;  // the dlerror() text
    EXPECT_EQ(ZOKLayoutGetResolution(), 17);
    EXPECT_EQ(ZOKFreeRegionInf(nullptr), 17);
}

TEST(Binding, FailedBindingIsTriedAgain) {
    const std::string dir = testkit::ScratchDir("bind-again");
    ASSERT_EQ(ZOKSetOCRPath(dir.c_str()), 0);
    EXPECT_EQ(ZOKInitJPostProc(), 65539);
    // The failure is not remembered: the next initialisation looks in the directory set by then.
    ASSERT_EQ(ZOKSetOCRPath(DoubleDir("full").c_str()), 0);
    EXPECT_EQ(ZOKInitJPostProc(), 0);
}

TEST(Binding, DoubleWithoutItsLastEntryGivesMissingEntryAndBindsNothing) {
    DoubleControls controls;
    // Loads the same library file as the front end, so that calls reaching the double can be
    // counted.
    ASSERT_TRUE(controls.Load(DoubleDir("no_last") + "/libkanji.so"));
    ASSERT_EQ(ZOKSetOCRPath(DoubleDir("no_last").c_str()), 0);
    EXPECT_EQ(ZOKInitKanjiRecog(1), 16);
    // Drops what the failed binding itself may have called, so that only the call below could
    // count.
    controls.reset();
    int word = 0;
    // No status is read from this export, so the double's call count has to show that nothing got
    // through. One missing entry leaves the others unbound too.
    ZOKSetParameters(&word);
    EXPECT_EQ(controls.CountOf("ZOKSetParameters"), 0);
    EXPECT_EQ(ZOKLayoutGetResolution(), 17);
}

// An entry used at the very start of the binding gives the same code as a missing last one.
TEST(Binding, DoubleWithoutSetDebuggerGivesMissingEntry) {
    ASSERT_EQ(ZOKSetOCRPath(DoubleDir("no_debugger").c_str()), 0);
    EXPECT_EQ(ZOKInitKanjiRecog(1), 16);
    EXPECT_EQ(ZOKLayoutGetResolution(), 17);
}

TEST(Binding, FullDoubleIsBoundInOrder) {
    const std::string dir = testkit::ScratchDir("bind-full");
    // The log is set up before the initialisation, because the names are written while the entries
    // are bound.
    const std::string log = fronttest::LogIntoScratch(dir);
    DoubleControls controls;
    ASSERT_TRUE(controls.Load(DoubleDir("full") + "/libkanji.so"));
    controls.reset();
    ASSERT_EQ(ZOKSetOCRPath(DoubleDir("full").c_str()), 0);
    ASSERT_EQ(ZOKInitKanjiRecog(1), 0);

    // Makes sure that the first two calls exist before they are read.
    ASSERT_GE(controls.callCount(), 2);
    const ZokDoubleCall* first = controls.callAt(0);
    EXPECT_STREQ(first->name, "SetDebugger");
    EXPECT_EQ(first->args[0].value, static_cast<int64_t>(reinterpret_cast<uintptr_t>(g_pDebug)));
    const ZokDoubleCall* second = controls.callAt(1);
    EXPECT_STREQ(second->name, "ZOK2JSetFuncPtr");
    ASSERT_EQ(second->argCount, 9);
    // Slots 1-5 are the font-size and character colour callbacks, 6-9 the
    // table-line, table and cell colour callbacks.
    for (int i = 0; i < 9; ++i) EXPECT_NE(second->args[i].value, 0) << "slot " << i + 1;
    EXPECT_EQ(controls.CountOf("ZOK2JSetFuncPtr"), 1);

    // The expected names come from the binding's own entry table, so a new entry needs no change
    // here. The comparison checks that each entry is logged once and in table order, not that the
    // table itself is right.
    std::vector<std::string> expected;
#define ZOK_EXPECTED_NAME(index, result, field, windowsName, symbol, cppName, params, args) \
    expected.push_back(windowsName);
    ZOK_KANJI_BOUND_ENTRIES(ZOK_EXPECTED_NAME)
#undef ZOK_EXPECTED_NAME
    EXPECT_EQ(BoundNamesLogged(testkit::ReadFileText(log)), expected);

    const ZokDoubleCall* locale = controls.LastOf("ZOK2SetLocale");
    ASSERT_NE(locale, nullptr);
    // The case sets no locale, so this is the one the front end starts with.
    EXPECT_EQ(locale->intTarget, 1041);
}

TEST(Binding, LocaleAndPathRefusalsKeepTheOldValues) {
    DoubleControls controls;
    ASSERT_TRUE(controls.Load(DoubleDir("full") + "/libkanji.so"));
    // 1036 is accepted and the refused 1042 must not replace it; the initialisation further down
    // shows which one was kept.
    EXPECT_EQ(ZOKSetLocale(1036), 0);
    EXPECT_EQ(ZOKSetLocale(1042), 2);
    EXPECT_EQ(ZOKSetOCRPath(DoubleDir("full").c_str()), 0);
    EXPECT_EQ(ZOKSetOCRPath(""), 2);
    EXPECT_EQ(ZOKSetOCRPath(nullptr), 2);
    // 512 characters are already too long, and the path set before stays in force.
    EXPECT_EQ(ZOKSetOCRPath(std::string(512, 'd').c_str()), 2);
    controls.reset();
    ASSERT_EQ(ZOKInitKanjiRecog(1), 0);  // still the double's directory
    ASSERT_NE(controls.LastOf("ZOK2SetLocale"), nullptr);
    EXPECT_EQ(controls.LastOf("ZOK2SetLocale")->intTarget, 1036);
}

// This export answers 1 or 0 as a yes or no, unlike ZOKSetLocale, where 0 means accepted and 2
// refused.
TEST(Binding, CheckLocaleAcceptsTheSevenLocales) {
    for (unsigned lcid : {1031u, 1033u, 1034u, 1036u, 1040u, 1041u, 1046u}) EXPECT_EQ(ZOKCheckLocale(lcid), 1) << lcid;
    for (unsigned lcid : {0u, 1042u, 2052u, 1032u}) EXPECT_EQ(ZOKCheckLocale(lcid), 0) << lcid;
}

// Paper kinds across successive calls: {argument, kind the engine receives}.
struct PaperStep {
    int argument;
    int kind;
};
struct PaperCase {
    const char* name;
    int presetKind;  // a kind set by ZOKSetProcMode before the calls; 0 for none
    // Run in order without a reset between them, so the kind left by one step is what the next one
    // meets.
    std::vector<PaperStep> steps;
};

// GoogleTest finds this through the type's namespace and prints the case's name instead of its
// bytes.
void PrintTo(const PaperCase& c, std::ostream* out) { *out << c.name; }

class PaperKind : public testing::TestWithParam<PaperCase> {};

TEST_P(PaperKind, FollowsTheCopyRules) {
    DoubleControls controls;
    ASSERT_TRUE(controls.Load(DoubleDir("full") + "/libkanji.so"));
    ASSERT_EQ(ZOKSetOCRPath(DoubleDir("full").c_str()), 0);
    if (GetParam().presetKind) {
        // Starts from the default mode and changes only the kind, so that value[0] still has its
        // default when it is checked below.
        _ZOK_MODE mode{};
        ZOKGetDefaultMode(&mode);
        mode.value[1] = GetParam().presetKind;
        ZOKSetProcMode(&mode);
    }
    controls.setHandler("ZOK2InitKanjiRecog", reinterpret_cast<void*>(&InitKanjiRecogRecorder));
    for (const PaperStep& step : GetParam().steps) {
        // Cleared for each step, so that a mode left from the step before cannot pass for a new
        // one.
        seenMode = _ZOK_MODE{};
        ASSERT_EQ(ZOKInitKanjiRecog(step.argument), 0);
        EXPECT_EQ(seenMode.value[1], step.kind) << "argument " << step.argument;
        EXPECT_EQ(seenMode.value[0], 32);  // the default mode was copied in
    }
}

// The argument fills the kind only while it is still zero. In KindKept 3 is taken and the later 5
// changes nothing; in UnknownKindLeavesZero 2 leaves zero, so the following 3 is still taken; in
// HostKindKept the preset 6 wins over 3.
INSTANTIATE_TEST_SUITE_P(Binding, PaperKind,
                         testing::Values(PaperCase{"KindKept", 0, {{3, 3}, {5, 3}}},
                                         PaperCase{"UnknownKindLeavesZero", 0, {{2, 0}, {3, 3}}},
                                         PaperCase{"HostKindKept", 6, {{3, 6}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Binding, SecondInitialisationBindsNothingAgain) {
    const std::string dir = testkit::ScratchDir("bind-once");
    const std::string log = fronttest::LogIntoScratch(dir);
    DoubleControls controls;
    ASSERT_TRUE(controls.Load(DoubleDir("full") + "/libkanji.so"));
    ASSERT_EQ(ZOKSetOCRPath(DoubleDir("full").c_str()), 0);
    ASSERT_EQ(ZOKInitJPostProc(), 0);
    const size_t namesAfterFirst = BoundNamesLogged(testkit::ReadFileText(log)).size();
    // Forgets the calls of the first initialisation, so that the counts below belong to the second
    // alone.
    controls.reset();
    ASSERT_EQ(ZOKInitJPostProc(), 0);
    EXPECT_EQ(controls.CountOf("SetDebugger"), 0);
    EXPECT_EQ(controls.CountOf("ZOK2JSetFuncPtr"), 0);
    // The second call still reaches the engine, so the zeros above mean that the binding was
    // skipped, not the whole call.
    EXPECT_EQ(controls.CountOf("ZOK2InitJPostProc"), 1);
    EXPECT_EQ(BoundNamesLogged(testkit::ReadFileText(log)).size(), namesAfterFirst);
}

}  // namespace
