// Writes the seed corpora of the dictionary fuzz targets under the given
// data folder (tests/data): <target>/corpus/seed-*. The large dictionaries
// get patch inputs (fuzz_files.h) over the valid files of valid_files.h:
// none, a rewritten header, a cut; the user dictionaries are made by the
// engine itself (an empty one, then one with a few entries saved).
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "kanji/char/userdict/user_dict.h"
#include "platform/basis/text/text_convert.h"
#include "post/post_api.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/valid_files.h"

namespace {
using fuzzfiles::Bytes;
constexpr size_t kHeaderPatch = 32;

std::string Corpus(const std::string& root, const std::string& name) {
    const std::string dir = root + "/" + name;
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "/corpus").c_str(), 0755);
    return dir + "/corpus/";
}

Bytes Patch(uint8_t mode, size_t offset, const Bytes& valid, size_t from, size_t count) {
    Bytes b = {mode, static_cast<uint8_t>(offset >> 16), static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset)};
    for (size_t k = from; k < from + count; ++k) b.push_back(valid[k]);
    return b;
}

// The unchanged file, its header rewritten as it is, and a cut in the middle.
void PatchSeeds(const std::string& dir, const std::string& tag, uint8_t selector, const Bytes& valid) {
    fuzzfiles::WriteFile(dir + "seed-" + tag + "-valid", Patch(selector, 0, valid, 0, 0));
    fuzzfiles::WriteFile(dir + "seed-" + tag + "-header", Patch(selector, 0, valid, 0, kHeaderPatch));
    const size_t middle = valid.size() / 2;
    fuzzfiles::WriteFile(dir + "seed-" + tag + "-cut",
                         Patch(selector | fuzzfiles::kCutAfterPatch, middle, valid, middle, kHeaderPatch));
}

bool Copy(const std::string& from, const std::string& to) { return fuzzfiles::WriteFile(to, fuzzfiles::ReadFile(from)); }
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <tests/data folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    const std::string jocr = Corpus(root, "jocr_dicts");
    for (int f = 0; f < fuzzfiles::kJocrFileCount; ++f)
        PatchSeeds(jocr, fuzzfiles::JocrFileName(f), static_cast<uint8_t>(f), fuzzfiles::ValidJocrFile(f));
    PatchSeeds(Corpus(root, "chain_dic"), "jocr4", 0, fuzzfiles::ValidChainDic());
    PatchSeeds(Corpus(root, "post_dict"), "jpost", 0, fuzzfiles::ValidJpostDic());

    // The user word dictionary: empty, then three words saved by a switch.
    const std::string work = fuzzfiles::ScratchDir("seeds");
    const std::string postUser = Corpus(root, "post_user_dict");
    const std::string words = work + "/words.pst";
    if (ZOK2PostProcUserCHANGE(words.c_str()) != 0) return 1;
    Copy(words, postUser + "seed-empty.pst");
    uint16_t nihongo[] = {0x93FA, 0x967B, 0x8CEA}, tokyo[] = {0x93CC, 0x8B9E}, kana[] = {0x82A0, 0x82A2};
    int where = 0;
    if (ZOK2PostProcUserADD(nihongo, 3, 0, 1, &where) != 0 || ZOK2PostProcUserADD(tokyo, 2, 0, 1, &where) != 0 ||
        ZOK2PostProcUserADD(kana, 2, 1, 1, &where) != 0)
        return 1;
    if (ZOK2PostProcUserCHANGE((work + "/other.pst").c_str()) != 0) return 1;
    Copy(words, postUser + "seed-three-words.pst");

    // The user character dictionary: empty, then two glyphs saved.
    const std::string charUser = Corpus(root, "char_user_dict");
    const std::string glyphs = work + "/urcgdict.rcg";
    if (ZOK2CharUserCHANGE(basis::Utf8ToWide(glyphs).c_str()) != 0) return 1;
    Copy(glyphs, charUser + "seed-empty.rcg");
    fuzzfiles::TinyPage page;
    int position = 0;
    if (ZOK2CharUserADD(&page.image, &page.box, 0x889F, 1, &position) != 0 ||
        ZOK2CharUserADD(&page.image, &page.box, 0x88A0, 1, &position) != 0 || JcUD_UnLoad() != 0)
        return 1;
    Copy(glyphs, charUser + "seed-two-glyphs.rcg");
    std::printf("seeds written under %s\n", root.c_str());
    return 0;
}
