// The send step of the hand-over and the centre offset of a box.
//
// A send measures the box against the region's current line: the distance
// from the box's leading edge (top, or left in vertical writing) to the
// line's far edge (curEnd) plus 1, and from it the centre offset in percent
// of the line size. It then records the group in the merge ring and the box
// in the box ring, recognises the box at once (a box over 398 dots, or one
// the recognizer refuses, gets the blank result), queues the candidates and
// reads the box entry back, which counts the recognition as finished.
#include "kanji/charseg/handover/handover.h"
#include "kanji/charseg/handover/recog_queues.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/setup/settings.h"

namespace {
constexpr int kPercent = 100;
constexpr int kEvenRatio = 100;  // cross ratio of a line without a size

// What a send needs from the line, for one writing direction.
struct SendGeometry {
    int lineSize;    // charHeight (horizontal) or charWidth (vertical)
    int crossSize;   // the other of the two
    int distance;    // leading edge to curEnd, plus 1
    int half;        // half the box's size across the line
    int16_t tateYoko;
};

SendGeometry Measure(const csLine& line, const ZOK_RECT& r, bool vertical) {
    SendGeometry g{};
    if (vertical) {
        g.lineSize = line.charWidth;
        g.crossSize = line.charHeight;
        g.distance = line.curEnd - r.x + 1;  // not bounded below
        g.half = r.width / 2;
        g.tateYoko = 1;
    } else {
        g.lineSize = line.charHeight;
        g.crossSize = line.charWidth;
        g.distance = line.curEnd - r.y + 1;
        if (g.distance < 0) g.distance = 0;
        g.half = r.height / 2;
        g.tateYoko = 0;
    }
    return g;
}

// The box's line, or NULL after the fatal exit returned.
const csLine* LineOf(const _LNINF* region, const _ZOK_CandInf* box, bool queued) {
    if (!region || !region->curLine || !box || (queued && (!merge || !srecog))) {
        CsFatalError(kBrokenChain);
        return nullptr;
    }
    return region->curLine;
}

// Recognises the box or gives it the blank result; 1 when recognition was attempted.
int Recognise(_ZOK_CandInf* box, const ZOK_IMAGE* image, const SendGeometry& g, int* mark, int* confidence) {
    const ZOK_RECT& r = box->rect;
    if (r.width > kMaxRecogSide || r.height > kMaxRecogSide) {
        CsSetSpaceResult(box, mark, confidence);
        return 0;
    }
    ZOKTateYokoFlag = g.tateYoko;
    _OTBOX corners{r.x, r.y, static_cast<int16_t>(r.x + r.width - 1), static_cast<int16_t>(r.y + r.height - 1)};
    _OTBOX* handed = &corners;
    if (csCalls.recognize(box, image, &handed, g.lineSize, r.height, g.distance, confidence, mark) != 0)
        CsSetSpaceResult(box, mark, confidence);
    return 1;
}

int Send(_LNINF* region, int group, _ZOK_CandInf* box, const ZOK_IMAGE* image, bool vertical) {
    const csLine* line = LineOf(region, box, true);
    if (!line) return 0;
    const ZOK_RECT r = box->rect;
    const SendGeometry g = Measure(*line, r, vertical);
    box->flags2 = static_cast<int16_t>(CsCentreOffset(g.lineSize, g.distance, g.half));
    const int ratio = g.lineSize == 0 ? kEvenRatio : g.crossSize * kPercent / g.lineSize;
    CsPushMergeQueue(static_cast<int16_t>(group), static_cast<int16_t>(GetBoxNextIndex(box)),
                     static_cast<int16_t>(g.lineSize), static_cast<int16_t>(g.distance), static_cast<int16_t>(ratio),
                     box);
    CsPushBoxQueue(0, r.x, r.y, r.width, r.height);
    int mark = 0, confidence = 0;
    const int sent = Recognise(box, image, g, &mark, &confidence);
    CsPushRecogRequest(box, mark, confidence);
    CsPopBoxQueue(nullptr, nullptr, nullptr, nullptr, nullptr);
    return sent;
}

int SendNow(_LNINF* region, _ZOK_CandInf* box, const ZOK_IMAGE* image, bool vertical) {
    const csLine* line = LineOf(region, box, false);
    if (!line) return 0;
    const SendGeometry g = Measure(*line, box->rect, vertical);
    box->flags2 = static_cast<int16_t>(CsCentreOffset(g.lineSize, g.distance, g.half));
    int mark = 0, confidence = 0;
    return Recognise(box, image, g, &mark, &confidence);
}
}  // namespace

int CsCentreOffset(int lineSize, int distance, int half) {
    if (lineSize <= 0 || distance - half <= 0) return 0;
    return (distance - half) * kPercent / lineSize;
}

int CsRecognizeBoxH(_LNINF* region, int group, _ZOK_CandInf* box, const ZOK_IMAGE* image) {
    return Send(region, group, box, image, false);
}

int CsRecognizeBoxV(_LNINF* region, int group, _ZOK_CandInf* box, const ZOK_IMAGE* image) {
    return Send(region, group, box, image, true);
}

int CsRecogniseNowH(_LNINF* region, int, _ZOK_CandInf* box, const ZOK_IMAGE* image) {
    return SendNow(region, box, image, false);
}

int CsRecogniseNowV(_LNINF* region, int, _ZOK_CandInf* box, const ZOK_IMAGE* image) {
    return SendNow(region, box, image, true);
}

const CsTwinTable<CsSendFn> csRecognizeBoxByCode = CsPairTwins<CsSendFn>(CsRecognizeBoxH, CsRecognizeBoxV);
const CsTwinTable<CsSendFn> csRecogniseNowByCode = CsPairTwins<CsSendFn>(CsRecogniseNowH, CsRecogniseNowV);

void SetCenterOfRect(_ZOK_CandInf* rec, int16_t lineSize, int16_t height, int16_t width, int16_t distance,
                     int16_t vertical) {
    if (!rec) return;
    const int half = (vertical ? width : height) / 2;
    rec->flags2 = static_cast<int16_t>(CsCentreOffset(lineSize, distance, half));
}
