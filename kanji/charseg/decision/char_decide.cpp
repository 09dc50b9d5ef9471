// One step of the per-character decision. With no result waiting the step
// sends the next group (or takes a dotted leader, or counts an idle call in
// the loop guard); with a result waiting it refines the result's state from
// its distance and code and decides: accept and resolve, re-cut a box and
// ask for alternatives, or close the group once its alternatives are back.
// Results come back in the order of the sends, one per step.
#include <algorithm>
#include <array>
#include <cstdint>

#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/decision/char_decide.h"
#include "kanji/charseg/rules/code_tests.h"
#include "kanji/charseg/lattice/cut_lattice.h"
#include "kanji/charseg/handover/group_cands.h"
#include "kanji/charseg/handover/handover.h"
#include "kanji/charseg/lattice/last_char_box.h"
#include "kanji/charseg/cells/pitch_estimate.h"
#include "kanji/charseg/handover/recog_queues.h"
#include "kanji/charseg/decision/run_ends.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/codes/bar_bracket_codes.h"
#include "kanji/common/codes/latin_codes.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/setup/settings.h"

CsDecisionTally csDecisionTally;

namespace {
constexpr uint32_t kJapaneseLocale = 1041;
constexpr int kLargeCharPoints = 30;      // a character above 30 pt ...
constexpr int kPointsPerInch = 72;
constexpr double kSquareishRatio = 1.5;   // ... with its sides closer than this is good
constexpr int kPercent = 100;
constexpr int kFullStrokePercent = 90;    // a bracket stands about the height of the pair
constexpr int kLatinLetterClass = 1;      // of LatinCodeClass
constexpr int kFlatStrokeRatio = 4;       // a low line is at least four times as wide as tall
constexpr int kLowLineSlackDots = 2;      // how far a low line may reach above the letter's bottom
constexpr int kHalfStrokePercent = 50;    // a piece of a letter's ink, of the letter's height
// ＼ ／ ヽ ノ 丿: the strokes a v, w or y falls into when cut at its valleys
constexpr std::array<uint16_t, 5> kSlantStrokes = {0x815F, 0x815E, 0x8152, 0x836D, 0x98A6};

void Send(_LNINF* region, int k, _ZOK_CandInf* rec, const ZOK_IMAGE* image, int code) {
    if (const auto send = CsTwin(csRecognizeBoxByCode, code)) send(region, k, rec, image);
}

void SendEach(_LNINF* region, int k, _ZOK_CandInf* alts, const ZOK_IMAGE* image, int code) {
    for (_ZOK_CandInf* a = alts; a; a = a->alt) Send(region, k, a, image, code);
}

// A group's first candidate made and sent.
void SendGroup(_LNINF* region, int base, _BSBOX** boxes, int count, int k, ZOK_RECT* rect, int flag,
               const ZOK_IMAGE* image, int code) {
    if (base + k >= ZOKCs_CHAR_MAX) {
        CsFatalError(kAreaCapacity);
        return;
    }
    _ZOK_CandInf* rec = CsFirstCandidate(region, boxes, count, k, rect, flag, code);
    if (!rec) {
        CsFatalError(kAreaBrokenChain);
        return;
    }
    charBox[base + k] = rec;
    Send(region, k, rec, image, code);
    segcount[k] = kBoxSent;
    SetLastCharBox(LastBox(rec) + 1, rec);
}

bool LineLike(const _ZOK_CandInf* rec, int code) {
    const auto test = CsTwin(csLineLikeTestByCode, code);
    return test && test(rec) != 0;
}

// A ring read over two boxes that each stand its full height: a 0 or O is
// one stroke, so the reading is doubtful and its pieces are read too (the
// empty brackets "()" of a Latin run read as Ｏ). Specks beside a stroke
// are no such pair.
bool RingOverTwoStrokes(const _ZOK_CandInf* rec, _BSBOX* const* boxes, int count, int k) {
    const int last = LastBox(rec);
    if (!IsRingCode(rec->nominee[0].code) || last != k + 1 || last >= count || !boxes[k] || !boxes[last]) return false;
    const int height = rec->rect.height;
    auto tall = [height](const _BSBOX* b) { return (b->y2 - b->y1 + 1) * kPercent >= height * kFullStrokePercent; };
    return tall(boxes[k]) && tall(boxes[last]);
}

// A Latin letter read over two boxes where its ink is one stroke in any
// typeface: a flat stroke under the bottom of the box after it (the
// underscore of "zok_open_image" taken with the letter reads as ｊ), or two
// boxes standing apart that each stand half its height or more ("cl" of a
// serif typeface reads as ｄ). The reading is doubtful and its pieces are
// read too; specks beside a letter are no such pair.
bool LetterOverTwoBoxes(const _ZOK_CandInf* rec, _BSBOX* const* boxes, int count, int k) {
    const int last = LastBox(rec);
    if (LatinCodeClass(rec->nominee[0].code) != kLatinLetterClass || last != k + 1 || last >= count || !boxes[k] ||
        !boxes[last]) {
        return false;
    }
    const _BSBOX& first = *boxes[k];
    const _BSBOX& second = *boxes[last];
    const bool flat = (first.y2 - first.y1 + 1) * kFlatStrokeRatio <= first.x2 - first.x1 + 1;
    if (flat && first.y1 + kLowLineSlackDots >= second.y2) return true;
    const int height = rec->rect.height;
    auto half = [height](const _BSBOX& b) { return (b.y2 - b.y1 + 1) * kPercent >= height * kHalfStrokePercent; };
    return first.x2 < second.x1 && half(first) && half(second);
}

// A valley piece read alone as a slanted stroke while the next box starts
// on or before its far edge: a stroke cut from a v, w or y whose ink broke
// in the scan (the third w of "www" touching the second, cut into \ and
// ν). The reading is doubtful and the piece is read with the boxes after
// it too.
bool SlantPieceRunsOn(const _ZOK_CandInf* rec, _BSBOX* const* boxes, int count, int k, int code) {
    const int next = k + 1;
    if (LastBox(rec) != k || next >= count || !boxes[k] || !boxes[next]) return false;
    const uint16_t read = rec->nominee[0].code;
    if (std::find(kSlantStrokes.begin(), kSlantStrokes.end(), read) == kSlantStrokes.end()) return false;
    const _BSBOX& piece = *boxes[k];
    const _BSBOX& after = *boxes[next];
    if (!(piece.flags & kBoxValleyPiece)) return false;
    return code == 0 ? after.x1 <= piece.x2 : after.y1 <= piece.y2;
}

int SplitDecision(const _LNINF* region, _BSBOX** boxes, int k, int code) {
    const auto split = CsTwin(csSplitDecision, code);
    return split ? split(region, boxes, k) : -1;
}

}  // namespace

int CsRefineResultState(const _ZOK_CandInf* rec, int s, int code) {
    if (!rec) return s;
    const int d = rec->nominee[0].score;
    const bool settled = (rec->flags & kFlagSettled) != 0;
    const bool fragment = CsIsFragmentCode(rec, code) != 0;
    if (s == kResultGood && !settled) s = kResultDoubtful;
    if (s != kResultGood && d < kGoodDistance && !fragment) s = kResultGood;
    if (s == kResultGood && d > kDoubtfulDistance) s = kResultDoubtful;
    if (s == kResultPoor && (fragment || settled)) s = kResultDoubtful;

    if (autoRotateMode && ZOKLocale == kJapaneseLocale && (code == kDirHorizontal || code == kDirVertical)) {
        const int side = code == kDirHorizontal ? rec->rect.height : rec->rect.width;
        const int longer = rec->rect.width > rec->rect.height ? rec->rect.width : rec->rect.height;
        const int shorter = rec->rect.width > rec->rect.height ? rec->rect.height : rec->rect.width;
        if (side > imgResolution * kLargeCharPoints / kPointsPerInch && shorter > 0 &&
            static_cast<double>(longer) / shorter < kSquareishRatio)
            s = kResultGood;
    }
    return s;
}

namespace {
// Step 7: the group of box k is closed; boxes where a candidate of k's
// chain ends short of the group are reserved and sent, or the group is
// resolved when nothing of it is still out.
void CloseGroup(_LNINF* region, int base, _BSBOX** boxes, int count, int k, ZOK_RECT* rect, int code,
                const ZOK_IMAGE* image) {
    int first = k, last = k;
    CsGroupBounds(k, &first, &last);
    segcount[k] = kBoxDecided;
    int reserved[kReservedBoxMax];
    int n = 0;
    for (_ZOK_CandInf* c = charBox[base + k]; c && n < kReservedBoxMax; c = c->alt) {
        const int j = LastBox(c) + 1;
        if (j == last + 1 || j < 0 || j >= count || base + j >= ZOKCs_CHAR_MAX || charBox[base + j]) continue;
        if (segcount[j] == kBoxReserved) continue;
        segcount[j] = kBoxReserved;
        reserved[n++] = j;
        ++csDecisionTally.reservedBoxes;
    }
    bool open = false;
    for (int i = first; i <= last; ++i)
        if (segcount[i] != kBoxDecided && segcount[i] != kBoxUntouched) open = true;
    if (!open) {
        CsResolveRange(region, base, boxes, count, first, code);
        return;
    }
    for (int r = n - 1; r >= 0; --r) {
        const int j = reserved[r];
        SendGroup(region, base, boxes, count, j, rect, CsPrevCharClass(j, code), image, code);
    }
}

int DecideWaiting(_LNINF* region, int base, _BSBOX** boxes, int count, const ZOK_IMAGE* image, ZOK_RECT* rect,
                  int code) {
    _ZOK_CandInf* rec = nullptr;
    int k = 0, next = 0;
    int s = CsTakeResult(&rec, &k, &next, 0, code);
    if (!rec || k < 0 || k >= count) {
        CsFatalError(kAreaBrokenChain);
        return count;
    }
    s = CsRefineResultState(rec, s, code);
    const bool fragment = CsIsFragmentCode(rec, code) != 0;

    if (range[k] == k) {
        LineLike(rec, code);  // asked as the shared step does; the answer does not steer a single box
        if (s == kResultGood && !fragment) {
            CsResolveRange(region, base, boxes, count, k, code);
            return count;
        }
        const int h = SplitDecision(region, boxes, k, code);
        if (h == -1) {
            CsResolveRange(region, base, boxes, count, k, code);
            return count;
        }
        const int old = count;
        count = CsRecutBox(region, base, boxes, count, h, k, image, rect, code);
        _ZOK_CandInf* alts = nullptr;
        if (h == k) {
            ++csDecisionTally.singleRecuts;
            if (count != old && k > 0) CsReopenPreviousGroup(region, base, boxes, count, old, k, rect, code, image);
            alts = CsMergeAlternatives(rec, region, boxes, count, k, rect, code);
        } else if (h == k + 1) {
            ++csDecisionTally.beforeRecut;
            alts = CsAlternativesBeforeRecut(rec, region, boxes, count, k, rect, code);
        }
        if (!alts) {
            CsResolveRange(region, base, boxes, count, k, code);
            return count;
        }
        SendEach(region, k, alts, image, code);
        segcount[k] = kBoxRecutsOut;
        return count;
    }

    int first = k, last = k;
    CsGroupBounds(k, &first, &last);
    const uint16_t prev = lastCharBox[k] ? lastCharBox[k]->flags : 0;
    switch (segcount[k]) {
        case kBoxSent: {
            const bool lineLike = LineLike(rec, code);
            if (s != kResultGood || lineLike || fragment || RingOverTwoStrokes(rec, boxes, count, k) ||
                LetterOverTwoBoxes(rec, boxes, count, k) || SlantPieceRunsOn(rec, boxes, count, k, code)) {
                if (SplitDecision(region, boxes, k, code) == k) {
                    const int old = count;
                    count = CsRecutBox(region, base, boxes, count, k, k, image, rect, code);
                    if (count != old)
                        CsChainReachingAlternatives(region, base, boxes, count, old, k, first, rect, code, image);
                }
                _ZOK_CandInf* alts = CsMergeAlternatives(rec, region, boxes, count, k, rect, code);
                if (alts) {
                    SendEach(region, k, alts, image, code);
                    segcount[k] = kBoxMergesOut;
                    return count;
                }
            }
            break;
        }
        case kBoxMergesOut:
        case kBoxRecutsOut: {
            if (rec->alt) return count;  // more results of the group are due
            _ZOK_CandInf* head = charBox[base + k];
            if (!head) {
                CsFatalError(kAreaBrokenChain);
                return count;
            }
            if (segcount[k] == kBoxRecutsOut)
                CsPruneRecutAlternatives(region, base, head, rec, boxes, count, kFlagLatinDigit, rect, code, image);
            else
                CsKeepGoodAlternatives(region, base, head, rec, boxes, count, k, prev, kFlagLatinDigit, rect, code,
                                       image);
            break;
        }
        default: return count;
    }
    CloseGroup(region, base, boxes, count, k, rect, code, image);
    return count;
}

int DecideIdle(_LNINF* region, int base, _BSBOX** boxes, int count, int index, const ZOK_IMAGE* image,
               ZOK_RECT* rect, int code) {
    if (csNextBox == count) {
        if (CsLoopGuardIdle(base, count, index, code, rect)) csDecidedBoxes = count;
        return count;
    }
    const int k = csNextBox;
    if (k < 0 || k > count || !boxes[k]) {
        CsFatalError(kAreaBrokenChain);
        return count;
    }
    if (boxes[k]->flags & kBoxDotRun) {
        const int j = CsTakeDotRun(region, base, boxes, k, code);
        if (j != -1) {
            csNextBox = csDecidedBoxes = j;
            return count;
        }
    }
    SendGroup(region, base, boxes, count, k, rect, CsPrevCharClass(k, code), image, code);
    csNextBox = range[k] + 1;
    region->curBox = boxes[csNextBox];
    return count;
}
}  // namespace

int CsDecideNextChar(_LNINF* region, int base, _BSBOX** boxes, int count, int index, const ZOK_IMAGE* image,
                     ZOK_RECT* rect, int code) {
    if (!region || !boxes || !charBox || !segcount || !range || !lastCharBox || count <= 0 || base < 0) {
        CsFatalError(kAreaBrokenChain);
        return count;
    }
    if (CsNoPendingResult()) return DecideIdle(region, base, boxes, count, index, image, rect, code);
    return DecideWaiting(region, base, boxes, count, image, rect, code);
}
