// The auto-rotation state of the front end. Between ZOKInitRotateAuto and
// ZOKTermRotateAuto the mode is on: the rotated image is a copy of the
// binary page that the host turns angle by angle (ZOKCreateRotImage), area
// recognition reads that image, and each angle tried keeps the lowest
// score of its completed areas in the score list. The rotated image is the
// record behind ZOKGetRotateImagePtr.
#pragma once
#include <cstdint>

#include "platform/basis/records/zok_records.h"

struct _ZOK_CandInf;

// Score of an angle before any area was scored, and of a chain with too
// few characters to judge.
inline constexpr int kNoScore = 10000;
// A completed area scoring below this settles the angle.
inline constexpr int kFixAngleScore = 800;

// One angle tried, in the order tried.
struct RotateScoreEntry {
    int16_t angle;  // degrees
    int16_t score;  // lowest score seen, kNoScore when none yet
    RotateScoreEntry* next;
};

struct RotateState {
    int mode = 0;              // 1 while auto-rotation is on
    ZOK_IMAGE rotatedImage{};  // the binary page, turned in place
    int currentAngle = 0;      // 0, 90, 180 or 270: the turn of the rotated image
    int fixedAngle = 0;        // a recorded score below kFixAngleScore was seen
    RotateScoreEntry* scores = nullptr;
};

extern RotateState g_rotate;

// The mean first-candidate distance of the kana, kanji and later codes of
// the chain (next links only) when there are more than 10 of them, else
// kNoScore.
int CalcRecogScore(const _ZOK_CandInf* chain);
// Records the score of an area completed in the mode: below
// kFixAngleScore sets the fixed-angle flag; a score lower than the last
// entry's replaces it.
void RecordAreaScore(const _ZOK_CandInf* chain);
// The writing direction on an image turned by `angle` degrees: 0 and 1
// exchanged at 90 and 270, anything else as it is.
int DirectionAtAngle(int direction, int angle);
