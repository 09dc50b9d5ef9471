// Segments: stretches of at most 50 character records in which neighbouring
// characters may belong to one word, by the class-join table of jpost.dic
// and the rules for ー and newlines. The cutter also decides how many
// candidates of each character take part; after the lattice is built a
// segment may be shortened at the first clean break the lattice shows.
#include "post/lang_state.h"
#include "post/post_dict.h"

namespace post {
namespace {

// CutNextSegment walks the record chain and fills g_segment with records, candidate counts and
// length, asking MayFollow at each step whether the segment may go on. FindSegmentBreak works on
// the same g_segment later and needs the lattice and ranges in g_work to be built for it. It
// changes only the length, so the records behind the cut stay in the array but no longer belong to
// the segment.
constexpr int kFullScore = 1000;

bool Settled(const _ZOK_CandInf* r) { return (r->flags & kFlagSettled) != 0; }
uint16_t First(const _ZOK_CandInf* r) { return r->nominee[0].code; }
bool IsPrefix(uint16_t code) { return code == kCodeO || code == kCodeGo; }

const _ZOK_CandInf* NextNonNewline(const _ZOK_CandInf* r) {
    for (r = r->next; r && First(r) == kLineEndCode; r = r->next) {
    }
    return r;
}

// お or ご followed (past newlines) by a kanji.
bool PrefixBeforeKanji(const _ZOK_CandInf* r) {
    if (!IsPrefix(First(r))) return false;
    const _ZOK_CandInf* n = NextNonNewline(r);
    return n && CharClassOf(First(n)) == kClassKanji;
}

// Applies to a kCodeSmallI directly before a newline or space. If kCodeStop is among its lower
// candidates, it is moved to the front, the others keep their order, and the record is marked
// settled. True tells the cutter to end the segment before x.
bool FixPeriodBeforeBreak(_ZOK_CandInf* x) {
    if (First(x) != kCodeSmallI || !x->next) return false;
    const uint16_t after = First(x->next);
    if (after != kLineEndCode && after != kSpaceCode) return false;
    for (int r = 1; r < kCandidateCount; ++r) {
        if (x->nominee[r].code == 0) break;
        if (x->nominee[r].code != kCodeStop) continue;
        const ZOK_NOMINEE moved = x->nominee[r];
        for (int i = r; i > 0; --i) x->nominee[i] = x->nominee[i - 1];
        x->nominee[0] = moved;
        x->flags |= kFlagSettled;
        return true;
    }
    return false;
}

// Stops at 0 without testing it, which is enough because CutNextSegment skips leading newlines and
// position 0 is a character.
int LastNonNewlinePosition(int last) {
    int q = last;
    while (q > 0 && IsNewlineAt(q)) --q;
    return q;
}

bool AnyCandidateMayFollow(int cc, const _ZOK_CandInf* x, int n) {
    for (int i = 0; i < n; ++i)
        if (MayFollow(cc, CharClassOf(x->nominee[i].code))) return true;
    return false;
}

// One compatible pair is enough to keep the segment going while neither character is settled.
bool AnyPairMayFollow(int q, const _ZOK_CandInf* x, int n) {
    for (int a = 0; a < g_segment.used[q]; ++a)
        if (AnyCandidateMayFollow(CharClassOf(CodeAt(q, a)), x, n)) return true;
    return false;
}

bool IsEntryWordSource(const LatticeEntry& e) {
    return e.source == kSourceClass || e.source == kSourceUser || e.source == kSourceTerm;
}

// Looks at entries that end at i or later and start before it. For i = 3 an entry over 2 to 4
// crosses, while one that starts at 3 does not.
bool WordCrossesPosition(int i) {
    for (int p = i; p < g_segment.length; ++p) {
        const PositionRange r = g_work->ranges[p];
        if (r.first < 0) continue;
        for (int e = r.first; e <= r.last; ++e)
            if (WordStartPosition(g_work->lattice[e]) < i) return true;
    }
    return false;
}

int FindFullJoinWordAfter(int i) {
    const int next = i + 1;
    if (next >= g_segment.length || g_work->ranges[next].first < 0) return -1;
    for (int e = g_work->ranges[next].first; e <= g_work->ranges[next].last; ++e) {
        // The first entry below full score ends the search, even if a join word comes after it.
        if (g_work->lattice[e].score < kFullScore) return -1;
        if (g_work->lattice[e].source == kSourceJoin) return e;
    }
    return -1;
}

// True when a full-score word ending at i has a connection row that allows the left class of a
// full-score join word from j onwards. Both loops stop at the first lower score.
bool EntriesAtConnect(int i, int j) {
    const PositionRange ri = g_work->ranges[i];
    const PositionRange rn = g_work->ranges[i + 1];
    for (int w = ri.first; w >= 0 && w <= ri.last && g_work->lattice[w].score >= kFullScore; ++w) {
        const LatticeEntry& word = g_work->lattice[w];
        if (!IsEntryWordSource(word)) continue;
        const ConnList& list = g_postDict.connLists[EntryRecord(word, nullptr)[1] >> 8];
        for (int k = j; k <= rn.last && g_work->lattice[k].score >= kFullScore; ++k) {
            const LatticeEntry& join = g_work->lattice[k];
            if (join.source != kSourceJoin) continue;
            const int left = EntryRecord(join, nullptr)[1] & 0xFF;
            for (int r = 0; r < list.count; ++r)
                if (MatrixAllows(list.pairs[2 * r], left)) return true;
        }
    }
    return false;
}

// Keeps positions 0 to k - 1 and drops newlines left at the new end. Returns 1 so that callers can
// pass it on as "shortened".
int CutAt(int k) {
    int length = k;
    while (length > 0 && IsNewlineAt(length - 1)) --length;
    g_segment.length = length;
    return 1;
}

}  // namespace

// The long vowel mark joins only with hiragana or katakana on either side, so two marks in a row
// are refused. This has to be decided before the range test, which lets any class outside the
// table through. Inside the table, a = 2 and b = 5 read cell 2 x 12 + 5 = 29; without a table the
// answer is no.
bool MayFollow(int a, int b) {
    if (b == kClassLongVowel) return a == kClassHiragana || a == kClassKatakana;
    if (a == kClassLongVowel) return b == kClassHiragana || b == kClassKatakana;
    if (a >= kCharClassCount || b >= kCharClassCount) return true;
    return g_postDict.classJoin && g_postDict.classJoin[a * kCharClassCount + b] == '1';
}

// Steps back length - 1 characters and skips newlines: an entry of length 3 ending at 5 with a
// newline at 4 covers 5, 3 and 2, so it starts at 2.
int WordStartPosition(const LatticeEntry& e) {
    int pos = e.endPos;
    for (int n = 1; n < EntryLength(e); ++n) {
        --pos;
        while (pos >= 0 && IsNewlineAt(pos)) --pos;
    }
    return pos;
}

// Returns 1, with flag untouched, when nothing but newlines is left in the chain, and 0 when a
// segment was cut. The flag becomes 1 only for a segment longer than one record that holds an
// unsettled character.
int CutNextSegment(_ZOK_CandInf* r, int* flag) {
    while (r && First(r) == kLineEndCode) r = r->next;
    if (!r) return 1;
    int last = 0;
    g_segment.chars[0] = r;
    g_segment.used[0] = static_cast<int16_t>(CountUsedCandidates(r));
    // settled describes the last character taken, and cc is its class. cc is read only while
    // settled is true, so it may go stale in between.
    bool settled = Settled(r);
    int cc = CharClassOf(First(r));
    int process = settled ? 0 : 1;
    _ZOK_CandInf* x = r->next;
    // The record after the prefix is taken without asking MayFollow, so the two cannot be cut
    // apart here.
    if (PrefixBeforeKanji(r) && r->next) {
        _ZOK_CandInf* y = r->next;
        last = 1;
        g_segment.chars[1] = y;
        g_segment.used[1] = static_cast<int16_t>(CountUsedCandidates(y));
        settled = Settled(y);
        cc = CharClassOf(First(y));
        if (!settled) process = 1;
        x = y->next;
    }
    if (g_segment.chars[last]->next) {
        for (; x; x = x->next) {
            if (FixPeriodBeforeBreak(x)) break;
            // The prefix is left for the next segment, where it can stand in front of its kanji.
            if (PrefixBeforeKanji(x)) break;
            int used = 1;
            const bool xSettled = Settled(x);
            const bool newline = First(x) == kLineEndCode;
            if (settled && xSettled) {
                // A newline between settled characters is taken in without changing cc, so the
                // next character is tested against the one before the newline.
                if (!newline) {
                    const int c = CharClassOf(First(x));
                    if (!MayFollow(cc, c)) break;
                    cc = c;
                }
            } else if (settled) {
                const int n = CountUsedCandidates(x);
                if (!AnyCandidateMayFollow(cc, x, n)) break;
                settled = false;
                process = 1;
                used = n;
            } else if (xSettled) {
                const int c = newline ? kClassNewline : CharClassOf(First(x));
                const int q = LastNonNewlinePosition(last);
                bool ok = false;
                // The character before is still open, so any of its used candidates may justify
                // going on.
                for (int a = 0; a < g_segment.used[q] && !ok; ++a) ok = MayFollow(CharClassOf(CodeAt(q, a)), c);
                if (!ok) break;
                // A newline does not count as the last character; the open one before it stays the
                // partner for the next test.
                if (c != kClassNewline) settled = true, cc = c;
            } else {
                const int n = CountUsedCandidates(x);
                if (!AnyPairMayFollow(LastNonNewlinePosition(last), x, n)) break;
                process = 1;
                used = n;
            }
            if (last + 1 >= kSegmentMax) break;
            ++last;
            g_segment.chars[last] = x;
            g_segment.used[last] = static_cast<int16_t>(used);
            if (!x->next) break;
        }
    }
    int length = last + 1;
    while (length > 1 && IsNewlineAt(length - 1)) --length;
    g_segment.length = length;
    // A single character has no neighbour to be judged by, so it is not processed even when
    // unsettled.
    g_segment.process = length > 1 ? process : 0;
    *flag = g_segment.process;
    return 0;
}

// Tries three kinds of break in turn and cuts at the first one found; 0 means the segment stays
// whole. Positions start at 1 because a cut at 0 would leave nothing.
int FindSegmentBreak() {
    const int length = g_segment.length;
    // 1. A class break that no word spans.
    for (int k = 1; k < length; ++k) {
        if (IsNewlineAt(k - 1) || IsNewlineAt(k)) continue;
        if (MayFollow(CharClassOf(CodeAt(k - 1, 0)), CharClassOf(CodeAt(k, 0)))) continue;
        // No cut behind a prefix, nor where a lattice entry spans the gap, since that entry could
        // then no longer be used.
        if (IsPrefix(CodeAt(k - 1, 0)) || WordCrossesPosition(k)) continue;
        return CutAt(k);
    }
    // 2. A full-score word that ends in hiragana.
    for (int i = 1; i < length; ++i) {
        const PositionRange r = g_work->ranges[i];
        if (r.first < 0 || g_work->lattice[r.first].source == kSourcePseudo) continue;
        const int l0 = EntryLength(g_work->lattice[r.first]);
        for (int e = r.first; e <= r.last; ++e) {
            const LatticeEntry& entry = g_work->lattice[e];
            const int l = EntryLength(entry);
            // Only the leading run of full-score entries with the same length as the first is
            // considered.
            if (entry.score != kFullScore || l < 2 || l != l0) break;
            if (!IsEntryWordSource(entry) || CharClassOf(CodeAt(entry.endPos, 0)) != kClassHiragana) continue;
            const int k = WordStartPosition(entry);
            // The cut falls before the word, not after it: a three-character word ending at 6
            // starts at 4, and the segment keeps positions 0 to 3. A word that starts at 0 gives
            // no cut.
            if (k > 0) return CutAt(k);
        }
    }
    // 3. A hiragana particle before a full-score join word it connects to.
    for (int i = 1; i + 1 < length; ++i) {
        const PositionRange r = g_work->ranges[i];
        if (r.first < 0) continue;
        const LatticeEntry& first = g_work->lattice[r.first];
        if (EntryLength(first) != 1 || CharClassOf(CodeAt(i, first.rank)) != kClassHiragana) continue;
        const int j = FindFullJoinWordAfter(i);
        if (j < 0 || WordCrossesPosition(i) || !EntriesAtConnect(i, j)) continue;
        // The cut goes before i, so the hiragana character and the join word behind it stay
        // together outside the shortened segment.
        return CutAt(i);
    }
    return 0;
}

}  // namespace post
