// Path search over the lattice of a segment: paths start from the entries at
// the last position and are walked back to the segment start, word by word,
// with backtracking; up to nine covering paths are kept and one is chosen.
// Exact mode lets only full-score words take part and settles the chosen
// path as it stands; full mode lets every entry take part, and its path's
// codes are moved to rank 0 before the characters are settled.
#include <cstring>

#include "post/lang_state.h"
#include "post/post_dict.h"
#include "post/post_status.h"

namespace post {
namespace {

// SearchPaths drives the search: for each usable entry at the last position it opens a slot with
// StartPath, lets WalkPath extend it, and has FinishPath score or drop it. Path entries therefore
// run from the end of the text to its beginning, and loops that need reading order count down.
// Lattice, position ranges and path slots are shared through g_work, and a walk can empty ranges
// that later walks would have used. SettlePathChars and ApplyPath take an index into those slots,
// so they must run before another search resets the count.
constexpr int kFullScore = 1000;
constexpr int kPathsUsed = 9;
constexpr int kPassedMax = 9;        // the tenth pass-over ends the walk
constexpr int kKanjiJoinRow = 203;   // matrix row of a one-kanji word before a join word
constexpr uint8_t kNoEndMark = 0x33; // high byte of a join word's attribute cell
constexpr int kRejectTextMax = 10;   // longer path texts are not tested

// Reject rules, characters in reverse order (the text is built backwards):
// 品製木, べず, だし, 夕一, 一二, ィテリオクイハ.
const char* const kRejectRules[] = {
    "\x95\x69\x90\xbb\x96\xd8", "\x82\xd7\x82\xb8", "\x82\xbe\x82\xb5", "\x97\x5b\x88\xea", "\x88\xea\x93\xf1",
    "\x83\x42\x83\x65\x83\x8a\x83\x49\x83\x4e\x83\x43\x83\x6e",
};

const LatticeEntry& Entry(int i) { return g_work->lattice[i]; }
bool IsJoin(const LatticeEntry& e) { return e.source == kSourceJoin; }
bool IsWordSource(const LatticeEntry& e) {
    return e.source == kSourceClass || e.source == kSourceUser || e.source == kSourceTerm;
}
// Cell 1 of a record is packed by source. In a word record the high byte selects the ConnList and
// the low byte is a signed attribute; in a join record they are the right and the left class. The
// source must be known before one of these helpers is called.
int PosClassOf(const LatticeEntry& e) { return EntryRecord(e, nullptr)[1] >> 8; }
int LeftClassOf(const LatticeEntry& e) { return EntryRecord(e, nullptr)[1] & 0xFF; }
int RightClassOf(const LatticeEntry& e) { return EntryRecord(e, nullptr)[1] >> 8; }
uint16_t LastCode(const LatticeEntry& e) { return CodeAt(e.endPos, e.rank); }

int AttributeByte(const LatticeEntry& e) { return static_cast<int8_t>(EntryRecord(e, nullptr)[1] & 0xFF); }

bool RangeEmpty(int p) { return g_work->ranges[p].first < 0; }

// Gives the position of the character before the entry, or -1 when the entry reaches the segment
// start. Newlines do not count towards the length: a two-character entry ending at 5 with a
// newline at 4 covers 5 and 3, so the result is 2.
int PositionBeforeEntry(int p, const LatticeEntry& e) {
    const int length = EntryLength(e);
    if (p - length < 0) return -1;
    int q = p;
    for (int step = 0; step < length; ++step) {
        --q;
        if (q >= 0 && IsNewlineAt(q)) --q;
        if (q < 0) return -1;
    }
    while (q >= 0 && IsNewlineAt(q)) --q;
    return q;
}

// Fallback of full mode when no entry of q connects to the join word b. Only the first entry of q
// is looked at; its own connection list is bypassed and one fixed matrix row decides instead.
int FindKanjiJoin(int q, const LatticeEntry& b) {
    if (g_work->mode != 1 || !IsJoin(b) || RangeEmpty(q)) return -1;
    const int first = g_work->ranges[q].first;
    const LatticeEntry& e = Entry(first);
    if (e.source < kSourceClass || e.source > kSourceTerm || EntryLength(e) != 1) return -1;
    if (CharClassOf(CodeAt(q, e.rank)) != kClassKanji) return -1;
    return MatrixAllows(kKanjiJoinRow, LeftClassOf(b)) ? first : -1;
}

// Two start entries that agree here accept the same words before them, since a path's last word is
// asked only for its length, whether it is a join word, and its left class. Right class and score
// are not compared.
bool SameEntryWord(const LatticeEntry& a, const LatticeEntry& b) {
    if (IsJoin(a) != IsJoin(b)) return false;
    const int length = EntryLength(a);
    if (length != EntryLength(b) || LastCode(a) != LastCode(b)) return false;
    int ca, cb;
    const uint16_t* ra = EntryRecord(a, &ca);
    const uint16_t* rb = EntryRecord(b, &cb);
    for (int i = 0; i < length - 1; ++i)
        if (ra[ca + i] != rb[cb + i]) return false;
    return !IsJoin(a) || LeftClassOf(a) == LeftClassOf(b);
}

LatticePath& NewestPath() { return g_work->paths[g_work->pathCount - 1]; }

// The opened slot becomes the newest path, on which WalkPath and FinishPath then work. Giving it
// back means lowering pathCount again.
int StartPath(int p, int e) {
    if (g_work->pathCount + 1 >= kPathSlots) return -1;
    LatticePath& path = g_work->paths[g_work->pathCount++];
    path.entries[0] = static_cast<uint32_t>(e);
    path.positions[0] = static_cast<uint16_t>(p);
    path.count = 1;
    path.scoreSum = static_cast<int16_t>(Entry(e).score & 0xFFFF);
    path.classSum = EntryClassScore(Entry(e));
    return 0;
}

int Append(LatticePath& path, int q, int e) {
    if (path.count + 1 >= kPathEntries) return -1;
    path.entries[path.count] = static_cast<uint32_t>(e);
    path.positions[path.count] = static_cast<uint16_t>(q);
    ++path.count;
    path.scoreSum += static_cast<int16_t>(Entry(e).score & 0xFFFF);
    path.classSum += EntryClassScore(Entry(e));
    return 0;
}

void RemoveLast(LatticePath& path) {
    const LatticeEntry& last = Entry(static_cast<int>(path.entries[path.count - 1]));
    // The same 16-bit conversion as in Append, so that the sums return exactly to what they were
    // before the entry was added.
    path.scoreSum -= static_cast<int16_t>(last.score & 0xFFFF);
    path.classSum -= EntryClassScore(last);
    --path.count;
}

void ReplaceLast(LatticePath& path, int q, int e) {
    RemoveLast(path);
    Append(path, q, e);  // the count is back where it was: cannot be refused
}

bool FullScore(int e) { return Entry(e).score == kFullScore; }

// Returns 0 both when the segment start is reached and when backtracking has fallen back to s
// without a way through; FinishPath tells the two apart by coverage. Any other result means the
// walk was given up, and the caller must drop the slot.
int WalkPath(int s) {
    LatticePath& path = NewestPath();
    int cur = s;
    int p = g_segment.length - 1;
    int passed[kPassedMax][2];
    int passedCount = 0;
    const bool full = g_work->mode == 1;
    while (true) {
        const int q = PositionBeforeEntry(p, Entry(cur));
        if (q < 0) return 0;
        int taken = -1;
        if (!RangeEmpty(q)) {
            for (int e = g_work->ranges[q].first; e <= g_work->ranges[q].last; ++e) {
                // In exact mode a lower-scored one-character entry closes the scan of q, while a
                // longer one is just skipped.
                if (!full && !FullScore(e)) {
                    if (EntryLength(Entry(e)) == 1) break;
                    continue;
                }
                // The arguments are in reading order, so the entry further left goes first
                // although the walk meets it second. The first match wins; later entries of q are
                // left for backtracking.
                if (EntriesConnect(e, cur) == 0) {
                    taken = e;
                    break;
                }
            }
        }
        if (taken < 0 && full) taken = FindKanjiJoin(q, Entry(cur));
        if (taken >= 0) {
            if (Append(path, q, taken) != 0) return -1;
            cur = taken;
            p = q;
            continue;
        }
        // Backtrack: try the later entries of p, then give p up.
        int i = cur;
        bool resumed = false;
        while (!resumed) {
            // Only the start entry is left. Returning here also means that the range of the last
            // position is never cleared.
            if (i == s) return 0;
            if (i < g_work->ranges[p].last) {
                ++i;
                // Since i is not s, the path holds at least two entries, and this one is the
                // right-hand neighbour that a replacement must connect to.
                const int before = static_cast<int>(path.entries[path.count - 2]);
                // Meeting a recorded pair again means the walk is back at a choice it has already
                // passed over, so it ends instead of going round.
                for (int k = 0; k < passedCount; ++k)
                    if (passed[k][0] == before && passed[k][1] == i) return kFull;
                if (full || FullScore(i)) {
                    if (EntriesConnect(i, before) == 0) {
                        ReplaceLast(path, p, i);
                        cur = i;
                        resumed = true;
                    }
                    continue;
                }
                if (EntryLength(Entry(i)) != 1) continue;
                if (passedCount >= kPassedMax) return kFull;
                passed[passedCount][0] = before;
                passed[passedCount][1] = i;
                ++passedCount;
            }
            // No entry of p left: p is dead for this segment.
            g_work->ranges[p] = PositionRange{-1, -1};
            // The cleared range lies in g_work, so later walks of this search cannot pass through
            // p either. The entry to the right becomes the tail, and the next round tries the
            // later entries of its position.
            RemoveLast(path);
            i = cur = static_cast<int>(path.entries[path.count - 1]);
            p = path.positions[path.count - 1];
        }
    }
}

// Keeps the newest path only if its entries cover as many characters as the segment has besides
// newlines. This also removes the lone start entry that a failed walk leaves behind.
void FinishPath() {
    LatticePath& path = NewestPath();
    int covered = 0, positions = 0;
    for (int i = 0; i < path.count; ++i) covered += EntryLength(Entry(static_cast<int>(path.entries[i])));
    for (int p = 0; p < g_segment.length; ++p) positions += IsNewlineAt(p) ? 0 : 1;
    if (covered != positions) {
        --g_work->pathCount;
        return;
    }
    // Mean entry score with the fraction dropped: 1000, 1000 and 700 give 2700 / 3 = 900.
    path.score = static_cast<int16_t>(path.scoreSum / path.count);
    int m = 0, sum = 0;
    for (int i = 0; i < path.count; ++i) {
        const LatticeEntry& e = Entry(static_cast<int>(path.entries[i]));
        if (!IsWordSource(e)) continue;
        // Words with an attribute above 74 count in m but add nothing to the sum: attributes 5 and
        // 80 give (7000 + 0) / 2 = 3500.
        ++m;
        const int a = AttributeByte(e);
        if (a <= 74) sum += (75 - a) * 100;
    }
    path.classScore = static_cast<int16_t>(m ? sum / m : 0);
}

bool HoldsPseudo(const LatticePath& path) {
    for (int i = 0; i < path.count; ++i)
        if (Entry(static_cast<int>(path.entries[i])).source == kSourcePseudo) return true;
    return false;
}

// pseudoToo widens the test to pseudo-words; nonZeroRankOnly narrows it to entries whose last
// character is not the first candidate. Join words do not count in either case.
bool HoldsOneCharWord(const LatticePath& path, bool pseudoToo, bool nonZeroRankOnly) {
    for (int i = 0; i < path.count; ++i) {
        const LatticeEntry& e = Entry(static_cast<int>(path.entries[i]));
        const bool source = IsWordSource(e) || (pseudoToo && e.source == kSourcePseudo);
        if (source && EntryLength(e) == 1 && (!nonZeroRankOnly || e.rank != 0)) return true;
    }
    return false;
}

// Takes the earliest kept path that passes, without comparing scores. One-character join words do
// not exclude a path.
int PickFirstWordPath() {
    for (int i = 0; i < g_work->pathCount; ++i) {
        const LatticePath& path = g_work->paths[i];
        if (!HoldsPseudo(path) && !HoldsOneCharWord(path, false, false)) return i;
    }
    return -1;
}

// The last character is read from the candidates and the others from the record. A pseudo-word's
// record holds all its characters, so there the stored count is the full length.
bool EntryAllOfClass(int cls, const LatticeEntry& e) {
    if (CharClassOf(LastCode(e)) != cls) return false;
    int first;
    const uint16_t* rec = EntryRecord(e, &first);
    const int stored = e.source == kSourcePseudo ? EntryLength(e) : EntryLength(e) - 1;
    for (int i = 0; i < stored; ++i)
        if (CharClassOf(rec[first + i]) != cls) return false;
    return true;
}

// Path order and record order both run backwards, so appending the pieces gives one continuous
// reversed text. Exactly ten codes are still tested; an eleventh returns false.
bool PathHitsRejectRule(const LatticePath& path) {
    uint16_t text[kRejectTextMax];
    int n = 0;
    for (int i = 0; i < path.count; ++i) {
        const LatticeEntry& e = Entry(static_cast<int>(path.entries[i]));
        int first;
        const uint16_t* rec = EntryRecord(e, &first);
        const int length = EntryLength(e);
        if (e.source != kSourcePseudo) {
            if (n >= kRejectTextMax) return false;
            text[n++] = LastCode(e);
        }
        const int stored = e.source == kSourcePseudo ? length : length - 1;
        for (int c = 0; c < stored; ++c) {
            if (n >= kRejectTextMax) return false;
            text[n++] = rec[first + c];
        }
    }
    char bytes[2 * kRejectTextMax + 1];
    for (int i = 0; i < n; ++i) {
        // High byte first, the order in which the rule strings spell their two-byte characters.
        bytes[2 * i] = static_cast<char>(text[i] >> 8);
        bytes[2 * i + 1] = static_cast<char>(text[i] & 0xFF);
    }
    const int size = 2 * n;
    for (const char* rule : kRejectRules) {
        const int ruleSize = static_cast<int>(std::strlen(rule));
        for (int at = 0; at + ruleSize <= size; ++at)
            if (std::memcmp(bytes + at, rule, static_cast<size_t>(ruleSize)) == 0) return true;
    }
    return false;
}

int PickBestPath() {
    int a = 0, b = 0;
    const LatticePath* paths = g_work->paths;
    for (int i = 1; i < g_work->pathCount; ++i) {
        // a moves only to a higher score with no more entries, b to any higher score. With 3
        // entries at 900 and then 4 entries at 950, a stays on the first path and b goes to the
        // second. Equal scores keep the earlier path.
        if (paths[i].count <= paths[a].count && paths[i].score > paths[a].score) a = i;
        if (paths[i].score > paths[b].score) b = i;
    }
    const bool weakA = HoldsOneCharWord(paths[a], true, true);
    const bool weakB = HoldsOneCharWord(paths[b], true, true);
    // Refused only when both contain a one-character word or pseudo-word built on a lower
    // candidate; one such path alone does not end the choice.
    if (weakA && weakB) return -1;
    int chosen = a;
    if (a != b) {
        if (HoldsPseudo(paths[b])) {
            chosen = a;
        } else if (HoldsOneCharWord(paths[b], false, false)) {
            if (paths[a].count >= paths[b].count && paths[b].classScore > paths[a].classScore) chosen = b;
        } else {
            chosen = b;
        }
    }
    const LatticePath& c = paths[chosen];
    // A path below full score that leans on a pseudo-word is refused when it is hiragana
    // throughout.
    if (c.score < kFullScore && HoldsPseudo(c)) {
        bool allHira = true;
        for (int i = 0; i < c.count && allHira; ++i)
            allHira = EntryAllOfClass(kClassHiragana, Entry(static_cast<int>(c.entries[i])));
        if (allHira) return -1;
    }
    return PathHitsRejectRule(c) ? -1 : chosen;
}

// Reads the path from the text start up to its first join word. Before that point a hiragana entry
// may not be followed by one that is not all hiragana; otherwise the path is refused with -1.
int VetChosenPath(int chosen) {
    if (chosen < 0) return chosen;
    const LatticePath& path = g_work->paths[chosen];
    bool previousHira = false;
    for (int i = path.count - 1; i >= 0; --i) {
        const LatticeEntry& e = Entry(static_cast<int>(path.entries[i]));
        if (IsJoin(e)) return chosen;
        const bool hira = EntryAllOfClass(kClassHiragana, e);
        if (!hira && previousHira) return -1;
        previousHira = hira;
    }
    return chosen;
}

}  // namespace

// Tells whether a may stand directly before b, with 0 meaning yes. Two entries that are not join
// words always connect, a word before a join word needs one allowed row from its list, and a join
// word can be followed only by another join word.
int EntriesConnect(int ai, int bi) {
    const LatticeEntry& a = Entry(ai);
    const LatticeEntry& b = Entry(bi);
    if (!IsJoin(a)) {
        if (!IsJoin(b)) return 0;
        const ConnList& list = g_postDict.connLists[PosClassOf(a)];
        const int left = LeftClassOf(b);
        for (int i = 0; i < list.count; ++i) {
            const int row = list.pairs[2 * i];
            // An out-of-range class ends the test at once; the remaining rows of the list are not
            // tried.
            if (row >= kMatrixRows || left >= kMatrixColumns) return 1;
            if (MatrixAllows(row, left)) return 0;
        }
        return 1;
    }
    if (!IsJoin(b)) return 2;
    return MatrixAllows(RightClassOf(a), LeftClassOf(b)) ? 0 : 3;
}

int SearchPaths(int mode) {
    g_work->pathCount = 0;
    g_work->mode = mode;
    const int last = g_segment.length - 1;
    if (last < 0 || RangeEmpty(last)) return -1;
    const PositionRange range = g_work->ranges[last];
    for (int e = range.first; e <= range.last; ++e) {
        if (e > range.first && SameEntryWord(Entry(e - 1), Entry(e))) continue;
        if (mode == 1 || FullScore(e)) {
            const LatticeEntry& entry = Entry(e);
            // A join word with this mark may not close the segment, so no path starts from it.
            if (IsJoin(entry) && (EntryRecord(entry, nullptr)[2] >> 8) == kNoEndMark) continue;
            if (g_work->pathCount >= kPathsUsed || StartPath(last, e) != 0) break;
            // A walk that was given up ends the whole search, but paths finished before it still
            // take part in the choice.
            if (WalkPath(e) != 0) {
                --g_work->pathCount;
                break;
            }
            FinishPath();
        } else if (EntryLength(Entry(e)) == 1) {
            break;
        }
    }
    if (g_work->pathCount == 0) return -1;
    if (mode == 0) return PickFirstWordPath();
    return VetChosenPath(PickBestPath());
}

void SettlePathChars(int index) {
    const LatticePath& path = g_work->paths[index];
    int next = 0;
    // Counts down to go through the text in reading order; next is the first position not yet
    // handled.
    for (int i = path.count - 1; i >= 0; --i) {
        const LatticeEntry& e = Entry(static_cast<int>(path.entries[i]));
        const int p = path.positions[i];
        // The character of a one-character entry stays undecided here, and so do newlines directly
        // before it. Join words, settled characters and kCodeIchi go on to the marking loop.
        if (!IsJoin(e) && EntryLength(e) == 1 && !IsSettledAt(p) && CodeAt(p, e.rank) != kCodeIchi) {
            next = p + 1;
            continue;
        }
        for (int q = next; q <= p; ++q)
            if (!IsSettledAt(q)) g_segment.chars[q]->flags |= kFlagDecided;
        next = p + 1;
    }
}

// Brings the code to rank 0 and keeps the order of the rest: promoting C in A B C gives C A B. A
// code already first changes nothing and sets no flag.
void PromoteCandidate(int p, uint16_t code) {
    _ZOK_CandInf* record = g_segment.chars[p];
    ZOK_NOMINEE* n = record->nominee;
    const int used = g_segment.used[p];
    for (int r = 0; r < used; ++r) {
        if (n[r].code != code) continue;
        if (r == 0) return;
        const ZOK_NOMINEE moved = n[r];
        for (int i = r; i > 0; --i) n[i] = n[i - 1];
        n[0] = moved;
        record->flags |= kFlagLangChanged;
        return;
    }
    // The code is not among the used candidates, so all move down one rank and the last one drops
    // out. Only the code of slot 0 is overwritten.
    for (int i = kCandidateCount - 1; i > 0; --i) n[i] = n[i - 1];
    n[0].code = code;
    record->flags |= kFlagLangChanged;
}

void ApplyPath(int index) {
    const LatticePath& path = g_work->paths[index];
    for (int i = 0; i < path.count; ++i) {
        const LatticeEntry& e = Entry(static_cast<int>(path.entries[i]));
        const int p = path.positions[i];
        // The code is read before the candidates move, because e.rank refers to the old order.
        if (e.rank != 0) PromoteCandidate(p, CodeAt(p, e.rank));
        int first;
        const uint16_t* rec = EntryRecord(e, &first);
        const int length = EntryLength(e);
        // A pseudo-word stores its last character too; skip it.
        const int skip = e.source == kSourcePseudo ? 1 : 0;
        int q = p;
        for (int c = 0; c < length - 1; ++c) {
            --q;
            while (q >= 0 && IsNewlineAt(q)) --q;
            if (q < 0) break;
            const uint16_t want = rec[first + skip + c];
            // Settled characters keep their first candidate even where the word has another one.
            if (!IsSettledAt(q) && CodeAt(q, 0) != want) PromoteCandidate(q, want);
        }
    }
    SettlePathChars(index);
}

}  // namespace post
