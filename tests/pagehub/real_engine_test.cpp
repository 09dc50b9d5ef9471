// The front end bound to the real engine library of the build, with the
// generated dictionaries: initialisation and termination succeed.
#include <gtest/gtest.h>

#include "pagehub/src/binding/forwarders.h"
#include "pagehub/src/binding/setup_exports.h"
#include "tests/kit/env_scope.h"
#include "tests/pagehub/front_fixture.h"

namespace {

TEST(RealEngine, InitialisesAndTerminates) {
    if (!testkit::DictionaryFilesPresent({"jocr1.dic", "jpost.dic"})) GTEST_SKIP() << "the build made no dictionaries";
    ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
    EXPECT_EQ(ZOKInitKanjiRecog(1), 0);
    EXPECT_EQ(ZOKInitJPostProc(), 0);
    EXPECT_GT(ZOKLayoutGetResolution(), 0);
    EXPECT_EQ(ZOKTerminateJPostProc(), 0);
    EXPECT_EQ(ZOKTerminateKanjiRecog(), 0);
}

TEST(RealEngine, TerminateBeforeBindingIsNotBound) {
    EXPECT_EQ(ZOKTerminateJPostProc(), 17);
    EXPECT_EQ(ZOKTerminateKanjiRecog(), 17);
}

}  // namespace
