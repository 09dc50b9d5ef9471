// RecogItalicRuns: the walk keeps the first record of the current stretch
// of poor records (／ or a distance of 810 or more). At a record of poor
// distance the run from that first record is measured to its end (records
// of no width are passed over, a line end or a good record ends it); three
// records or more are cut out of the page together, one dot higher, and
// read by ZOKItalicCharRecog. A result better on mean distance replaces the
// whole stretch. The guard keeps the nested recognitions from running the
// pass again; the callback counters keep them from running the host's
// font-size and colour steps.
#include <algorithm>

#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/charseg/reread/accept.h"
#include "kanji/charseg/reread/italic_recog.h"
#include "kanji/common/candidates/cand_edit.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/westrec_binding.h"
#include "platform/basis/process/engine_const.h"
#include "platform/basis/process/memory.h"
#include "platform/basis/images/part_image.h"

namespace {
constexpr uint16_t kSlashCode = 0x815E;  // ／
constexpr int kPoorDistance = 810;
constexpr int kMinRunRecords = 3;
constexpr int kExactCut = 2;             // ZOKGetPartImage without margin
constexpr int kWidthDivisor = 3;         // the width hint is the mean width / 3

uint16_t Code(const _ZOK_CandInf* r) { return r->nominee[0].code; }
bool PoorScore(const _ZOK_CandInf* r) { return r->nominee[0].score >= kPoorDistance; }
bool Poor(const _ZOK_CandInf* r) { return Code(r) == kSlashCode || PoorScore(r); }

// Raises the callback counters and the guard; puts them back on every way out.
class ItalicPassScope {
public:
    ItalicPassScope() {
        ++suppressFontCallback;
        ++suppressColourCallback;
        italicRunGuard = true;
    }
    ~ItalicPassScope() {
        --suppressFontCallback;
        --suppressColourCallback;
        italicRunGuard = false;
    }
    ItalicPassScope(const ItalicPassScope&) = delete;
    ItalicPassScope& operator=(const ItalicPassScope&) = delete;
};

struct Run {
    _ZOK_CandInf* ender = nullptr;  // the record after the run, null at the chain end
    int taken = 0;
    long scoreSum = 0;
    long widthSum = 0;
    bool hasBox = false;
    ZOK_RECT box{};
};

void Unite(Run& run, const ZOK_RECT& r) {
    if (!run.hasBox) {
        run.box = r;
        run.hasBox = true;
        return;
    }
    const int left = std::min<int>(run.box.x, r.x), top = std::min<int>(run.box.y, r.y);
    const int right = std::max(run.box.x + run.box.width, r.x + r.width);
    const int bottom = std::max(run.box.y + run.box.height, r.y + r.height);
    run.box = ZOK_RECT{int16_t(left), int16_t(top), int16_t(right - left), int16_t(bottom - top)};
}

Run MeasureRun(_ZOK_CandInf* start) {
    Run run;
    _ZOK_CandInf* r = start;
    for (; r && Code(r) != kLineEndCode; r = r->next) {
        if (r->rect.width <= 0) continue;
        if (!Poor(r)) break;
        ++run.taken;
        run.scoreSum += r->nominee[0].score;
        run.widthSum += r->rect.width;
        Unite(run, r->rect);
    }
    run.ender = r;
    return run;
}

// Reads the run again; true when the result replaced it. `cutFailed` is
// set when the page cut failed.
bool ReadRun(_ZOK_CandInf** chain, _ZOK_CandInf* before, _ZOK_CandInf* start, const Run& run,
             const ZOK_IMAGE* page, bool& cutFailed) {
    ZOK_RECT box = run.box;
    if (box.y > 0) {
        --box.y;
        ++box.height;
    }
    ZOK_IMAGE part{};
    if (ZOKGetPartImage(&part, page, &box, kExactCut, nullptr) != 0) {
        cutFailed = true;
        return false;
    }
    const int meanScore = int(run.scoreSum / run.taken);
    const int widthHint = int(run.widthSum / run.taken) / kWidthDivisor;
    _ZOK_CandInf* result = nullptr;
    const int status = ZOKItalicCharRecog(&part, &result, widthHint);
    ZOK2MemFree(part.data);
    if (status != 0 || result == nullptr || !AcceptByMeanScore(&result, meanScore) || result == nullptr) {
        ZOK2FreeCandInf(result);
        return false;
    }
    for (_ZOK_CandInf* r = result; r; r = r->next) {
        r->rect.x = int16_t(r->rect.x + box.x);
        r->rect.y = int16_t(r->rect.y + box.y);
    }
    // Detach the run (start .. the record before the ender) and link the result in its place.
    _ZOK_CandInf* last = start;
    while (last->next != run.ender) last = last->next;
    last->next = nullptr;
    GetLastChar(result)->next = run.ender;
    if (before)
        before->next = result;
    else
        *chain = result;
    ZOK2FreeCandInf(start);
    return true;
}
}  // namespace

void RecogItalicRuns(_ZOK_CandInf** chain, const ZOK_IMAGE* page) {
    if (chain == nullptr || page == nullptr || g_pConst->italicPass == 0 || italicRunGuard) return;
    ItalicPassScope scope;
    _ZOK_CandInf* before = nullptr;  // the record before the walk's current one
    _ZOK_CandInf* start = nullptr;
    _ZOK_CandInf* beforeStart = nullptr;
    _ZOK_CandInf* r = *chain;
    while (r) {
        if (!Poor(r)) {
            start = nullptr;
        } else if (start == nullptr) {
            start = r;
            beforeStart = before;
        }
        if (!PoorScore(r)) {
            before = r;
            r = r->next;
            continue;
        }
        const Run run = MeasureRun(start);
        if (run.taken >= kMinRunRecords) {
            bool cutFailed = false;
            ReadRun(chain, beforeStart, start, run, page, cutFailed);
            if (cutFailed || RecogCancelRequested()) return;
        }
        // Go on after the record where the run ended, the start reset.
        start = nullptr;
        if (run.ender == nullptr) return;
        before = run.ender;
        r = run.ender->next;
    }
}
