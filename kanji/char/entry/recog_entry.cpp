// ZOKRecogKanji: checks the box, publishes it as the current box, and takes
// the main road (features, classifier, squared peripheral bytes, look-alike
// verification, extra codes) or the chain-dictionary road.
//
// Checks: a box must lie inside the image as well as within maxCoordinate
// (negative corners and corners past the image edge give 3), so no feature
// reads outside the image. On the chain road a first chain distance of 0
// (nothing accepted by the context filter) counts as no result, and the
// rescaled distances are clamped to the u16 range.
#include "kanji/char/entry/recog_entry.h"

#include <algorithm>

#include "kanji/char/chain/chain_dic_recog.h"
#include "kanji/char/classifier/classifier.h"
#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/features/features.h"
#include "kanji/char/lookalike/look_alike_gate.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/setup/settings.h"
#include "platform/basis/process/engine_const.h"

// Recognition of one box runs check, publish, recognise: ZOKRecogKanji stops at the first non-zero
// code from CheckRecogBox, writes RecogBox through SetRecogBoxGlobals, then lets
// ParamFeatureClassifier choose MainRoad or ChainRoad. MainRoad fills the caller's record
// directly, while ChainRoad works in a local record and copies over only a rescaled result. Both
// share the global feature buffers and the direction flag, so calls depend on state left by
// earlier ones.
int16_t lastDirection = 0;

namespace {
constexpr int kMaxBoxSide = 405;
constexpr uint16_t kUserDictHit = 10;
constexpr int32_t kChainFirstDistance = 750;
constexpr int kSettleGap = 90;
constexpr int kNotReady = 1;
}  // namespace

// The order of the tests decides the code when several things are wrong: sizes and corners give -1
// before a negative centre offset gives -2, and both come before the image test. Sizes are judged
// after the cut to 16 bits, the width in which RecogBox keeps them, so 65536 counts as 0 and is
// refused.
int CheckRecogBox(int lineSize, int charSize, int centreOffset, const _OTBOX* box, const ZOK_IMAGE* image) {
    if (!box) return -1;
    if (static_cast<int16_t>(lineSize) <= 0 || static_cast<int16_t>(charSize) <= 0) return -1;
    if (box->x2 < box->x1 || box->y2 < box->y1) return -1;
    if (static_cast<int16_t>(centreOffset) < 0) return -2;
    // Without engine constants the limit is the largest int16_t, which no corner can exceed, so
    // only the image bounds decide.
    const int32_t maxCoordinate = g_pConst ? g_pConst->maxCoordinate : 32767;
    if (box->x2 > maxCoordinate || box->y2 > maxCoordinate) return 3;
    if (!image || !image->data || box->x1 < 0 || box->y1 < 0 || box->x2 >= image->width || box->y2 >= image->height)
        return 3;
    // Corners are inclusive: x1 = 0 with x2 = 404 is 405 dots and passes, x2 = 405 is refused.
    const int width = box->x2 - box->x1 + 1, height = box->y2 - box->y1 + 1;
    if (width > kMaxBoxSide || height > kMaxBoxSide || width < 1 || height < 1) return -1;
    return 0;
}

// Needs a box that passed CheckRecogBox and a non-null record. The image is kept as a pointer, so
// it must outlive every reader of RecogBox.
void SetRecogBoxGlobals(const _OTBOX* box, const _ZOK_CandInf* record, const ZOK_IMAGE* image, int lineSize,
                        int centreOffset) {
    RecogBox.image = image;
    RecogBox.left = box->x1;
    RecogBox.top = box->y1;
    RecogBox.right = box->x2;
    RecogBox.bottom = box->y2;
    RecogBox.width = static_cast<uint16_t>(box->x2 - box->x1 + 1);
    RecogBox.height = static_cast<uint16_t>(box->y2 - box->y1 + 1);
    RecogBox.paddedWidth = static_cast<int16_t>(RecogBox.width + 2);
    RecogBox.paddedHeight = static_cast<int16_t>(RecogBox.height + 2);
    RecogBox.lineSize = static_cast<int16_t>(lineSize);
    RecogBox.centreOffset = static_cast<int16_t>(centreOffset);
    RecogBox.recordWidth = record->rect.width;
    RecogBox.recordHeight = record->rect.height;
    RecogBox.shiftX = 0;
    RecogBox.shiftY = 0;
}

bool RescaleChainDistances(const _ZOK_CandInf& chain, _ZOK_CandInf* record) {
    const int32_t d1 = chain.nominee[0].score;
    if (d1 <= 0) return false;
    for (int i = 0; i < kCandidateCount; ++i) {
        record->nominee[i].code = chain.nominee[i].code;
        const int32_t di = chain.nominee[i].score;
        // With d1 = 500, a distance of 600 becomes 100 * 750 / 500 + 750 = 900. With d1 = 1, a
        // distance of 100 gives 75000, which the clamp below cuts to 65535 instead of letting it
        // wrap.
        int32_t scaled = i == 0 ? kChainFirstDistance : (di == 0 ? 0 : (di - d1) * kChainFirstDistance / d1 + kChainFirstDistance);
        record->nominee[i].score = static_cast<uint16_t>(std::clamp<int32_t>(scaled, 0, 0xFFFF));
    }
    const int32_t d2 = chain.nominee[1].score;
    // The gap is taken on the raw chain distances, not the rescaled ones: 500 and 600 settle, 500
    // and 590 do not. A second distance of 0 means there is no rival.
    if (d2 == 0 || d2 - d1 > kSettleGap) record->flags |= kFlagSettled;
    return true;
}

namespace {

int MainRoad(_ZOK_CandInf* record, const ZOK_IMAGE* image, const _OTBOX* box, int lineSize, int centreOffset,
             int* confidence, int* second) {
    if (!MeshBuffer || !PeriBuffer || !RunRows) return kNotReady;
    // The forms are switched only when the direction changes. lastDirection is updated after the
    // switch, so an exception thrown by the switch leaves the old value and the next call tries
    // again.
    if (ZOKTateYokoFlag != lastDirection) {
        SwitchDirectionForms(ZOKTateYokoFlag);
        lastDirection = ZOKTateYokoFlag;
    }
    GetMeshFeat(image, box, MeshBuffer);
    GetPeriFeat(image, box, PeriBuffer);
    ClassifyChar(record, lineSize, centreOffset, confidence, second);
    // Squaring comes after ClassifyChar, so the classifier sees the peripheral bytes as
    // GetPeriFeat left them.
    SquarePeriFeat();
    // A first distance of exactly 10 marks a user dictionary hit, whose codes skip look-alike
    // verification and extra-code mapping.
    if (record->nominee[0].score != kUserDictHit) {
        VerifyLookAlikes(record, lineSize);
        MapExtCodes(record);
    }
    return 0;
}

int ChainRoad(_ZOK_CandInf* record, const ZOK_IMAGE* image, const _OTBOX* box, int lineSize, int centreOffset) {
    _ZOK_CandInf work{};
    work.rect = ZOK_RECT{box->x1, box->y1, static_cast<int16_t>(box->x2 - box->x1 + 1),
                         static_cast<int16_t>(box->y2 - box->y1 + 1)};
    // Features are optional on this road: a missing buffer skips its feature, where MainRoad would
    // return 1.
    if (MeshBuffer) GetMeshFeat(image, box, MeshBuffer);
    if (PeriBuffer && RunRows) GetPeriFeat(image, box, PeriBuffer);
    RecogFont(&work, image, lineSize, centreOffset, ZOKTateYokoFlag == 1 ? 1 : 0);
    // With no first candidate the record stays untouched and the call still returns 0, so 0 alone
    // does not prove that a character was found.
    if (work.nominee[0].code == 0) return 0;
    RescaleChainDistances(work, record);
    return 0;
}

}  // namespace

ZOK_API int ZOKRecogKanji(_ZOK_CandInf* record, const ZOK_IMAGE* image, _OTBOX** box, int lineSize, int charSize,
                          int centreOffset, int* confidence, int* second) {
    try {
        if (!record || !box) return -1;
        const int check = CheckRecogBox(lineSize, charSize, centreOffset, *box, image);
        if (check != 0) return check;
        SetRecogBoxGlobals(*box, record, image, lineSize, centreOffset);
        if (ParamFeatureClassifier())
            return MainRoad(record, image, *box, lineSize, centreOffset, confidence, second);
        // This road is not given confidence or second, so both keep the caller's values.
        return ChainRoad(record, image, *box, lineSize, centreOffset);
    } catch (const CsFatalException&) {
        // This handler must stay ahead of the catch-all, which would turn the fatal exit into an
        // ordinary 1 and hide it from the outer frame.
        throw;  // to the recovery frame of the engine entry that armed it
    } catch (...) {
        return kNotReady;
    }
}
