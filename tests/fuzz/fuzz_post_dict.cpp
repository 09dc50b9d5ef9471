// Fuzz target of the word dictionary jpost.dic. The input becomes the file
// by the patch rule of fuzz_files.h (over a small valid dictionary) in a
// dictionary folder of this process. When the language processor starts
// with it, it looks a few words up and runs once over a short chain whose
// characters have rival candidates.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kanji/common/candidates/cand_inf.h"
#include "post/post_api.h"
#include "post/post_dict.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/valid_files.h"

namespace {
// 日本語には: first candidates with a rival each.
constexpr uint16_t kText[][2] = {{0x93FA, 0x9396}, {0x967B, 0x9677}, {0x8CEA, 0x8CEB}, {0x82C9, 0x82C8}, {0x82CD, 0x82CC}};
constexpr uint16_t kFirstScore = 800;
constexpr uint16_t kRivalScore = 900;
constexpr int kRecordSide = 20;

const std::string& DictDir() {
    static const std::string dir = [] {
        const std::string d = fuzzfiles::ScratchDir("post");
        setenv("ZOK_DICT_DIR", d.c_str(), 1);
        return d;
    }();
    return dir;
}

void RunOverChain() {
    std::vector<_ZOK_CandInf> chain(std::size(kText));
    for (size_t i = 0; i < chain.size(); ++i) {
        _ZOK_CandInf& r = chain[i];
        r.rect = ZOK_RECT{static_cast<int16_t>(i * kRecordSide), 0, kRecordSide, kRecordSide};
        r.nominee[0] = ZOK_NOMINEE{kText[i][0], kFirstScore, 1};
        r.nominee[1] = ZOK_NOMINEE{kText[i][1], kRivalScore, 2};
        r.next = i + 1 < chain.size() ? &chain[i + 1] : nullptr;
    }
    ZOKLangProcessor(chain.data());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = DictDir();
    if (!fuzzfiles::WriteFile(dir + "/jpost.dic", fuzzfiles::PatchedFile(fuzzfiles::ValidJpostDic(), data, size)))
        return 0;
    if (ZOKInitLangProc() == 0) {
        for (const auto& c : kText) {
            post::FindJoinWordKey(c[0]);
            post::FindClassWordKey(c[0]);
        }
        const uint16_t word[] = {kText[0][0], kText[1][0]};
        for (int posClass = 0; posClass < 4; ++posClass) post::ClassWordExists(word, 2, posClass);
        RunOverChain();
    }
    ZOKTerminateLangProc();
    return 0;
}
