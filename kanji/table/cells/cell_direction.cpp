// Writing direction of a cell. The character size e is the mean larger side
// of the components of character shape, refined once over the components
// of about that size. When the cell is larger than 1.5 e both ways, the
// character-sized components are projected, with the table skew undone
// about the cell centre, into a row profile (ink width per row) and a
// column profile (ink height per column). Horizontal text gives runs of
// about one character height in the row profile and vertical text in the
// column profile; the profile whose significant runs are mostly of
// character size decides, and when both are, the one with one run or the
// smaller gap between runs. A smaller cell is judged by its shape.
#include "kanji/table/cells/cell_direction.h"

#include <algorithm>
#include <climits>

#include "kanji/table/cells/cell_direction_parts.h"
#include "kanji/table/structure/table_skew.h"
#include "platform/basis/process/memory.h"

namespace {

constexpr int kCharSideMin = 20;          // dots: smaller components are not characters
constexpr int kCharSideMax = 400;         // dots: larger ones neither
constexpr int kCharAspectMax = 5;         // sides within this factor of each other
constexpr int kProjectedSideMin = 3;      // x2 - x1 and y2 - y1 must exceed this
constexpr int kCharRunsPercent = 80;      // character-sized share of the significant runs
constexpr int kNoGap = 10000;             // gap before any was measured

int Width(const _OUTBOX* b) { return b->x2 - b->x1 + 1; }
int Height(const _OUTBOX* b) { return b->y2 - b->y1 + 1; }

void AddSaturated(int16_t* entry, int value) {
    *entry = static_cast<int16_t>(std::clamp(*entry + value, static_cast<int>(INT16_MIN), static_cast<int>(INT16_MAX)));
}

}  // namespace

int TBF_MeanCharSize(const _OUTBOX* boxes, int minSide, int maxSide) {
    long sum = 0;
    int count = 0;
    for (const _OUTBOX* b = boxes; b != nullptr; b = b->next) {
        const int w = Width(b), h = Height(b);
        if (std::max(w, h) <= minSide) continue;
        if (w >= maxSide || h >= maxSide) continue;
        if (h * kCharAspectMax < w || w * kCharAspectMax < h) continue;
        sum += std::max(w, h);
        ++count;
    }
    return count == 0 ? -1 : static_cast<int>(sum / count);
}

void TBF_ProjectBoxesForDirection(int16_t* rowProfile, int16_t* columnProfile, const _OUTBOX* boxes, int x, int y,
                                  int w, int h, int32_t co, int32_t si, int limit) {
    if (rowProfile == nullptr || columnProfile == nullptr || w <= 0 || h <= 0) return;
    std::fill(rowProfile, rowProfile + h, 0);
    std::fill(columnProfile, columnProfile + w, 0);
    const int cx = x + w / 2, cy = y + h / 2;
    for (const _OUTBOX* b = boxes; b != nullptr; b = b->next) {
        const int width = Width(b), height = Height(b);
        if (width > limit || height > limit) continue;
        if (b->x2 - b->x1 <= kProjectedSideMin || b->y2 - b->y1 <= kProjectedSideMin) continue;
        const long dx = b->x1 - cx, dy = b->y1 - cy;
        const int r = h / 2 + static_cast<int>((co * dy + si * dx) / kSkewScale);
        for (int i = std::max(r, 0); i < std::min(h, r + height); ++i) AddSaturated(&rowProfile[i], width);
        const int c = w / 2 + static_cast<int>((co * dx - si * dy) / kSkewScale);
        for (int i = std::max(c, 0); i < std::min(w, c + width); ++i) AddSaturated(&columnProfile[i], height);
    }
}

int TBF_CountCharRuns(const int16_t* profile, int n, int minRun, int maxRun, int minValue, int* count, int* gap) {
    int significant = 0, charSized = 0, runs = 0, smallest = kNoGap, lastGap = kNoGap;
    bool previousCharSized = false;
    int previousEnd = -1;  // index after the previous run
    for (int i = 0; profile != nullptr && i < n;) {
        if (profile[i] == 0) {
            ++i;
            continue;
        }
        const int start = i;
        int peak = 0;
        while (i < n && profile[i] != 0) peak = std::max<int>(peak, profile[i]), ++i;
        const int length = i - start;
        const int runGap = previousCharSized ? start - previousEnd : lastGap;
        lastGap = runGap;
        bool isChar = false;
        if (length > minRun) {
            significant += length;
            if (length < maxRun && peak > minValue) {
                isChar = true;
                charSized += length;
                ++runs;
                smallest = std::min(smallest, runGap);
            }
        }
        previousCharSized = isChar;
        previousEnd = i;
    }
    if (count != nullptr) *count = runs;
    if (gap != nullptr) *gap = smallest;
    return significant > 0 && charSized * 100 / significant > kCharRunsPercent ? 1 : 0;
}

int TBF_DecideDirection(const int16_t* rowProfile, const int16_t* columnProfile, int w, int h, int size) {
    int nA = 0, gA = kNoGap, nB = 0, gB = kNoGap;
    const int a = TBF_CountCharRuns(rowProfile, h, size / 2, size * 3 / 2, 0, &nA, &gA);
    const int b = TBF_CountCharRuns(columnProfile, w, size / 2, size * 3 / 2, 0, &nB, &gB);
    if (!b) return 0;
    if (!a) return 1;
    if (nA == 1) return 0;
    if (nB == 1) return 1;
    return gA < gB ? 1 : 0;
}

int16_t ZOKTBF_JudgeCharDirect(const _OUTBOX* boxes, int16_t x, int16_t y, int16_t w, int16_t h, int32_t co,
                               int32_t si) {
    int e = TBF_MeanCharSize(boxes, kCharSideMin, kCharSideMax);
    if (e < 0) return 0;
    const int f = TBF_MeanCharSize(boxes, e, e * 3 / 2);
    e = std::max(e, f);
    const int g = e * 3 / 2;
    if (w > g && h > g) {
        int16_t* rows = static_cast<int16_t*>(ZOK2MemCalloc(static_cast<size_t>(h), sizeof(int16_t)));
        int16_t* columns = static_cast<int16_t*>(ZOK2MemCalloc(static_cast<size_t>(w), sizeof(int16_t)));
        int16_t vertical = 0;
        if (rows != nullptr && columns != nullptr) {
            TBF_ProjectBoxesForDirection(rows, columns, boxes, x, y, w, h, co, si, g);
            vertical = static_cast<int16_t>(TBF_DecideDirection(rows, columns, w, h, e));
        }
        ZOK2MemFree(rows);
        ZOK2MemFree(columns);
        return vertical;
    }
    return (w < h && h > g && h > w * 3 / 2) ? 1 : 0;
}
