// Code-string rules of the correction pass: a table of target strings
// (ASCII, matched against the folded first codes of a run of records) whose
// runs are rewritten to a replacement when the candidates support the target
// well enough against the run's mean distance. The web prefix rule then
// cleans the host name after "http://www." and its domain suffix.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kanji/common/setup/category_services.h"
#include "kanji/common/candidates/cand_edit.h"
#include "kanji/common/codes/code_page.h"
#include "kanji/japanese/correction_rules.h"
#include "kanji/japanese/jp_codes.h"

namespace {
constexpr int kMaxMeanScore = 4000;   // runs read worse than this are not rewritten
constexpr int kScoreBase = 1000;
constexpr int kMaxRuleLength = 32;    // codes of a table string, terminator excluded

const CodePageBase* Folding() {
    static const CodePageBase* page = GetCodePageObject(kCodePageJapanese);
    return page;
}
uint16_t Fold(uint16_t code) {
    const CodePageBase* page = Folding();
    return page ? page->FoldCode(code) : code;
}

// A table string as a zero-terminated code array.
struct Codes {
    explicit Codes(const char* text) {
        for (int i = 0; text[i] && i < kMaxRuleLength; ++i) codes[length++] = static_cast<uint8_t>(text[i]);
        codes[length] = 0;
    }
    uint16_t codes[kMaxRuleLength + 1];
    int length = 0;
};

bool IsSeparator(uint16_t c) { return c == ' ' || c == ',' || c == '.' || (c >= 0x8140 && c <= 0x8145); }

const CodeStringRule kDomainSuffixTable[] = {
    {".co.jp", ".co.jp", nullptr, 30}, {".cojp", ".co.jp", nullptr, 30}, {".c.jp", ".co.jp", nullptr, 30},
    {".ne.jp", ".ne.jp", nullptr, 30}, {".ac.jp", ".ac.jp", nullptr, 30}, {".ad.jp", ".ad.jp", nullptr, 30},
    {".go.jp", ".go.jp", nullptr, 30}, {".gr.jp", ".gr.jp", nullptr, 30}, {".or.jp", ".or.jp", nullptr, 30},
    {".com", ".com", nullptr, 30},     {".net", ".net", nullptr, 30},     {".org", ".org", nullptr, 30},
};
}  // namespace

int AsciiClass(uint16_t c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' ||
        c == 0x8151 || c == 0x815C || c == 0x815D || c == 0x817C)
        return 1;
    if (jp::IsDigit(c) || jp::IsLatin(c)) return 2;
    return 0;
}

_ZOK_CandInf* ApplyCodeStringRules(_ZOK_CandInf* first, const _ZOK_CandInf* stop, const CodeStringRule* table,
                                   int count) {
    if (!first || !table || count <= 0) return first;
    _ZOK_CandInf* bestAt = nullptr;
    const CodeStringRule* best = nullptr;
    int bestRating = 0;
    for (_ZOK_CandInf* q = first; q && q->next != stop; q = q->next) {
        for (int i = 0; i < count; ++i) {
            const Codes target(table[i].target);
            if (target.length == 0) continue;
            const bool firstMatches = Fold(q->nominee[0].code) == target.codes[0];
            const bool secondMatches = target.length > 1 && q->next && Fold(q->next->nominee[0].code) == target.codes[1];
            if (!firstMatches && !secondMatches) continue;
            const int d = GetChainMeanScore(q, target.length);
            if (d > kMaxMeanScore) continue;
            const int e = GetChainScoreForCodes(q, target.codes, target.length);
            if (e >= d + (kScoreBase - d) * table[i].percent / 100) continue;
            const int rating = std::abs(e - d);
            if (!best || rating < bestRating) {
                best = &table[i];
                bestAt = q;
                bestRating = rating;
            }
        }
    }
    if (!best) return first;
    const Codes target(best->target), replacement(best->replacement);
    _ZOK_CandInf* after = ApplyCodeStringToChain(bestAt, target.codes, replacement.codes);
    return best->followUp ? best->followUp(after, best->replacement) : after;
}

_ZOK_CandInf* WebHostRule(_ZOK_CandInf* record, const char* /*string*/) {
    if (!record) return nullptr;
    // Walk the host name: alphanumerics with single separators or single
    // other characters between them, up to a slash.
    std::vector<_ZOK_CandInf*> walked;
    _ZOK_CandInf* stop = nullptr;
    int separators = 0, others = 0;
    for (_ZOK_CandInf* r = record; r; r = r->next) {
        const uint16_t c = r->nominee[0].code;
        if (c == '/' || c == 0x815E) {
            PutCandidateFirst(r, '/');
            stop = r;
            break;
        }
        if (AsciiClass(c) != 0) {
            separators = others = 0;
        } else if (IsSeparator(c)) {
            if (separators > 0 || walked.empty()) {
                stop = r;
                break;
            }
            ++separators;
        } else {
            if (others > 0 || walked.empty()) {
                stop = r;
                break;
            }
            ++others;
        }
        walked.push_back(r);
    }
    if (walked.empty()) return record;
    for (_ZOK_CandInf* r : walked) {
        const uint16_t c = r->nominee[0].code;
        if (AsciiClass(c) != 0) continue;
        if (IsSeparator(c)) {
            PutCandidateFirst(r, '.');
            continue;
        }
        const uint16_t second = r->nominee[1].code;
        if (second != 0 && AsciiClass(second) != 0) PutCandidateFirst(r, second);
        else if (second != 0 && IsSeparator(second)) PutCandidateFirst(r, '.');
    }
    // Cut the walked part off, fix its suffix and join it back before the stop.
    walked.back()->next = nullptr;
    ApplyCodeStringRules(record, nullptr, kDomainSuffixTable,
                         static_cast<int>(sizeof(kDomainSuffixTable) / sizeof(kDomainSuffixTable[0])));
    _ZOK_CandInf* last = record;
    while (last->next) last = last->next;
    last->next = stop;
    return stop;
}
