// The word lattice of a segment: for each position, from the last to the
// first, every word that can end there (join and class words of jpost.dic,
// user words, enabled special terms) matched against the candidates taking
// part at the positions it covers, pseudo-words for katakana, digit and
// Latin runs, and single-character entries where nothing else fits. Each
// position's entries are then put in the order the path search follows.
#include <algorithm>
#include <utility>

#include "post/lang_state.h"
#include "post/post_dict.h"
#include "post/post_status.h"
#include "post/term_dict.h"
#include "post/user_dict.h"

namespace post {
namespace {

// Builds the list of words that may end at each position of g_segment and reads those entries back
// for the path search. BuildLattice calls AddWordsAt for each candidate taking part; the
// character's class decides which word lists are tried, and what fits is appended through
// AddEntry. s_build carries what is known about runs from one position to the next, and
// OrderEntriesAt sorts a position once its entries are complete. The segment must be cut and the
// work areas allocated beforehand. A full lattice or pseudo-word store ends the build with kFull.
constexpr uint16_t kNoRun = 65535;
constexpr uint16_t kPseudoClassCell = 0x695A;  // common-noun class 0x69, attribute 0x5A
constexpr int kRankStep = 100;                 // score lost per candidate rank
constexpr int kFullScore = 1000;
// Lifts these words above the others of their length: an average of 800 becomes 1800, while a word
// without the bonus reaches 1000 at most.
constexpr int kDictionaryBonus = 1000;         // user words and special terms

// The start positions last for the whole segment and tell later, lower positions whether they lie
// inside a run already found. The considered flags and positionFirst are set anew for each
// position.
struct BuildState {
    uint16_t katakanaStart, digitStart, latinStart;  // K, D, A
    bool katakanaConsidered, digitConsidered, latinConsidered;
    int positionFirst;  // first entry of the position being processed
};
BuildState s_build;

int AddEntry(uint8_t source, int p, int k, uint32_t offset, int score, uint32_t termDict) {
    if (g_work->latticeCount >= kLatticeMax) return kFull;
    LatticeEntry& e = g_work->lattice[g_work->latticeCount++];
    e.source = source;
    e.endPos = static_cast<uint16_t>(p);
    e.rank = static_cast<uint16_t>(k);
    e.wordOffset = offset;
    e.score = score;
    e.termDict = termDict;
    return kOk;
}

// Matches the stored characters of a record against the positions before p;
// adds each matched rank's score to total. False when the word does not fit.
bool MatchStored(const uint16_t* chars, int length, int p, int& total) {
    // Stored characters run backwards from the one before the last, because the last is the
    // bucket's key and was matched by the caller.
    int q = p - 1;
    for (int i = 0; i < length - 1; ++i) {
        while (q >= 0 && IsNewlineAt(q)) --q;
        if (q < 0) return false;
        int found = -1;
        // Ranks are tried from the best, so a code offered twice counts at its better rank. A
        // match at rank 2 adds 800.
        for (int r = 0; r < g_segment.used[q]; ++r)
            if (CodeAt(q, r) == chars[i]) {
                found = r;
                break;
            }
        if (found < 0) return false;
        total += kFullScore - kRankStep * found;
        --q;
    }
    return true;
}

// Hiragana turns up in many short false matches, so words up to two characters must score better.
// A full score always passes. Otherwise a single hiragana and a pair of hiragana are refused, and
// a pair with one hiragana needs 900: ranks 0 and 1 average 950 and pass, ranks 0 and 3 average
// 850 and fail.
bool RejectedByHiraganaRule(const uint16_t* chars, int length, uint16_t c, int s) {
    if (s == kFullScore) return false;
    const bool lastHira = CharClassOf(c) == kClassHiragana;
    if (length == 1) return lastHira;
    if (length == 2) {
        const bool otherHira = CharClassOf(chars[0]) == kClassHiragana;
        if (lastHira && otherHira) return true;
        if ((lastHira || otherHira) && s < 900) return true;
    }
    return false;
}

// Describes a bucket in either of two forms, so that one loop serves all lists: main-dictionary
// buckets end at a cell, user and term buckets after a number of words.
struct ListWalk {
    uint8_t source;
    const uint16_t* cells;
    int headerCells;
    uint32_t start;
    uint32_t end;    // range buckets: end cell; counted buckets: unused
    uint32_t count;  // counted buckets: number of words
    bool counted;
    int bonus;
    uint32_t termDict;
    bool hiraganaRule;
};

// The word of record `rec` if it ends at p with candidate c of rank k.
int AddWordIfFits(const ListWalk& w, const uint16_t* rec, uint16_t c, int k, int p) {
    const int length = RecordLength(rec);
    // Positions 0 to p hold p + 1 characters at most. Newlines among them leave fewer, which
    // MatchStored finds out for itself.
    if (length > p + 1) return kOk;
    int total = kFullScore - kRankStep * k;
    const uint16_t* chars = rec + w.headerCells;
    if (!MatchStored(chars, length, p, total)) return kOk;
    const int s = total / length;
    if (w.hiraganaRule && RejectedByHiraganaRule(chars, length, c, s)) return kOk;
    // The offset counts from the start of the list, not of the bucket, because EntryRecord adds it
    // to the list's first cell.
    const uint32_t offset = static_cast<uint32_t>(rec - w.cells);
    return AddEntry(w.source, p, k, offset, s + w.bonus, w.termDict);
}

int AddBucketWords(const ListWalk& w, uint16_t c, int k, int p) {
    uint32_t pos = w.start;
    for (uint32_t n = 0; w.counted ? n < w.count : pos < w.end; ++n) {
        const uint16_t* rec = w.cells + pos;
        pos += static_cast<uint32_t>(RecordLength(rec) - 1 + w.headerCells);
        if (AddWordIfFits(w, rec, c, k, p) != kOk) return kFull;
    }
    return kOk;
}

// The candidate codes of the position before p (newlines skipped), where
// the next character of a word ending at p must stand; none before the
// first position.
int NextPositionCodes(int p, uint16_t* codes) {
    // Newlines must be skipped just as MatchStored skips them; otherwise the index would be asked
    // about the wrong position and miss words that fit across a line break.
    int q = p - 1;
    while (q >= 0 && IsNewlineAt(q)) --q;
    if (q < 0) return 0;
    const int n = std::min<int>(g_segment.used[q], kCandidateCount);
    for (int r = 0; r < n; ++r) codes[r] = CodeAt(q, r);
    return n;
}

// The words of a main-dictionary bucket, through its next-character index;
// by a walk over the bucket when the index cannot be made.
int AddRangeListWords(uint8_t source, const WordList& list, FollowIndex& follow, int bucket, int headerCells,
                      bool rule, uint16_t c, int k, int p) {
    if (bucket < 0 || static_cast<uint32_t>(bucket) + 1 >= list.entryCount) return kOk;
    ListWalk w{source, list.cells, headerCells, list.index[bucket].offset, list.index[bucket + 1].offset, 0,
               false, 0, 0, rule};
    uint16_t codes[kCandidateCount];
    const int codeCount = NextPositionCodes(p, codes);
    const uint32_t* offsets = nullptr;
    uint32_t count = 0;
    // The index checks the next character only, so its words still go through AddWordIfFits. The
    // walk tries the whole bucket and adds the same entries in the same order, only more slowly.
    if (!FollowCandidates(follow, list, headerCells, bucket, codes, codeCount, &offsets, &count))
        return AddBucketWords(w, c, k, p);
    for (uint32_t i = 0; i < count; ++i)
        if (AddWordIfFits(w, list.cells + offsets[i], c, k, p) != kOk) return kFull;
    return kOk;
}

int AddJoinWords(uint16_t c, int k, int p) {
    return AddRangeListWords(kSourceJoin, g_postDict.join, g_postDict.joinFollow, FindJoinWordKey(c), kJoinHeaderCells, false, c, k, p);
}

int AddClassWords(uint16_t c, int k, int p) {
    // Of all the lists, only this one is subject to the hiragana rule.
    return AddRangeListWords(kSourceClass, g_postDict.cls, g_postDict.clsFollow, FindClassWordKey(c), kWordHeaderCells, true, c, k, p);
}

int AddUserWords(uint16_t c, int k, int p) {
    if (!UserDictLoaded()) return kOk;
    const int bucket = FindUserWordKey(c);
    if (bucket < 0) return kOk;
    const IndexEntry& e = g_user.list.index[bucket];
    ListWalk w{kSourceUser, g_user.list.cells, kWordHeaderCells, e.offset, 0, e.count, true, kDictionaryBonus, 0,
               false};
    return AddBucketWords(w, c, k, p);
}

int AddTermWords(uint16_t c, int k, int p) {
    for (int n = 0; n < kTermDictCount; ++n) {
        // The dictionary's number travels with each entry, since an offset alone does not tell
        // EntryRecord which term list it belongs to.
        if (!TermDictEnabled(n)) continue;
        const int bucket = FindTermWordKey(c, n);
        if (bucket < 0) continue;
        const IndexEntry& e = g_terms.indexes[n][bucket];
        ListWalk w{kSourceTerm, g_terms.lists[n], kWordHeaderCells, e.offset, 0, e.count, true, kDictionaryBonus,
                   static_cast<uint32_t>(n), false};
        if (AddBucketWords(w, c, k, p) != kOk) return kFull;
    }
    return kOk;
}

bool InRun(int runClass, int cls) {
    // Capitals and small letters form one Latin run; CharClassOf itself never returns kClassLatin.
    return runClass == kClassLatin ? (cls == kClassUpper || cls == kClassLower) : cls == runClass;
}

// Builds a pseudo-word in the store from position p backwards, using first candidates only. Cells
// are written beyond storeFill and belong to the store only once storeFill is moved, so a return
// before that simply leaves them to be overwritten.
int AddRunWord(int runClass, int k, int p) {
    if (k != 0) return kOk;
    const int f = g_work->storeFill;
    if (f + 2 >= kStoreCells) return kFull;
    uint16_t* store = g_work->store;
    store[f + 1] = kPseudoClassCell;
    store[f + 2] = CodeAt(p, 0);
    int next = f + 3;
    int total = kFullScore;
    int first = p;
    for (int q = p - 1; q >= 0; --q) {
        const uint16_t original = CodeAt(q, 0);
        uint16_t code = original;
        int cls = CharClassOf(code);
        if (runClass == kClassKatakana) {
            // Look-alikes that stand for katakana inside a katakana run.
            if (cls == kClassLongVowel) cls = kClassKatakana;
            // The shift leads from hiragana to the matching katakana, for example 0x82D6 to
            // 0x8377. Only the stored copy changes; the candidate in the segment stays as it is.
            if (code >= 0x82D6 && code <= 0x82D8) code = static_cast<uint16_t>(code + 0xA1), cls = kClassKatakana;  // へべぺ
            if (code == 0x82E8) code = 0x838A, cls = kClassKatakana;  // り -> リ
            if (code == 0x93F1) code = 0x836A, cls = kClassKatakana;  // 二 -> ニ
        }
        if (InRun(runClass, cls)) {
            if (next >= kStoreCells) return kFull;
            store[next++] = code;
            total += kFullScore;
            first = q;
        } else if (original == kLineEndCode) {
            // A line end neither breaks the run nor counts towards its length.
            continue;
        } else {
            break;
        }
    }
    // Characters start at cell f + 2: with f at 0 and three characters, next is 5, the length is 3
    // and the new storeFill is 5.
    const int length = next - (f + 2);
    if (runClass == kClassKatakana) {
        // Recorded even if the pseudo-word is dropped below, so that AddWordsAt does not start a
        // shorter one at each earlier position of the same run.
        s_build.katakanaStart = static_cast<uint16_t>(first);
        // A dictionary word of the same length already covers the run.
        for (int i = s_build.positionFirst; i < g_work->latticeCount; ++i) {
            const LatticeEntry& e = g_work->lattice[i];
            if ((e.source == kSourceClass || e.source == kSourceUser || e.source == kSourceTerm) &&
                EntryLength(e) == length)
                return kOk;
        }
    } else if (runClass == kClassDigit) {
        s_build.digitStart = static_cast<uint16_t>(first);
    } else {
        s_build.latinStart = static_cast<uint16_t>(first);
    }
    // The length sits in the high byte of the first cell. Unlike a dictionary record, a
    // pseudo-word also stores its last character, at the front.
    store[f] = static_cast<uint16_t>(length << 8);
    g_work->storeFill = f + length + 2;
    return AddEntry(kSourcePseudo, p, 0, static_cast<uint32_t>(f), total / length, 0);
}

int AddSingleCharWord(int k, int p) {
    const int f = g_work->storeFill;
    if (f + 2 >= kStoreCells) return kFull;
    // A record of length one, laid out as AddRunWord lays out its own: length, class cell,
    // character.
    g_work->store[f] = 0x0100;
    g_work->store[f + 1] = kPseudoClassCell;
    g_work->store[f + 2] = CodeAt(p, k);
    g_work->storeFill = f + 3;
    return AddEntry(kSourcePseudo, p, k, static_cast<uint32_t>(f), kFullScore - kRankStep * k, 0);
}

// Sorts entries lo to hi, both included, by falling key. Equal keys may change places, so a second
// criterion has to be applied afterwards to each group of equals.
template <typename Key>
void QuickSortEntries(int lo, int hi, Key key) {
    LatticeEntry* e = g_work->lattice;
    // The pivot is kept as a value because the entry it came from may be swapped away during the
    // pass. As it is one of the range's own keys, the first scans from both sides stop inside the
    // range.
    const int pivot = key(e[(lo + hi) / 2]);
    int i = lo, j = hi;
    do {
        while (key(e[i]) > pivot) ++i;
        while (key(e[j]) < pivot) --j;
        if (i <= j) {
            std::swap(e[i], e[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (lo < j) QuickSortEntries(lo, j, key);
    if (i < hi) QuickSortEntries(i, hi, key);
}

}  // namespace

// Finds the record behind an entry by its source. For a pseudo-word the pointer leads into the
// store, which the next BuildLattice fills again from the start, so it must not be kept beyond the
// segment.
const uint16_t* EntryRecord(const LatticeEntry& e, int* firstCharCell) {
    int header = kWordHeaderCells;
    const uint16_t* cells = nullptr;
    switch (e.source) {
        case kSourceJoin: cells = g_postDict.join.cells; header = kJoinHeaderCells; break;
        case kSourceClass: cells = g_postDict.cls.cells; break;
        case kSourcePseudo: cells = g_work->store; break;
        case kSourceUser: cells = g_user.list.cells; break;
        default: cells = g_terms.lists[e.termDict]; break;
    }
    if (firstCharCell) *firstCharCell = header;
    return cells + e.wordOffset;
}

int EntryLength(const LatticeEntry& e) { return RecordLength(EntryRecord(e, nullptr)); }

int EntryClassScore(const LatticeEntry& e) {
    if (e.source != kSourceClass && e.source != kSourceUser && e.source != kSourceTerm) return 0;
    // Bit 0x40 says that a class score is present and the low four bits grade it, smaller being
    // better: 0x41 gives 1000, 0x43 gives 800, and without the bit the score is 0.
    const int a = EntryRecord(e, nullptr)[1] & 0xFF;
    return (a & 0x40) ? (11 - (a & 0x0F)) * 100 : 0;
}

int AddWordsAt(int k, int p) {
    const uint16_t c = CodeAt(p, k);
    switch (CharClassOf(c)) {
        case kClassKanji:
        case kClassKatakana:
        case kClassLongVowel:
            // The chain stops at the first list that reports a nonzero status, so nothing more is
            // tried once the lattice is full.
            if (AddClassWords(c, k, p) || AddUserWords(c, k, p) || AddTermWords(c, k, p)) return kFull;
            // The character at p is taken whatever its class, so a kanji as first candidate also
            // gets a pseudo-word, joined by any katakana run directly before it. Positions from
            // katakanaStart on already belong to a run and are passed over.
            if (k == 0 && !s_build.katakanaConsidered && p < s_build.katakanaStart) {
                s_build.katakanaConsidered = true;
                return AddRunWord(kClassKatakana, k, p);
            }
            return kOk;
        case kClassHiragana:
            if (AddJoinWords(c, k, p) || AddClassWords(c, k, p) || AddUserWords(c, k, p) || AddTermWords(c, k, p))
                return kFull;
            return kOk;
        case kClassUpper:
        case kClassLower:
            // There is no test against latinStart here, so each position of a run whose first
            // candidate is a letter gets a pseudo-word reaching back from there. Digits below work
            // the same way.
            if (k == 0 && !s_build.latinConsidered) {
                s_build.latinConsidered = true;
                return AddRunWord(kClassLatin, k, p);
            }
            return kOk;
        case kClassDigit:
            if (k == 0 && !s_build.digitConsidered) {
                s_build.digitConsidered = true;
                return AddRunWord(kClassDigit, k, p);
            }
            return kOk;
        case kClassWo:
            return AddJoinWords(c, k, p);
        default:
            // Punctuation, spaces and other signs have no word lists to search, so every candidate
            // taking part becomes an entry of its own.
            return AddSingleCharWord(k, p);
    }
}

// Puts the longest words first and, within one length, those with the best score. Pseudo-words
// then move behind the dictionary words unless every entry is a single character. The order
// matters because the path search follows it.
void OrderEntriesAt(int p) {
    PositionRange& range = g_work->ranges[p];
    if (range.first < 0) return;
    const int lo = range.first, hi = range.last;
    LatticeEntry* e = g_work->lattice;
    QuickSortEntries(lo, hi, [](const LatticeEntry& x) { return EntryLength(x); });
    // The length sort leaves equal lengths in no particular order, so each such group is now
    // sorted by score.
    for (int i = lo; i <= hi;) {
        int j = i;
        while (j + 1 <= hi && EntryLength(e[j + 1]) == EntryLength(e[i])) ++j;
        if (j > i) QuickSortEntries(i, j, [](const LatticeEntry& x) { return x.score; });
        i = j + 1;
    }
    bool allSingle = true;
    for (int i = lo; i <= hi; ++i) allSingle = allSingle && EntryLength(e[i]) == 1;
    if (!allSingle)
        std::stable_partition(e + lo, e + hi + 1, [](const LatticeEntry& x) { return x.source != kSourcePseudo; });
    // One exception to dictionary words first: if the best of them has a single character and the
    // longest pseudo-word has two or more, that pseudo-word moves to the front. A katakana run of
    // four thus comes before a one-character word ending at the same place.
    if (e[hi].source == kSourcePseudo && e[lo].source != kSourcePseudo && EntryLength(e[lo]) == 1) {
        int firstPseudo = lo;
        while (e[firstPseudo].source != kSourcePseudo) ++firstPseudo;
        if (EntryLength(e[firstPseudo]) >= 2) std::rotate(e + lo, e + firstPseudo, e + firstPseudo + 1);
    }
}

int BuildLattice() {
    g_work->latticeCount = 0;
    g_work->storeFill = 0;
    // kNoRun is larger than any position, so the tests for lying before a run hold until one is
    // found.
    s_build.katakanaStart = s_build.digitStart = s_build.latinStart = kNoRun;
    // Going from the end backwards meets each run at its last character first, where AddRunWord
    // can take it in whole.
    for (int p = g_segment.length - 1; p >= 0; --p) {
        // Minus one marks a position without entries, which OrderEntriesAt leaves alone.
        g_work->ranges[p] = PositionRange{-1, -1};
        s_build.katakanaConsidered = s_build.digitConsidered = s_build.latinConsidered = false;
        s_build.positionFirst = g_work->latticeCount;
        for (int k = 0; k < g_segment.used[p]; ++k)
            if (AddWordsAt(k, p) != kOk) return kFull;
        // A position where nothing fitted gets its first candidate as a one-character entry, but
        // only if it lies before all runs found so far. With a katakana run starting at 3,
        // positions 0 to 2 may still qualify, while 3 and later do not.
        if (g_work->latticeCount == s_build.positionFirst && p < s_build.katakanaStart && p < s_build.digitStart &&
            p < s_build.latinStart) {
            if (AddSingleCharWord(0, p) != kOk) return kFull;
        }
        if (g_work->latticeCount > s_build.positionFirst)
            g_work->ranges[p] = PositionRange{static_cast<int16_t>(s_build.positionFirst),
                                              static_cast<int16_t>(g_work->latticeCount - 1)};
        OrderEntriesAt(p);
    }
    return kOk;
}

}  // namespace post
