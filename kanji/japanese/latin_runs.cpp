// The Latin-run pass. The walk looks for a record that starts a run (a
// Latin-like code, or any unsettled record), takes records into the run
// while they are Latin-like or unsettled and poor (distance 820 or more),
// and sends the run's box, widened by one dot, to the outside recognizer
// when the run is all Latin (two letters or more) or at least four records
// with a poor mean. An accepted result is spliced in place of the taken
// records, which are contiguous from the run's first record.
#include "kanji/japanese/latin_runs.h"

#include <algorithm>

#include "kanji/char/features/page_facts.h"
#include "kanji/common/candidates/cand_edit.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/codes/latin_codes.h"
#include "kanji/common/setup/westrec_binding.h"

namespace {
constexpr uint16_t kFlagNoLatinRun = 0x1000;  // records the pass passes over
constexpr uint16_t kBlankCode = 32;           // a blank in the recognizer's result
constexpr uint16_t kLongVowelMark = 0x815B;   // ー
constexpr uint16_t kKatakanaFirst = 0x8340;
constexpr uint16_t kKatakanaLast = 0x8394;
constexpr int kPoorDistance = 820;      // an unsettled record this poor joins a run
constexpr int kMeanStart = 1000;        // the run mean of an all-Latin run
constexpr int kPoorMean = 775;          // a run of four or more qualifies above it
constexpr int kMinLetters = 2;
constexpr int kMinAllLatinRecords = 2;
constexpr int kMinPoorRecords = 4;
constexpr int kRecognizerKind = 1;      // second argument of the recognizer call
constexpr int kRecognizerFlag = 0;      // fifth argument

bool Settled(const _ZOK_CandInf* r) { return (r->flags & kFlagSettled) != 0; }
uint16_t Code(const _ZOK_CandInf* r) { return r->nominee[0].code; }

bool KatakanaOrMark(uint16_t code) {
    return (code >= kKatakanaFirst && code <= kKatakanaLast) || code == kLongVowelMark;
}

bool StartsRun(const _ZOK_CandInf* r, const _ZOK_CandInf* previous) {
    const uint16_t code = Code(r);
    if (IsLatinLikeCode(code)) {
        const bool markAfterKana = code == kLongVowelMark && previous && KatakanaOrMark(Code(previous));
        if (!markAfterKana) return true;
    }
    return !Settled(r);
}

void Unite(ZOK_RECT& box, const ZOK_RECT& r) {
    const int left = std::min<int>(box.x, r.x), top = std::min<int>(box.y, r.y);
    const int right = std::max(box.x + box.width, r.x + r.width);
    const int bottom = std::max(box.y + box.height, r.y + r.height);
    box = ZOK_RECT{int16_t(left), int16_t(top), int16_t(right - left), int16_t(bottom - top)};
}

// One dot more on every side that has room in the image.
ZOK_RECT Widen(const ZOK_RECT& box, const ZOK_IMAGE* image) {
    int left = box.x, top = box.y, right = box.x + box.width, bottom = box.y + box.height;
    if (left >= 1) --left;
    if (top >= 1) --top;
    if (right < image->width - 1) ++right;
    if (bottom < image->height - 1) ++bottom;
    return ZOK_RECT{int16_t(left), int16_t(top), int16_t(right - left), int16_t(bottom - top)};
}

struct Run {
    _ZOK_CandInf* lastTaken = nullptr;  // null when nothing was taken
    _ZOK_CandInf* ender = nullptr;      // the record that ended the run, null at the chain end
    int taken = 0;
    int letters = 0;
    bool allLatin = true;
    long sum = 0;
    ZOK_RECT box{};
};

Run MeasureRun(_ZOK_CandInf* first) {
    Run run;
    run.box = first->rect;
    _ZOK_CandInf* r = first;
    for (; r && Code(r) != kLineEndCode && r->rect.width > 0 && !(r->flags & kFlagNoLatinRun); r = r->next) {
        const int cls = LatinCodeClass(Code(r));
        if (cls == 0) run.allLatin = false;
        if (cls == 1) ++run.letters;
        const bool take = IsLatinLikeCode(Code(r)) || (!Settled(r) && r->nominee[0].score >= kPoorDistance);
        if (!take) break;
        ++run.taken;
        run.sum += r->nominee[0].score;
        Unite(run.box, r->rect);
        run.lastTaken = r;
    }
    run.ender = r;
    return run;
}

// The qualifying test; writes the run's mean.
bool Qualifies(const Run& run, int& mean) {
    const bool allLatin = run.allLatin && run.letters >= kMinLetters;
    if (run.taken > 0) mean = static_cast<int>(run.sum / run.taken);
    if (allLatin && run.taken >= kMinAllLatinRecords) {
        mean = kMeanStart;
        return true;
    }
    return run.taken >= kMinPoorRecords && mean > kPoorMean;
}
}  // namespace

int AcceptLatinResult(_ZOK_CandInf** result, int limit) {
    if (result == nullptr || *result == nullptr) return 0;
    long sum = 0;
    int count = 0;
    _ZOK_CandInf* previous = nullptr;
    for (_ZOK_CandInf* r = *result; r; previous = r, r = r->next) {
        if (Code(r) == kLineEndCode) {
            if (r->next) return 0;
            // The last record is a line end: cut it off.
            if (previous)
                previous->next = nullptr;
            else
                *result = nullptr;
            ZOK2FreeCandInf(r);
            break;
        }
        if (Code(r) == kBlankCode) continue;
        sum += r->nominee[0].score;
        ++count;
    }
    return count > 0 && sum / count < limit ? 1 : 0;
}

void RecogLatinRuns(const ZOK_IMAGE* image, _ZOK_CandInf** chain) {
    if (image == nullptr || chain == nullptr || !g_westrecReady) return;
    WestrecBeginPass(OriginalImageFirstValue(), OriginalImageSecondValue());
    int mean = kMeanStart;
    _ZOK_CandInf* previous = nullptr;
    _ZOK_CandInf* r = *chain;
    while (r) {
        if ((r->flags & kFlagNoLatinRun) || !StartsRun(r, previous)) {
            previous = r;
            r = r->next;
            continue;
        }
        const Run run = MeasureRun(r);
        if (Qualifies(run, mean)) {
            ZOK_RECT box = Widen(run.box, image);
            _ZOK_CandInf* result = nullptr;
            const int status = g_westrec.charRecog(image, kRecognizerKind, &box, &result, kRecognizerFlag);
            if (status == 0 && AcceptLatinResult(&result, mean) && result) {
                // Detach the taken records, link the result in their place.
                run.lastTaken->next = nullptr;
                _ZOK_CandInf* last = GetLastChar(result);
                last->next = run.ender;
                if (previous)
                    previous->next = result;
                else
                    *chain = result;
                ZOK2FreeCandInf(r);
            } else {
                ZOK2FreeCandInf(result);
            }
            if (RecogCancelRequested()) break;
        }
        // Go on after the record that ended the run.
        if (run.ender == nullptr) break;
        previous = run.ender;
        r = run.ender->next;
    }
    WestrecEndPass();
}
