// Size classes of the final characters of a line piece.
//
// The walk visits the piece's characters through their `next` indices. A
// run of Latin letters and digits (blanks inside it skipped) is classed as a
// whole: one character below 60 % of the pitch makes the whole run small
// (in double-width lines: clears the run, whose larger characters are
// otherwise marked medium). Any other character that is not a blank is
// classed alone; only codes with a single-byte form become small, and not
// after a vertical recognition.
#include "kanji/charseg/cells/box_measures.h"
#include "kanji/charseg/handover/handover.h"
#include "kanji/charseg/cells/pitch_estimate.h"
#include "kanji/charseg/cells/size_classes.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/seg_tables.h"
#include "kanji/common/setup/settings.h"
#include "kanji/common/codes/sjis_ascii.h"

namespace {

constexpr int kPercent = 100;
constexpr int kNone = -1;
constexpr uint16_t kLineDoubleWidth = 0x6000;
constexpr int16_t kVerticalRecognition = 1;

struct Walk {
    int pitch;
    CsBoxLengthFn length;
    CsBoxGapFn gap;
    int end;
};

bool IsLatin(const _ZOK_CandInf* c) { return (c->flags & kFlagLatinDigit) != 0; }
bool IsBlank(const _ZOK_CandInf* c) { return c->nominee[0].code == kSpaceCode && !IsLatin(c); }
void ClearClass(_ZOK_CandInf* c) { c->flags = static_cast<uint16_t>(c->flags & ~kSizeClassMask); }
void SetClass(_ZOK_CandInf* c, uint16_t bits) {
    c->flags = static_cast<uint16_t>((c->flags & ~kSizeClassMask) | bits);
}

// The index after charBox[index]; fatal 516 when it does not advance or
// lies beyond the table. -1 after the fatal exit returned.
int NextIndex(int index) {
    const intptr_t next = GetBoxNextIndex(charBox[index]);
    if (next <= index || next >= ZOKCs_CHAR_MAX) {
        CsFatalError(kBrokenChain);
        return kNone;
    }
    return static_cast<int>(next);
}

// The character at index when it lies in the piece and is not a blank.
const _ZOK_CandInf* Neighbour(int index, const Walk& w) {
    if (index < 0 || index > w.end || charBox[index] == nullptr || IsBlank(charBox[index])) return nullptr;
    return charBox[index];
}

// Ratio of a character to the pitch: from its pitch estimate, else from its
// size, else -1.
int Ratio(int16_t prevSize, int16_t prevGap, int16_t size, int16_t nextGap, int16_t nextSize, int pitch) {
    const int16_t before[2] = {prevSize, prevGap};
    const int16_t self[2] = {size, nextGap};
    const int16_t after[1] = {nextSize};
    int16_t estimate[2] = {kNone, kNone};
    CsCharPitch(estimate, before, self, after, pitch);
    if (estimate[0] != kNone) return estimate[1];
    return pitch == 0 ? kNone : size * kPercent / pitch;
}

struct Run {
    int count = 0;
    int index[kRunBoxLimit];
    int16_t size[kRunBoxLimit];
    int16_t gap[kRunBoxLimit];  // to the next character; -1 across a blank
    int16_t sizeBefore = kNone;
    int16_t sizeAfter = kNone;
};

// Sizes and gaps of the Latin run from charBox[first]; false after a fatal
// exit returned.
bool CsRunSizeRatios(int first, const _ZOK_CandInf* previous, const Walk& w, Run* run) {
    run->sizeBefore = static_cast<int16_t>(previous && !IsBlank(previous) ? w.length(previous) : kNone);
    for (int cur = first;;) {
        if (run->count == kRunBoxLimit) {
            CsFatalError(kBrokenChain);
            return false;
        }
        const _ZOK_CandInf* p = charBox[cur];
        run->index[run->count] = cur;
        run->size[run->count] = static_cast<int16_t>(w.length(p));
        if (cur >= w.end) {
            run->gap[run->count++] = kNone;
            return true;
        }
        int look = NextIndex(cur);
        if (look < 0) return false;
        bool acrossBlank = false;
        while (look <= w.end && charBox[look] != nullptr && IsBlank(charBox[look])) {
            if (look == w.end) {
                look = w.end + 1;
                break;
            }
            look = NextIndex(look);
            if (look < 0) return false;
            acrossBlank = true;
        }
        if (look <= w.end && charBox[look] != nullptr && IsLatin(charBox[look])) {
            run->gap[run->count++] = static_cast<int16_t>(acrossBlank ? kNone : w.gap(p, charBox[look]));
            cur = look;
            continue;
        }
        const _ZOK_CandInf* after = Neighbour(NextIndex(cur), w);
        run->gap[run->count++] = static_cast<int16_t>(after ? w.gap(p, after) : kNone);
        run->sizeAfter = static_cast<int16_t>(after ? w.length(after) : kNone);
        return true;
    }
}

int RunRatio(const Run& run, int i, int pitch) {
    const int16_t prevSize = i > 0 ? run.size[i - 1] : run.sizeBefore;
    const int16_t prevGap = i > 0 ? run.gap[i - 1] : static_cast<int16_t>(kNone);
    const int16_t nextSize = i + 1 < run.count ? run.size[i + 1] : run.sizeAfter;
    return Ratio(prevSize, prevGap, run.size[i], run.gap[i], nextSize, pitch);
}

void CsRunSizeClassSmall(const Run& run, int pitch) {
    for (int i = 0; i < run.count; ++i) {
        const int ratio = RunRatio(run, i, pitch);
        ClearClass(charBox[run.index[i]]);
        if (ratio < kSmallRatio) {
            for (int k = 0; k < run.count; ++k) SetClass(charBox[run.index[k]], kSizeSmall);
            return;
        }
    }
}

void CsRunSizeClassWide(const Run& run, int pitch) {
    for (int i = 0; i < run.count; ++i) {
        const int ratio = RunRatio(run, i, pitch);
        ClearClass(charBox[run.index[i]]);
        if (ratio < kSmallRatio) {
            for (int k = 0; k < run.count; ++k) ClearClass(charBox[run.index[k]]);
            return;
        }
        SetClass(charBox[run.index[i]], kSizeMedium);
    }
}

int CsCharSizeRatios(const _ZOK_CandInf* p, const _ZOK_CandInf* next, const _ZOK_CandInf* previous, const Walk& w) {
    if (previous != nullptr && IsBlank(previous)) previous = nullptr;
    if (next != nullptr && IsBlank(next)) next = nullptr;
    return Ratio(static_cast<int16_t>(previous ? w.length(previous) : kNone),
                 static_cast<int16_t>(previous ? w.gap(previous, p) : kNone), static_cast<int16_t>(w.length(p)),
                 static_cast<int16_t>(next ? w.gap(p, next) : kNone),
                 static_cast<int16_t>(next ? w.length(next) : kNone), w.pitch);
}

void CsCharSizeClassSmall(_ZOK_CandInf* p, const _ZOK_CandInf* next, const _ZOK_CandInf* previous, const Walk& w) {
    if ((p->flags & kCandSplitPiece) != 0) return;
    const int ratio = CsCharSizeRatios(p, next, previous, w);
    ClearClass(p);
    if (ZOKE2SjisToAsc(p->nominee[0].code) != 0 && ratio != kNone && ratio < kSmallRatio &&
        ZOKTateYokoFlag != kVerticalRecognition)
        SetClass(p, kSizeSmall);
}

void CsCharSizeClassWide(_ZOK_CandInf* p, const _ZOK_CandInf* next, const _ZOK_CandInf* previous, const Walk& w) {
    if ((p->flags & kCandSplitPiece) != 0) return;
    const int ratio = CsCharSizeRatios(p, next, previous, w);
    ClearClass(p);
    if (ratio >= kSmallRatio) SetClass(p, kSizeMedium);
}

}  // namespace

void CsSetSizeClasses(_LNINF* region, int base, int end, int code) {
    if (region == nullptr || region->curLine == nullptr || charBox == nullptr || base < 0 || end < base ||
        end >= ZOKCs_CHAR_MAX || code < 0 || code >= kDirectionCodes)
        return;
    const bool wide = (region->curLine->lineFlags & kLineClassMask) == kLineDoubleWidth;
    const Walk w{region->curLine->pitch, CsTwin(csBoxLength, code), CsTwin(csBoxGap, code), end};
    const _ZOK_CandInf* previous = nullptr;
    for (int index = base; index <= end;) {
        _ZOK_CandInf* p = charBox[index];
        if (p == nullptr) {
            CsFatalError(kBrokenChain);
            return;
        }
        const int next = index == end ? end + 1 : NextIndex(index);
        if (next < 0) return;
        if (IsLatin(p)) {
            Run run;
            if (!CsRunSizeRatios(index, previous, w, &run)) return;
            if (run.count >= 2) {
                if (wide) CsRunSizeClassWide(run, w.pitch);
                else CsRunSizeClassSmall(run, w.pitch);
                const int last = run.index[run.count - 1];
                previous = charBox[last];
                if (last >= end) return;
                index = NextIndex(last);
                if (index < 0) return;
                continue;
            }
        } else if (IsBlank(p)) {
            previous = p;
            index = next;
            continue;
        }
        const _ZOK_CandInf* following = next <= end ? charBox[next] : nullptr;
        if (wide) CsCharSizeClassWide(p, following, previous, w);
        else CsCharSizeClassSmall(p, following, previous, w);
        previous = p;
        index = next;
    }
}
