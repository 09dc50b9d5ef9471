// Fuzz target of the chain dictionary jocr4.dic. The input becomes the file
// by the patch rule of fuzz_files.h (over a small valid dictionary) in a
// dictionary folder of this process. When the printed-character recognizer
// accepts it, one box of a tiny page is recognised through it, the
// dictionary is written out again and the written file must be accepted.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "kanji/char/chain/chain_dic_recog.h"
#include "platform/basis/text/text_convert.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/valid_files.h"

namespace {
constexpr int kLineSize = 32;
constexpr int kCentreOffset = 0;

const std::string& DictDir() {
    static const std::string dir = [] {
        const std::string d = fuzzfiles::ScratchDir("chain");
        setenv("ZOK_DICT_DIR", d.c_str(), 1);
        return d;
    }();
    return dir;
}

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = DictDir();
    if (!fuzzfiles::WriteFile(dir + "/jocr4.dic", fuzzfiles::PatchedFile(fuzzfiles::ValidChainDic(), data, size)))
        return 0;
    if (InitFontChainDicRecog() == 0) {
        fuzzfiles::TinyPage page;
        for (int vertical = 0; vertical <= 1; ++vertical) {
            _ZOK_CandInf record{};
            record.rect = page.box;
            RecogFont(&record, &page.image, kLineSize, kCentreOffset, vertical);
        }
        ChainDicRecog* recog = PeekChainDicRecog(kChainFontInstance);
        const std::string copy = dir + "/copy.dic";
        {
            std::unique_ptr<FILE, FileCloser> out(std::fopen(copy.c_str(), "wb"));
            if (!out) std::abort();
            recog->Dic().Write(out.get());
        }
        try {
            delete OpenChainDic(basis::Utf8ToWide(copy).c_str());
        } catch (const ChainDicError&) {
            std::abort();  // what the engine writes it must read back
        }
    }
    TermChainDicRecogs();
    return 0;
}
