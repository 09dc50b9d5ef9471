// The table colour callbacks (see table_colours.h).
//
// A line appended to a table is measured over all the dots of its
// rectangle; when nothing is measured its colour field, still holding what
// the engine left there, tells whether it was drawn. A new table's lines
// are measured in one pass (horizontal tables, vertical tables, stray
// lines): on a colour page level lines along a one-dot strip of ink, sloped
// ones under their mask; on a 1-bit page the lines take the foreground or
// background colour, except that a table rebuilt over drawn lines measures
// its level lines, so that a drawn line of style 0 stays paper-coloured. The
// darkest line seeds the grouping, which gives one colour to each ink.
// Cells take the mean colour of their paper dots, unsnapped.
//
// The figure colour mode is on while lines are measured, and off again on
// every way out; a crash inside the engine's call puts it back through the
// guard.
#include "pagehub/src/colours/table_colours.h"

#include <algorithm>
#include <utility>

#include "pagehub/src/colours/colour_groups.h"
#include "pagehub/src/colours/colour_pixels.h"
#include "pagehub/src/colours/figure_colour.h"
#include "pagehub/src/binding/guard.h"
#include "pagehub/src/colours/line_masks.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/colours/rect_colour.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"

int g_tableRebuildMode = 0;

namespace {
constexpr const char* kSource = "pagehub/tablecolour";
constexpr int kNothingMeasured = -1;
constexpr int kWhiteSum = 3 * kChannelMax;
constexpr char kStyleBackground = 0;  // a line of this style is coloured as paper

int32_t Foreground(int reversed) { return reversed ? kColourWhite : kColourBlack; }
int32_t Background(int reversed) { return reversed ? kColourBlack : kColourWhite; }

// Sets the figure colour mode for the callback; EndFigureMode clears it.
void BeginFigureMode() {
    PutBackOnCrashOnce(&g_figColorMode, 0);
    g_figColorMode = 1;
}
void EndFigureMode() { g_figColorMode = 0; }

ZOK_line* LineAt(_ZOK_lineTable* table, int index) {
    if (table == nullptr || index < 0 || index >= table->maxIndex || index >= kLineTableSegmentsMax) return nullptr;
    return table->line[index];
}

// Colours one appended segment: horizontal lines span (x1, y1, x2 - x1,
// width), vertical ones (x1, y1, width, y2 - y1).
int ColourAppendedLine(_ZOK_lineTable* table, int reversed, int index, bool vertical) {
    ZOK_LOG(kSource, "\n");
    ZOK_line* line = LineAt(table, index);
    if (line == nullptr) {
        ZOK_LOG(kSource, "\n");
        return 0;
    }
    BeginFigureMode();
    const int width = vertical ? line->width : line->x2 - line->x1;
    const int height = vertical ? line->y2 - line->y1 : line->width;
    int32_t colour = 0;
    if (GetRectColor(line->x1, line->y1, width, height, &colour, kKindAll) == kNothingMeasured) {
        const bool drawn = line->color != 0;
        colour = reversed ? (drawn ? kColourWhite : kColourBlack) : (drawn ? kColourBlack : kColourWhite);
    }
    EndFigureMode();
    SnapColor(ColourRed(colour), ColourGreen(colour), ColourBlue(colour), &line->color, reversed);
    ZOK_LOG(kSource, "\n");
    return 0;
}

// One line of a new table, as SetTableColors measures it.
struct TableLine {
    LineSpan span;
    char style;
    int32_t* colour;
    enum Kind { kHorizontal, kVertical, kStray } kind;
};

bool IsLevel(const TableLine& line) {
    if (line.kind == TableLine::kHorizontal) return line.span.y1 == line.span.y2;
    if (line.kind == TableLine::kVertical) return line.span.x1 == line.span.x2;
    return line.span.x1 == line.span.x2 || line.span.y1 == line.span.y2;
}

// The ink along the one-dot strip of a level line.
int MeasureLevel(const TableLine& line, int x0, int y0, int32_t* colour) {
    LineSpan s = line.span;
    const bool vertical = line.kind == TableLine::kVertical || (line.kind == TableLine::kStray && s.x1 == s.x2);
    if (vertical) {
        if (s.y1 > s.y2) std::swap(s.y1, s.y2);
        return GetRectColor(std::max(0, x0 + s.x1), y0 + s.y1, 1, s.y2 - s.y1, colour, kKindInk);
    }
    if (s.x1 > s.x2) std::swap(s.x1, s.x2);
    return GetRectColor(x0 + s.x1, std::max(0, y0 + s.y1), s.x2 - s.x1, 1, colour, kKindInk);
}

// The colour under a sloped line's mask: kLineMaskMade and the measurement,
// kLineMaskEmpty (nothing measured) or kLineMaskNoMemory.
int MeasureSloped(const TableLine& line, int x0, int y0, const ZOK_IMAGE& image, int32_t* colour, bool* measured) {
    ZOK_IMAGE mask{};
    LineMaskPlace place;
    int made = kLineMaskEmpty;
    if (line.kind == TableLine::kHorizontal)
        made = GetHLineColor(line.span, x0, y0, image, &mask, &place);
    else if (line.kind == TableLine::kVertical)
        made = GetVLineColor(line.span, x0, y0, image, &mask, &place);
    else
        made = GetLineColor(line.span, x0, y0, image, &mask, &place);
    *measured = false;
    if (made != kLineMaskMade) return made;
    *measured = ExtractFigureColor(place.x, place.y, &mask, colour) != kNothingMeasured;
    FreeLineMask(&mask);
    return kLineMaskMade;
}

struct Pass {
    int x0, y0;
    const ZOK_IMAGE* image;
    int reversed;
    bool oneBit;
};

// The colour of one line by the page's depth, the rebuild flag, the style
// and the line's slope: 0, or kTableColoursNoMemory.
int ColourOf(const TableLine& line, const Pass& pass, int32_t* colour) {
    const bool level = IsLevel(line);
    const int32_t fore = Foreground(pass.reversed);
    const int32_t back = Background(pass.reversed);
    if (pass.oneBit) {
        if (line.style == kStyleBackground) *colour = back;
        else if (g_tableRebuildMode == 0 || !level) *colour = fore;
        else if (MeasureLevel(line, pass.x0, pass.y0, colour) == kNothingMeasured) *colour = back;
        return 0;
    }
    if (line.style == kStyleBackground) {
        *colour = kColourWhite;
        return 0;
    }
    if (level) {
        if (MeasureLevel(line, pass.x0, pass.y0, colour) == kNothingMeasured) *colour = fore;
        return 0;
    }
    bool measured = false;
    if (pass.image == nullptr || MeasureSloped(line, pass.x0, pass.y0, *pass.image, colour, &measured) !=
                                     kLineMaskNoMemory) {
        if (!measured) *colour = fore;
        return 0;
    }
    return kTableColoursNoMemory;
}

// Calls visit(line) for every line of the table in measuring order:
// horizontal tables, vertical tables, stray lines; stops at the first
// visit that returns non-zero and returns that.
template <class Visit>
int VisitTables(const ZOK_LineTables* tables, TableLine::Kind kind, Visit& visit) {
    if (tables == nullptr) return 0;
    const int count = std::min<int>(tables->count, kTableLineTablesMax);
    for (int t = 0; t < count; ++t) {
        _ZOK_lineTable* table = tables->table[t];
        if (table == nullptr) continue;
        const int lines = std::min<int>(table->maxIndex, kLineTableSegmentsMax);
        for (int i = 0; i < lines; ++i) {
            ZOK_line* l = table->line[i];
            if (l == nullptr) continue;
            const int r = visit(TableLine{{l->x1, l->y1, l->x2, l->y2, l->width}, l->style, &l->color, kind});
            if (r != 0) return r;
        }
    }
    return 0;
}

template <class Visit>
int VisitLines(ZOK_TABLECTL& table, Visit&& visit) {
    int r = VisitTables(table.hltables, TableLine::kHorizontal, visit);
    if (r == 0) r = VisitTables(table.vltables, TableLine::kVertical, visit);
    const int strays = table.aloneline == nullptr ? 0 : std::clamp<int>(table.alonelinenum, 0, kTableAloneLinesMax);
    for (int i = 0; i < strays && r == 0; ++i) {
        ZOK_AloneLine& a = table.aloneline[i];
        r = visit(TableLine{{a.x1, a.y1, a.x2, a.y2, a.width}, a.style, &a.color, TableLine::kStray});
    }
    return r;
}

// Measures, seeds and groups: 0 or kTableColoursNoMemory. A line's
// measured colour is stored at once, so that a failure keeps what was
// measured.
int ColourTable(ZOK_TABLECTL& table, ZOK_IMAGE* image, int reversed) {
    const ColourPageReader page(g_page.colourPage);
    const Pass pass{table.x0, table.y0, image, reversed, page.BitCount() <= 1};
    int32_t seed = kColourBlack;
    int darkest = kWhiteSum;
    size_t count = 0;
    const int measured = VisitLines(table, [&](const TableLine& line) {
        int32_t colour = 0;
        if (ColourOf(line, pass, &colour) != 0) return kTableColoursNoMemory;
        *line.colour = colour;
        const int sum = ColourRed(colour) + ColourGreen(colour) + ColourBlue(colour);
        if (sum < darkest) darkest = sum, seed = colour;
        ++count;
        return 0;
    });
    if (measured != 0) return measured;
    if (count == 0) return 0;
    auto* members = static_cast<int32_t**>(ZOK2MemAlloc(count * sizeof(int32_t*)));
    if (members == nullptr) return kTableColoursNoMemory;
    size_t filled = 0;
    VisitLines(table, [&](const TableLine& line) {
        if (filled < count) members[filled++] = line.colour;
        return 0;
    });
    const int grouped = GroupColours(members, filled, seed, reversed);
    ZOK2MemFree(members);
    return grouped == 0 ? 0 : kTableColoursNoMemory;
}
}  // namespace

int SetHLineColors(_ZOK_lineTable* table, int reversed, int index) {
    return ColourAppendedLine(table, reversed, index, false);
}

int SetVLineColors(_ZOK_lineTable* table, int reversed, int index) {
    return ColourAppendedLine(table, reversed, index, true);
}

int SetTableColors(ZOK_TABLECTL** tables, ZOK_IMAGE* image, int reversed) {
    ZOK_LOG(kSource, "\n");
    if (tables == nullptr || *tables == nullptr) {
        ZOK_LOG(kSource, "\n");
        return 0;
    }
    BeginFigureMode();
    const int result = ColourTable(**tables, image, reversed);
    EndFigureMode();
    ZOK_LOG(kSource, "\n");
    return result;
}

int SetCellColors(ZOK_TABLECTL** tables, int reversed) {
    ZOK_LOG(kSource, "\n");
    if (tables == nullptr || *tables == nullptr || (*tables)->hltables == nullptr) {
        ZOK_LOG(kSource, "\n");
        return 0;
    }
    const ZOK_TABLECTL& table = **tables;
    const ZOK_LineTables& rows = *table.hltables;
    const int count = std::min<int>(rows.count, kTableLineTablesMax);
    for (int t = 0; t < count; ++t) {
        const _ZOK_lineTable* row = rows.table[t];
        if (row == nullptr) continue;
        const int lines = std::min<int>(row->maxIndex, kLineTableSegmentsMax);
        for (int i = 0; i < lines; ++i) {
            const ZOK_line* line = row->line[i];
            if (line == nullptr || line->celldata == nullptr) continue;
            ZOK_Cell& cell = *line->celldata;
            int32_t colour = 0;
            if (GetRectColor(table.x0 + cell.x, table.y0 + cell.y, cell.width, cell.height, &colour, kKindPaper) ==
                kNothingMeasured)
                colour = Background(reversed);
            cell.color = colour;
        }
    }
    ZOK_LOG(kSource, "\n");
    return 0;
}
