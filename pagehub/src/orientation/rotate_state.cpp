// The auto-rotation state (see rotate_state.h), its pointer export and the
// recording of area scores while the mode is on.
#include "pagehub/src/orientation/rotate_state.h"
#include "pagehub/src/binding/export_lock.h"

#include "kanji/common/candidates/cand_inf.h"
#include "pagehub/include/pagehub.h"

namespace {
constexpr uint16_t kLastSymbolCode = 0x829E;     // codes above it: kana, kanji and later
constexpr int kFewestScoredCharacters = 10;      // more than this are needed for a score
constexpr int kQuarterTurn = 90;
constexpr int kThreeQuarterTurn = 270;
}  // namespace

RotateState g_rotate;

ZOK_IMAGE** ZOKGetRotateImagePtr(ZOK_IMAGE** out) {
    const ExportLock lock;
    if (out == nullptr) return nullptr;
    *out = &g_rotate.rotatedImage;
    return out;
}

int CalcRecogScore(const _ZOK_CandInf* chain) {
    long sum = 0;
    int taken = 0;
    for (const _ZOK_CandInf* c = chain; c != nullptr; c = c->next) {
        if (c->nominee[0].code <= kLastSymbolCode) continue;
        sum += c->nominee[0].score;
        ++taken;
    }
    return taken > kFewestScoredCharacters ? static_cast<int>(sum / taken) : kNoScore;
}

void RecordAreaScore(const _ZOK_CandInf* chain) {
    const int s = CalcRecogScore(chain);
    if (s < kFixAngleScore) g_rotate.fixedAngle = 1;
    RotateScoreEntry* last = g_rotate.scores;
    while (last != nullptr && last->next != nullptr) last = last->next;
    if (last != nullptr && s < last->score) last->score = static_cast<int16_t>(s);
}

int DirectionAtAngle(int direction, int angle) {
    if (angle != kQuarterTurn && angle != kThreeQuarterTurn) return direction;
    if (direction == 0) return 1;
    if (direction == 1) return 0;
    return direction;
}
