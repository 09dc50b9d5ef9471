// The ruled-table test: recognition of a layout region as a table and the
// five tests on its line tables. The tests read only counts, positions and
// segment styles; style 0 marks a line added to close the grid (no rule).
//
// Horizontal coverage: along each line the ruled segments that follow on
// one another (x1 at the previous end or one past it) form pieces; a line
// is solid when its unruled length stays under half of what the ruled
// pieces leave open and the pieces join at least once, or when it is a
// single ruled segment over half the width. Lines whose pieces never join
// are skipped unless they hold a long piece and a long unruled segment.
// The spacing between consecutive solid lines must then make up half of
// the spacing of all lines taken. The vertical test is the same idea with
// runs of touching segments and the total length, styles not considered.
#include "kanji/table/structure/ruled_table.h"

#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_recog.h"

namespace {

constexpr int kMarginDots = 5;           // page dots added around the mapped region
constexpr int kFullLengthPct = 87;       // a line this share of the side long is full-length
constexpr int kFullLengthLinesMin = 6;   // full-length lines needed
constexpr int kSpacingUnitPer400 = 30;   // least mean line spacing at 400 dpi, dots
constexpr int kMaxAspect = 5;            // greatest height / width of a table
constexpr int kLongPiecePct = 5;
constexpr int kLongGapPct = 2;
constexpr int kOpenSharePct = 50;
constexpr int kSingleRulePct = 50;
constexpr int kJoinedSharePct = 50;
constexpr int kSolidLinesMin = 3;        // more than 2 solid lines make the span test apply
constexpr int kVJoinedPct = 40;
constexpr int kVTotalPct = 70;
constexpr int kVLinesMin = 3;

int Count(const ZOK_LineTables* t) { return t != nullptr ? t->count : 0; }

bool Adjoins(int start, int end) { return start == end || start == end + 1; }

// The span bookkeeping of steps 3 of both coverage tests.
struct SpanTally {
    bool started = false;
    bool previousCounted = false;
    int previous = 0;
    int counted = 0;
    long joined = 0;
    long open = 0;
    void Add(int position, bool counts) {
        if (started) {
            if (counts && previousCounted)
                joined += position - previous;
            else
                open += position - previous;
        }
        if (counts) ++counted;
        started = true;
        previous = position;
        previousCounted = counts;
    }
};

// 1 solid, 0 not solid, -1 skipped.
int JudgeHLine(const _ZOK_lineTable* lt, long width) {
    const int n = lt->maxIndex;
    long ruled = 0, unruled = 0;
    int gaps = 0, joins = 0;
    bool longPiece = false, havePiece = false;
    int pieceStart = 0, pieceEnd = 0;
    auto close = [&]() {
        if (havePiece && static_cast<long>(pieceEnd - pieceStart) * 100 >= width * kLongPiecePct) longPiece = true;
        havePiece = false;
    };
    for (int i = 0; i < n; ++i) {
        const ZOK_line* s = lt->line[i];
        const bool last = i == n - 1;
        const int length = s->x2 - s->x1;
        if (s->style != kSegStyleUnseen) {
            ruled += length;
            if (havePiece && Adjoins(s->x1, pieceEnd)) {
                pieceEnd = s->x2;
                ++joins;
            } else {
                close();
                if (!last) {
                    havePiece = true;
                    pieceStart = s->x1;
                    pieceEnd = s->x2;
                }
            }
        } else {
            unruled += length;
            if (static_cast<long>(length) * 100 >= width * kLongGapPct) ++gaps;
            close();
        }
    }
    close();
    const bool fewGaps = unruled * 100 < (width - ruled) * kOpenSharePct;
    if (fewGaps && joins > 0) return 1;
    if (n == 1 && lt->line[0]->style != kSegStyleUnseen &&
        static_cast<long>(lt->line[0]->x2 - lt->line[0]->x1) * 100 > width * kSingleRulePct)
        return 1;
    if (fewGaps) return (longPiece && gaps > 0) ? 0 : -1;
    return 0;
}

bool VLineCounts(const _ZOK_lineTable* lt, long height) {
    const int n = lt->maxIndex;
    long joined = 0, total = 0;
    int runStart = 0, runEnd = 0;
    for (int i = 0; i < n; ++i) {
        const ZOK_line* s = lt->line[i];
        total += s->y2 - s->y1;
        if (i == 0) {
            runStart = s->y1;
            runEnd = s->y2;
            continue;
        }
        const bool last = i == n - 1;
        if (Adjoins(s->y1, runEnd)) {
            runEnd = s->y2;
            if (last) joined += runEnd - runStart;
        } else {
            if (!last) joined += runEnd - runStart;
            runStart = s->y1;
            runEnd = s->y2;
        }
    }
    return !(joined * 100 < height * kVJoinedPct && total * 100 < height * kVTotalPct);
}

}  // namespace

int TBF_RecogRegionTable(ZOK_TABLECTL** out, const TBF_Region* region, ZOK_RECT* rect, const ZOK_IMAGE* image) {
    if (out == nullptr || region == nullptr || rect == nullptr || image == nullptr) return 4;
    const int factor = imgResolution < 300 ? 2 : 4;
    int x = region->x1 * factor - kMarginDots;
    int y = region->y1 * factor - kMarginDots;
    int width = (region->x2 - region->x1) * factor + 2 * kMarginDots + 1;
    int height = (region->y2 - region->y1) * factor + 2 * kMarginDots + 1;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x + width > image->width) width = image->width - x;
    if (y + height > image->height) height = image->height - y;
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    rect->x = static_cast<int16_t>(x);
    rect->y = static_cast<int16_t>(y);
    rect->width = static_cast<int16_t>(width);
    rect->height = static_cast<int16_t>(height);
    return ZOK2TableStructureRecog(image, rect, out);
}

int TBF_LineTableHasRule(const _ZOK_lineTable* lineTable) {
    if (lineTable == nullptr) return 0;
    for (int i = 0; i < lineTable->maxIndex; ++i)
        if (lineTable->line[i]->style != kSegStyleUnseen) return 1;
    return 0;
}

int TBF_TestFullLengthLines(const ZOK_TABLECTL* table, const ZOK_RECT* rect) {
    if (table == nullptr || rect == nullptr || rect->width <= 0 || rect->height <= 0) return 0;
    int full = 0;
    for (int dir = 0; dir < 2; ++dir) {
        const ZOK_LineTables* tables = dir == 0 ? table->hltables : table->vltables;
        const double side = dir == 0 ? rect->width : rect->height;
        for (int t = 0; t < Count(tables); ++t) {
            const _ZOK_lineTable* lt = tables->table[t];
            long length = 0;
            for (int i = 0; i < lt->maxIndex && lt->line[i]->style != kSegStyleUnseen; ++i) {
                const ZOK_line* s = lt->line[i];
                length += dir == 0 ? s->x2 - s->x1 + 1 : s->y2 - s->y1 + 1;
            }
            if (length / side * 100.0 >= kFullLengthPct) ++full;
        }
    }
    return full >= kFullLengthLinesMin ? 1 : 0;
}

int TBF_TestFrame(const ZOK_TABLECTL* table) {
    if (table == nullptr) return 0;
    const int nh = Count(table->hltables), nv = Count(table->vltables);
    if (nh == 0 || nv == 0) return 0;
    const _ZOK_lineTable* top = table->hltables->table[0];
    const _ZOK_lineTable* bottom = table->hltables->table[nh - 1];
    const int a = TBF_LineTableHasRule(top) + TBF_LineTableHasRule(bottom);
    const int c = TBF_LineTableHasRule(table->vltables->table[0]) +
                  TBF_LineTableHasRule(table->vltables->table[nv - 1]);
    if (a == 2) return c != 1 ? 1 : 0;
    if (a == 1) return (c == 2 && TBF_LineTableHasRule(bottom)) ? 1 : 0;
    return c == 2 ? 1 : 0;
}

int TBF_TestLineSpacing(const ZOK_TABLECTL* table) {
    if (table == nullptr || table->xl <= 0) return 0;
    const int s = imgResolution * kSpacingUnitPer400 / 400;
    const int nh = Count(table->hltables), nv = Count(table->vltables);
    if (nv > 0 && table->xl / nv <= s) return 0;
    return ((nh == 0 || table->yl / nh > s) && table->yl / table->xl <= kMaxAspect) ? 1 : 0;
}

int TBF_TestHLineCoverage(const ZOK_TABLECTL* table) {
    if (table == nullptr) return 0;
    SpanTally tally;
    for (int t = 0; t < Count(table->hltables); ++t) {
        const _ZOK_lineTable* lt = table->hltables->table[t];
        int judged = JudgeHLine(lt, table->xl);
        if (judged < 0) continue;
        tally.Add(lt->y, judged == 1);
    }
    if (tally.counted >= kSolidLinesMin && tally.joined * 100 < (tally.open + tally.joined) * kJoinedSharePct)
        return 0;
    return 1;
}

int TBF_TestVLineCoverage(const ZOK_TABLECTL* table) {
    if (table == nullptr) return 0;
    SpanTally tally;
    for (int t = 0; t < Count(table->vltables); ++t) {
        const _ZOK_lineTable* lt = table->vltables->table[t];
        tally.Add(lt->x, VLineCounts(lt, table->yl));
    }
    return (tally.counted >= kVLinesMin && tally.joined * 100 >= (tally.open + tally.joined) * kJoinedSharePct) ? 1
                                                                                                                : 0;
}

void (*g_ruledTableInspectHook)(const ZOK_TABLECTL* table) = nullptr;

int TBF_TestRuledRegion(const ZOK_IMAGE* image, const TBF_Region* region) {
    if (image == nullptr || region == nullptr) return 0;
    ZOK_TABLECTL* table = nullptr;
    ZOK_RECT rect = {};
    // The table is only looked at and freed: no colours are measured for it.
    ++suppressColourCallback;
    int status = TBF_RecogRegionTable(&table, region, &rect, image);
    --suppressColourCallback;
    int answer = 0;
    if (table != nullptr && g_ruledTableInspectHook != nullptr) g_ruledTableInspectHook(table);
    if (status == 0 && table != nullptr) {
        answer = TBF_TestFullLengthLines(table, &rect) && TBF_TestFrame(table) == 1 && TBF_TestLineSpacing(table) &&
                 (TBF_TestHLineCoverage(table) || TBF_TestVLineCoverage(table));
    }
    if (table != nullptr) ZOK2FreeTableInf(table);
    return answer ? 1 : 0;
}
