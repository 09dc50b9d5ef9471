// Strips, projections and text-ink removal. The table is cut into a grid of
// strips small enough that a skewed line stays nearly straight inside one;
// every strip is projected once, a byte at a time, into the row profile of
// its strip column and the column profile of its strip row. The grid never
// overshoots the table: after the strip side is chosen the counts are
// recomputed from it, and every strip is clipped to the table. Character
// ink is then taken out of the profiles exactly, piece by piece at every
// strip boundary the character crosses.
#include "kanji/table/rules/strips.h"

#include <algorithm>
#include <cmath>

#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_skew.h"
#include "platform/basis/images/bit_tables.h"

namespace {

constexpr uint32_t kNewtonStart = 65535;
constexpr int kSmallBoxSpan = 11;       // x2 - x1 and y2 - y1 at most this: a small component

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

uint32_t TBF_IntSqrt(uint32_t value) {
    if (value == 0) return 0;
    uint32_t b = kNewtonStart;
    for (int guard = 0; guard < 64; ++guard) {
        const uint32_t next = (b + value / b) / 2;
        if (next == b || next == value / b) return next;
        b = next;
    }
    return b;
}

void TBF_SetSkewStep(float skew) {
    const int w = static_cast<int>(skew * kSkewScale);
    int step;
    int16_t sign = 1;
    if (w == 0) {
        step = kSkewScale;
    } else {
        step = kSkewScale / w;
        if (step < 0) {
            step = -step;
            sign = -1;
        }
    }
    if (step == 0) step = 1;
    g_tableParams.g_tableSkewStep = static_cast<int16_t>(step);
    g_tableSkewSign = sign;
}

TableStripGrid TBF_MakeStripGrid(const ZOK_RECT* table, TableStripRect* strips) {
    TableStripGrid grid{1, 1, 1, 1};
    if (!table || table->width <= 0 || table->height <= 0) return grid;
    const int W = table->width, H = table->height;
    const int step = std::max<int>(1, g_tableParams.g_tableSkewStep);
    const int size = std::max<int>(1, g_tableParams.stripSize);
    const int steps = std::max<int>(1, g_tableParams.stripSteps);
    int columns, rows;
    if (size < step * steps) {
        columns = CeilDiv(W, size);
        rows = CeilDiv(H, size);
    } else {
        columns = W / step / steps;
        rows = H / step / steps;
    }
    columns = std::min(columns, kStripsMax);
    rows = std::min(rows, kStripsMax);
    if (columns * H > kProfileEntries) columns = kProfileEntries / H;
    if (rows * W > kProfileEntries) rows = kProfileEntries / W;
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const int G = W / columns + 1, I = H / rows + 1;
    // The strip side rounds up, so fewer strips may cover the table.
    columns = CeilDiv(W, G);
    rows = CeilDiv(H, I);
    grid = {columns, rows, G, I};
    if (strips) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                TableStripRect& s = strips[r * kStripsMax + c];
                s.x = static_cast<int16_t>(table->x + c * G);
                s.y = static_cast<int16_t>(table->y + r * I);
                s.width = static_cast<int16_t>(std::min(G, W - c * G));
                s.height = static_cast<int16_t>(std::min(I, H - r * I));
            }
    }
    return grid;
}

namespace {

// Adds sign x the black dots of each row (into rowCounts) and of each column
// (into colCounts) of a box of the page, a byte at a time.
void AddBoxInk(int y, int x, int width, int rows, const uint8_t* data, int bytesPerRow, int sign,
               int16_t* rowCounts, int16_t* colCounts) {
    const int x1 = x + width - 1;
    const int b0 = x >> 3, b1 = x1 >> 3;
    for (int r = 0; r < rows; ++r) {
        const uint8_t* row = data + static_cast<size_t>(y + r) * bytesPerRow;
        int n = 0;
        for (int b = b0; b <= b1; ++b) {
            uint8_t v = row[b];
            if (b == b0) v &= static_cast<uint8_t>(~ZOK_mask_bit[x & 7]);
            if (b == b1) v &= ZOK_mask_bit[(x1 & 7) + 1];
            if (!v) continue;
            n += ZOK_add_table[v];
            for (int k = 0; k < 8; ++k)
                if (v & ZOK_bit[k]) colCounts[b * 8 + k - x] = static_cast<int16_t>(colCounts[b * 8 + k - x] + sign);
        }
        rowCounts[r] = static_cast<int16_t>(rowCounts[r] + sign * n);
    }
}

}  // namespace

void TBF_ProjectStrip(int x, int y, int width, int height, const uint8_t* data, int bytesPerRow,
                      int16_t* rowCounts, int16_t* colCounts) {
    if (!data || !rowCounts || !colCounts || width <= 0 || height <= 0 || x < 0 || y < 0) return;
    std::fill(colCounts, colCounts + width, int16_t{0});
    std::fill(rowCounts, rowCounts + height, int16_t{0});
    AddBoxInk(y, x, width, height, data, bytesPerRow, 1, rowCounts, colCounts);
}

void TBF_SubtractBoxInk(int y, int x, int width, int rows, const uint8_t* data, int bytesPerRow,
                        int16_t* rowEntries, int16_t* colEntries) {
    if (!data || !rowEntries || !colEntries || width <= 0 || rows <= 0 || x < 0 || y < 0) return;
    AddBoxInk(y, x, width, rows, data, bytesPerRow, -1, rowEntries, colEntries);
}

void TBF_RemoveCharInkFromProfiles(const ZOK_IMAGE* page, const ZOK_RECT* table, int16_t* rowProfiles,
                                   int16_t* colProfiles, int stripWidth, int stripHeight, const _OUTBOX* list) {
    if (!page || !page->data || !table || !rowProfiles || !colProfiles || stripWidth <= 0 || stripHeight <= 0)
        return;
    const int W = table->width, H = table->height;
    const int columns = CeilDiv(W, stripWidth), rows = CeilDiv(H, stripHeight);
    const int lo = g_tableParams.charMin, hi = g_tableParams.charMax, aspect = g_tableParams.charAspect;
    for (const _OUTBOX* b = list; b; b = b->next) {
        const int w = b->x2 - b->x1 + 1, h = b->y2 - b->y1 + 1;
        if (w <= lo || w >= hi || h <= lo || h >= hi) continue;
        if (w > aspect * h || h > aspect * w) continue;
        // Box relative to the table, clipped to it.
        const int bx1 = std::max(0, b->x1 - table->x), bx2 = std::min(W - 1, b->x2 - table->x);
        const int by1 = std::max(0, b->y1 - table->y), by2 = std::min(H - 1, b->y2 - table->y);
        if (bx1 > bx2 || by1 > by2) continue;
        // One piece per strip the box covers, each subtracted from the
        // profiles of the strip that holds it.
        for (int py = by1; py <= by2;) {
            const int r = std::min(py / stripHeight, rows - 1);
            const int pyEnd = (r == rows - 1) ? by2 : std::min(by2, (r + 1) * stripHeight - 1);
            for (int px = bx1; px <= bx2;) {
                const int c = std::min(px / stripWidth, columns - 1);
                const int pxEnd = (c == columns - 1) ? bx2 : std::min(bx2, (c + 1) * stripWidth - 1);
                TBF_SubtractBoxInk(table->y + py, table->x + px, pxEnd - px + 1, pyEnd - py + 1, page->data,
                                   page->bytesPerRow, rowProfiles + static_cast<size_t>(c) * H + py,
                                   colProfiles + static_cast<size_t>(r) * W + px);
                px = pxEnd + 1;
            }
            py = pyEnd + 1;
        }
    }
}

void TBF_BucketSmallBoxes(_OUTBOX** heads, int tableX, int tableY, int stripWidth, int stripHeight, int columns,
                          int rows, _OUTBOX* list) {
    if (!heads) return;
    _OUTBOX* tails[kStripCount] = {};
    for (int i = 0; i < kStripCount; ++i) heads[i] = nullptr;
    if (stripWidth <= 0 || stripHeight <= 0) return;
    for (_OUTBOX* b = list; b;) {
        _OUTBOX* next = b->next;
        b->next = nullptr;
        const int dx = b->x1 - tableX, dy = b->y1 - tableY;
        if (b->x2 - b->x1 <= kSmallBoxSpan && b->y2 - b->y1 <= kSmallBoxSpan && dx >= 0 && dy >= 0) {
            const int c = dx / stripWidth, r = dy / stripHeight;
            if (c < columns && r < rows && c < kStripsMax && r < kStripsMax) {
                const int k = r * kStripsMax + c;
                if (tails[k])
                    tails[k]->next = b;
                else
                    heads[k] = b;
                tails[k] = b;
            }
        }
        b = next;
    }
}

TableStripGrid TBF_ProjectTable(const ZOK_IMAGE* page, const ZOK_RECT* table, float skew, TableWork* work,
                                const _OUTBOX* list) {
    TBF_SetSkewStep(skew);
    TableStripGrid grid = TBF_MakeStripGrid(table, work ? work->strips : nullptr);
    if (!page || !page->data || !table || !work || !work->strips) return grid;
    const int W = table->width, H = table->height;
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.columns; ++c) {
            const TableStripRect& s = work->strips[r * kStripsMax + c];
            TBF_ProjectStrip(s.x, s.y, s.width, s.height, page->data, page->bytesPerRow,
                             work->rowProfiles + static_cast<size_t>(c) * H + (s.y - table->y),
                             work->colProfiles + static_cast<size_t>(r) * W + (s.x - table->x));
        }
    TBF_RemoveCharInkFromProfiles(page, table, work->rowProfiles, work->colProfiles, grid.stripWidth,
                                  grid.stripHeight, list);
    return grid;
}
