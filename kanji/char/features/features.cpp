// Feature entry points of the engine over the shared arithmetic of
// feature_core: the box comes from the recognizer's state, the run lists go
// to the recognizer's run buffer, and the run-list limit is a fatal exit to
// the current recovery frame.
#include "kanji/char/features/features.h"

#include <cstring>

#include "kanji/char/features/feature_core.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/common/recovery/fatal_error.h"
#include "platform/basis/process/debug_log.h"

namespace {
constexpr const char* kSource = "char/zokfeat";
constexpr int kRunLimitCode = 516;
int g_runFaultCount = 0;

charfeat::BitImage ViewOf(const ZOK_IMAGE* image) {
    return charfeat::BitImage{image->data, image->bytesPerRow, image->width, image->height};
}

charfeat::BitImage ViewOfWords(const uint8_t* data, int wordsPerRow) {
    return charfeat::BitImage{data, wordsPerRow * 2, wordsPerRow * 16, 0};
}

// Takes the fatal exit when the limit is exceeded or the seam asks for it.
void CheckRunLines(int lines) {
    if (g_runFaultCount > 0) {
        --g_runFaultCount;
        CsFatalJump(kRunLimitCode);
        return;
    }
    if (lines > charfeat::kMaxRunLines) CsFatalJump(kRunLimitCode);
}
}  // namespace

void SetRunListFaultForTest(int count) { g_runFaultCount = count > 0 ? count : 0; }

void GetMeshFeat(const ZOK_IMAGE* image, const _OTBOX* box, uint8_t* out) {
    if (!out) return;
    if (!image || !image->data || !box) {
        std::memset(out, 0, charfeat::kMeshCells);
        return;
    }
    charfeat::MeshFeature(ViewOf(image), box->x1, box->y1, box->x2, box->y2, out);
}

void GetRowRunsForFeature(const uint8_t* data, int wordsPerRow, int x, int y, int width, int height) {
    CheckRunLines(height);
    if (!RunRows || height > charfeat::kMaxRunLines) return;
    charfeat::RowRuns(ViewOfWords(data, wordsPerRow), x, y, width, height, RunRows);
}

void GetColumnRunsForFeature(const uint8_t* data, int wordsPerRow, int x, int y, int width, int height) {
    CheckRunLines(width);
    if (!RunRows || width > charfeat::kMaxRunLines) return;
    charfeat::ColumnRuns(ViewOfWords(data, wordsPerRow), x, y, width, height, RunRows);
}

void GetPeriFeat(const ZOK_IMAGE* image, const _OTBOX* box, uint8_t* out) {
    if (!out) return;
    std::memset(out, 0, charfeat::kPeriBytes);
    const int W = RecogBox.width, H = RecogBox.height;
    if (W >= charfeat::kPeriMaxSide || H >= charfeat::kPeriMaxSide) return;
    if (!image || !image->data || !box || W <= 0 || H <= 0) return;
    if (!RunRows) {
        ZOK_LOG(kSource, "GetPeriFeat: no run buffer\n");
        return;
    }
    const int wordsPerRow = image->bytesPerRow / 2;
    charfeat::PeriSums rows, columns;
    GetRowRunsForFeature(image->data, wordsPerRow, box->x1, box->y1, W, H);
    charfeat::AccumulateBands(RunRows, H, W, rows);
    GetColumnRunsForFeature(image->data, wordsPerRow, box->x1, box->y1, W, H);
    charfeat::AccumulateBands(RunRows, W, H, columns);
    charfeat::FinishPeri(rows, columns, W, H, out);
}

void SquarePeriFeat() {
    if (!PeriBuffer) return;
    for (int i = 0; i < charfeat::kPeriBytes; ++i) PeriBuffer[i] = charfeat::kSquareTable[PeriBuffer[i]];
}
