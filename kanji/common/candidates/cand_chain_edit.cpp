// Chain-level editing: walkers past blanks, rectangle union, merging and
// splitting records, rewriting a run to a target code string, and scores of
// runs. New records are copies made through the candidate allocator (whose
// memory failure is the internal error that the exports catch).
#include <algorithm>
#include <cstring>

#include "kanji/common/setup/category_services.h"
#include "kanji/common/candidates/cand_edit.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/codes/code_page.h"

namespace {
constexpr int64_t kMissingRecordScore = 1000000;
constexpr int64_t kMissingCodeScore = 1000;

uint16_t FirstCode(const _ZOK_CandInf* r) { return r->nominee[0].code; }

bool IsZeroRect(const ZOK_RECT& r) { return r.x == 0 && r.y == 0 && r.width == 0 && r.height == 0; }

// A copy of the record with no candidates, no alternatives and no successor.
_ZOK_CandInf* ClearedCopy(const _ZOK_CandInf* source) {
    _ZOK_CandInf* copy = AllocCandInfBlock(1);
    std::memcpy(copy, source, sizeof *copy);
    for (ZOK_NOMINEE& n : copy->nominee) n = ZOK_NOMINEE{0, 0, 0};
    copy->alt = nullptr;
    copy->next = nullptr;
    return copy;
}

// Shared body of the two scores: the score of record i is scoreOf(record, i),
// a negative value meaning "not found" (kMissingCodeScore, counted).
template <class ScoreOf>
int MeanOverRun(const _ZOK_CandInf* chain, int n, ScoreOf scoreOf) {
    if (n <= 0) return 0;
    int64_t sum = 0;
    int64_t divisor = n;
    const _ZOK_CandInf* r = chain;
    for (int i = 0; i < n; ++i) {
        if (!r) {
            sum += kMissingRecordScore;
            continue;
        }
        const int64_t s = scoreOf(r, i);
        if (s < 0) sum += kMissingCodeScore;
        else if (s == 0) --divisor;
        else sum += s;
        r = r->next;
    }
    return divisor == 0 ? 0 : static_cast<int>(sum / divisor);
}
}  // namespace

_ZOK_CandInf* NextNonBlankChar(const _ZOK_CandInf* record) {
    if (!record) return nullptr;
    _ZOK_CandInf* r = record->next;
    while (r && (FirstCode(r) == kLineEndCode || FirstCode(r) == kSpaceCode)) r = r->next;
    return r;
}

_ZOK_CandInf* NextNonNewlineChar(const _ZOK_CandInf* record) {
    if (!record) return nullptr;
    _ZOK_CandInf* r = record->next;
    while (r && FirstCode(r) == kLineEndCode) r = r->next;
    return r;
}

_ZOK_CandInf* SkipSpaceChars(_ZOK_CandInf* record) {
    _ZOK_CandInf* r = record;
    while (r && FirstCode(r) == kSpaceCode) r = r->next;
    return r;
}

_ZOK_CandInf* NextNonSpaceChar(const _ZOK_CandInf* record) { return record ? SkipSpaceChars(record->next) : nullptr; }

_ZOK_CandInf* GetLastChar(_ZOK_CandInf* record) {
    if (!record) return nullptr;
    while (record->next) record = record->next;
    return record;
}

void UnionCandRect(_ZOK_CandInf* a, const _ZOK_CandInf* b) {
    if (!a || !b || IsZeroRect(a->rect) || IsZeroRect(b->rect)) return;
    const int left = std::min<int>(a->rect.x, b->rect.x);
    const int top = std::min<int>(a->rect.y, b->rect.y);
    const int right = std::max(a->rect.x + a->rect.width - 1, b->rect.x + b->rect.width - 1);
    const int bottom = std::max(a->rect.y + a->rect.height - 1, b->rect.y + b->rect.height - 1);
    a->rect.x = static_cast<int16_t>(left);
    a->rect.y = static_cast<int16_t>(top);
    a->rect.width = static_cast<int16_t>(right - left + 1);
    a->rect.height = static_cast<int16_t>(bottom - top + 1);
}

void MergeCharWith(_ZOK_CandInf* a, _ZOK_CandInf* b, uint16_t code) {
    if (!a || !b || a == b) return;
    if (code != 0) MoveCodeToFirst(a, code);
    a->next = b->next;
    b->next = nullptr;
    UnionCandRect(a, b);
    FreeCandInfChain(b);
}

void MergeNextChar(_ZOK_CandInf* a, uint16_t code) {
    if (a) MergeCharWith(a, a->next, code);
}

_ZOK_CandInf* ApplyCodeStringToChain(_ZOK_CandInf* chain, const uint16_t* current, const uint16_t* target) {
    if (!chain || !current || !target) return chain;
    _ZOK_CandInf* r = chain;
    _ZOK_CandInf* previous = nullptr;
    const uint16_t* cur = current;
    const uint16_t* tgt = target;
    while (*cur) {
        if (!r) {  // the chain is shorter than the current string: grow it
            r = ClearedCopy(previous);
            previous->next = r;
        }
        if (*cur != *tgt) {
            if (*tgt == cur[1]) {  // the current string has an extra code here
                if (cur[1] == 0) {
                    if (previous) MergeCharWith(previous, r, 0);
                    return nullptr;
                }
                MergeNextChar(r, 0);
                ++cur;
            } else if (*tgt != 0 && *cur == tgt[1]) {  // the target has an extra code here
                _ZOK_CandInf* copy = ClearedCopy(r);
                copy->next = r->next;
                r->next = copy;
                PutCandidateFirst(r, *tgt);
                ++tgt;
                previous = r;
                r = copy;
            } else if (*tgt == 0) {
                return r;  // the target ended: nothing more to rewrite
            }
        }
        PutCandidateFirst(r, *tgt);
        ++cur;
        ++tgt;
        previous = r;
        r = r->next;
    }
    return r;
}

int GetChainMeanScore(const _ZOK_CandInf* chain, int n) {
    return MeanOverRun(chain, n, [](const _ZOK_CandInf* r, int) -> int64_t { return r->nominee[0].score; });
}

int GetChainScoreForCodes(const _ZOK_CandInf* chain, const uint16_t* codes, int n) {
    // Folding with the font chain-dictionary recognizer's code page.
    const CodePageBase* page = FontChainCodePage();
    int codesLeft = 0;  // codes are read up to a terminator only
    if (codes)
        while (codesLeft < n && codes[codesLeft]) ++codesLeft;
    return MeanOverRun(chain, n, [&](const _ZOK_CandInf* r, int i) -> int64_t {
        if (i >= codesLeft) return -1;
        for (const ZOK_NOMINEE& e : r->nominee) {
            if (e.code == 0) break;
            const uint16_t folded = page ? page->FoldCode(e.code) : e.code;
            if (folded == codes[i]) return e.score;
        }
        return -1;
    });
}
