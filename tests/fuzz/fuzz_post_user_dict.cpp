// Fuzz target of the user word dictionary of post-processing: the input is
// the whole file. When it is accepted, every word is listed by key and by
// date, a word is added and another deleted, the dictionary is saved (by
// switching to a second file) and the saved file must load again and list
// the same way.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "post/post_api.h"
#include "post/user_dict.h"
#include "tests/fuzz/fuzz_files.h"

namespace {
constexpr int kMaxListed = 20000;  // more records than a file can hold
constexpr int kNounKind = 0;
constexpr int kOk = 0;
// 日本語 and 東京
constexpr uint16_t kAdded[] = {0x93FA, 0x967B, 0x8CEA};
constexpr uint16_t kDeleted[] = {0x93CC, 0x8B9E};

const std::string& Dir() {
    static const std::string dir = [] {
        return fuzzfiles::ScratchDir("postuser");
    }();
    return dir;
}

// Lists every record both ways; the number listed by date.
int ListAll() {
    Pp_UserRec rec{};
    int cursor = 0;
    for (int k = 0; k < kMaxListed && ZOK2PostProcUserGetRec(&cursor, &rec) == kOk; ++k) {
    }
    cursor = 0;
    int listed = 0;
    while (listed < kMaxListed && ZOK2PostProcUserGetRecDate(&cursor, &rec) == kOk) ++listed;
    return listed;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = Dir();
    const std::string first = dir + "/fuzzed.pst", second = dir + "/saved.pst";
    std::remove(second.c_str());
    if (!fuzzfiles::WriteFile(first, data, size)) return 0;
    if (ZOK2PostProcUserCHANGE(first.c_str()) == kOk) {
        ListAll();
        int where = 0;
        ZOK2PostProcUserADD(const_cast<uint16_t*>(kAdded), static_cast<int>(std::size(kAdded)), kNounKind, 1, &where);
        ZOK2PostProcUserDEL(const_cast<uint16_t*>(kDeleted), static_cast<int>(std::size(kDeleted)), kNounKind);
        const int before = ListAll();
        // Switching saves the current file; switching back reads it again.
        if (ZOK2PostProcUserCHANGE(second.c_str()) == kOk && ZOK2PostProcUserCHANGE(first.c_str()) == kOk) {
            if (ListAll() != before) std::abort();  // the saved file lost or gained records
        }
    }
    // Leave no dictionary open for the next input.
    post::CloseUserDict(0);
    post::SetUserDictPath("");
    return 0;
}
