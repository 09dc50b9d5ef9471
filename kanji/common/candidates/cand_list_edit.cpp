// Operations on the ten candidate entries of one record.
#include "kanji/common/candidates/cand_edit.h"

namespace {
constexpr int kLast = kCandidateCount - 1;
constexpr uint16_t kFirstScoreMargin = 50;  // a code put first scores 50 better than the next
// One past the last index, so every valid index compares below it. That lets a single `index < c`
// test in InsertCandidateAt cover both a code further back and a code not in the list.
constexpr int kAbsent = kCandidateCount;

bool ValidIndex(int i) { return i >= 0 && i < kCandidateCount; }
}  // namespace

// The first zero code ends the search, so entries behind a gap are not seen and looking for code 0
// gives -1.
int FindCandidateCode(const _ZOK_CandInf* record, uint16_t code) {
    if (!record) return -1;
    for (int i = 0; i < kCandidateCount && record->nominee[i].code != 0; ++i)
        if (record->nominee[i].code == code) return i;
    return -1;
}

// The record's ranking decides, not the order of the zero-terminated list: the best-placed
// candidate that occurs anywhere in the list is returned. Empty entries are skipped here rather
// than ending the search.
uint16_t FindCandidateInList(const _ZOK_CandInf* record, const uint16_t* list) {
    if (!record || !list) return 0;
    for (const ZOK_NOMINEE& n : record->nominee) {
        if (n.code == 0) continue;
        for (const uint16_t* p = list; *p; ++p)
            if (*p == n.code) return n.code;
    }
    return 0;
}

void PutCandidateFirst(ZOK_NOMINEE* entries, int code) {
    if (!entries || code <= 0) return;
    const uint16_t c = static_cast<uint16_t>(code);
    int i = kLast;  // absent from a full list: the last entry falls out
    for (int k = 0; k < kCandidateCount; ++k) {
        if (entries[k].code == 0 || entries[k].code == c) {
            i = k;
            break;
        }
    }
    // Has to be read before the shift below overwrites entry i. A code that was not in the list
    // starts with 0 instead of inheriting the extra of the entry that falls out.
    const int16_t extra = entries[i].code == c ? entries[i].extra : 0;
    for (int k = i; k > 0; --k) entries[k] = entries[k - 1];
    entries[0].code = c;
    entries[0].extra = extra;
    const ZOK_NOMINEE& second = entries[1];
    // The score is unsigned, so the margin is taken off only when it fits: a second score of 120
    // gives 70, while 50 or less gives 0, as does an empty second entry.
    entries[0].score = (second.code != 0 && second.score > kFirstScoreMargin)
                           ? static_cast<uint16_t>(second.score - kFirstScoreMargin)
                           : 0;
}

int DeleteCandidateAt(_ZOK_CandInf* record, int index) {
    if (!record || !ValidIndex(index)) return index;
    // Entries move up until j is the last used one, which is then cleared, so the list stays
    // without gaps and ends in a zero code.
    int j = index;
    for (; j < kLast && record->nominee[j + 1].code != 0; ++j) record->nominee[j] = record->nominee[j + 1];
    record->nominee[j] = ZOK_NOMINEE{0, 0, 0};
    return index;
}

int DeleteCandidateCode(_ZOK_CandInf* record, uint16_t code) {
    // An empty second entry means there is at most one candidate, and the last remaining one is
    // not deleted.
    if (!record || code == 0 || record->nominee[1].code == 0) return -1;
    const int i = FindCandidateCode(record, code);
    if (i < 0) return -1;
    return DeleteCandidateAt(record, i);
}

void InsertCandidateAt(int index, _ZOK_CandInf* record, uint16_t code, uint16_t score, int16_t extra) {
    if (!record || !ValidIndex(index)) return;
    ZOK_NOMINEE* e = record->nominee;
    int c = kAbsent;
    for (int k = 0; k < kCandidateCount; ++k) {
        if (e[k].code == code) {
            c = k;
            break;
        }
    }
    // The code is absent or ranked behind index: entries from index on move down one place, over
    // its old copy or over the last entry. With index 1 and the code at 3, entries 1 and 2 move to
    // 2 and 3.
    if (index < c) {
        if (c == kAbsent) c = kLast;
        for (int k = c; k > index; --k) e[k] = e[k - 1];
        e[index] = ZOK_NOMINEE{code, score, extra};
        return;
    }
    // Already at index or better: the entry keeps its place, and its score can only improve.
    e[c].extra = extra;
    if (score < e[c].score) e[c].score = score;
}
