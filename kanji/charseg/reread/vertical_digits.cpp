// Walks the chain once; each qualifying record is read again through area
// recognition on its own rect (horizontal). An accepted result takes the
// record's place, and the record moves, detached, to the end of the new
// first record's alternatives. The walk goes on after the inserted records,
// so new digits are not read again. The class and callback state is put
// back on every way out by RereadState. A nested area that ends early (no
// line in the box) leaves its work data behind; it is released after the
// walk, as the area end does after the italic pass.
#include "kanji/charseg/reread/vertical_digits.h"

#include "kanji/charseg/driver/area_recog.h"
#include "kanji/charseg/reread/accept.h"
#include "kanji/charseg/reread/reread_state.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/common/candidates/cand_edit.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "platform/basis/process/engine_const.h"

namespace {
constexpr uint16_t kFullWidthU = 0x8274;
constexpr uint16_t kSmallO = 0x828E;
constexpr int kHorizontal = 0;
constexpr int kAreaKindText = 0;
}  // namespace

int IsDigitRereadCandidate(const _ZOK_CandInf* r, int* testDistance) {
    if (!r) return 0;
    const int d1 = r->nominee[0].score;
    const uint16_t c = r->nominee[0].code;
    const int t = d1 + (c == kFullWidthU || c == kSmallO ? kDigitLatinBonus : 0);
    if (testDistance) *testDistance = t;
    if (t < kDigitRereadDistance || r->rect.width == 0) return 0;
    const int aspect = r->rect.height * 100 / r->rect.width;
    if (aspect > kDigitMaxAspect) return 0;
    const int d2 = r->nominee[1].score;
    return t >= kDigitSureRereadDistance || d2 - d1 <= kDigitSecondGap ? 1 : 0;
}

void RecheckDigitsVertical(_ZOK_CandInf** chain, const ZOK_IMAGE* image) {
    if (!chain || !image || (g_pConst && g_pConst->probeMode)) return;
    RereadState state;
    state.Narrow(kDigitPassClass, kDigitPassGroup);

    bool readAgain = false;
    _ZOK_CandInf* previous = nullptr;
    for (_ZOK_CandInf* r = *chain; r;) {
        int t = 0;
        if (!IsDigitRereadCandidate(r, &t)) {
            previous = r;
            r = r->next;
            continue;
        }
        ZOK_RECT rect = r->rect;
        _ZOK_CandInf* fresh = nullptr;
        readAgain = true;
        const int rc = ZOK2CharRecog(image, kAreaKindText, &rect, kHorizontal, &fresh);
        if (rc != 0 || !fresh || !AcceptDigitResult(&fresh, t)) {
            if (fresh) ZOK2FreeCandInf(fresh);
            previous = r;
            r = r->next;
            continue;
        }
        _ZOK_CandInf* last = GetLastChar(fresh);
        last->next = r->next;
        if (previous)
            previous->next = fresh;
        else
            *chain = fresh;
        r->next = nullptr;
        _ZOK_CandInf* tail = fresh;
        while (tail->alt) tail = tail->alt;
        tail->alt = r;
        previous = last;
        r = last->next;
    }
    if (readAgain && csCalls.endArea) csCalls.endArea();
}
