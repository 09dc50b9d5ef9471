// Box measures of Latin runs. A run is walked from its first box along the
// working boxes' `next` indices while the boxes are Latin; a narrow box is
// taken as centred in a cell of the reference width, so the gap between
// two boxes is measured between their cells unless the cells overlap.
#include "kanji/charseg/cells/box_measures.h"

#include <algorithm>
#include <array>
#include <functional>

#include "kanji/common/records/box_index.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/seg_tables.h"

namespace {

constexpr uint16_t kFlagLatinLetter = 0x0004;
constexpr uint16_t kFlagDigit = 0x0008;
constexpr uint16_t kCodeDollar = 0x8190;     // ＄
constexpr uint16_t kCodeOne = 0x8250;        // １
constexpr uint16_t kCodeSmallL = 0x828C;     // ｌ
constexpr uint16_t kCodeDigitFirst = 0x824F; // ０
constexpr uint16_t kCodeDigitLast = 0x8258;  // ９
constexpr uint16_t kCodeCapitalO = 0x826E;   // Ｏ
constexpr uint16_t kCodeSmallO = 0x828F;     // ｏ
constexpr uint16_t kCodeComma = 0x8141;      // 、
constexpr uint16_t kCodeFullComma = 0x8143;  // ，
constexpr uint16_t kCodeFullStop = 0x8144;   // ．
// Θ θ Ο ο: a 0 or O of a face the classifier was not trained on, which the
// size revision later reads as the digit or letter; the run goes on through
// them ("300 dpi" read 5ΘΘ before "dpi" kept no blank).
constexpr std::array<uint16_t, 4> kRoundGreek = {0x83A6, 0x83C6, 0x83AD, 0x83CD};
constexpr int kNarrowGapTenths = 6;          // a gap after １ or ｌ counts 6/10
constexpr int kRunTooLong = 516;             // broken chain

const _ZOK_CandInf* BoxAt(int index) {
    if (!charBox || index < 0 || index >= ZOKCs_CHAR_MAX) return nullptr;
    return charBox[index];
}

const _ZOK_CandInf* NextBox(const _ZOK_CandInf* box) {
    return box ? BoxAt(static_cast<int>(GetBoxNextIndex(box))) : nullptr;
}

bool IsNarrowFollower(uint16_t code) {
    return (code >= kCodeDigitFirst && code <= kCodeDigitLast) || code == kCodeCapitalO || code == kCodeSmallL ||
           code == kCodeSmallO;
}

bool EndsRun(uint16_t code) { return code == kCodeComma || code == kCodeFullComma || code == kCodeFullStop; }

}  // namespace

int CsBoxWidth(const _ZOK_CandInf* box) { return box ? box->rect.width : 0; }
int CsBoxHeight(const _ZOK_CandInf* box) { return box ? box->rect.height : 0; }

int CsGapH(const _ZOK_CandInf* a, const _ZOK_CandInf* b) {
    if (!a || !b) return 0;
    return std::max(0, b->rect.x - (a->rect.x + a->rect.width));
}

int CsGapV(const _ZOK_CandInf* a, const _ZOK_CandInf* b) {
    if (!a || !b) return 0;
    return std::max(0, b->rect.y - (a->rect.y + a->rect.height));
}

const CsTwinTable<CsBoxLengthFn> csBoxLength = CsCrossedTwins<CsBoxLengthFn>(CsBoxWidth, CsBoxHeight);
const CsTwinTable<CsBoxGapFn> csBoxGap = CsPairTwins<CsBoxGapFn>(CsGapH, CsGapV);

bool CsIsLatinRunBox(const _ZOK_CandInf* box) {
    if (!box) return false;
    const uint16_t code = box->nominee[0].code;
    return (box->flags & (kFlagLatinLetter | kFlagDigit)) != 0 || code == kCodeDollar ||
           std::find(kRoundGreek.begin(), kRoundGreek.end(), code) != kRoundGreek.end();
}

int16_t CsRunMeanWidth(int16_t index) {
    // A wider sum than the widths themselves: a long run of wide boxes
    // would wrap a 16-bit one.
    int sum = 0;
    int count = 0;
    for (const _ZOK_CandInf* box = BoxAt(index); CsIsLatinRunBox(box); box = NextBox(box)) {
        if (++count > kRunBoxLimit) return static_cast<int16_t>(CsFatalError(kRunTooLong));
        sum += box->rect.width;
    }
    if (count == 0) return kRunMeanWidthNone;
    return static_cast<int16_t>((sum * 10 / count + 5) / 10);
}

int CsRunGaps(int16_t index, int16_t referenceWidth, int16_t* gaps, int capacity) {
    if (!gaps || capacity <= 0) return 0;
    const int w = referenceWidth;
    const _ZOK_CandInf* p = BoxAt(index);
    int n = 0;
    for (const _ZOK_CandInf* q = NextBox(p); p && CsIsLatinRunBox(q) && n < capacity; q = NextBox(p)) {
        const int pw = p->rect.width;
        int m = p->rect.x + (pw > (w + pw) / 2 ? pw : (pw + w) / 2);
        const int centring = (q->rect.width - w) / 2;
        int l = q->rect.x + (centring <= 0 ? centring : 0);
        if (l < m) {
            m = p->rect.x + pw;
            l = q->rect.x;
        }
        const uint16_t pc = p->nominee[0].code;
        if ((pc == kCodeOne || pc == kCodeSmallL) && IsNarrowFollower(q->nominee[0].code)) {
            l = m + (l - m) * kNarrowGapTenths / 10;
        }
        gaps[n++] = static_cast<int16_t>(std::max(1, l - m));
        if (EndsRun(q->nominee[0].code)) break;
        p = q;
    }
    return n;
}

int CsClearRange(int* array, int a, int b) {
    if (a >= b) return a;
    if (array) std::fill(array + a, array + b, 0);
    return 0;
}

void SortShortsDesc(int16_t* values, int lo, int hi) {
    if (!values || lo >= hi) return;
    std::sort(values + lo, values + hi + 1, std::greater<int16_t>());
}
