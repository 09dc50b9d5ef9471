// The take step of the hand-over: the oldest pending send gets its
// recognised candidates back, its code classes and its state.
//
// The state rates the first distance s0 and the gap to the second: good
// when s0 is small, or fairly small with a clear gap; doubtful in a middle
// band; poor beyond. Codes that look like a dash or a kana stroke in
// horizontal writing use a band of their own.
#include "kanji/charseg/rules/code_tests.h"
#include "kanji/charseg/handover/handover.h"
#include "kanji/charseg/handover/recog_queues.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/setup/settings.h"

namespace {

// Code ranges of the classes.
constexpr uint16_t kLatinDigitFirst = 0x824F;  // ０
constexpr uint16_t kLatinDigitLast = 0x829A;   // ｚ
constexpr uint16_t kBracketFirst = 0x8169;     // （
constexpr uint16_t kBracketLast = 0x817A;      // 】

// Distance bands of the states.
constexpr int kLevelBase = 766;       // scoreLevel 0
constexpr int kLevelSpan = 134;       // scoreLevel 100 at 900
constexpr int kGoodAlways = 766;
constexpr int kGoodWithGap = 842;
constexpr int kDoubtfulAlways = 880;
constexpr int kDoubtfulWithGap = 900;
constexpr int kClearGap = 75;
constexpr int kConfusableGood = 842;
constexpr int kConfusablePoorBand = 910;  // above: doubtful
constexpr int kConfusableGap = 23;

// A code outside 0-3 has no test.
bool Holds(const CsTwinTable<CsCodeTest>& table, int direction, const _ZOK_CandInf* box) {
    const CsCodeTest test = CsTwin(table, direction);
    return test && test(box);
}

void MarkCodeClasses(_ZOK_CandInf* box, int direction) {
    const uint16_t c = box->nominee[0].code;
    if (c >= kLatinDigitFirst && c <= kLatinDigitLast)
        box->flags |= kFlagLatinDigit;
    else if (c >= kBracketFirst && c <= kBracketLast)
        box->flags |= kFlagBracket;
    else if (Holds(csSmallMarkTestByCode, direction, box))
        box->flags |= kFlagSmallMark;
    if (CsIsKatakanaLikeCode(box)) box->flags |= kFlagKatakanaLike;
    if ((box->flags & kFlagVoiced) && !CsIsVoicedKanaCode(box)) box->flags &= static_cast<uint16_t>(~kFlagVoiced);
}
}  // namespace

int CsResultState(_ZOK_CandInf* box, int direction) {
    if (!box) return kResultPoor;
    const int s0 = box->nominee[0].score, s1 = box->nominee[1].score;
    const int gap = s1 - s0;
    box->scoreLevel = static_cast<int16_t>((s0 - kLevelBase) * 100 / kLevelSpan);
    if (Holds(csConfusableTestByCode, direction, box)) {
        if (s0 <= kConfusableGood) return kResultGood;
        if (s0 > kConfusablePoorBand) return kResultDoubtful;
        return gap > kConfusableGap ? kResultGood : kResultDoubtful;
    }
    if (s0 <= kGoodAlways || (s0 <= kGoodWithGap && gap > kClearGap)) return kResultGood;
    if (s0 <= kDoubtfulAlways || (s0 <= kDoubtfulWithGap && gap > kClearGap)) return kResultDoubtful;
    return kResultPoor;
}

int CsTakeResult(_ZOK_CandInf** box, int* group, int* next, int, int direction) {
    const _MergeQueue* pending = CsPendingMerge();
    if (!box || !group || !next || !pending || !pending->box) {
        CsFatalError(kBrokenChain);
        return kResultPoor;
    }
    _ZOK_CandInf* record = pending->box;
    *box = record;
    *group = pending->group;
    *next = pending->next;
    CsTakeRecogRequest();
    int mark = 0, confidence = 0;
    CsPopRecogResult(record, &mark, &confidence);

    const _ZOK_CandInf* previous = nullptr;
    if (lastCharBox && *group >= 0 && *group < ZOKCs_LINE_BOX_MAX + kLineBoxSlack) previous = lastCharBox[*group];
    ZOKLastRecogChar = previous ? previous->nominee[0].code : 0;

    MarkCodeClasses(record, direction);
    const int state = CsResultState(record, direction);
    record->flags |= static_cast<uint16_t>(state);
    return state;
}
