// The same-shape rule: for each unsettled kanji q, the records p that
// post-processing changed are tried from the chain's start; a p of q's size
// (within 5 % each way, measured against q) whose mesh and then peripheral
// features lie close to q's gives q its first code. Records with a zero
// side take no part (the size test divides by q's sides).
#include "kanji/japanese/same_shape.h"

#include <cstdlib>

#include "kanji/char/features/features.h"
#include "kanji/common/candidates/cand_edit.h"
#include "kanji/common/setup/category_services.h"

namespace {

constexpr uint16_t kNeverUnified = 0x88EA;
constexpr uint16_t kSpecialCodes[] = {0x906C, 0x8B89, 0x93FC, 0x9581};

bool IsUnsettledKanji(const _ZOK_CandInf* r) {
    return r->nominee[0].code >= kFirstKanjiCode && !(r->flags & kFlagSettled);
}

bool SameSize(const _ZOK_CandInf* q, const _ZOK_CandInf* p) {
    const int wq = q->rect.width, hq = q->rect.height;
    return std::abs(wq - p->rect.width) * 100 / wq <= kSameShapeSizePercent &&
           std::abs(hq - p->rect.height) * 100 / hq <= kSameShapeSizePercent;
}

int Mesh(const ZOK_IMAGE* image, const _ZOK_CandInf* r, uint8_t* out) {
    return ZOK2GetMeshFeat49(image, r->rect.x, r->rect.y, r->rect.width, r->rect.height, out);
}

int Peri(const ZOK_IMAGE* image, const _ZOK_CandInf* r, uint8_t* out) {
    return ZOK2GetPeriFeat49(image, r->rect.x, r->rect.y, r->rect.width, r->rect.height, out);
}

// Tries the changed records against q; true when q took a code.
bool UnifyOne(_ZOK_CandInf* chain, _ZOK_CandInf* q, const ZOK_IMAGE* image) {
    uint8_t meshQ[kMeshFeatureBytes], meshP[kMeshFeatureBytes];
    uint8_t periQ[kPeriFeatureBytes], periP[kPeriFeatureBytes];
    bool haveMeshQ = false, havePeriQ = false;
    for (_ZOK_CandInf* p = chain; p; p = p->next) {
        if (p->nominee[0].code < kFirstKanjiCode || !(p->flags & kFlagLangChanged)) continue;
        if (p->rect.width <= 0 || p->rect.height <= 0 || !SameSize(q, p)) continue;
        if (!haveMeshQ) {
            if (Mesh(image, q, meshQ) != 0) return false;
            haveMeshQ = true;
        }
        if (Mesh(image, p, meshP) != 0 || MeshL1(meshQ, meshP) >= kSameShapeMeshLimit) continue;
        if (!havePeriQ) {
            if (Peri(image, q, periQ) != 0) return false;
            havePeriQ = true;
        }
        if (Peri(image, p, periP) != 0 || PeriL1(periQ, periP) >= kSameShapePeriLimit) continue;
        if (!SameShapeCodeTest(q, p->nominee[0].code)) continue;
        MoveCodeToFirst(q, p->nominee[0].code);
        return true;
    }
    return false;
}

}  // namespace

void ClearLangChangedFlags(_ZOK_CandInf* chain) {
    for (_ZOK_CandInf* r = chain; r; r = r->next) r->flags = static_cast<uint16_t>(r->flags & ~kFlagLangChanged);
}

int MeshL1(const uint8_t* a, const uint8_t* b) {
    if (!a || !b) return 0;
    int sum = 0;
    for (int i = 0; i < kMeshFeatureBytes; ++i) sum += std::abs(a[i] - b[i]);
    return sum;
}

int PeriL1(const uint8_t* a, const uint8_t* b) {
    if (!a || !b) return 0;
    int sum = 0;
    for (int i = 0; i < kPeriFeatureBytes; ++i) sum += std::abs(a[i] - b[i]);
    return sum;
}

int SameShapeCodeTest(const _ZOK_CandInf* q, uint16_t code) {
    if (!q || code == kNeverUnified) return 0;
    bool special = false;
    for (uint16_t s : kSpecialCodes) special = special || s == code;
    if (!special) return 1;
    const int index = FindCandidateCode(q, code);
    if (index < 0) return 0;
    return q->nominee[index].score < q->nominee[0].score * kSameShapeSpecialPercent / 100 ? 1 : 0;
}

void UnifySameShapeKanji(_ZOK_CandInf* chain, const ZOK_IMAGE* image) {
    if (!chain || !image) return;
    for (_ZOK_CandInf* q = chain; q; q = q->next) {
        if (!IsUnsettledKanji(q) || q->rect.width <= 0 || q->rect.height <= 0) continue;
        UnifyOne(chain, q, image);
    }
}
