// zokinfo: loads the engine library the way the front end does (by module
// name, from the program's library folder or the folder given as the first
// argument) and prints its exported settings.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/win/module.h"

namespace {
template <typename T>
bool Print(ZokModule* kanji, const char* name, const char* format) {
    const auto* value = static_cast<const T*>(ZokGetProcAddress(kanji, name));
    if (!value) {
        std::printf("%-22s (not exported)\n", name);
        return false;
    }
    std::printf("%-22s ", name);
    std::printf(format, static_cast<long long>(*value));
    std::printf("\n");
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ZokProgramDirectory() + "/../lib";
    const std::string path = dir + "/kanji.dll";
    ZokModule* kanji = ZokLoadLibrary(path.c_str());
    if (!kanji) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), ZokModuleError());
        return 1;
    }
    bool ok = true;
    ok &= Print<int>(kanji, "ZOKKindOfPaper", "%lld");
    ok &= Print<int>(kanji, "ZOKPaperTateSideDot", "%lld");
    ok &= Print<int>(kanji, "ZOKPaperYokoSideDot", "%lld");
    ok &= Print<uint32_t>(kanji, "ZOKLocale", "%lld");
    ok &= Print<int16_t>(kanji, "ZOKCharClass", "0x%llx");
    ok &= Print<uint16_t>(kanji, "ZOKCategoryGroup", "0x%llx");
    ok &= Print<int16_t>(kanji, "ZOKTateYokoFlag", "%lld");
    ok &= Print<uint16_t>(kanji, "ZOKLastRecogChar", "0x%llx");
    ok &= Print<int16_t>(kanji, "ZOKCs_kind", "%lld");
    ZokFreeLibrary(kanji);
    return ok ? 0 : 1;
}
