// End to end: lines of kana with voicing and semi-voicing marks, small kana
// and long-vowel marks, set clean in trained faces (IPA Gothic and Mincho)
// and in one the dictionaries never saw (VL Gothic), read back whole by the
// engine as a host sets it up: が stays が where the classifier ranks か
// first, a small kana is told from its large one by its height against the
// line, ー stands between katakana, - between Latin letters and digits, 一
// before a kanji or つ. Latin words in Japanese lines, set in the Japanese
// face's own Latin or in Liberation Serif on its baseline, keep their
// letters (Liberation's n met size buckets without it and read m; VL
// Gothic's n at 200 dpi fell out of a shortlist and was cut into r and ]).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kanji/charseg/driver/area_recog.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/codes/sjis_ascii.h"
#include "tests/charseg/real_engine_fixture.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace {

constexpr double kPointSize = 10.5;
constexpr uint16_t kHalfBlank = 0xA000;
constexpr const char* kVlGothic = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";
constexpr const char* kIpaexGothic = "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf";
constexpr const char* kLiberationSerif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";

// The engine's full-width letters, digits and marks that have an ASCII form,
// as the page setter records them (the front end writes them the same way).
uint16_t AsAscii(uint16_t c) {
    const char ascii = ZOKE2SjisToAsc(c);
    return ascii != 0 ? static_cast<uint16_t>(static_cast<unsigned char>(ascii)) : c;
}

std::string Utf8Of(const std::vector<uint16_t>& codes) {
    std::string s;
    for (uint16_t c : codes)
        s += c < 0x80 ? std::string(1, static_cast<char>(c)) : zokglyphs::Utf8Of(zokglyphs::SjisToUnicode(c));
    return s;
}

struct Case {
    const char* design;  // a training design, "ipaex-gothic" or "vl-gothic"
    int dpi;
    const char* text;
    const char* latinFont = nullptr;  // the ASCII characters set in this face
};

const Case kCases[] = {
    {"ipa-gothic", 200, "ファイルのジョブがちょっと遅れたが、ベクトルの計算は終わった。"},
    {"ipa-gothic", 200, "ウェブサーバーのキャッシュをチェックしてショートカットを作ります。"},
    {"ipa-gothic", 300, "データベースのバックアップを取ってからプログラムを実行する。"},
    {"ipa-gothic", 300, "ABC-123とx-yの値は第一回の結果から一つずつ取る。"},
    {"ipa-mincho", 300, "がぎぐげご、ざじずぜぞ、だぢづでど、ばびぶべぼ、ぱぴぷぺぽ"},
    {"ipa-mincho", 300, "かきくけこ、さしすせそ、たちつてと、はひふへほ、ハヒフヘホ"},
    {"ipa-mincho", 200, "ティーカップとシェアとディスクのメニューがあります。"},
    {"vl-gothic", 300, "私が行くと彼が来た。頭がいいがお金がない。"},
    {"vl-gothic", 300, "ファイルのジョブがちょっと遅れたが、ベクトルの計算は終わった。"},
    {"vl-gothic", 300, "ガギグゲゴ、ザジズゼゾ、ダヂヅデド、バビブベボ、パピプペポ"},
    {"ipa-gothic", 300, "DebianやUbuntuのconvertとminimumを使います。", kLiberationSerif},
    {"ipa-gothic", 200, "DebianやUbuntuのconvertとminimumを使います。", kLiberationSerif},
    {"vl-gothic", 200, "Linuxサーバーでzokconvを実行する。"},
    // The two dashes of an option after kana; empty brackets in a line without capitals.
    {"ipa-gothic", 300, "オプション --quiet と --dpi を付けます。"},
    {"vl-gothic", 200, "変換の出力先は --output で指定します。"},
    {"ipa-gothic", 300, "関数 error() を使います。"},
    {"ipaex-gothic", 300, "sched_setscheduler() を使います。権限が足りなければ EPERM"},
    {"ipaex-gothic", 200, "sched_setscheduler() を使います。権限が足りなければ EPERM", kLiberationSerif},
    // A point before a path's slash, a bar between capitals, straight double quotes.
    {"ipa-gothic", 300, "ソースは ./configure で作ります。"},
    {"ipa-gothic", 300, "レベルが WARN|ERROR の行です。"},
    {"ipa-gothic", 300, "設定の \"max_memory\" には \"WARN\" と書きます。", kLiberationSerif},
    // Underscores of identifiers, apart from the letter after them.
    {"ipaex-gothic", 300, "パラメーター cache_limit と page_01.tif で。"},
    {"ipaex-gothic", 300, "パラメーター cache_limit で変えます。", kLiberationSerif},
    // A period before a round letter or digit, which a path could cut.
    {"ipaex-gothic", 300, "たとえば Ubuntu 22.04 です。", kLiberationSerif},
    {"ipaex-gothic", 300, "パラメーター cache_limit と page_01.tif で。", kLiberationSerif},
    {"vl-gothic", 300, "説明は reference.html にあります。", kLiberationSerif},
    {"vl-gothic", 200, "説明は reference.html にあります。", kLiberationSerif},
    // A person radical standing apart from the rest of its kanji.
    {"vl-gothic", 300, "作業の前に確認します。"},
    // An underscore a Latin typeface sets close under the next letter.
    {"ipaex-gothic", 300, "関数 zok_open_image() を呼びます。", kLiberationSerif},
    // A digit and a dash apart, not ト.
    {"ipaex-gothic", 300, "ページ 1-3 と版 2.1-beta です。"},
    // Capitals I and X of a word, not the Roman numeral.
    {"ipaex-gothic", 300, "この機能は POSIX.1-2001 で定められています。", kLiberationSerif},
    // Straight quotes apart from the word they quote.
    {"ipaex-gothic", 300, "ログは grep -E 'WARN|ERROR' で探します。", kLiberationSerif},
    // A serif typeface's "cl", two boxes apart that read as one ｄ.
    {"ipaex-gothic", 300, "ソースは git clone で取得します。", kLiberationSerif},
    // Slashed zeros side by side, not 開.
    {"vl-gothic", 300, "この機能は 600 dpi で、2001 年に定められました。"},
    // The mark of ず beside the end of its bar, under the top of the stem;
    // at 300 dpi the bar's end cut off read ￣ before 吏.
    {"vl-gothic", 200, "まずは一つずつ、すこし進みます。"},
    {"vl-gothic", 300, "まずは一つずつ、すこし進みます。"},
    // An underscore before a slashed zero, not Ｊ.
    {"vl-gothic", 300, "出力は /tmp/page_01.tif に作られます。"},
    // A gothic's flat-topped 3 beside its 5, not read 5.
    {"vl-gothic", 200, "画像は 32x32 で、30 行。"},
    {"vl-gothic", 300, "解像度は 300 dpi で、版は 3.3 と 35 です。"},
    // A gothic's narrow E and 5 stand in the tall narrow size bucket.
    {"vl-gothic", 300, "ログは ERROR と EPERM に出ます。"},
    {"vl-gothic", 200, "値は 256 色です。"},
    // A Latin m and w cut at their valleys and wider than their line is high.
    {"ipaex-gothic", 200, "パッケージは https://www.example.co.jp/docs/ からダウンロードできます。"},
    // A gothic's l, its foot turned right, beside plain 1s.
    {"vl-gothic", 200, "パラメーター cache_limit と local の値は 1 と 11 です。"},
};

class KanaMarksRead : public RealEngineTest, public ::testing::WithParamInterface<Case> {
protected:
    static void SetUpTestSuite() { StartEngine(1); }
    static void TearDownTestSuite() { StopEngine(); }
    void SetUp() override {
        if (!DictionariesPresent()) GTEST_SKIP() << "dictionaries not generated";
        ASSERT_TRUE(EngineReady());
    }
};

TEST_P(KanaMarksRead, LineReadsExactly) {
    const Case& c = GetParam();
    zokglyphs::FontFace face;
    if (std::string(c.design) == "vl-gothic") {
        face = {kVlGothic, 0, "VL Gothic", "vl-gothic", "fonts-vlgothic", false, "vl-gothic"};
    } else if (std::string(c.design) == "ipaex-gothic") {  // the host bench's prose design
        face = {kIpaexGothic, 0, "IPAex Gothic", "ipaex-gothic", "fonts-ipaexfont-gothic", false, "ipaex-gothic"};
    } else {
        const std::vector<zokglyphs::FontFace> faces = zokglyphs::FontsOf({c.design});
        if (faces.empty()) GTEST_SKIP() << "no " << c.design << " face";
        face = faces.front();
    }
    zokglyphs::Renderer renderer;
    if (!renderer.Open(face)) GTEST_SKIP() << "cannot open " << face.path;
    zokglyphs::PageLayout layout;
    layout.pointSize = kPointSize;
    layout.dpi = c.dpi;
    zokglyphs::Renderer latin;
    if (c.latinFont && !latin.Open({c.latinFont, 0, "Liberation Serif", "liberation-serif", "fonts-liberation2", false,
                                    "liberation-serif", true}))
        GTEST_SKIP() << "cannot open " << c.latinFont;
    zokglyphs::SetPage page = c.latinFont ? zokglyphs::SetMixedText(renderer, latin, c.text, layout)
                                          : zokglyphs::SetText(renderer, c.text, layout);
    ASSERT_TRUE(page.ok) << page.error;
    std::vector<uint16_t> truth;
    for (const auto& g : page.glyphs)
        if (!g.box.Empty()) truth.push_back(g.code);

    ZOK_RECT rect{0, 0, static_cast<int16_t>(page.Width()), static_cast<int16_t>(page.Height())};
    _ZOK_CandInf* chain = nullptr;
    ASSERT_EQ(ZOK2CharRecog(&page.image, 0, &rect, 0, &chain), 0);
    std::vector<uint16_t> read;
    for (const _ZOK_CandInf* r = chain; r; r = r->next) {
        const uint16_t code = r->nominee[0].code;
        if (code != kLineEndCode && code != kSpaceCode && code != kHalfBlank) read.push_back(AsAscii(code));
    }
    ZOK2FreeCandInf(chain);
    EXPECT_EQ(Utf8Of(read), Utf8Of(truth)) << c.design << " " << c.dpi << " dpi";
}

INSTANTIATE_TEST_SUITE_P(CleanLines, KanaMarksRead, ::testing::ValuesIn(kCases));

}  // namespace
