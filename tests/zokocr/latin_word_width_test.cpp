// zokocr on Japanese lines whose Latin words, between them every letter of
// a-z and A-Z and every digit, are set in a Latin typeface (a serif and a
// sans face, on the Japanese face's baseline, as the page setter of the
// benches sets technical prose): every Latin word comes out in one width,
// in ASCII, byte for byte, and no run of Latin letters in the text mixes
// ASCII with full-width forms.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/zokocr/program_run.h"

namespace {

// Words chosen to hold the whole alphabet in both cases and all ten digits,
// a few with the marks that stay inside a word.
constexpr const char* kText =
    "名前は quick と brown と fox で、jumps を使います。\n"
    "次に over と lazy と dog を見て、the を選びます。\n"
    "大文字は QUICK と BROWN と FOX で、JUMPS を使います。\n"
    "次に OVER と LAZY と DOG を見て、THE を選びます。\n"
    "番号は 2026 と 1394 と 578 で、v5.8 を使います。\n"
    "設定は max_size と zip-file で、/usr/bin を開きます。\n";

struct LatinFace {
    const char* name;
    const char* path;
};

const LatinFace kFaces[] = {
    {"LiberationSerif", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf"},
    {"LiberationSans", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
};

void PrintTo(const LatinFace& face, std::ostream* os) { *os << face.name; }

// The blank-separated ASCII words of the text.
std::vector<std::string> LatinWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string token; in >> token;) {
        std::string word;
        for (char c : token)
            if (static_cast<unsigned char>(c) < 0x80) word += c;
        if (!word.empty()) words.push_back(word);
    }
    return words;
}

bool IsAsciiLatin(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// True when the UTF-8 text at `at` is a full-width digit or letter (U+FF10-
// U+FF19, U+FF21-U+FF3A, U+FF41-U+FF5A: EF BC 90-99, EF BC A1-BA, EF BD 81-9A).
bool IsFullWidthLatinAt(const std::string& text, size_t at) {
    if (at + 2 >= text.size() || static_cast<unsigned char>(text[at]) != 0xEF) return false;
    const unsigned char b = static_cast<unsigned char>(text[at + 1]), c = static_cast<unsigned char>(text[at + 2]);
    return (b == 0xBC && ((c >= 0x90 && c <= 0x99) || (c >= 0xA1 && c <= 0xBA))) || (b == 0xBD && c >= 0x81 && c <= 0x9A);
}

// The runs of Latin letters and digits in the text that hold both ASCII
// and full-width forms.
std::vector<std::string> MixedRuns(const std::string& text) {
    std::vector<std::string> mixed;
    std::string run;
    bool ascii = false, full = false;
    auto finish = [&] {
        if (ascii && full) mixed.push_back(run);
        run.clear();
        ascii = full = false;
    };
    for (size_t i = 0; i < text.size();) {
        if (IsAsciiLatin(static_cast<unsigned char>(text[i]))) {
            run += text[i++];
            ascii = true;
        } else if (IsFullWidthLatinAt(text, i)) {
            run += text.substr(i, 3);
            i += 3;
            full = true;
        } else {
            finish();
            ++i;
        }
    }
    finish();
    return mixed;
}

class LatinWordWidth : public ::testing::TestWithParam<LatinFace> {};

TEST_P(LatinWordWidth, EveryWordComesOutInOneWidthByteForByte) {
    const LatinFace& face = GetParam();
    if (!std::ifstream(face.path)) GTEST_SKIP() << face.path << " is not installed";
    const std::string dir = ScratchDir(std::string("latin-word-width-") + face.name);
    const std::string text = dir + "/text.txt";
    std::ofstream(text, std::ios::binary) << kText;
    ASSERT_TRUE(Shell(std::string(ZOK_RENDER_PAGE) + " --text '" + text + "' --design ipa-gothic --latin-font '" +
                      face.path + "' --dpi 300 --out '" + dir + "/page'"));
    const ProgramRun run = RunZokocr({dir + "/page.tif"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& word : LatinWords(kText)) EXPECT_NE(run.out.find(word), std::string::npos) << word << " in\n" << run.out;
    EXPECT_TRUE(MixedRuns(run.out).empty()) << MixedRuns(run.out).front() << " in\n" << run.out;
}

INSTANTIATE_TEST_SUITE_P(Faces, LatinWordWidth, ::testing::ValuesIn(kFaces),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
