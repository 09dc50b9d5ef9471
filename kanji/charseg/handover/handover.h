// The hand-over of segmentation's candidate groups to recognition.
//
// The decision loop makes a character box for a group of line boxes (a
// record of the character-box pool), sends it, and takes the results back
// one at a time in the order of the sends. A send computes the box's centre
// offset against the current line, records the group in the merge ring,
// recognises the box at once through the call table's recognizer and queues
// its candidates; a take moves them back into the box, marks the box's code
// classes and rates the result: 2 good, 1 doubtful, 0 poor.
//
// Twins follow the direction code (direction_code.h): the sends form pair
// tables, the take step's code tests repeated tables; a code outside 0-3
// has no send and no code test.
#pragma once
#include <cstdint>

#include "kanji/charseg/driver/direction_code.h"
#include "kanji/common/candidates/cand_inf.h"
#include "kanji/common/records/line_box.h"
#include "kanji/common/records/region_records.h"
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

// Fatal code of a box chain found broken (a link out of order or missing).
constexpr int kBrokenChain = 516;
constexpr int kMaxRecogSide = 398;          // dots; a larger box gets the blank result
constexpr uint16_t kLatinFollowMark = 777;  // first code of a group that follows a Latin letter or digit
constexpr uint16_t kSpaceFirstScore = 1050;
constexpr uint16_t kSpaceSecondScore = 950;

// Code-class bits of a taken box's flags.
constexpr uint16_t kFlagLatinDigit = 0x0004;
constexpr uint16_t kFlagSmallMark = 0x0008;
constexpr uint16_t kFlagBracket = 0x0010;
constexpr uint16_t kFlagKatakanaLike = 0x0020;
constexpr uint16_t kFlagVoiced = 0x0080;

// Result states.
constexpr int kResultPoor = 0;
constexpr int kResultDoubtful = 1;
constexpr int kResultGood = 2;

// The box covering boxes[i .. j] (inclusive corners, signed 16-bit), with
// its candidates cleared and its index unset. Fatal 516 when the range or a
// box is missing; NULL when the fatal exit returns.
_ZOK_CandInf* CsNewGroupCandidate(_BSBOX** boxes, int i, int j);
// A settled box for a code without an image (blank, line end ...).
_ZOK_CandInf* CsNewCodeBox(uint16_t code, uint16_t flags);
// Hands the records from p along `alt` up to q's `alt` to the pool's
// release hook (records are only freed with the pool); returns q's `alt`.
_ZOK_CandInf* CsReleaseAltRange(_ZOK_CandInf* p, _ZOK_CandInf* q);
// The blank result: ten (0x8140, 0), first score 1050, second 950; mark 0, confidence 1.
void CsSetSpaceResult(_ZOK_CandInf* box, int* mark, int* confidence);

// The centre offset in percent of the line size: (distance - half) x 100 /
// lineSize when distance - half > 0, else 0; 0 too for a line size <= 0.
int CsCentreOffset(int lineSize, int distance, int half);

// Queued sends: 1 when recognition was attempted, 0 for a box too large.
// Fatal 516 when the region, its current line or the box is missing, or the
// work memory is absent.
int CsRecognizeBoxH(_LNINF* region, int group, _ZOK_CandInf* box, const ZOK_IMAGE* image);
int CsRecognizeBoxV(_LNINF* region, int group, _ZOK_CandInf* box, const ZOK_IMAGE* image);
// Immediate recognition without any ring entry; the same results.
int CsRecogniseNowH(_LNINF* region, int group, _ZOK_CandInf* box, const ZOK_IMAGE* image);
int CsRecogniseNowV(_LNINF* region, int group, _ZOK_CandInf* box, const ZOK_IMAGE* image);

using CsSendFn = int (*)(_LNINF* region, int group, _ZOK_CandInf* box, const ZOK_IMAGE* image);
extern const CsTwinTable<CsSendFn> csRecognizeBoxByCode;
extern const CsTwinTable<CsSendFn> csRecogniseNowByCode;

// The oldest result: its box, group and next index, its code classes set
// and its state returned. Fatal 516 when no record is pending.
int CsTakeResult(_ZOK_CandInf** box, int* group, int* next, int reserved, int direction);
// Rates the box's first two distances (and sets its scoreLevel).
int CsResultState(_ZOK_CandInf* box, int direction);

// Stores the centre offset of a box of the given size and distance into
// rec's flags2 (width when vertical is non-zero, else height).
ZOK_API void SetCenterOfRect(_ZOK_CandInf* rec, int16_t lineSize, int16_t height, int16_t width, int16_t distance,
                             int16_t vertical);

// The skew of the area's region (tangent x 10000) for recognition's skew
// measurement; csLastSlope, the skew of the region set up last, once the
// region is gone or before it exists.
ZOK_API int16_t ZOKGetLineSlopeData();
