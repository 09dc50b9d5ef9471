// Every name listed for a library is exported under its mapped name and can
// be found through the module layer, as the front end finds it.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/module.h"
#include "tests/exports/export_lists.h"

namespace {

TEST(Exports, EveryListedNameIsFound) {
    const auto names = ReadExportLists();
    ASSERT_FALSE(names.empty());
    for (const auto& n : names) {
        const std::string path = std::string(ZOK_TEST_LIB_DIR) + "/" + n.library;
        ZokModule* module = ZokLoadLibrary(path.c_str());
        ASSERT_NE(module, nullptr) << path << ": " << ZokModuleError();
        EXPECT_NE(ZokGetProcAddress(module, n.name.c_str()), nullptr) << n.name << " (" << n.file << ")";
        ZokFreeLibrary(module);
    }
}

TEST(Exports, NameMapping) {
    EXPECT_EQ(ZokMapModuleName("kanji.dll"), "libkanji.so");
    EXPECT_EQ(ZokMapModuleName("C:\\zok\\Post.DLL"), "C:/zok/libpost.so");
    EXPECT_EQ(ZokMapSymbolName("_ZOKCharRecog@20"), "_ZOKCharRecog$20");
    EXPECT_EQ(ZokMapSymbolName("?SetDebugger@@YAXPAX@Z"), "SetDebugger");
    EXPECT_EQ(ZokMapSymbolName("ZOK2CharRecog"), "ZOK2CharRecog");
}

}  // namespace
