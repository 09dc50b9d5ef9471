// postdic: builds jpost.dic from mecab-ipadic.
//   postdic --src <ipadic CSV directory> --out <jpost.dic>
// Particles and auxiliary verbs become join words (their connections are
// tested through the matrix); nouns, verbs, adjectives, adverbs and the other
// content words become class words with a part-of-speech class of the
// library's class numbering. The attribute byte ranks a word by its ipadic
// cost: 0x41 for the commonest, up to 0x4A for the rarest.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "tools/postdic/connection_classes.h"
#include "tools/postdic/ipadic_source.h"
#include "tools/postdic/jpost_writer.h"

using namespace postdic;

namespace {

// Files of join words and of class words. The large lists of people's and
// organisations' names are left out: their rare words would mostly match
// misread characters.
const char* const kJoinFiles[] = {"Postp.csv", "Postp-col.csv", "Auxil.csv"};
const char* const kClassFiles[] = {"Noun.csv", "Noun.adjv.csv", "Noun.adverbal.csv", "Noun.demonst.csv",
                                   "Noun.nai.csv", "Noun.number.csv", "Noun.others.csv", "Noun.place.csv", "Noun.proper.csv",
                                   "Noun.verbal.csv", "Verb.csv", "Adj.csv", "Adverb.csv", "Adnominal.csv",
                                   "Conjunction.csv", "Interjection.csv", "Prefix.csv", "Suffix.csv"};

constexpr int kAllowBelowCost = -500;     // a connection cheaper than this is allowed
constexpr int kCommonNounRightId = 1285;  // 名詞,一般
constexpr uint8_t kAttributeBase = 0x40;  // attribute bit: the low four bits rank the word
constexpr int kCostLevelStart = 4000;     // costs below this are rank 1
constexpr int kCostLevelStep = 1000;      // each further step one rank lower, down to 10
constexpr uint16_t kNoEndMark = 0x3300;   // join word that may not end a segment

// Part-of-speech classes (the user dictionary's kinds use the same numbers).
enum : uint8_t {
    kCommonNoun = 105, kProperNoun = 213, kSahenNoun = 169, kSingleKanji = 209, kAdnominal = 99,
    kConjunction = 93, kInterjection = 121, kPrefix = 110, kSuffix = 158, kNumeral = 100, kCounter = 229,
    kGeneralVerb = 176, kAdjective = 128, kAdjectivalNoun = 98, kAdverb = 124,
};

bool IsKanji(uint16_t code) { return code >= 0x889F || code == 0x8158; }

uint8_t GodanClass(const std::string& type) {
    static const std::pair<const char*, uint8_t> kRows[] = {
        {"五段・カ行", 1}, {"五段・ガ行", 8}, {"五段・サ行", 2}, {"五段・タ行", 3}, {"五段・ナ行", 4},
        {"五段・バ行", 9}, {"五段・マ行", 5}, {"五段・ラ行", 6}, {"五段・ワ行", 7}};
    for (const auto& [prefix, cls] : kRows)
        if (type.rfind(prefix, 0) == 0) return cls;
    return kGeneralVerb;
}

// 0 when the word is not a class word.
uint8_t ClassOf(const IpadicWord& w) {
    const std::string& p0 = w.pos[0];
    const std::string& p1 = w.pos[1];
    if (p0 == "名詞") {
        if (p1 == "固有名詞") return kProperNoun;
        if (p1 == "サ変接続") return kSahenNoun;
        if (p1 == "形容動詞語幹" || p1 == "ナイ形容詞語幹") return kAdjectivalNoun;
        if (p1 == "数") return kNumeral;
        if (p1 == "接尾") return w.pos[2] == "助数詞" ? kCounter : kSuffix;
        if (w.codes.size() == 1 && IsKanji(w.codes[0])) return kSingleKanji;
        return kCommonNoun;
    }
    if (p0 == "動詞") return GodanClass(w.conjType);
    if (p0 == "形容詞") return kAdjective;
    if (p0 == "副詞") return kAdverb;
    if (p0 == "連体詞") return kAdnominal;
    if (p0 == "接続詞") return kConjunction;
    if (p0 == "感動詞") return kInterjection;
    if (p0 == "接頭詞") return kPrefix;
    return 0;
}

uint8_t AttributeOf(int cost) {
    int level = 1 + std::max(0, cost - kCostLevelStart + kCostLevelStep) / kCostLevelStep;
    return static_cast<uint8_t>(kAttributeBase | std::clamp(level, 1, 10));
}

bool MayNotEnd(const IpadicWord& w) {
    const std::string& f = w.conjForm;
    return f.find("未然") != std::string::npos || f.find("連用") != std::string::npos ||
           f.find("仮定") != std::string::npos;
}

// Which character classes may stand side by side in one segment.
std::vector<uint8_t> ClassJoinTable() {
    enum { kKanji = 0, kHira = 1, kUpper = 2, kLower = 3, kKata = 4, kDigit = 8, kWo = 9 };
    const std::set<std::pair<int, int>> groups = [] {
        std::set<std::pair<int, int>> s;
        for (int a : {kKanji, kHira, kKata, kWo})
            for (int b : {kKanji, kHira, kKata, kWo}) s.insert({a, b});
        for (int a : {kUpper, kLower, kDigit})
            for (int b : {kUpper, kLower, kDigit}) s.insert({a, b});
        s.insert({kDigit, kKanji});
        s.insert({kKanji, kDigit});
        s.erase({kWo, kWo});
        return s;
    }();
    std::vector<uint8_t> table(144, '0');
    for (auto [a, b] : groups) table[a * 12 + b] = '1';
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    std::string src, out;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--src")) src = argv[i + 1];
        else if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
    }
    if (src.empty() || out.empty()) {
        std::fprintf(stderr, "usage: postdic --src <ipadic dir> --out <jpost.dic>\n");
        return 2;
    }
    std::vector<IpadicWord> joinSource, classSource;
    for (const char* f : kJoinFiles)
        if (!ReadIpadicCsv(src + "/" + f, joinSource)) {
            std::fprintf(stderr, "postdic: cannot read %s/%s (is mecab-ipadic installed?)\n", src.c_str(), f);
            return 1;
        }
    for (const char* f : kClassFiles)
        if (!ReadIpadicCsv(src + "/" + f, classSource)) {
            std::fprintf(stderr, "postdic: cannot read %s/%s\n", src.c_str(), f);
            return 1;
        }
    int size = 0;
    std::vector<int16_t> costs;
    if (!ReadConnectionCosts(src + "/matrix.def", size, costs)) {
        std::fprintf(stderr, "postdic: cannot read %s/matrix.def\n", src.c_str());
        return 1;
    }
    auto inRange = [&](const IpadicWord& w) { return w.leftId < size && w.rightId < size; };

    std::set<int> joinLeft, rights;
    for (const auto& w : joinSource)
        if (inRange(w)) joinLeft.insert(w.leftId), rights.insert(w.rightId);
    for (const auto& w : classSource)
        if (inRange(w) && ClassOf(w)) rights.insert(w.rightId);
    rights.insert(kCommonNounRightId);
    ConnectionClasses conn =
        BuildConnectionClasses(std::vector<int>(joinLeft.begin(), joinLeft.end()),
                               std::vector<int>(rights.begin(), rights.end()), kCommonNounRightId, size, costs,
                               kAllowBelowCost);

    JpostContent content;
    content.classJoin = ClassJoinTable();
    content.matrix = conn.matrix;
    for (const auto& w : joinSource) {
        if (!inRange(w)) continue;
        DictWord d;
        d.codes = w.codes;
        d.high = static_cast<uint8_t>(conn.rowOfRightId.at(w.rightId));
        d.low = static_cast<uint8_t>(conn.columnOfLeftId.at(w.leftId));
        d.attributeCell = MayNotEnd(w) ? kNoEndMark : 0;
        content.joinWords.push_back(d);
    }
    // A class word keeps its best (lowest) cost; its class lists every row
    // of its words' right ids.
    std::map<std::pair<std::vector<uint16_t>, uint8_t>, int> best;
    std::vector<std::set<uint16_t>> rowsOfClass(256);
    for (const auto& w : classSource) {
        uint8_t cls = ClassOf(w);
        if (!cls || !inRange(w)) continue;
        auto key = std::make_pair(w.codes, cls);
        auto it = best.find(key);
        if (it == best.end() || w.cost < it->second) best[key] = w.cost;
        rowsOfClass[cls].insert(static_cast<uint16_t>(conn.rowOfRightId.at(w.rightId)));
    }
    for (const auto& [key, cost] : best) {
        DictWord d;
        d.codes = key.first;
        d.high = key.second;
        d.low = AttributeOf(cost);
        content.classWords.push_back(d);
    }
    // The pseudo-word class (common noun) must have rows even without words.
    rowsOfClass[kCommonNoun].insert(static_cast<uint16_t>(kNounRow));
    content.connRows.resize(256);
    for (int c = 0; c < 256; ++c) content.connRows[c].assign(rowsOfClass[c].begin(), rowsOfClass[c].end());

    if (!WriteJpost(out, content)) return 1;
    std::printf("postdic: %zu join words, %zu class words, %zu columns, %zu right ids -> %s\n",
                content.joinWords.size(), content.classWords.size(), conn.columnOfLeftId.size(), rights.size(),
                out.c_str());
    return 0;
}
