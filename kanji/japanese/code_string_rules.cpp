// Code-string rules of the correction pass: a table of target strings
// (ASCII, matched against the folded first codes of a run of records) whose
// runs are rewritten to a replacement when the candidates support the target
// well enough against the run's mean distance. The web prefix rule then
// cleans the host name after "http://www." and its domain suffix.
//
// A run is taken for a target only when its records hold the target's
// letters and most of its marks, place by place, among their candidates,
// and when the target's codes score within the entry's share of the gap
// between the run's mean distance and the 1000 that a missing code costs.
// Poorly read Latin runs average more than 1000; there a missing code costs
// less than a real read, so the score alone would favour runs that hold none
// of the target.
#include <algorithm>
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
constexpr int kScoreBase = 1000;      // the distance a missing code costs
constexpr int kMaxRuleLength = 32;    // codes of a table string, terminator excluded
constexpr int kMaxCandidates = 10;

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

bool IsAsciiLetterOrDigit(uint16_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The codes of a target that the run's records lack, place by place
// (candidates folded as the chain scores fold them): all of them, and the
// letters and digits among them.
struct Missing {
    int codes = 0;
    int letters = 0;
};
Missing MissingCodes(const _ZOK_CandInf* q, const Codes& target) {
    const CodePageBase* page = FontChainCodePage();
    Missing missing;
    for (int i = 0; i < target.length; ++i, q = q ? q->next : nullptr) {
        bool held = false;
        for (int k = 0; q && k < kMaxCandidates && q->nominee[k].code != 0 && !held; ++k) {
            const uint16_t c = q->nominee[k].code;
            held = (page ? page->FoldCode(c) : c) == target.codes[i];
        }
        if (held) continue;
        ++missing.codes;
        if (IsAsciiLetterOrDigit(target.codes[i])) ++missing.letters;
    }
    return missing;
}

// The run holds the target in its order: every letter and digit of it (the
// words "http", "www", "co", "jp", ...), and all but fewer than percent %
// of its codes; only marks (colons, slashes, dots, blanks) may be missing.
bool HoldsTarget(const _ZOK_CandInf* q, const Codes& target, int percent) {
    const Missing missing = MissingCodes(q, target);
    return missing.letters == 0 && missing.codes * 100 < target.length * percent;
}

// The target's score e against the run's mean distance d: within percent %
// of the distance between d and the cost of a missing code, on whichever
// side of it d lies (at least one point, so that an exact read at d = 1000
// still counts).
bool ScoresCloseEnough(int d, int e, int percent) {
    const int margin = std::max(1, std::abs(kScoreBase - d) * percent / 100);
    return e < d + margin;
}

bool IsSeparator(uint16_t c) { return c == ' ' || c == ',' || c == '.' || (c >= 0x8140 && c <= 0x8145); }

const CodeStringRule kDomainSuffixTable[] = {
    {".co.jp", ".co.jp", nullptr, 30}, {".cojp", ".co.jp", nullptr, 30}, {".c.jp", ".co.jp", nullptr, 30},
    {".ne.jp", ".ne.jp", nullptr, 30}, {".ac.jp", ".ac.jp", nullptr, 30}, {".ad.jp", ".ad.jp", nullptr, 30},
    {".go.jp", ".go.jp", nullptr, 30}, {".gr.jp", ".gr.jp", nullptr, 30}, {".or.jp", ".or.jp", nullptr, 30},
    {".com", ".com", nullptr, 30},     {".net", ".net", nullptr, 30},     {".org", ".org", nullptr, 30},
};

// Whether the walked records, read by their folded first codes, end with a
// whole domain suffix of the table (as read or as the table names a misread).
bool EndsWithDomainSuffix(const std::vector<_ZOK_CandInf*>& walked) {
    for (const CodeStringRule& entry : kDomainSuffixTable) {
        const Codes suffix(entry.target);
        const size_t n = static_cast<size_t>(suffix.length);
        if (n == 0 || walked.size() < n) continue;
        bool same = true;
        for (size_t i = 0; i < n && same; ++i)
            same = Fold(walked[walked.size() - n + i]->nominee[0].code) == suffix.codes[i];
        if (same) return true;
    }
    return false;
}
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
            if (!HoldsTarget(q, target, table[i].percent)) continue;
            const int e = GetChainScoreForCodes(q, target.codes, target.length);
            if (!ScoresCloseEnough(d, e, table[i].percent)) continue;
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
    // other characters between them, up to a slash. The host ends as well
    // at a line end and after a whole domain suffix, so that the words
    // after an address keep their blanks and marks.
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
        if (c == kLineEndCode || (AsciiClass(c) == 0 && EndsWithDomainSuffix(walked))) {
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
