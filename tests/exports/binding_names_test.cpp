// The engine exports every name that the front end binds, under the symbol
// the shared list gives it; the engine's placeholder list (empty while every
// entry is built) holds only binding names that no area's export list has. The
// front end exports exactly the names of its own lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "kanji/common/setup/kanji_entries.h"
#include "platform/win/module.h"

namespace {

// Compares three sources of names: the shared entry list, the text files of export lists, and the
// symbols that the built libraries really offer. Entries turns the shared list into pairs of
// Windows name and symbol, and ListedNames gathers the text files by prefix. The engine is loaded
// and asked for each name, while the front end's symbols are read from the output of nm.
struct Entry {
    const char* windowsName;
    const char* symbol;
};

std::vector<Entry> Entries() {
    std::vector<Entry> entries;
// The shared list calls this macro once per entry, so each entry becomes one push_back; only the
// two names are used and the other parameters are dropped.
#define ZOK_LISTED_ENTRY(index, result, field, windowsName, symbol, cppName, params, args) \
    entries.push_back({windowsName, symbol});
    ZOK_KANJI_ENTRIES(ZOK_LISTED_ENTRY)
#undef ZOK_LISTED_ENTRY
    return entries;
}

// The names of the export lists whose file names start with prefix.
std::set<std::string> ListedNames(const std::string& prefix) {
    std::set<std::string> names;
    // The pattern goes to the shell unquoted so that the wildcard expands; the directory must
    // therefore contain no spaces. If no file matches, the set stays empty.
    const std::string pattern = std::string(ZOK_EXPORT_LIST_DIR) + "/" + prefix;
    FILE* listing = popen(("ls " + pattern + "*.txt 2>/dev/null").c_str(), "r");
    if (!listing) return names;
    char file[4096];
    while (std::fgets(file, sizeof file, listing)) {
        std::string path = file;
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            if (!line.empty() && line[0] != '#') names.insert(line);
        }
    }
    pclose(listing);
    return names;
}

TEST(BindingNames, EngineExportsEveryListedName) {
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), size_t(kKanjiEntryCount));
    ZokModule* engine = ZokLoadLibrary((std::string(ZOK_TEST_LIB_DIR) + "/kanji.dll").c_str());
    ASSERT_NE(engine, nullptr) << ZokModuleError();
    for (const Entry& e : entries) {
        // EXPECT lets the loop go on, so one run reports every name that fails.
        EXPECT_EQ(ZokMapSymbolName(e.windowsName), e.symbol);
        EXPECT_NE(ZokGetProcAddress(engine, e.windowsName), nullptr) << e.windowsName;
    }
    ZokFreeLibrary(engine);
}

TEST(BindingNames, PlaceholdersAreBindingNamesOfNoArea) {
    ZokModule* engine = ZokLoadLibrary((std::string(ZOK_TEST_LIB_DIR) + "/kanji.dll").c_str());
    ASSERT_NE(engine, nullptr) << ZokModuleError();
    // The array lies inside the engine and ends with a null pointer, so it has to be read before
    // ZokFreeLibrary.
    auto names = static_cast<const char* const*>(ZokGetProcAddress(engine, "ZOKPlaceholderNames"));
    ASSERT_NE(names, nullptr);
    std::set<std::string> binding;
    for (const Entry& e : Entries()) binding.insert(e.windowsName);
    const auto areaNames = ListedNames("kanji.");
    int count = 0;
    std::string shown;
    for (; names[count]; ++count) {
        shown += std::string(count ? ", " : "") + names[count];
        EXPECT_TRUE(binding.count(names[count])) << names[count];
        EXPECT_FALSE(areaNames.count(names[count])) << names[count] << " is in an area's list";
    }
    std::printf("engine placeholders (%d): %s\n", count, shown.c_str());
    ZokFreeLibrary(engine);
}

TEST(BindingNames, FrontEndExportsExactlyItsListedNames) {
    const std::string library = std::string(ZOK_TEST_LIB_DIR) + "/libpagehub.so";
    FILE* nm = popen(("nm -D --defined-only '" + library + "' 2>/dev/null").c_str(), "r");
    ASSERT_NE(nm, nullptr);
    std::set<std::string> exported;
    char line[4096];
    while (std::fgets(line, sizeof line, nm)) {
        char address[64], kind[8], name[4000];
        // The widths leave room for the terminating zero in each array, and a line without all
        // three fields is passed over.
        if (std::sscanf(line, "%63s %7s %3999s", address, kind, name) == 3) exported.insert(name);
    }
    // popen succeeds even when the command fails, so the exit status is what tells an unreadable
    // library from one without exports.
    const int status = pclose(nm);
    ASSERT_EQ(status, 0) << "nm could not read " << library;
    EXPECT_EQ(exported, ListedNames("pagehub."));
}

}  // namespace
