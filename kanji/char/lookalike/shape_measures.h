// Shape measures of the current box for the look-alike rules: run counts,
// stroke balances, fuzzy size classes and the voicing-mark test. Each is a
// plain function of the current box (RecogBox), the size ratios published by
// the classifier, the shared mesh and (squared) peripheral features and
// single dots of the page; none keeps state of its own.
//
// The box is addressed in a frame with a one-dot margin: x runs from
// shiftX to paddedWidth, y from shiftY to paddedHeight, and the box's own
// dots are x = 1..width, y = 1..height. Dots outside the page read white.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"

namespace shape {

// Result codes of the classes that the look-alike rules map to codes.
constexpr int kNoDecision = 99;
constexpr int kVoicePlain = 7;
constexpr int kVoiceVoiced = 8;
constexpr int kVoiceSemi = 9;
// The hole test's answer for ink in the corner that looks like neither mark:
// the voicing-mark test then leaves the classifier's choice as it is.
constexpr int kMarkUnclear = 98;
// VoicingMarkClass looks at the box only when the record's second distance
// is within this many units of its first, or within a share of the first
// distance when that is larger (VoicingDistanceSlack); further apart, the
// classifier's choice stands and the answer is kNoDecision.
constexpr int kVoicingDistanceSlack = 40;
constexpr int kVoicingSlackDivisor = 4;  // a quarter of the first distance
int VoicingDistanceSlack(int firstDistance);

// The page dot at frame position (x, y): 1 black, 0 white or off the page.
int PixelInBox(int x, int y);

// Run measures.
int RowRunCount(int y);
int ColumnRunCount(int x);
int FirstRunWidth(int y);
struct EndRuns {
    int found, first, last;  // first: from the left (top); last: from the right (bottom)
};
EndRuns RowEndRuns(int y);
EndRuns ColumnEndRuns(int x);

// Simple measures.
struct QuadrantMeans {
    int top, bottom, main, cross;
};
QuadrantMeans MeshQuadrantMeans();
int SingleRunRows();
int HasManyRowRuns();
int MiddleColumnInkLow();
int DoubleStrokeH();
int DoubleStrokeV();
int SitsHighInLine();
int BracketOrR(int heightPct);
int AngleOrKu();
int StrokeBalance();
int StrokeWidthTrend();
uint16_t SlashTest();  // ノ, ／ or kNoDecision
int BracketShapeClass();
int TwoPartHeights();
// 1 when the box is a 3 with a flat top: a bar across the top whose stroke
// leaves from its right half (a 5's stem hangs from the bar's left end) and
// a bowl across the bottom; else 0.
int FlatToppedThree();
// 1 when the box is a bar whose foot turns right only (a gothic's l; a 1
// ends plainly or with a foot to both sides); else 0.
int BarTurnsRight();

// Fuzzy memberships: three grades of one input.
struct Grades {
    int g1, g2, g3;
};
Grades AreaMembership(int v);
Grades StrokeMembership(int v);
Grades ColumnRatioMembership(int v);
Grades WidthMembership(int v);

// Classifiers built on them.
int AspectClass(int heightPct, int widthPct, int aspectPct);
int SquareClass(int heightPct, int widthPct);
int FlatMarkClassH(int heightPct, int widthPct, int aspectPct);
int TallMarkClassH(int aspectPct, int heightPct, uint16_t code);
int TallMarkClassV(int heightPct, uint16_t code, int aspectPct);
int CircleClass(int aspectPct, int lineSize, const _ZOK_CandInf* record);

// Hole test of a sub-box (frame coordinates x, y; w x h dots): 9 when the
// sub-box holds exactly one enclosed white pocket; 8 or 9 by the mark its
// ink parts look like, 98 when they look like neither; else 99.
int SubBoxHoleClass(int x, int y, int w, int h, const _ZOK_CandInf* record);
// 7 (no voicing mark), 8 (voicing mark), 9 (semi-voicing mark) or 99.
int VoicingMarkClass(int a, int flag, int type, int flag2, const _ZOK_CandInf* record);
// True when the current box holds a piece of ink of its own wholly in its
// top third and right half (corner_mark.cpp): a voicing mark apart from the
// letter, whatever its strokes look like.
bool SeparateTopRightMark();

}  // namespace shape
