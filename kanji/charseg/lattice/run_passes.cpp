// The two run passes of horizontal reading.
//
// Pass A follows chains of alphanumeric and class records (brackets, codes
// of the class table): a record with an accepted follower, or a run that an
// alphanumeric record makes strong, is accepted and its position decided;
// where a run of class records reached a position only by weak links, the
// class paths from the run's first position are accepted; where a run ends,
// the plain paths from its start across the last position are accepted
// (unless the run opens the group and the previous group ended in a class).
// Pass B does the same for records of the mark table (0x0020), measured
// against a snapshot of the positions decided before it.
#include <cstring>

#include "kanji/charseg/lattice/alt_lattice.h"
#include "kanji/charseg/lattice/alt_marks.h"
#include "kanji/common/recovery/fatal_error.h"

namespace {

bool Classy(const _ZOK_CandInf* r) { return AltHas(r, kAltAlnum | kAltClassMarks); }

bool Ready(const _LNINF* line, int start, int end, const int16_t* ruleHit, const int16_t* decided) {
    return line && ruleHit && decided && charBox && start >= 0 && start <= end && end - start <= kAltGroupPositions &&
           end <= ZOKCs_CHAR_MAX;
}

// Decides the last position that accepted a record when its chain still
// holds an accepted record.
void DecideLastAccepted(int lastAccepted, int start, int end, int16_t* decided) {
    if (lastAccepted < 0) return;
    for (const _ZOK_CandInf* r = AltChainAt(lastAccepted, end); r; r = r->alt)
        if (AltIsAccepted(r)) {
            decided[lastAccepted - start] = 1;
            return;
        }
}

}  // namespace

void CsClassRunPass(const _LNINF* line, int start, int end, int16_t* ruleHit, int16_t* decided, int16_t* link) {
    if (!Ready(line, start, end, ruleHit, decided) || !link) return;
    int open = -1;
    int lastAccepted = -1;
    for (int i = start; i < end; ++i) {
        if (ruleHit[i - start]) continue;
        for (_ZOK_CandInf* r = charBox[i]; r; r = r->alt) {
            bool strong = true;
            if (AltIsAccepted(r)) {
                lastAccepted = i;
            } else {
                if (!Classy(r) || !AltCleanSpan(r, i, start, decided) || AltIsDoubtful(r)) continue;
                strong = AltHas(r, kAltAlnum);
            }
            const int at = AltEnd(r);
            bool found = false;
            if (at < end && !decided[at - start]) {
                for (_ZOK_CandInf* s = charBox[at]; s; s = s->alt) {
                    if (!Classy(s) || !AltCleanSpan(s, at, start, decided) || AltIsDoubtful(s)) continue;
                    if (strong || AltHas(s, kAltAlnum)) {
                        AltAccept(s);
                        found = true;
                    } else if (link[at - start] == -1) {
                        link[at - start] = static_cast<int16_t>(i);
                    }
                }
            }
            if (found) {
                AltAccept(r);
                decided[i - start] = 1;
                if (link[i - start] != -1) {
                    int a = i;
                    while (link[a - start] != -1 && link[a - start] >= start && link[a - start] < a)
                        a = link[a - start];
                    open = a;
                    CsAcceptClassPaths(charBox[a], i, end);
                    for (int k = a; k <= i; ++k) {
                        const int from = link[k - start];
                        if (from >= start && from < end) decided[from - start] = 1;
                    }
                } else if (open == -1) {
                    open = i;
                }
            } else if (open != -1) {
                if (!(open == start && (line->prevFlags & kAltAnyClass))) CsAcceptPlainPaths(charBox[open], i, end);
                open = -1;
            }
        }
    }
    DecideLastAccepted(lastAccepted, start, end, decided);
}

void CsMark20RunPass(const _LNINF* line, int start, int end, int16_t* ruleHit, int16_t* decided, int16_t*) {
    if (!Ready(line, start, end, ruleHit, decided)) return;
    int16_t snapshot[kAltGroupPositions];
    std::memcpy(snapshot, decided, sizeof(int16_t) * static_cast<size_t>(end - start));
    int open = -1;
    int lastAccepted = -1;
    for (int i = start; i < end; ++i) {
        if (ruleHit[i - start]) continue;
        for (_ZOK_CandInf* r = charBox[i]; r; r = r->alt) {
            const bool accepted20 = AltIsAccepted(r) && AltHas(r, kAltMarkCode);
            if (snapshot[i - start] || AltIsAccepted(r)) {
                if (!accepted20) continue;
                lastAccepted = i;
            } else if (!AltHas(r, kAltMarkCode) || !AltCleanSpan(r, i, start, decided) || AltIsDoubtful(r)) {
                continue;
            }
            const int at = AltEnd(r);
            bool found = false;
            for (_ZOK_CandInf* t = AltChainAt(at, end); t; t = t->alt) {
                const bool mark = AltHas(t, kAltMarkCode) && AltCleanSpan(t, at, start, decided) &&
                                  !AltIsDoubtful(t) && !ruleHit[at - start];
                if (mark || (accepted20 && snapshot[at - start])) {
                    AltAccept(t);
                    found = true;
                }
            }
            if (found) {
                AltAccept(r);
                decided[i - start] = 1;
                if (open == -1) open = i;
            } else if (open != -1) {
                if (!(open == start && (line->prevFlags & kAltMarkCode))) CsAcceptNon20Paths(charBox[open], i, end);
                open = -1;
            }
        }
    }
    DecideLastAccepted(lastAccepted, start, end, decided);
}

const CsTwinTable<CsRunPass> csClassRunPassByCode = CsRepeatedTwins<CsRunPass>(CsClassRunPass, nullptr);
const CsTwinTable<CsRunPass> csMark20RunPassByCode = CsRepeatedTwins<CsRunPass>(CsMark20RunPass, nullptr);
