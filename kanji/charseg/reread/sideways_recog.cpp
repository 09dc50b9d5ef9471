// Reading the marked sideways runs again. For each run: the bounding box of
// its counted records, widened by one dot where the image allows, is cut
// out exactly (its first dot becomes the cut's origin), turned a quarter
// turn counter-clockwise so that the letters stand upright, and read as one
// horizontal area. An accepted result is mapped back from the widened box
// to page orientation, its candidates take the turn 270 as third member and
// it replaces the run. A failed cut or turn ends the pass; the state is put
// back on every way out by RereadState. With the outside Latin-script
// recognizer ready, runs are read by it (the turned image, its own
// acceptance test), its resolutions and speed mode are set around the pass,
// settled well-read characters other than Latin-like marks are left alone,
// and the host's cancel callback is polled after every run. Work data that
// a nested area ending early leaves behind is released after the walk.
#include <algorithm>

#include "kanji/char/features/page_facts.h"
#include "kanji/charseg/driver/area_recog.h"
#include "kanji/charseg/reread/accept.h"
#include "kanji/charseg/reread/reread_state.h"
#include "kanji/charseg/reread/sideways.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/codes/latin_codes.h"
#include "kanji/common/setup/westrec_binding.h"
#include "kanji/japanese/latin_runs.h"
#include "kanji/common/setup/settings.h"
#include "kanji/imagelib/image/image_records.h"
#include "platform/basis/process/engine_const.h"
#include "platform/basis/images/part_image.h"
#include "platform/basis/images/rotate.h"

namespace {

constexpr int kExactCut = 2;
constexpr int kHorizontal = 0;
constexpr int kAreaKindText = 0;
constexpr int kLatinKind = 1;              // second argument of the Latin recognizer's call
constexpr int kLatinFlag = 0;              // its fifth argument
constexpr int kLatinKeepDistance = 900;    // settled marks below this are not read again (ready)
constexpr int kLatinRunEndDistance = 850;  // settled non-Latin records below this end a run (ready)
constexpr uint16_t kFirstHiragana = 0x829F;
constexpr uint16_t kKeptInRun = 0x88EA;

bool Settled(const _ZOK_CandInf* r) { return (r->flags & kFlagSettled) != 0; }

// With the Latin recognizer ready, a settled, well-read record that is not
// Latin-like ends the run.
bool EndsLatinRun(const _ZOK_CandInf* q) {
    const uint16_t c = q->nominee[0].code;
    return c != kKeptInRun && c >= kFirstHiragana && Settled(q) && q->nominee[0].score < kLatinRunEndDistance;
}

// Speed mode of the Latin recognizer set back after the pass.
struct LatinPassScope {
    bool began = false;
    ~LatinPassScope() {
        if (began) WestrecEndPass();
    }
};

struct Run {
    _ZOK_CandInf* first = nullptr;
    _ZOK_CandInf* last = nullptr;  // last record taken into the run
    _ZOK_CandInf* end = nullptr;   // the record after the run
    int count = 0;
    long long sum = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // inclusive corners of the counted records
};

Run CollectRun(_ZOK_CandInf* r, bool latinReady) {
    Run run;
    run.first = r;
    _ZOK_CandInf* q = r;
    for (; q && q->nominee[0].code != kLineEndCode; q = q->next) {
        if (q->rect.width == 0) {
            run.last = q;
            continue;
        }
        if (q->flags2 != kSidewaysMark || (latinReady && EndsLatinRun(q))) break;
        const int qx2 = q->rect.x + q->rect.width - 1;
        const int qy2 = q->rect.y + std::max<int>(q->rect.height, 1) - 1;
        if (run.count == 0) {
            run.x1 = q->rect.x, run.y1 = q->rect.y, run.x2 = qx2, run.y2 = qy2;
        } else {
            run.x1 = std::min<int>(run.x1, q->rect.x), run.y1 = std::min<int>(run.y1, q->rect.y);
            run.x2 = std::max(run.x2, qx2), run.y2 = std::max(run.y2, qy2);
        }
        run.sum += q->nominee[0].score;
        ++run.count;
        run.last = q;
    }
    run.end = q;
    return run;
}

// The run's box widened by the margin inside the image; false when nothing
// of it lies in the image.
bool WidenedBox(const Run& run, const ZOK_IMAGE* image, ZOK_RECT* box) {
    const int x1 = std::max(0, run.x1 - kSidewaysMargin);
    const int y1 = std::max(0, run.y1 - kSidewaysMargin);
    const int x2 = std::min(image->width - 1, run.x2 + kSidewaysMargin);
    const int y2 = std::min(image->height - 1, run.y2 + kSidewaysMargin);
    if (x2 < x1 || y2 < y1) return false;
    *box = ZOK_RECT{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2 - x1 + 1),
                    static_cast<int16_t>(y2 - y1 + 1)};
    return true;
}

enum class Outcome { kNext, kStop };

// Reads one run; replaces it when the result is accepted.
Outcome ReadRun(_ZOK_CandInf** chain, _ZOK_CandInf* previous, const Run& run, const ZOK_IMAGE* image,
                bool latinReady) {
    ZOK_RECT box{};
    if (!WidenedBox(run, image, &box)) return Outcome::kNext;
    ZOK_IMAGE cut{};
    if (ZOKGetPartImage(&cut, image, &box, kExactCut, nullptr) != 0) return Outcome::kStop;
    if (ZOKRot90(&cut) != 0) {
        ZOKFreeImage(&cut);
        return Outcome::kStop;
    }
    ZOK_RECT area{0, 0, cut.width, cut.height};
    _ZOK_CandInf* fresh = nullptr;
    const int oldMean = static_cast<int>(run.sum / run.count);
    const int rc = latinReady ? g_westrec.charRecog(&cut, kLatinKind, &area, &fresh, kLatinFlag)
                              : ZOK2CharRecog(&cut, kAreaKindText, &area, kHorizontal, &fresh);
    const int turnedHeight = cut.height;
    ZOKFreeImage(&cut);
    const bool accepted =
        rc == 0 && fresh && (latinReady ? AcceptLatinResult(&fresh, oldMean) : AcceptByMeanScore(&fresh, oldMean));
    if (!accepted || !fresh) {
        if (fresh) ZOK2FreeCandInf(fresh);
        return Outcome::kNext;
    }
    _ZOK_CandInf* last = fresh;
    for (_ZOK_CandInf* q = fresh; q; q = q->next) {
        q->rect = MapTurnedRect(q->rect, box, turnedHeight);
        for (ZOK_NOMINEE& n : q->nominee) n.extra = kSidewaysTurn;
        last = q;
    }
    last->next = run.end;
    if (previous)
        previous->next = fresh;
    else
        *chain = fresh;
    run.last->next = nullptr;
    ZOK2FreeCandInf(run.first);
    return Outcome::kNext;
}

}  // namespace

ZOK_RECT MapTurnedRect(const ZOK_RECT& t, const ZOK_RECT& box, int turnedHeight) {
    return ZOK_RECT{static_cast<int16_t>(box.x + turnedHeight - (t.y + t.height)), static_cast<int16_t>(box.y + t.x),
                    t.height, t.width};
}

void RecogSidewaysRuns(_ZOK_CandInf** chain, const ZOK_IMAGE* image) {
    if (!chain || !image) return;
    if ((static_cast<uint16_t>(ZOKCharClass) & kSidewaysNeedClass) != kSidewaysNeedClass) return;
    const bool latinReady = g_westrecReady != 0 && g_westrec.charRecog != nullptr;
    LatinPassScope latinPass;
    if (latinReady) {
        WestrecBeginPass(OriginalImageFirstValue(), OriginalImageSecondValue());
        latinPass.began = true;
    }
    if (ZOKCategoryGroup == 1 || (g_pConst && g_pConst->probeMode)) return;
    MarkSidewaysRuns(*chain);

    RereadState state;
    state.Narrow(kSidewaysPassClass, kSidewaysPassGroup);
    struct EndNested {
        bool readAgain = false;
        ~EndNested() {
            if (readAgain && csCalls.endArea) csCalls.endArea();
        }
    } nested;
    _ZOK_CandInf* previous = nullptr;
    for (_ZOK_CandInf* r = *chain; r;) {
        const bool kept = latinReady && !IsSidewaysPunct(r->nominee[0].code) && Settled(r) &&
                          r->nominee[0].score < kLatinKeepDistance;
        if (r->flags2 != kSidewaysMark || r->rect.width == 0 || kept) {
            previous = r;
            r = r->next;
            continue;
        }
        const Run run = CollectRun(r, latinReady);
        _ZOK_CandInf* const end = run.end;
        if (run.count == 0) {  // the first record itself ends the run: leave it
            previous = r;
            r = r->next;
            continue;
        }
        nested.readAgain = true;
        if (ReadRun(chain, previous, run, image, latinReady) == Outcome::kStop) break;
        // Find the record before `end`: the run's last, or the new chain's.
        _ZOK_CandInf* p = previous ? previous->next : *chain;
        while (p && p != end) {
            previous = p;
            p = p->next;
        }
        r = end;
        if (RecogCancelRequested()) break;
    }
}
