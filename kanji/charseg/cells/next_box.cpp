// Where the next character should lie across the line: the extent of the
// reference box (or, without one, the piece's own extent) carried along the
// line by the region's skew to the box. A box marked as matching the line's
// size that lies within a few dots of the prediction takes its own extent
// and becomes the reference for the boxes after it.
#include <cstdlib>

#include "kanji/charseg/cells/pitch_estimate.h"
#include "kanji/common/records/box_geometry.h"
#include "kanji/common/records/line_box.h"

namespace {

constexpr int kMatchSlack = 9;  // dots either edge may differ from the prediction

struct Geometry {
    int16_t _BSBOX::*along;
    int16_t _BSBOX::*acrossStart;
    int16_t _BSBOX::*acrossEnd;
    int16_t ZOK_RECT::*rectAlong;
    uint16_t matchMark;
};

const Geometry kGeometryH = {&_BSBOX::x1, &_BSBOX::y1, &_BSBOX::y2, &ZOK_RECT::x, kBoxSizeMatchA};
const Geometry kGeometryV = {&_BSBOX::y1, &_BSBOX::x1, &_BSBOX::x2, &ZOK_RECT::y, kBoxSizeMatchB};

void Predict(const Geometry& g, _LNINF* region, _BSBOX* box, const ZOK_RECT* rect) {
    if (!region || !region->curLine || !box) return;
    csLine* line = region->curLine;
    const _BSBOX* ref = region->refBox;
    if (ref) {
        const int a = SkewOffset(box->*g.along, ref->*g.along, region->slope);
        line->curStart = static_cast<int16_t>(ref->*g.acrossStart + a);
        line->curEnd = static_cast<int16_t>(ref->*g.acrossEnd + a);
    } else {
        if (!rect) return;
        const int a = SkewOffset(box->*g.along, rect->*g.rectAlong, region->slope);
        line->curStart = static_cast<int16_t>(line->extStart + a);
        line->curEnd = static_cast<int16_t>(line->extEnd + a);
    }
    if ((box->flags & g.matchMark) && std::abs(line->curStart - box->*g.acrossStart) <= kMatchSlack &&
        std::abs(line->curEnd - box->*g.acrossEnd) <= kMatchSlack) {
        line->curStart = box->*g.acrossStart;
        line->curEnd = box->*g.acrossEnd;
        region->refBox = box;
    }
}

}  // namespace

void CsPredictNextBoxH(_LNINF* region, _BSBOX* box, const ZOK_RECT* rect) { Predict(kGeometryH, region, box, rect); }

void CsPredictNextBoxV(_LNINF* region, _BSBOX* box, const ZOK_RECT* rect) { Predict(kGeometryV, region, box, rect); }

const CsTwinTable<CsPredictNextBoxFn> csPredictNextBox =
    CsCrossedTwins<CsPredictNextBoxFn>(CsPredictNextBoxH, CsPredictNextBoxV);
