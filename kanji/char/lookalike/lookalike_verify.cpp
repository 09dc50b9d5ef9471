// Look-alike verification: after the classifier, the first candidate's code
// picks a shape test that decides between characters of one shape family
// (bars and dashes, dots, brackets, circles, squares, voiced and plain kana,
// katakana and kanji of the same form). Most tests only select the fitting
// candidate; a few move a code to the first place. A second dispatch then
// applies the voiced-pair test to the (possibly new) first code.
#include <algorithm>
#include <cmath>

#include "kanji/char/classifier/classifier.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/char/lookalike/look_alike_gate.h"
#include "kanji/char/entry/recog_box.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/char/lookalike/shape_measures.h"
#include "kanji/common/setup/settings.h"

namespace {

using namespace shape;

// Codes named by the rules (Shift-JIS).
enum : uint16_t {
    kTouten = 0x8141, kKuten = 0x8142, kComma = 0x8143, kPeriod = 0x8144, kNakaguro = 0x8145, kColon = 0x8146,
    kExclaim = 0x8149, kHandakuten = 0x814B, kIteration = 0x8152, kVoicedIterK = 0x8153, kVoicedIterH = 0x8155,
    kShime = 0x8159, kKanjiZero = 0x815A, kChoon = 0x815B, kEmDash = 0x815C, kHyphen = 0x815D, kSlash = 0x815E,
    kWave = 0x8160, kBar = 0x8162, kRightQuote = 0x8166, kLParen = 0x8169, kRParen = 0x816A, kRBracket = 0x816E,
    kLAngle = 0x8171, kRAngle = 0x8172, kLDAngle = 0x8173, kRDAngle = 0x8174, kLCorner = 0x8175, kRCorner = 0x8176,
    kLWCorner = 0x8177, kRWCorner = 0x8178, kRLentic = 0x817A, kMinus = 0x817C, kLess = 0x8183, kGreater = 0x8184,
    kDegree = 0x818B, kSharp = 0x8194, kWhiteCircle = 0x819B, kBlackCircle = 0x819C, kBullseye = 0x819D,
    kWhiteSquare = 0x81A0, kBlackSquare = 0x81A1, kWhiteTriDown = 0x81A4, kSubset = 0x81BC, kCup = 0x81BE,
    kOr = 0x81C9, kNot = 0x81CA, kAngle = 0x81DA, kUpTack = 0x81DB, kNabla = 0x81DE, kMuchLess = 0x81E1,
    kMuchGreater = 0x81E2, kMusicSharp = 0x81F2, kFlat = 0x81F3,
    kZero = 0x824F, kOne = 0x8250, kThree = 0x8252, kFive = 0x8254, kUpperA = 0x8260, kUpperC = 0x8262, kUpperI = 0x8268, kUpperL = 0x826B,
    kUpperO = 0x826E, kUpperU = 0x8274, kUpperV = 0x8275, kLowerB = 0x8282, kLowerC = 0x8283, kLowerE = 0x8285,
    kLowerI = 0x8289, kLowerL = 0x828C, kLowerO = 0x828F, kLowerR = 0x8292,
    kSmallI = 0x82A1, kKa = 0x82A9, kGa = 0x82AA, kKu = 0x82AD, kShi = 0x82B5, kJi = 0x82B6, kSu = 0x82B7, kZu = 0x82B8,
    kSmallTsu = 0x82C1, kHa = 0x82CD, kHi = 0x82D0, kFu = 0x82D3, kHe = 0x82D6, kBo = 0x82DA, kPo = 0x82DB,
    kSmallE = 0x8346, kKataE = 0x8347, kKataKo = 0x8352, kKataRo = 0x838D, kKataSo = 0x835C, kKataZo = 0x835D, kKataTe = 0x8365,
    kKataDe = 0x8366, kKataTo = 0x8367, kKataDo = 0x8368, kKataNi = 0x836A, kKataNo = 0x836D, kKataHa = 0x836E,
    kKataHi = 0x8371, kKataBu = 0x8375, kKataPu = 0x8376, kKataHe = 0x8377, kKataHo = 0x837A, kSmallYu = 0x8385,
    kKataYu = 0x8386, kLambda = 0x83A9,
    kKanjiOne = 0x88EA, kKanjiWell = 0x88E4, kKanjiAi = 0x88A6, kKanjiMouth = 0x8CFB, kKanjiWork = 0x8D48,
    kKanjiHajime = 0x8E6E, kKanjiTwo = 0x93F1, kKanjiBoku = 0x966D,
    kHiraTe = 0x82C4, kHiraDe = 0x82C5,
};

constexpr int kTallNarrowHeight = 60;   // heightPercent of the tall-narrow category list
constexpr int kTallNarrowAspectLo = 231;
constexpr int kTallNarrowAspectHi = 800;

bool Vertical() { return ZOKTateYokoFlag == 1; }
// The mesh is seven rows of seven cells, row by row: Mesh(6, 6) reads index 48, the last of the 49
// bytes.
int Mesh(int r, int c) { return MeshBuffer[7 * r + c]; }
int Peri(int i) { return PeriBuffer[i]; }
uint16_t First(const _ZOK_CandInf* rec) { return rec->nominee[0].code; }
// Scores act as distances, smaller being better, so a wide gap means the classifier clearly
// preferred its first code. The casts make the subtraction signed.
int DistanceGap(const _ZOK_CandInf* rec) { return int(rec->nominee[1].score) - int(rec->nominee[0].score); }
// The gate of the か/が and ト/ド tests: the fixed gap, or the voicing
// test's own slack where that is wider. A box read far from every sample
// (an unseen face at 200 dpi: が 1,338 behind か 1,164) is otherwise never
// looked at, though the mark is plainly there.
constexpr int kVoicedPairGap = 50;
bool VoicedPairGateOpen(const _ZOK_CandInf* rec) {
    // The maximum means the slack can only widen the fixed gap. With scores 1,164 and 1,338 the
    // gap is 174, so the gate opens only if the slack for 1,164 is at least 174.
    return DistanceGap(rec) <= std::max(kVoicedPairGap, shape::VoicingDistanceSlack(rec->nominee[0].score));
}
// The mark is the top bit of a signed 16-bit field, so the work is done unsigned and cast back.
// The selected index and the low byte are untouched.
void SetShapeMark(_ZOK_CandInf* rec) { rec->flags2 = static_cast<int16_t>(uint16_t(rec->flags2) | kFlags2ShapeMark); }
void ClearShapeMark(_ZOK_CandInf* rec) {
    rec->flags2 = static_cast<int16_t>(uint16_t(rec->flags2) & ~kFlags2ShapeMark);
}
bool OneOf(uint16_t code, std::initializer_list<uint16_t> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}
// Both ranges include their ends, so (2, 4, 0, 6) covers three full rows.
bool MeshAllZero(int r0, int r1, int c0, int c1) {
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (Mesh(r, c) != 0) return false;
    return true;
}
// Compares each entry after `from` with the one before it. Equal neighbours pass: 3, 5, 5, 9
// holds, while 3, 5, 4, 9 fails.
bool PeriNeverFalls(int from, int to) {
    for (int i = from + 1; i <= to; ++i)
        if (Peri(i) < Peri(i - 1)) return false;
    return true;
}

// Step 1: a thin slanted stroke with both off-diagonal triangles empty.
bool SlashPreTest(_ZOK_CandInf* rec) {
    // Only tall, narrow boxes of horizontal lines are tried; both aspect limits are themselves
    // accepted.
    if (Vertical() || heightPercent < kTallNarrowHeight || adjustedAspect < kTallNarrowAspectLo ||
        adjustedAspect > kTallNarrowAspectHi)
        return false;
    // The listed cells leave open only a band from the top right to the bottom left. One nonzero
    // cell outside that band rejects the slash.
    static constexpr int8_t kCells[][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 1}, {1, 2}, {1, 3},
                                           {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}, {3, 6}, {4, 5}, {4, 6}, {5, 4},
                                           {5, 5}, {5, 6}, {6, 3}, {6, 4}, {6, 5}, {6, 6}, {4, 0}};
    for (const auto& c : kCells)
        if (Mesh(c[0], c[1]) != 0) return false;
    MoveCodeToFirst(rec, kSlash);
    // True makes VerifyLookAlikes stop here, so neither dispatch sees the new first code.
    return true;
}

void PunctuationTest(_ZOK_CandInf* rec) {
    // Only the low byte of flags2 is read; the selection bits and the shape mark lie above it and
    // cannot disturb the thresholds below.
    const int e = rec->flags2 & 0xFF;
    const QuadrantMeans q = MeshQuadrantMeans();
    // Guards the division below; with no ink on the cross diagonal nothing is selected.
    if (q.cross == 0) return;
    // Ink leaning to the main diagonal means a slanted drop. Means of 200 and 120 give 166, which
    // passes; 192 and 120 give exactly 160, which does not.
    if (q.main * 100 / q.cross > 160) {
        SelectCandCode(rec, e <= 33 ? kTouten : kIteration);
        return;
    }
    const int a = aspectPercent;
    if (a < 130) {
        // The order matters: a very flat mark in a horizontal line is a minus before centrePercent
        // is looked at. A vertical line has no such shortcut, so there a flat mark needs
        // centrePercent above 30 to become a minus.
        if (!Vertical() && a < 33) SelectCandCode(rec, kMinus);
        else if (centrePercent > 30) SelectCandCode(rec, a < 50 ? kMinus : kNakaguro);
        else if (SingleRunRows()) {
            // For a solid mark, e from 41 to 59 gives the middle dot. Outside that range a comma
            // survives only if it was already first and a is 115 to 129: a first comma with e = 30
            // is kept at a = 120 but becomes a period at a = 110.
            if (e >= 41 && e <= 59) SelectCandCode(rec, kNakaguro);
            else SelectCandCode(rec, (a < 115 || First(rec) != kComma) ? kPeriod : kComma);
        } else {
            // Rows that are not single runs suit the hollow 。 rather than a solid dot.
            SelectCandCode(rec, kKuten);
        }
        return;
    }
    if (Vertical() && a > 300) {
        SelectCandCode(rec, kMinus);
    } else if (!SingleRunRows()) {
        SelectCandCode(rec, kComma);
    } else if (e <= 50) {
        // Returning here selects nothing, so the period keeps its first place and the selection
        // bits stay as they were. A first 。 of the same shape is solid, so it becomes a period
        // instead.
        if (a < 140 && First(rec) == kPeriod) return;
        if (a < 140 && First(rec) == kKuten) SelectCandCode(rec, kPeriod);
        else if (a <= 150 && q.main == 255 && q.cross == 255) return;
        else SelectCandCode(rec, kComma);
    } else {
        // The comma and the closing quote share a shape; e above 50 decides for the quote.
        SelectCandCode(rec, kRightQuote);
    }
}

void BracketFallback(_ZOK_CandInf* rec) {
    // Any result other than 0 or 1 leaves the current selection alone.
    const int d = DoubleStrokeV();
    if (d == 0) SelectCandCode(rec, kRCorner);
    else if (d == 1) SelectCandCode(rec, kRWCorner);
}

void BarAndDashTest(_ZOK_CandInf* rec) {
    // The mark is set before any test, so it stays set even when no case below selects a code.
    // Cases with less certain shapes have to clear it themselves.
    SetShapeMark(rec);
    const int a = aspectPercent;
    if (!Vertical() && a > 100) {
        switch (TallMarkClassH(a, heightPercent, First(rec))) {
        case 2: SelectCandCode(rec, kBar); break;
        case 3: SelectCandCode(rec, kOne); break;
        case 4: SelectCandCode(rec, kUpperI); break;
        case 6: SelectCandCode(rec, kLowerI); ClearShapeMark(rec); break;
        case 7: SelectCandCode(rec, kExclaim); ClearShapeMark(rec); break;
        case 12: SelectCandCode(rec, kNakaguro); break;
        case 15: SelectCandCode(rec, kBlackSquare); break;
        // Picks the same code as class 3 but drops the shape mark.
        case 30: SelectCandCode(rec, kOne); ClearShapeMark(rec); break;
        default: break;
        }
    } else if (!Vertical()) {
        switch (FlatMarkClassH(heightPercent, widthPercent, a)) {
        case 0: SelectCandCode(rec, kKanjiOne); break;
        case 1: SelectCandCode(rec, kNakaguro); break;
        case 2: case 3: case 4: SelectCandCode(rec, kMinus); break;
        case 5: SelectCandCode(rec, kChoon); break;
        // Same code as class 0, again without the shape mark.
        case 6: SelectCandCode(rec, kKanjiOne); ClearShapeMark(rec); break;
        default: break;
        }
    } else if (a > 100) {
        switch (TallMarkClassV(heightPercent, First(rec), a)) {
        case 3: SelectCandCode(rec, kOne); break;
        case 6: SelectCandCode(rec, kLowerI); break;
        case 7: SelectCandCode(rec, kExclaim); break;
        case 8: SelectCandCode(rec, kHyphen); break;
        case 10: SelectCandCode(rec, kChoon); break;
        case 11: SelectCandCode(rec, kEmDash); break;
        case 12: SelectCandCode(rec, kNakaguro); break;
        case 15: SelectCandCode(rec, kBlackSquare); break;
        case 20: SelectCandCode(rec, kWave); ClearShapeMark(rec); break;
        default: break;
        }
    } else if (heightPercent < 50 && widthPercent < 50) {
        // A vertical mark that is small both ways is a dot; only larger flat ones go on to the
        // bracket test.
        SelectCandCode(rec, kNakaguro);
    } else {
        // Closing brackets are turned in vertical text and lie flat, so they compete with 一 here.
        switch (BracketShapeClass()) {
        case 0: SelectCandCode(rec, kRLentic); break;
        case 1: SelectCandCode(rec, kKanjiOne); break;
        case 2: SelectCandCode(rec, kRBracket); break;
        case 3: BracketFallback(rec); break;
        default: break;
        }
    }
}

void CircleTest(_ZOK_CandInf* rec, int lineSize) {
    // Indexed by the result of CircleClass, so the order must follow its class numbers: 3 selects
    // 。, for example. The range check keeps other results out of the table.
    static constexpr uint16_t kByClass[] = {kWhiteCircle, kZero, kUpperO, kKuten, kHandakuten, kLowerO};
    const int c = CircleClass(aspectPercent, lineSize, rec);
    if (c >= 0 && c <= 5) SelectCandCode(rec, kByClass[c]);
}

// A zero code means the caller offers no such member, and that result then selects nothing.
// Callers with only a pair pass the voiced code twice, so a semi-voiced reading counts as voiced.
void SelectVoicing(_ZOK_CandInf* rec, int c, uint16_t plain, uint16_t voiced, uint16_t semi) {
    if (c == kVoicePlain && plain) SelectCandCode(rec, plain);
    else if (c == kVoiceVoiced && voiced) SelectCandCode(rec, voiced);
    else if (c == kVoiceSemi && semi) SelectCandCode(rec, semi);
}

void LowerCTest(_ZOK_CandInf* rec) {
    // Only a close call between c and e is examined; any other runner-up, or a gap above 100,
    // leaves the record alone.
    if (rec->nominee[1].code != kLowerE || DistanceGap(rec) > 100) return;
    const int a = static_cast<int>(std::lround(RecogBox.width / 10.0));
    // A width below 5 rounds to a step of 0, which would put all three scan columns in the same
    // place.
    if (a == 0) return;
    // The scan starts 30% of the height above paddedHeight, so strokes in the lowest part are not
    // counted.
    const int d = RecogBox.paddedHeight - static_cast<int>(std::lround(0.3 * RecogBox.height));
    if (d < 0) return;
    int runs = 0;
    // Columns at 40, 50 and 60 percent of the width: a width of 40 gives a step of 4 and offsets
    // 16, 20 and 24.
    for (int k = 4; k <= 6; ++k) {
        const int x = RecogBox.shiftX + k * a;
        // Reset for each column, so ink at the end of one column does not hide the first stroke of
        // the next.
        int prev = 0;
        for (int y = d; y >= RecogBox.shiftY + 1; --y) {
            const int dot = PixelInBox(x, y);
            if (dot && !prev) ++runs;
            prev = dot;
        }
    }
    // Above the skipped part, c should show one stroke per column, 3 in all, and e two with its
    // bar, 6 in all. The limit of 5 lets e lose one crossing.
    SelectCandCode(rec, runs < 5 ? kLowerC : kLowerE);
}

void FirstDispatch(_ZOK_CandInf* rec, int lineSize) {
    // The code is read once. Moving another code to the first place below does not start a second
    // branch; only VoicedPairRule sees the change. Where a code is in two lists, the earlier
    // branch wins.
    const uint16_t c = First(rec);
    const int a = aspectPercent, hP = heightPercent, wP = widthPercent;
    const bool v = Vertical();
    if (OneOf(c, {kTouten, kKuten, kComma, kPeriod, kIteration})) {
        PunctuationTest(rec);
        // Set even when the test selected nothing.
        rec->flags |= kFlagSettled;
    } else if ((c == kOne || c == kLowerL) && !v && BarTurnsRight()) {
        // A gothic's l, whose foot turns right, reads 1 to a classifier
        // that knows only plain ones, and its flag makes the tall-mark
        // class of the bar test a 1 too.
        MoveCodeToFirst(rec, kLowerL);
    } else if (OneOf(c, {kNakaguro, kExclaim, kChoon, kEmDash, kHyphen, kBar, kMinus, kUpTack, kOne, kUpperI, kLowerI,
                         kLowerL, kKanjiOne})) {
        // 1 and l also arrive here when the line is vertical or BarTurnsRight() does not hold.
        BarAndDashTest(rec);
    } else if (OneOf(c, {kHandakuten, kDegree, kSmallI, kSmallTsu, kSmallE, kKataNi, kSmallYu, kKataYu, kKanjiTwo})) {
        // These shapes have no look-alike the measures can tell apart.
    } else if (OneOf(c, {kVoicedIterK, kVoicedIterH})) {
        SelectCandCode(rec, PeriNeverFalls(4, 7) ? kVoicedIterK : kVoicedIterH);
    } else if (OneOf(c, {kShime, kSlash, kKataNo})) {
        const uint16_t s = SlashTest();
        if (s != kNoDecision) SelectCandCode(rec, s);
    } else if (OneOf(c, {kKanjiZero, kWhiteCircle, kZero, kUpperO, kLowerO})) {
        CircleTest(rec, lineSize);
    } else if (c == kBullseye) {
        // Many row runs fit the double ring, so the bullseye stays unselected as the first code;
        // otherwise it is judged as a plain circle.
        if (HasManyRowRuns() == 0) CircleTest(rec, lineSize);
    } else if (c == kBlackCircle) {
        // Compares against 60% of the line size without dividing. For a line size of 40 the limit
        // is 2,400, so both sides must be 23 or less to give the middle dot.
        const int lim = lineSize * 60;
        SelectCandCode(rec, (rec->rect.width * 100 < lim && rec->rect.height * 100 < lim) ? kNakaguro : kBlackCircle);
    } else if (OneOf(c, {kRBracket, kRLentic, kKataKo})) {
        if (v) {
            if (c == kKataKo) return;
            switch (BracketShapeClass()) {
            case 0: SelectCandCode(rec, kRLentic); SetShapeMark(rec); break;
            case 1: SelectCandCode(rec, kKanjiOne); break;
            case 2: SelectCandCode(rec, kRBracket); break;
            // Every remaining class falls back here, whereas BarAndDashTest does so for class 3
            // alone.
            default: BracketFallback(rec); break;
            }
        } else {
            if (c == kRLentic) return;
            if (a <= 150) SelectCandCode(rec, kKataKo);
            else if (MeshAllZero(2, 4, 0, 6)) MoveCodeToFirst(rec, kColon);
            else SelectCandCode(rec, kRBracket);
        }
    } else if (OneOf(c, {kLAngle, kLDAngle, kLess, kMuchLess, kKu})) {
        if (v) {
            if (c == kKu) SelectCandCode(rec, kKu);
            else if (DoubleStrokeV()) SelectCandCode(rec, kLDAngle);
            else SelectCandCode(rec, a > 90 ? kLess : kLAngle);
        } else if (DoubleStrokeH()) {
            SelectCandCode(rec, a > 130 ? kLDAngle : kMuchLess);
        } else if (TopCodes && TopCodes[0] == kLDAngle) {
            // The strokes are not double although TopCodes still leads with the double bracket, so
            // a plain parenthesis is taken. The null check comes first because the table may be
            // absent.
            SelectCandCode(rec, kLParen);
        } else {
            const int k = AngleOrKu();
            if (k == 0) SelectCandCode(rec, kKu);
            else if (k == 1) SelectCandCode(rec, kLess);
        }
    } else if (OneOf(c, {kRAngle, kRDAngle, kGreater, kMuchGreater})) {
        if (v) {
            if (DoubleStrokeV()) SelectCandCode(rec, kRDAngle);
            else SelectCandCode(rec, a > 90 ? kGreater : kRAngle);
        } else if (DoubleStrokeH()) {
            SelectCandCode(rec, a <= 130 ? kMuchGreater : kRDAngle);
        } else if (TopCodes && TopCodes[0] == kRDAngle) {
            SelectCandCode(rec, kRParen);
        } else {
            SelectCandCode(rec, a <= 120 ? kGreater : kRAngle);
        }
    } else if (OneOf(c, {kLCorner, kLWCorner, kLowerR})) {
        if (!v) {
            if (DoubleStrokeH() == 1) SelectCandCode(rec, kLWCorner);
            else SelectCandCode(rec, BracketOrR(hP) ? kLCorner : kLowerR);
        } else if (c != kLowerR) {
            const int d = DoubleStrokeV();
            if (d == 0) SelectCandCode(rec, kLCorner);
            else if (d == 1) SelectCandCode(rec, kLWCorner);
        }
    } else if (OneOf(c, {kRCorner, kRWCorner})) {
        if (v) {
            const int d = DoubleStrokeV();
            // Turned for vertical text, 」 looks like L, so only the aspect separates them.
            if (d == 0) SelectCandCode(rec, a >= 80 ? kUpperL : kRCorner);
            else if (d == 1) SelectCandCode(rec, kRWCorner);
        } else if (DoubleStrokeH() == 1) {
            SelectCandCode(rec, kRWCorner);
        }
    } else if (c == kNot) {
        // In vertical text the opening corner bracket is turned into the form of ¬, so ¬ itself is
        // not offered.
        if (v) SelectCandCode(rec, DoubleStrokeV() == 1 ? kLWCorner : kLCorner);
    } else if (OneOf(c, {kSharp, kMusicSharp, kKanjiWell})) {
        // 6,889 is 83 times 83: a box of 83 by 83 percent stays undecided, while 84 by 83 gives
        // 6,972 and selects 井.
        if (wP * hP > 6889) SelectCandCode(rec, kKanjiWell);
    } else if (OneOf(c, {kWhiteSquare, kKataRo, kKanjiMouth})) {
        // No ink in the left four cells of the middle rows means the square is open on the left,
        // which is コ. VoicedPairRule then also tests it against ゴ.
        if (MeshAllZero(2, 4, 0, 3)) {
            MoveCodeToFirst(rec, kKataKo);
            return;
        }
        // Slot 0 only fills the place, as classes outside 1 to 3 are turned away below.
        static constexpr uint16_t kByClass[] = {0, kWhiteSquare, kKanjiMouth, kKataRo};
        const int s = SquareClass(hP, wP);
        if (s >= 1 && s <= 3) {
            SelectCandCode(rec, kByClass[s]);
            SetShapeMark(rec);
        }
    } else if (OneOf(c, {kWhiteTriDown, kNabla})) {
        SelectCandCode(rec, a > 100 ? kNabla : kWhiteTriDown);
    } else if (c == kSubset) {
        if (a > 100) MoveCodeToFirst(rec, kUpperC);
    } else if (OneOf(c, {kOr, kUpperV})) {
        if (!v) {
            const int t = StrokeWidthTrend();
            if (t == 1) SelectCandCode(rec, kUpperV);
            else if (t == 2) SelectCandCode(rec, kOr);
        } else {
            // A closing 〉 turned for vertical text resembles a flat V; the next branch treats the
            // turned parenthesis and U alike.
            SelectCandCode(rec, a >= 50 ? kUpperV : kRAngle);
        }
    } else if (OneOf(c, {kCup, kUpperU})) {
        if (!v) {
            const int t = StrokeWidthTrend();
            if (t == 1) SelectCandCode(rec, kUpperU);
            else if (t == 2) SelectCandCode(rec, kCup);
        } else {
            SelectCandCode(rec, a >= 50 ? kUpperU : kRParen);
        }
    } else if (c == kAngle) {
        // Without ink at the right of the bottom row there is no base line, so the angle is only a
        // slash.
        SelectCandCode(rec, MeshAllZero(6, 6, 3, 6) ? kSlash : kAngle);
    } else if (OneOf(c, {kFlat, kLowerB})) {
        bool rising = true;
        // Entries 25 to 31 must never fall nor hold one value three times running: 3, 4, 4, 5
        // passes but 3, 4, 4, 4 gives b. The check for i of 27 or more keeps the comparison from
        // reaching before entry 25.
        for (int i = 26; i <= 31 && rising; ++i) {
            if (Peri(i) < Peri(i - 1)) rising = false;
            if (i >= 27 && Peri(i) == Peri(i - 1) && Peri(i - 1) == Peri(i - 2)) rising = false;
        }
        SelectCandCode(rec, rising ? kFlat : kLowerB);
    } else if (c == kLowerC) {
        LowerCTest(rec);
    } else if (c == kFive) {
        // A gothic's flat-topped 3 reads 5 to a classifier that knows only
        // round ones; the stroke under the bar tells them apart.
        if (FlatToppedThree()) MoveCodeToFirst(rec, kThree);
    } else if (OneOf(c, {kKa, kGa})) {
        if (VoicedPairGateOpen(rec)) {
            // A mark blurred into one blob gives the stroke tests nothing to
            // see; standing apart at the top right it is still a mark.
            int mark = VoicingMarkClass(1, 1, 0, 0, rec);
            if (mark == shape::kNoDecision && shape::SeparateTopRightMark()) mark = shape::kVoiceVoiced;
            SelectVoicing(rec, mark, kKa, kGa, kGa);
        }
    } else if (OneOf(c, {kShi, kJi})) {
        const int r = VoicingMarkClass(0, 1, 2, 0, rec);
        // Any decided result other than plain counts as じ; an undecided one selects nothing.
        if (r == kVoicePlain) SelectCandCode(rec, kShi);
        else if (r != kNoDecision) SelectCandCode(rec, kJi);
    } else if (OneOf(c, {kSu, kZu})) {
        SelectVoicing(rec, VoicingMarkClass(0, 0, 0, 0, rec), kSu, kZu, kZu);
    } else if (c == kKataTo || c == kKataDo) {
        if (VoicedPairGateOpen(rec))
            SelectVoicing(rec, VoicingMarkClass(0, 1, 2, 1, rec), kKataTo, kKataDo, kKataDo);
    } else if (OneOf(c, {kKataE, kKanjiWork})) {
        // A heightPercent above 70 is enough for 工 by itself. At 70 by 85 percent the product is
        // 5,950, so エ is selected.
        SelectCandCode(rec, ((wP * hP > 7500 && a > 80) || hP > 70) ? kKanjiWork : kKataE);
    } else if (c == kLambda) {
        if (MiddleColumnInkLow() == 1) MoveCodeToFirst(rec, kUpperA);
    } else if (c == kKanjiAi) {
        // No shape is measured: this first code always asks for 始.
        SelectCandCode(rec, kKanjiHajime);
    } else if (c == kKanjiBoku) {
        // 91 by 91 percent gives 8,281 and selects ト; 92 by 91 gives 8,372 and keeps 卜.
        SelectCandCode(rec, wP * hP < 8331 ? kKataTo : kKanjiBoku);
    } else {
        // Plain / voiced / semi-voiced triples of ha-row kana.
        struct Triple {
            uint16_t plain;
            int a, flag, type, flag2;
            bool plainToo;  // the plain member starts the test too
        };
        static constexpr Triple kTriples[] = {
            {kHa, 0, 0, 0, 0, true},     {kHi, 0, 0, 0, 0, true},     {kFu, 0, 0, 2, 0, true},
            {kHe, 0, 1, 0, 0, true},     {kKataHa, 1, 0, 0, 1, true}, {kKataHi, 0, 0, 1, 1, true},
            {kKataHe, 0, 1, 0, 1, true}, {kKataHo, 0, 0, 0, 1, true},
        };
        for (const Triple& t : kTriples) {
            // The three forms have consecutive codes, so は at 0x82CD covers ば at 0x82CE and ぱ at
            // 0x82CF.
            if (c < t.plain || c > t.plain + 2) continue;
            SelectVoicing(rec, VoicingMarkClass(t.a, t.flag, t.type, t.flag2, rec), t.plain, uint16_t(t.plain + 1),
                          uint16_t(t.plain + 2));
            return;
        }
        // ほ has no entry in the table, and ぼ and ぽ pass 0 as the plain code, so a plain result
        // changes nothing for them.
        if (c == kBo || c == kPo)
            SelectVoicing(rec, VoicingMarkClass(1, 0, 0, 0, rec), 0, kBo, kPo);
        else if (c == kKataBu || c == kKataPu)
            SelectVoicing(rec, VoicingMarkClass(1, 0, 0, 1, rec), 0, kKataBu, kKataPu);
    }
}

// Plain member of a voiced pair of the second dispatch, or 0.
uint16_t VoicedPairPlain(uint16_t c) {
    // Each entry's voiced partner is the next code. し, す, ト and the ha-row are missing here and
    // are settled by FirstDispatch alone, while か, く and コ can pass through both.
    static constexpr uint16_t kPlain[] = {0x82A9, 0x82AB, 0x82AD, 0x82AF, 0x82B1, 0x82B3, 0x82B9, 0x82BB, 0x82BD,
                                          0x82BF, 0x82C2, 0x82C4, 0x82C6, 0x834A, 0x834C, 0x834E, 0x8350, 0x8352,
                                          0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365};
    for (uint16_t p : kPlain)
        if (c == p || c == p + 1) return p;
    return 0;
}

void VoicedPairRule(_ZOK_CandInf* rec) {
    // Read after FirstDispatch, so a code just moved to the first place is what gets tested. A
    // selection made here replaces the earlier one.
    const uint16_t plain = VoicedPairPlain(First(rec));
    if (!plain) return;
    const int t = (plain == kHiraTe || plain == kKataTe) ? 1 : 0;
    const int c = VoicingMarkClass(1, 0, t, 1, rec);
    // These pairs have no semi-voiced member, so that result is taken as voiced.
    if (c == kVoicePlain) SelectCandCode(rec, plain);
    else if (c == kVoiceVoiced || c == kVoiceSemi) SelectCandCode(rec, uint16_t(plain + 1));
    // No mark found in the box: ソ. A classifier sure of its first code
    // (the distances too far apart for the test to look) keeps it.
    else if (plain == kKataSo && DistanceGap(rec) <= kVoicingDistanceSlack) SelectCandCode(rec, plain);
}

}  // namespace

void SelectCandCode(_ZOK_CandInf* record, uint16_t code) {
    // A disabled code changes nothing, so an earlier selection survives.
    if (!record || !IsCodeEnabled(code)) return;
    // The last slot is overwritten only if the code is not found and no slot is empty.
    int index = kCandidateCount - 1;
    for (int i = 0; i < kCandidateCount; ++i) {
        if (record->nominee[i].code == code) {
            index = i;
            break;
        }
        // The search ends at the first empty slot, so a code stored beyond a gap would not be
        // found.
        if (record->nominee[i].code == 0) {
            index = i;
            break;
        }
    }
    // Only the code is written; the slot's score is left as it was. A code added by an earlier
    // call stays in the list even when a later call selects another.
    record->nominee[index].code = code;
    const uint16_t f2 = static_cast<uint16_t>(record->flags2);
    // Clears the old index before storing the new one; the other bits survive. Index 3 is stored
    // as 0x1800.
    record->flags2 = static_cast<int16_t>((f2 & ~kFlags2SelectMask) | (index << kFlags2SelectShift));
}

void VerifyLookAlikes(_ZOK_CandInf* record, int lineSize) {
    // Both feature buffers must already hold the values of this box, as the tests read them
    // directly.
    if (!record || !MeshBuffer || !PeriBuffer || record->nominee[0].code == 0) return;
    if (SlashPreTest(record)) return;
    FirstDispatch(record, lineSize);
    // Runs last because it needs the first code left by FirstDispatch.
    VoicedPairRule(record);
}
