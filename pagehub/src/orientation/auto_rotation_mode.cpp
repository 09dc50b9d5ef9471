// The exports of auto-rotation mode, driven by the host: ZOKInitRotateAuto
// copies the binary page (made up to date first) into the rotated image and
// starts the score list, ZOKCreateRotImage turns the image to a new angle
// and opens that angle's entry, and ZOKTermRotateAuto names the angle with
// the lowest score and frees everything. The engine enters and leaves its
// own mode with the front end's.
#include <cstring>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/export_lock.h"
#include "pagehub/src/binding/guard.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/binding/outside_handover.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/orientation/rotate_state.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"
#include "platform/basis/images/rotate.h"

namespace {
constexpr const char* kSource = "pagehub/autorotate";
constexpr int kRowsRoundedTo = 16;  // the buffer holds whole groups of 16 rows
constexpr int kFullTurn = 360;

RotateScoreEntry* NewEntry(int angle) {
    auto* entry = static_cast<RotateScoreEntry*>(ZOK2MemAlloc(sizeof(RotateScoreEntry)));
    if (entry == nullptr) return nullptr;
    *entry = RotateScoreEntry{static_cast<int16_t>(angle), static_cast<int16_t>(kNoScore), nullptr};
    return entry;
}

void FreeScores() {
    while (g_rotate.scores != nullptr) {
        RotateScoreEntry* next = g_rotate.scores->next;
        ZOK2MemFree(g_rotate.scores);
        g_rotate.scores = next;
    }
}

bool IsQuarterAngle(int angle) { return angle == 0 || angle == 90 || angle == 180 || angle == 270; }

// Turns the image by a multiple of 90 degrees (0: nothing).
int TurnBy(ZOK_IMAGE* image, int turn) {
    switch (turn) {
        case 90: return ZOKRot90(image);
        case 180: return ZOKRot180(image);
        case 270: return ZOKRot270(image);
        default: return kStatusOk;
    }
}

int InitRotateAuto(int arg) {
    ZOK_LOG(kSource, "\n");
    const int prepared = PrepareBinaryPage(&g_page.binaryPage);
    if (prepared == kStatusNoPage) return kStatusNoPage;
    if (prepared != kStatusOk) return kStatusFailure;
    const ZOK_IMAGE& page = g_page.binaryPage;
    const size_t used = static_cast<size_t>(page.height) * static_cast<size_t>(page.bytesPerRow);
    const size_t bytes = static_cast<size_t>((page.height + kRowsRoundedTo - 1) / kRowsRoundedTo) * kRowsRoundedTo *
                         static_cast<size_t>(page.bytesPerRow);
    auto* rows = static_cast<uint8_t*>(ZOK2MemCalloc(bytes == 0 ? 1 : bytes, 1));
    RotateScoreEntry* first = NewEntry(0);
    if (rows == nullptr || first == nullptr) {
        ZOK2MemFree(rows);
        ZOK2MemFree(first);
        return kStatusFailure;
    }
    // A second start without a termination replaces the first's image and list.
    FreeImage(&g_rotate.rotatedImage);
    FreeScores();
    if (used != 0) std::memcpy(rows, page.data, used);
    g_rotate.rotatedImage = ZOK_IMAGE{rows, page.width, page.height, page.bytesPerRow};
    g_rotate.scores = first;
    // A crash in the engine's or the Latin recognizer's start below leaves
    // the mode as it was (the guard then ends the engine's half-made mode).
    PutBackOnCrash(&g_rotate.mode, g_rotate.mode);
    g_rotate.mode = 1;
    g_rotate.currentAngle = 0;
    g_rotate.fixedAngle = 0;
    if (g_kanji.ZOK2InitRotateAuto != nullptr) g_kanji.ZOK2InitRotateAuto(arg);
    StartLatinRotateAuto();
    ZOK_LOG(kSource, "\n");
    return kStatusOk;
}

int CreateRotImage(int angle) {
    ZOK_LOG(kSource, "\n");
    if (!IsQuarterAngle(angle)) return kStatusBadArgument;
    RotateScoreEntry* entry = NewEntry(angle);
    if (entry == nullptr) return kStatusFailure;
    const int turned = TurnBy(&g_rotate.rotatedImage, (angle - g_rotate.currentAngle + kFullTurn) % kFullTurn);
    if (turned != kStatusOk) {
        ZOK2MemFree(entry);
        return turned;
    }
    g_rotate.currentAngle = angle;
    RotateScoreEntry** link = &g_rotate.scores;
    while (*link != nullptr) link = &(*link)->next;
    *link = entry;
    ZOK_LOG(kSource, "\n");
    return kStatusOk;
}

int TermRotateAuto() {
    ZOK_LOG(kSource, "\n");
    int angle = 0;
    int lowest = kNoScore;
    for (const RotateScoreEntry* e = g_rotate.scores; e != nullptr; e = e->next) {
        if (e->score < lowest) {
            lowest = e->score;
            angle = e->angle;
        }
    }
    FreeScores();
    FreeImage(&g_rotate.rotatedImage);
    g_rotate.mode = 0;
    g_rotate.fixedAngle = 0;
    if (g_kanji.ZOK2TermRotateAuto != nullptr) g_kanji.ZOK2TermRotateAuto();
    EndLatinRotateAuto();
    ZOK_LOG(kSource, "\n");
    return angle;
}
}  // namespace

int ZOKInitRotateAuto(int arg) {
    return RunGuarded("ZOKInitRotateAuto", kStatusCrash, [&] { return InitRotateAuto(arg); });
}

int ZOKCreateRotImage(int angle) {
    return RunGuarded("ZOKCreateRotImage", kStatusCrash, [&] { return CreateRotImage(angle); });
}

int ZOKIsValidRegion() {
    return RunGuarded("ZOKIsValidRegion", 0, [&] {
        const RotateScoreEntry* last = g_rotate.scores;
        while (last != nullptr && last->next != nullptr) last = last->next;
        return last != nullptr && last->score < kNoScore ? 1 : 0;
    });
}

int ZOKIsFixAngle() {
    const ExportLock lock;
    return g_rotate.fixedAngle;
}

int ZOKTermRotateAuto() { return RunGuarded("ZOKTermRotateAuto", 0, [&] { return TermRotateAuto(); }); }
