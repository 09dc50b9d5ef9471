// Fuzz target of the user character dictionary: the input is the whole
// file. When it is accepted, its patterns are listed in code and in
// registration order, a glyph is registered and a pattern deleted, the
// dictionary is saved and the saved file must load again and list as many
// patterns as were in memory.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kanji/char/userdict/user_dict.h"
#include "platform/basis/text/text_convert.h"
#include "tests/fuzz/fuzz_files.h"

namespace {
constexpr int kMaxListed = 20000;  // more patterns than a file can hold
constexpr uint16_t kAddedCode = 0x88A0;
constexpr int kRegistrationOrder = 1;
constexpr int kFirstItem = 0;

const std::string& Dir() {
    static const std::string dir = [] {
        const std::string d = fuzzfiles::ScratchDir("charuser");
        setenv("ZOK_DICT_DIR", d.c_str(), 1);  // where the default dictionary would be
        return d;
    }();
    return dir;
}

// Lists every pattern in both orders; the number listed by date.
int ListAll() {
    static ZOK_UDICT_Info info;
    int cursor = 0;
    for (int k = 0; k < kMaxListed && ZOK2CharUserGetRec(&cursor, &info) == udict::kOk; ++k) {
    }
    cursor = 0;
    int listed = 0;
    while (listed < kMaxListed && ZOK2CharUserGetRecDate(&cursor, &info) == udict::kOk) ++listed;
    return listed;
}

// Loads the file at path as the current dictionary.
int Load(const std::string& path) {
    if (path != UserDictPathUtf8()) return ZOK2CharUserCHANGE(basis::Utf8ToWide(path).c_str());
    return ZOKJUserDictSET();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = Dir() + "/fuzzed.rcg";
    ZOKTerminateUserDict(0);
    if (!fuzzfiles::WriteFile(path, data, size)) return 0;
    if (Load(path) == udict::kOk) {
        ListAll();
        fuzzfiles::TinyPage page;
        int position = 0;
        ZOK2CharUserADD(&page.image, &page.box, kAddedCode, kRegistrationOrder, &position);
        ZOK2CharUserDEL(kFirstItem);
        const int before = ListAll();
        if (JcUD_UnLoad() == udict::kOk) {
            ZOKTerminateUserDict(0);
            if (Load(path) != udict::kOk) std::abort();  // the saved file must load again
            if (ListAll() != before) std::abort();       // and hold what was saved
        }
    }
    ZOKTerminateUserDict(0);
    return 0;
}
