// Every name listed for a library is exported under its mapped name and can
// be found through the module layer, as the front end finds it.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/win/module.h"

namespace {

struct ListedName {
    std::string library;  // Windows module name, e.g. "kanji.dll"
    std::string name;
    std::string file;
};

std::vector<ListedName> ReadLists() {
    std::vector<ListedName> names;
    DIR* dir = opendir(ZOK_EXPORT_LIST_DIR);
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        const std::string file = entry->d_name;
        if (file.size() < 5 || file.compare(file.size() - 4, 4, ".txt") != 0 || file == "README.txt" || file == "CMakeLists.txt") continue;
        const std::string library = file.substr(0, file.find('.')) + ".dll";
        std::ifstream in(std::string(ZOK_EXPORT_LIST_DIR) + "/" + file);
        std::string line;
        while (std::getline(in, line)) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            names.push_back({library, line, file});
        }
    }
    closedir(dir);
    return names;
}

TEST(Exports, EveryListedNameIsFound) {
    const auto names = ReadLists();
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
