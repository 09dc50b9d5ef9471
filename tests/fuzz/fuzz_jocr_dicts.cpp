// Fuzz target of the character dictionaries jocr1.dic, jocr2.dic, jocr3.dic
// and jocrtab.dic, read by engine start-up from a dictionary folder of this
// process. The low two bits of the first input byte pick the file; the
// input becomes that file by the patch rule of fuzz_files.h, the other
// files (and jocr4.dic) are the small valid ones. When the engine starts,
// one box of a tiny page is recognised before it is shut down again.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "kanji/char/entry/one_char.h"
#include "kanji/engine/engine_start.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/valid_files.h"

namespace {
constexpr int kFileSelectorMask = 0x03;

const std::string& DictDir() {
    static const std::string dir = [] {
        const std::string d = fuzzfiles::ScratchDir("jocr");
        if (!fuzzfiles::WriteValidEngineDictionaries(d)) std::abort();
        setenv("ZOK_DICT_DIR", d.c_str(), 1);
        return d;
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = DictDir();
    if (size == 0) return 0;
    const int which = data[0] & kFileSelectorMask;
    const std::string path = dir + "/" + fuzzfiles::JocrFileName(which);
    if (!fuzzfiles::WriteFile(path, fuzzfiles::PatchedFile(fuzzfiles::ValidJocrFile(which), data, size))) return 0;

    _ZOK_MODE mode{};
    const int started = ZOK2InitKanjiRecog(&mode);
    if (started == 0) {
        fuzzfiles::TinyPage page;
        _ZOK_CandInf out{};
        ZOK2RecogOneChar(&page.image, &page.box, &out, 0);
    }
    ZOK2TerminateKanjiRecog();
    fuzzfiles::WriteFile(path, fuzzfiles::ValidJocrFile(which));
    return 0;
}
