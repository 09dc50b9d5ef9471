// One-character recognition and the all-categories re-read of kanji.
//
// The host's rectangle is clipped to the image before it is shrunk to its
// ink, so no part of the recognition reads outside the image; a rectangle
// with nothing inside the image is a bad argument (2). A refused box keeps
// its refusal code even when the colour callback succeeds. A rectangle
// without a black dot is not classified: it gets the blank answer (0x8140,
// the other candidates empty) and status 0. The call arms a
// recovery frame of its own, so a fatal exit inside the recognition comes
// back here: the category group is restored, the work data freed, and the
// fatal code returned with empty candidates.
#include "kanji/char/entry/one_char.h"

#include <algorithm>

#include "kanji/char/entry/circum_rect.h"
#include "kanji/char/entry/recog_entry.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/char/entry/reverse_area.h"
#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/setup/host_callbacks.h"
#include "kanji/common/setup/settings.h"
#include "platform/basis/process/debug_log.h"
#include "kanji/common/codes/kanji_codes.h"

namespace {
constexpr const char* kSource = "char/zokone";
constexpr int kNoMemory = 1;
constexpr int kBadArgument = 2;
constexpr int kMinSide = 4;                       // boxes must be larger than this
constexpr int kSquareLow = 70, kSquareHigh = 120;  // height x 100 / width, percent

// Cuts the rectangle at the image edges; false when nothing is left.
bool ClipToImage(const ZOK_IMAGE& image, ZOK_RECT& r) {
    int x1 = r.x, y1 = r.y, x2 = r.x + r.width - 1, y2 = r.y + r.height - 1;
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, image.width - 1);
    y2 = std::min(y2, image.height - 1);
    if (x1 > x2 || y1 > y2) return false;
    r = ZOK_RECT{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2 - x1 + 1),
                 static_cast<int16_t>(y2 - y1 + 1)};
    return true;
}

_OTBOX BoxOf(const ZOK_RECT& r) {
    return _OTBOX{r.x, r.y, static_cast<int16_t>(r.x + r.width - 1), static_cast<int16_t>(r.y + r.height - 1)};
}

// Recognises the box of `rect` into `work` with line size, character size
// and centre offset all equal to `size`; a fatal exit gives its code.
int RecogniseBox(_ZOK_CandInf& work, const ZOK_IMAGE* image, const ZOK_RECT& rect, int size) {
    CsRecoveryGuard guard(kRecoveryArea);
    try {
        _OTBOX box = BoxOf(rect);
        _OTBOX* pbox = &box;
        int confidence = 0, second = 0;
        return ZOKRecogKanji(&work, image, &pbox, size, size, size, &confidence, &second);
    } catch (const CsFatalException& e) {
        ZOK_LOG(kSource, "recognition left with %d\n", e.code);
        const ZOK_RECT keep = work.rect;
        work = _ZOK_CandInf{};
        work.rect = keep;
        return e.code;
    }
}

// The host's colour step on a finished output record: its result is the
// call's, unless the recognition already failed with `status`.
int ColourResult(_ZOK_CandInf* out, const ZOK_RECT& rect, int status) {
    if (suppressColourCallback != 0 || !hostCallbacks.setCharColor) return status;
    const int colour = hostCallbacks.setCharColor(out, IsInReverseArea(rect.x, rect.y, rect.width, rect.height));
    return status != 0 ? status : colour;
}

int RecogOneChar(const ZOK_IMAGE* image, ZOK_RECT* rect, _ZOK_CandInf* out, bool setGroup, int mode) {
    if (!image || !image->data || !rect || !out) return kBadArgument;
    if (image->width <= 0 || image->height <= 0 || image->bytesPerRow * 8 < image->width) return kBadArgument;
    if (!ClipToImage(*image, *rect)) return kBadArgument;
    const bool ink = GetCircumRect2(image, rect);
    *out = _ZOK_CandInf{};
    out->rect = *rect;
    if (!ink) {
        // Nothing to read: the blank answer, not a classification of empty space.
        out->nominee[0].code = kSpaceCode;
        return ColourResult(out, *rect, 0);
    }
    if (ZOKInitKanjiRcg() != 0) {
        ZOKFreeKanjiRcg();
        return kNoMemory;
    }
    const uint16_t savedGroup = ZOKCategoryGroup;
    if (setGroup)
        ZOKCategoryGroup = mode != 0 ? static_cast<uint16_t>(mode) : static_cast<uint16_t>(savedGroup | kCategoryGroupAll);
    _ZOK_CandInf work{};
    work.rect = *rect;
    const int status = RecogniseBox(work, image, *rect, rect->height);
    if (work.nominee[0].code == kSpaceCode) {
        out->nominee[0].code = work.nominee[0].code;
        out->nominee[0].score = work.nominee[0].score;
    } else {
        for (int i = 0; i < kCandidateCount; ++i) {
            out->nominee[i].code = work.nominee[i].code;
            out->nominee[i].score = work.nominee[i].score;
        }
    }
    out->scoreLevel = work.scoreLevel;
    out->flags = work.flags;
    out->flags2 = work.flags2;
    out->next = work.next;
    out->alt = nullptr;
    ZOKCategoryGroup = savedGroup;
    ZOKFreeKanjiRcg();
    return ColourResult(out, *rect, status);
}

bool WantsRecheck(const _ZOK_CandInf& r) {
    if (r.flags & kFlagSettled) return false;
    if (r.rect.height <= kMinSide || r.rect.width <= kMinSide) return false;
    const int percent = r.rect.height * 100 / r.rect.width;  // the integer quotient, then rounded
    return percent >= kSquareLow && percent <= kSquareHigh && r.nominee[0].code >= kFirstKanjiCode;
}

void CopyRecognised(const _ZOK_CandInf& from, _ZOK_CandInf& to) {
    to.rect = from.rect;
    for (int i = 0; i < kCandidateCount; ++i) {
        to.nominee[i].code = from.nominee[i].code;
        to.nominee[i].score = from.nominee[i].score;
    }
    to.scoreLevel = from.scoreLevel;
    to.flags = from.flags;
    to.flags2 = from.flags2;
}
}  // namespace

ZOK_API int ZOK2RecogOneChar(const ZOK_IMAGE* image, ZOK_RECT* rect, _ZOK_CandInf* out, int mode) {
    try {
        ZOK_LOG(kSource, "ZOK2RecogOneChar %d 実行中…\n", mode);
        const int status = RecogOneChar(image, rect, out, true, mode);
        ZOK_LOG(kSource, "ZOK2RecogOneChar end %d\n", status);
        return status;
    } catch (...) {
        return kNoMemory;
    }
}

ZOK_API int ZOK2RecogOneCharENGNUM(const ZOK_IMAGE* image, ZOK_RECT* rect, _ZOK_CandInf* out) {
    try {
        ZOK_LOG(kSource, "ZOK2RecogOneCharENGNUM 実行中…\n");
        const int status = RecogOneChar(image, rect, out, false, 0);
        ZOK_LOG(kSource, "ZOK2RecogOneCharENGNUM end %d\n", status);
        return status;
    } catch (...) {
        return kNoMemory;
    }
}

void RecheckKanjiAllCategories(_ZOK_CandInf* chain, const ZOK_IMAGE* image) {
    if (ZOKInitKanjiRcg() != 0) return;
    const uint16_t savedGroup = ZOKCategoryGroup;
    try {
        for (_ZOK_CandInf* r = chain; r; r = r->next) {
            if (!WantsRecheck(*r)) continue;
            ZOKCategoryGroup = static_cast<uint16_t>(savedGroup | kCategoryGroupAll);
            _ZOK_CandInf work{};
            CopyRecognised(*r, work);
            _OTBOX box = BoxOf(r->rect);
            _OTBOX* pbox = &box;
            int confidence = 0, second = 0;
            ZOKRecogKanji(&work, image, &pbox, r->rect.width, r->rect.width, r->rect.width, &confidence, &second);
            CopyRecognised(work, *r);
            ZOKCategoryGroup = savedGroup;
        }
    } catch (...) {
        // A fatal exit goes on to the line driver's frame with the group
        // restored and the work data freed.
        ZOKCategoryGroup = savedGroup;
        ZOKFreeKanjiRcg();
        throw;
    }
    ZOKFreeKanjiRcg();
}
