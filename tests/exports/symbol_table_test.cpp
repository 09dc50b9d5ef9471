// Every shipped library's dynamic symbol table, as binutils' nm reads it,
// holds exactly the names of its export lists in their mapped spelling: each
// listed name is defined, and no other global name is (no copy of a standard
// library template, no internal helper). The shipped libraries are the
// lib*.so files of the library directory.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/win/module.h"
#include "tests/exports/export_lists.h"

namespace {

// Entries the linker makes itself: version node names (absolute symbols)
// and the start-up and shut-down sections' routines.
bool IsLinkerMarker(const std::string& kind, const std::string& name) {
    return kind == "A" || name == "_init" || name == "_fini";
}

// The defined names of the dynamic symbol table of path, without a version
// suffix; false when nm fails.
bool DefinedNames(const std::string& path, std::set<std::string>* names) {
    FILE* nm = popen(("nm -D --defined-only '" + path + "' 2>/dev/null").c_str(), "r");
    if (!nm) return false;
    char line[4096];
    while (std::fgets(line, sizeof line, nm)) {
        char address[64], kind[8], name[4000];
        if (std::sscanf(line, "%63s %7s %3999s", address, kind, name) != 3) continue;
        std::string symbol = name;
        symbol = symbol.substr(0, symbol.find('@'));
        if (!IsLinkerMarker(kind, symbol)) names->insert(symbol);
    }
    return pclose(nm) == 0;
}

std::vector<std::string> ShippedLibraries() {
    std::vector<std::string> libraries;
    DIR* dir = opendir(ZOK_TEST_LIB_DIR);
    if (!dir) return libraries;
    while (dirent* entry = readdir(dir)) {
        const std::string file = entry->d_name;
        if (file.rfind("lib", 0) == 0 && file.size() > 6 && file.compare(file.size() - 3, 3, ".so") == 0) {
            libraries.push_back(file);
        }
    }
    closedir(dir);
    return libraries;
}

TEST(SymbolTable, EveryLibraryExportsExactlyItsListedNames) {
    std::map<std::string, std::set<std::string>> listed;  // "libkanji.so" -> mapped names
    for (const ListedName& n : ReadExportLists()) {
        listed[ZokMapModuleName(n.library)].insert(ZokMapSymbolName(n.name));
    }
    const auto libraries = ShippedLibraries();
    ASSERT_FALSE(libraries.empty()) << ZOK_TEST_LIB_DIR;
    for (const std::string& library : libraries) {
        SCOPED_TRACE(library);
        std::set<std::string> defined;
        ASSERT_TRUE(DefinedNames(std::string(ZOK_TEST_LIB_DIR) + "/" + library, &defined)) << "nm failed";
        EXPECT_FALSE(defined.empty());
        const std::set<std::string>& names = listed[library];
        EXPECT_FALSE(names.empty()) << "no export list";
        for (const std::string& name : names) EXPECT_TRUE(defined.count(name)) << name << " is listed, not exported";
        for (const std::string& name : defined) EXPECT_TRUE(names.count(name)) << name << " is exported, not listed";
    }
    for (const auto& [library, names] : listed) {
        EXPECT_NE(std::find(libraries.begin(), libraries.end(), library), libraries.end())
            << library << " has export lists but is not built";
    }
}

}  // namespace
