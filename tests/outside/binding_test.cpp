// Loading and binding of the three outside recognizers, one table over
// them. This program is built three times, each copy in a folder of its
// own: with no recognizer beside it (the load failure codes, also when the
// engine directory holds them), with the variants that lack their last
// name (16, an empty record and the module freed, on every call), and with
// the whole doubles (0, the names logged in lookup order).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/outside_binding.h"
#include "tests/outside/outside_fixture.h"

namespace {
using testkit::DibBlock;

struct Recognizer {
    const char* file;
    int (*start)();
    ZokModule* (*module)();
    int missingStatus;
    std::vector<const char*> names;  // the names as logged, in lookup order
};

const Recognizer kRecognizers[] = {
    {"westrec.dll", [] { return ZOKInitECharRecog(0); }, [] { return g_westrec.module; }, 65540,
     {"_ZOKTerminateECharRecog@0", "_ZOKInitECharRecog@4", "_ZOKCharRecogENG@20", "_ZOKCellCharRecogENG@12",
      "_ZOKESetOriginalImage@12", "_ZOKESetFuncPtr@8", "_ZOKESetReverseRect@4", "_ZOKInitRotateAutoEng@0",
      "_ZOKTermRotateAutoEng@0"}},
    {"zokhand.dll", [] { return ZOKInitHandCharRecog(); }, [] { return g_zokhand.module; }, 65539,
     {"?ZOKHANDInitRecog@@", "?ZOKHANDSetCharClass@@", "?ZOKHANDSetUserDefineChar@@",
      "?ZOKHANDResetUserDefineChar@@", "?ZOKHANDPartCharRecog@@"}},
    {"zokfig.dll", [] { return ZOKColorFigRecog(0, 0); }, [] { return g_zokfig.module; }, 65541,
     {"_ZOKFigRecog@12", "_ZOKFreeFigInf@4", "_ZOKSetExColorFig@8"}},
};

class OutsideBinding : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        dir_ = outsidetest::Scratch("binding" + std::to_string(GetParam()));
        log_ = fronttest::LogIntoScratch(dir_);
        testkit::Bitmap ink(16, 8);
        page_ = std::make_unique<DibBlock>(testkit::OneBitDib(ink));
        ASSERT_EQ(ZOKSetOriginalImage(page_->header(), 300, 300), 0);
    }
    void TearDown() override {
        ZOKTerminateHandCharRecog();
        ZOKSetOriginalImage(nullptr, 0, 0);
        ZOKSetLogFile(nullptr);
    }
    const Recognizer& r() const { return kRecognizers[GetParam()]; }
    std::string dir_;
    std::string log_;
    std::unique_ptr<DibBlock> page_;
};

#if defined(ZOK_OUTSIDE_SET_none)
TEST_P(OutsideBinding, NoLibraryBesideTheHostGivesItsLoadStatusEvenWhenTheEngineDirectoryHoldsIt) {
    // The engine directory holds every double; only the host directory counts.
    ASSERT_EQ(ZOKSetOCRPath((std::string(ZOK_OUTSIDE_DIR) + "/full").c_str()), 0);
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(r().start(), r().missingStatus) << r().file << " call " << call;
        EXPECT_EQ(r().module(), nullptr);
    }
}
#elif defined(ZOK_OUTSIDE_SET_short)
TEST_P(OutsideBinding, AMissingLastNameGives16AnEmptyRecordAndFreesTheModuleOnEveryCall) {
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(r().start(), 16) << r().file << " call " << call;
        EXPECT_EQ(r().module(), nullptr);
        EXPECT_FALSE(outsidetest::IsLoaded(outsidetest::HostLibrary(r().file)));
    }
    EXPECT_EQ(g_westrec.charRecog, nullptr);
    EXPECT_EQ(g_zokhand.initRecog, nullptr);
    EXPECT_EQ(g_zokfig.figRecog, nullptr);
    // Nothing was started on a partly bound library.
    EXPECT_EQ(ZOKHANDSetCharClass(1), 17);
}
#else
TEST_P(OutsideBinding, TheWholeDoubleBindsWithItsNamesLoggedInOrder) {
    if (r().module() != nullptr) GTEST_SKIP() << "another case of this process bound " << r().file;
    EXPECT_EQ(r().start(), 0);
    EXPECT_NE(r().module(), nullptr);
    ZOKSetLogFile(nullptr);
    const std::string text = testkit::ReadFileText(log_);
    size_t at = text.find(std::string(GetHostDirectory()) + "/" + r().file);
    ASSERT_NE(at, std::string::npos) << text;
    for (const char* name : r().names) {
        const size_t next = text.find(name, at);
        ASSERT_NE(next, std::string::npos) << name << " not logged after the previous name";
        at = next;
    }
}
#endif

INSTANTIATE_TEST_SUITE_P(Recognizers, OutsideBinding, ::testing::Values(0, 1, 2),
                         [](const auto& info) { const std::string file = kRecognizers[info.param].file;
                             return file.substr(0, file.find('.')); });

}  // namespace
