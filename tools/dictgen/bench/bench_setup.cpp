// The shared start and end of the dictionary generator's benches.
#include "tools/dictgen/bench/bench_setup.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/settings.h"

namespace bench {
namespace {
constexpr int kEveryClass = 0xFF00;
}  // namespace

bool LoadDictionaries(const char* dicDir) {
    // The folder reaches the engine through the environment, so it must be set before the init
    // call; the final 1 replaces a value inherited from the shell.
    setenv("ZOK_DICT_DIR", dicDir, 1);
    if (int s = ZOKInitKanjiData(); s != 0) {
        std::fprintf(stderr, "dictionaries not loaded: %d\n", s);
        return false;
    }
    ZOK2SetCharClass0(kEveryClass);
    return true;
}

bool LoadHeldOut(const std::string& designs, HeldOut& out) {
    std::vector<std::string> names;
    std::istringstream in(designs);
    // Empty pieces are dropped, so "a,,b," gives just a and b.
    for (std::string name; std::getline(in, name, ',');)
        if (!name.empty()) names.push_back(name);
    out.categories = dictgen::BuildCategorySet(std::string(ZOK_BENCH_SOURCE_DIR) + "/data/level2_kanji.txt");
    out.faces = zokglyphs::FontsOf(names);
    // On this failure `out.categories` is already filled.
    if (out.faces.empty()) {
        std::fprintf(stderr, "no faces of that design\n");
        return false;
    }
    return true;
}

// atoi turns text that is no number into 0, which is kept as a size, so the caller must check the
// range, as holdout_bench does.
std::vector<int> SizesFrom(int argc, char** argv, int first, std::vector<int> defaults) {
    std::vector<int> sizes;
    for (int i = first; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    return sizes.empty() ? defaults : sizes;
}

// Undoes the start in reverse: holdout_bench calls ZOKInitKanjiRcg itself, after LoadDictionaries.
void CloseEngine() {
    ZOKFreeKanjiRcg();
    ZOKFreeKanjiData();
}

}  // namespace bench
