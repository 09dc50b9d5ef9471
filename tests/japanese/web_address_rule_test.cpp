// The web-address rule of the correction pass on hand-made lines, run twice
// as the area driver runs the pass: misread prefixes and suffixes of real
// addresses are mended, while ordinary Latin runs, hosts without a
// prefix, mail addresses and the words after an address stay as read. Every line is read
// once at a good mean distance and once at a poor one (above the 1000 that
// a missing code costs), as Latin in typefaces the dictionaries never saw
// is read.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "kanji/japanese/correction_rules.h"
#include "tests/japanese/jp_chain.h"
#include "tests/japanese/jp_fixture.h"

using namespace jptest;

namespace {

constexpr int kGoodDistance = 800;
constexpr int kPoorDistance = 1300;
constexpr int kNextCandidateStep = 10;  // a further candidate reads this much worse

struct WebCase {
    const char* name;
    const char* text;        // the first codes as read
    const char* result;      // the first codes after the pass
    int at = -1;             // a record with further candidates ...
    const char* candidates = nullptr;  // ... these, best first (its first code included)
};

void PrintTo(const WebCase& c, std::ostream* os) { *os << c.name; }

// The line with every candidate at `distance`, the next ones a step worse.
std::vector<Rec> Line(const WebCase& c, int distance) {
    std::vector<Rec> recs = TextRecs(c.text);
    if (c.at >= 0) recs.at(static_cast<size_t>(c.at)).codes = Sjis(c.candidates);
    for (Rec& r : recs) {
        r.scores.clear();
        for (size_t i = 0; i < r.codes.size(); ++i)
            r.scores.push_back(static_cast<uint16_t>(distance + static_cast<int>(i) * kNextCandidateStep));
    }
    return recs;
}

class WebAddressRule : public ::testing::TestWithParam<std::tuple<WebCase, int>> {};

TEST_P(WebAddressRule, RewritesOnlyWebAddresses) {
    const WebCase& c = std::get<0>(GetParam());
    RulesFixture fixture;
    Chain chain(Line(c, std::get<1>(GetParam())));
    ApplyCorrectionRules(chain.Head(), 0);
    ApplyCorrectionRules(chain.Head(), 0);
    EXPECT_EQ(chain.FirstCodes(), c.result);
}

const WebCase kCases[] = {
    // Addresses whose prefix or suffix was misread.
    {"OneSlashAndASpaceForADot", "http:/www.example cojp", "http://www.example.co.jp"},
    {"FullWidthOneSlash", "ｈｔｔｐ：／ｗｗｗ．ｅｘａｍｐｌｅ．ｃｏｊｐ", "http://www.ｅｘａｍｐｌｅ.co.jp"},
    {"LetterWithTheRightSecondCandidate", "httq://www.example.com/", "http://www.example.com/", 3, "qp"},
    {"SpacedColon", "http : //www.example.ne.jp/", "http://www.example.ne.jp/"},
    {"DroppedSuffixDot", "http://www.example.cojp/", "http://www.example.co.jp/"},
    {"SecureHostCommaForADot", "https://api,example.com/v2/", "https://api.example.com/v2/"},
    {"SecureHostFullStopForADot", "ｈｔｔｐｓ：／／ｇｉｔ．ｅｘａｍｐｌｅ。ｏｒｇ／", "https://ｇｉｔ.ｅｘａｍｐｌｅ.org/"},
    {"HostWithoutWwwIdeographicComma", "http://example、co.jp/", "http://example.co.jp/"},
    // Addresses read right stay.
    {"AddressReadRight", "http://www.example.co.jp/", "http://www.example.co.jp/"},
    {"SecureAddress", "https://www.example.com/", "https://www.example.com/"},
    {"AddressWithoutWww", "http://example.com/index.html", "http://example.com/index.html"},
    {"HostWithoutPrefix", "www.foo.ne.jp", "www.foo.ne.jp"},
    {"MailAddress", "info@example.co.jp", "info@example.co.jp"},
    {"FullWidthMailAddress", "ｉｎｆｏ＠ｅｘａｍｐｌｅ．ｃｏ．ｊｐ", "ｉｎｆｏ＠ｅｘａｍｐｌｅ．ｃｏ．ｊｐ"},
    // The words after an address keep their blanks and marks.
    {"NextLine", "http://www.example.co.jp\nThe name, the host.", "http://www.example.co.jp\nThe name, the host."},
    {"FullWidthNextLine", "ｈｔｔｐ：／／ｗｗｗ．ｅｘａｍｐｌｅ．ｃｏ．ｊｐ\nＴｈｅ　ｎａｍｅ，　ｔｈｅ",
     "http://www.ｅｘａｍｐｌｅ.co.jp\nＴｈｅ　ｎａｍｅ，　ｔｈｅ"},
    {"WordsAfterTheHost", "http://www.example.com and more words", "http://www.example.com and more words"},
    {"KanaAfterTheHost", "詳細はhttp://www.example.co.jpをご覧ください", "詳細はhttp://www.example.co.jpをご覧ください"},
    {"BlankAfterTheHost", "詳細は http://www.example.co.jp をご覧ください", "詳細は http://www.example.co.jp をご覧ください"},
    // Ordinary Latin runs stay.
    {"EnvironmentNames", "ＬＯＧＮＡＭＥ、ＨＯＭＥ、ＳＨＥＬＬの他に", "ＬＯＧＮＡＭＥ、ＨＯＭＥ、ＳＨＥＬＬの他に"},
    {"TypefaceFormats", "ＴｒｕｅＴｙｐｅ，ＯｐｅｎＴｙｐｅ，Ｕｎｉｃｏｄｅ", "ＴｒｕｅＴｙｐｅ，ＯｐｅｎＴｙｐｅ，Ｕｎｉｃｏｄｅ"},
    {"EnglishSentence", "Ｔｈｅ　ｎａｍｅ　ｏｆ　ｔｈｅ　ｍａｃｈｉｎｅ　ｉｓ　ｅｘｐｅｃｔｅｄ　ｔｏ　ｂｅ　ｖａｌｉｄ",
     "Ｔｈｅ　ｎａｍｅ　ｏｆ　ｔｈｅ　ｍａｃｈｉｎｅ　ｉｓ　ｅｘｐｅｃｔｅｄ　ｔｏ　ｂｅ　ｖａｌｉｄ"},
    {"AsciiEnglishSentence", "The host name is checked, then the path.", "The host name is checked, then the path."},
    {"ServerName", "ｈｔｔｐｄ．ｃｏｎｆを編集する", "ｈｔｔｐｄ．ｃｏｎｆを編集する"},
    {"WordStartingWithHt", "ｈｔｍｌ形式のファイル", "ｈｔｍｌ形式のファイル"},
    {"SecureWordBeforeKanji", "ｈｔｔｐｓ接続の設定", "ｈｔｔｐｓ接続の設定"},
    {"ProxyVariable", "https_proxy=http", "https_proxy=http"},
    {"SchemeColonAlone", "ｈｔｔｐ：ヘッダー", "ｈｔｔｐ：ヘッダー"},
};

INSTANTIATE_TEST_SUITE_P(Lines, WebAddressRule,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(kGoodDistance, kPoorDistance)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == kGoodDistance ? "_WellRead" : "_PoorlyRead");
                         });

}  // namespace
