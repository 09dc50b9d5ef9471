// Line verification and candidate checks. A strip's vertical candidates are
// probed in horizontal bands between its horizontal candidates (and its
// horizontal candidates in vertical bands), each probe box reaching halfway
// to the neighbouring candidates. A solid or accepted probe inserts one
// segment between the band's crossing lines; a refused one inserts its long
// pieces. The candidate check tests a proposed line between two points the
// same way, but records the pieces of a refused line as stray lines instead.
// A probe laid between two crossing lines whose line leaves both crossings
// and breaks only cleanly inside is taken as one broken line (style 5),
// whatever share of the side its breaks leave.
// Everything is written once for both directions: "along" is the line's
// direction, "across" the other.
#include "kanji/table/rules/verification.h"

#include <algorithm>
#include <cstdlib>

#include "kanji/table/structure/line_ops.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/rules/probes.h"
#include "kanji/table/structure/table_params.h"

namespace {

constexpr int kThickLine = 5;          // dots: thicker lines get their short runs filled
constexpr int kNearTablesFactor = 5;   // neighbouring tables within 5 x posTolerance
constexpr int kNearAcrossSlack = 2;    // dots added to half the width across
constexpr int kMinStrayPiece = 49;     // rows: longer pieces are recorded

// These return references, so the same call can read or write the field. A vertical line is placed
// across by x and width and runs along height; a horizontal one is placed by y and height and runs
// along width.
int16_t& Across(ZOK_RECT& b, bool vertical) { return vertical ? b.x : b.y; }
int16_t& AcrossLen(ZOK_RECT& b, bool vertical) { return vertical ? b.width : b.height; }
int16_t& AlongLen(ZOK_RECT& b, bool vertical) { return vertical ? b.height : b.width; }

int Profile(ZOK_RECT* box, const ZOK_IMAGE* page, bool vertical, int* centre, int* width, int* pct, int* lo,
            int* hi) {
    // The routine cuts the box it is given, and centre, lo and hi count from the start of the cut
    // box. Callers must therefore read the box's across position after this call, not before it.
    return vertical ? TBF_ProfileVLineBox(box, page, centre, width, pct, lo, hi)
                    : TBF_ProfileHLineBox(box, page, centre, width, pct, lo, hi);
}

int Scan(ZOK_RECT* box, const ZOK_IMAGE* page, bool vertical, int16_t* codes) {
    return vertical ? TBF_ScanVLineBox(box, page, codes) : TBF_ScanHLineBox(box, page, codes);
}

// The written judgement of a probe's codes; a probe laid between two
// crossing lines is also a line (of style 5) when its line leaves both
// crossings and breaks only cleanly in between.
bool JudgeSide(const int16_t* codes, int n, const _ZOK_lineTable* first, const _ZOK_lineTable* second, int* style) {
    // The ordinary judgement goes first because it can also tell the styles apart; the crossing
    // test below can give just one style.
    if (TBF_JudgeRunCodes(codes, n, style)) return true;
    // The crossing test reads ink at both ends, so it needs a line table at each. With
    // posTolerance 5, 100 rows coded 20 centred, 60 white, 20 centred cover 40 percent, which a
    // higher coveragePct refuses. Both ends still hold at least 5 centred rows and the single gap
    // is under 100 rows, so the side is taken as a line.
    if (!first || !second || !TBF_SideReachesCrossings(codes, n)) return false;
    *style = kSegStyleConfirmed;
    return true;
}

// Inserts a segment given along/across coordinates.
void Insert(bool vertical, _ZOK_lineTable* t, int across1, int along1, int across2, int along2,
            _ZOK_lineTable* startTable, _ZOK_lineTable* endTable, int width, int style) {
    // Both insert routines take x before y, so across and along change places for a horizontal
    // line.
    if (vertical)
        TBF_InsertVSegment(t, across1, along1, across2, along2, startTable, endTable, width, style);
    else
        TBF_InsertHSegment(t, along1, across1, along2, across2, startTable, endTable, width, style);
}

// The verify routine of both directions; a1, a2 along the line relative to the table.
int VerifyLine(ZOK_RECT* box, const ZOK_IMAGE* page, bool vertical, int a1, int a2, _ZOK_lineTable* first,
               _ZOK_lineTable* second, _ZOK_lineTable* lineTable, int acrossOrigin) {
    if (!box || !page || !page->data || !lineTable) return 0;
    // Measuring cuts the box, so it works on a copy and the caller's box stays as it was.
    ZOK_RECT probe = *box;
    int centre = 0, width = 0, pct = 0, lo = 0, hi = 0;
    const int result = Profile(&probe, page, vertical, &centre, &width, &pct, &lo, &hi);
    if (result == 0) return 0;
    // The peak is turned from a box offset into a position relative to the table: a box cut to
    // start at 240 with its peak at 6, in a table starting at 200, gives 46. The line is inserted
    // straight, with this one position at both ends.
    const int at = Across(probe, vertical) - acrossOrigin + centre;
    // A solid profile needs no run codes; the segment spans the whole stretch and is tied to
    // whatever crossing lines were passed, null for an open end.
    if (result == 2) {
        Insert(vertical, lineTable, at, a1, at, a2, first, second, width, kSegStyleSolid);
        return 1;
    }
    // The box is narrowed to the valleys on both sides of the peak before coding, since ink beside
    // the line would add a second run to a row and change its code. The valley hi is included: lo
    // 4 and hi 9 give a box 6 dots wide.
    ZOK_RECT narrow = probe;
    Across(narrow, vertical) = static_cast<int16_t>(Across(narrow, vertical) + lo);
    AcrossLen(narrow, vertical) = static_cast<int16_t>(hi - lo + 1);
    // This buffer is shared by every probe, so the codes must be used up before the next scan
    // overwrites them.
    int16_t* codes = g_tableWork.probeCodes;
    const int n = Scan(&narrow, page, vertical, codes);
    if (n <= 0) return 0;
    // On a thick line, centred runs shorter than half its width are recoded as black and no longer
    // count as line. At width 8 the limit is 4, so a run of 3 rows is recoded together with the
    // row that ends it, while a run reaching the last row is kept. This must come before the
    // judgement and the piece search, which both read the changed codes.
    if (width > kThickLine) TBF_MarkShortGaps(codes, n, width / 2);
    int style = 0;
    if (JudgeSide(codes, n, first, second, &style)) {
        int top = a1, bottom = a2;
        // With no crossing line to end on, the segment is pulled in to the first centred row. Code
        // 0 belongs to a1, so with a1 at 100 and seven other codes in front the segment starts at
        // 107. If no row is centred, a1 stays.
        if (!first) {
            int k = 0;
            while (k < n && codes[k] != kRunCentred) ++k;
            if (k < n) top = a1 + k;
        }
        // The far end is trimmed the same way from the last code; k is still counted from a1, not
        // back from a2.
        if (!second) {
            int k = n - 1;
            while (k >= 0 && codes[k] != kRunCentred) --k;
            if (k >= 0) bottom = a1 + k;
        }
        Insert(vertical, lineTable, at, top, at, bottom, first, second, width, style);
        return 1;
    }
    int starts[kTableMaxRunPieces], ends[kTableMaxRunPieces];
    const int pieces = TBF_FindRunPieces(codes, n, starts, ends);
    const int tol = g_tableParams.posTolerance;
    const int length = a2 - a1;
    for (int k = 0; k < pieces; ++k) {
        // Only the first piece may be tied to the first crossing and only the last piece to the
        // second, and then only when it comes within posTolerance of that end. For a stretch of
        // 300 and a tolerance of 5, a piece from 3 to 120 is tied at its start, and one ending at
        // 296 is tied at its end. Other ends stay loose, with a null table.
        _ZOK_lineTable* s = (k == 0 && starts[k] < tol) ? first : nullptr;
        _ZOK_lineTable* e = (k == pieces - 1 && length - ends[k] < tol) ? second : nullptr;
        Insert(vertical, lineTable, at, a1 + starts[k], at, a1 + ends[k], s, e, width, kSegStyleConfirmed);
    }
    // The result is 0 even when pieces were inserted: 1 means that the whole stretch was accepted
    // as one line.
    return 0;
}

// Checks every candidate of one band: along the band [b1, b2) (relative).
void VerifyBand(const ZOK_IMAGE* page, bool vertical, const int16_t* pos, const uint8_t* widths, int count,
                _ZOK_lineTable* const* assign, int b1, int b2, _ZOK_lineTable* first, _ZOK_lineTable* second,
                const ZOK_TABLECTL* table) {
    const int acrossOrigin = vertical ? table->x0 : table->y0;
    const int alongOrigin = vertical ? table->y0 : table->x0;
    const int pageAcross = vertical ? page->width : page->height;
    for (int i = 0; i < count; ++i) {
        // The box reaches f dots to each side of the candidate: half its width, rounded up, plus
        // the margin. Width 5 gives 3 plus probeMargin.
        const int f = (widths[i] + 1) / 2 + g_tableParams.probeMargin;
        int start = acrossOrigin + pos[i] - f;
        int end = acrossOrigin + pos[i] + f;
        // A neighbour closer than 2f would bring its own peak into the profile, so the box stops
        // at the midpoint, rounded up. With f 10 and candidates at 100 and 115, the first box ends
        // before 108 and the second starts at 107. The subtraction relies on the positions being
        // in ascending order.
        if (i > 0 && pos[i] - pos[i - 1] < 2 * f) start = acrossOrigin + pos[i] - (pos[i] - pos[i - 1] + 1) / 2;
        if (i + 1 < count && pos[i + 1] - pos[i] < 2 * f)
            end = acrossOrigin + pos[i] + (pos[i + 1] - pos[i] + 1) / 2;
        if (i == 0) start = std::max(start, 0);
        // The end is exclusive, so it may equal the page size.
        if (i == count - 1) end = std::min(end, pageAcross);
        ZOK_RECT box{};
        Across(box, vertical) = static_cast<int16_t>(start);
        AcrossLen(box, vertical) = static_cast<int16_t>(end - start);
        (vertical ? box.y : box.x) = static_cast<int16_t>(b1 + alongOrigin);
        AlongLen(box, vertical) = static_cast<int16_t>(b2 - b1);
        // The zeros fill across coordinates that these routines ignore, since the position across
        // comes from the measured peak. The result is not needed here because accepted segments
        // and pieces are already inserted.
        if (vertical)
            TBF_VerifyVLines(&box, page, 0, b1, 0, b2, first, second, assign[i], table->x0, table->y0);
        else
            TBF_VerifyHLines(&box, page, b1, 0, b2, 0, first, second, assign[i], table->x0, table->y0);
    }
}

// Candidate lines of one direction checked in the bands the crossing candidates cut.
void VerifyDirection(const ZOK_IMAGE* page, bool vertical, const int16_t* pos, const uint8_t* widths, int count,
                     const int16_t* cross, int crossCount, _ZOK_lineTable* const* assign,
                     _ZOK_lineTable* const* crossAssign, int lowEdge, int highEdge, bool lowFree, bool lowOnLine,
                     bool highFree, bool highOnLine, const ZOK_TABLECTL* table) {
    int start;
    _ZOK_lineTable* upper;
    int next = 0;
    // A free low edge opens the first band at the strip edge. If that edge lies on a line, its
    // table is read from the slot just after the candidates, crossAssign[crossCount], so the
    // caller's array must extend that far.
    if (lowFree) {
        start = lowEdge;
        upper = lowOnLine ? crossAssign[crossCount] : nullptr;
    } else {
        // Without a free edge the first crossing opens the first band and is used up by it, so the
        // loop starts at the second. With no crossing at all there is nowhere to start, and
        // nothing is probed even if the high edge is free.
        if (crossCount == 0) return;
        start = cross[0];
        upper = crossAssign[0];
        next = 1;
    }
    bool firstBand = true;
    auto band = [&](int end, _ZOK_lineTable* lower) {
        // Two crossings in a row that belong to the same line table enclose no band. At the very
        // start the band's beginning moves on to the second one: crossings at 100 and 104 on one
        // table, then 200 on another, give the band 104 to 200. After a band has been probed, the
        // beginning stays at the earlier crossing. Two null tables do not count as the same line.
        if (upper && upper == lower) {
            if (firstBand) start = end;
            firstBand = false;
            return;
        }
        VerifyBand(page, vertical, pos, widths, count, assign, start, end, upper, lower, table);
        start = end;
        upper = lower;
        firstBand = false;
    };
    for (int i = next; i < crossCount; ++i) band(cross[i], crossAssign[i]);
    // The stretch beyond the last crossing is probed only when the high edge is free; its line
    // table, if any, sits in the second extra slot, crossCount + 1.
    if (highFree) band(highEdge, highOnLine ? crossAssign[crossCount + 1] : nullptr);
}

// Returns 1 when the stretch went in as one segment, and 0 when it was refused, lies near an
// existing segment or left just stray pieces. a1 and a2 are relative to the table, and adding
// offset gives the normalised coordinates used by the stray list. Unlike VerifyLine, it measures
// the caller's own box, which comes back cut.
int CheckCandidate(ZOK_RECT* box, const ZOK_IMAGE* page, bool vertical, int a1, int a2, _ZOK_lineTable* first,
                   _ZOK_lineTable* second, _ZOK_lineTable* lineTable, ZOK_AloneLine* alone, int16_t* aloneCount,
                   int acrossOrigin, int offset, ZOK_TABLECTL* table) {
    if (!box || !page || !page->data || !lineTable) return 0;
    if (AlongLen(*box, vertical) < 1) return 0;
    int centre = 0, width = 0, pct = 0, lo = 0, hi = 0;
    const int result = Profile(box, page, vertical, &centre, &width, &pct, &lo, &hi);
    if (result == 0) return 0;
    const int step = std::max<int>(1, g_tableParams.g_tableSkewStep);
    const int sign = vertical ? g_tableSkewSign : -g_tableSkewSign;
    // The step is the length along the line for one dot of drift, so length / step is the whole
    // drift, and h is half of it, rounded up and signed. A box 400 long with step 100 drifts 4
    // dots and gives h 2, so a line centred at 50 runs from 48 to 52 or from 52 to 48. The sign is
    // turned for horizontal lines because the same skew tilts them the other way.
    const int h = ((AlongLen(*box, vertical) / step + 1) / 2) * sign;
    const int startAcross = Across(*box, vertical) - h + centre - acrossOrigin;
    const int endAcross = Across(*box, vertical) + h + centre - acrossOrigin;
    const int near = vertical ? TBF_NearExistingVSegment(table, startAcross, a1, endAcross, a2, lineTable)
                              : TBF_NearExistingHSegment(table, startAcross, a1, endAcross, a2, lineTable);
    // This comes before any insertion, so even a solid profile adds nothing next to a segment that
    // is already there.
    if (near) return 0;
    // A crossing line's own normalised position is preferred for the end of the stretch; an open
    // end is converted with the offset.
    const int normStart = first ? first->y : a1 + offset;
    const int normEnd = second ? second->y : a2 + offset;
    auto dropCovered = [&]() {
        if (vertical)
            TBF_DropDuplicateVItems(lineTable->x, normStart, normEnd, startAcross, endAcross, alone, aloneCount);
        else
            TBF_DropDuplicateHItems(lineTable->y, normStart, normEnd, startAcross, endAcross, alone, aloneCount);
    };
    if (result == 2) {
        dropCovered();
        Insert(vertical, lineTable, startAcross, a1, endAcross, a2, first, second, width, kSegStyleSolid);
        return 1;
    }
    ZOK_RECT narrow = *box;
    Across(narrow, vertical) = static_cast<int16_t>(Across(narrow, vertical) + lo);
    AcrossLen(narrow, vertical) = static_cast<int16_t>(hi - lo + 1);
    int16_t* codes = g_tableWork.probeCodes;
    const int n = Scan(&narrow, page, vertical, codes);
    if (n <= 0) return 0;
    int style = 0;
    if (JudgeSide(codes, n, first, second, &style)) {
        dropCovered();
        // Both ends are kept at a1 and a2, even where no crossing line was given, and the segment
        // slopes by the skew.
        Insert(vertical, lineTable, startAcross, a1, endAcross, a2, first, second, width, style);
        return 1;
    }
    int starts[kTableMaxRunPieces], ends[kTableMaxRunPieces];
    const int pieces = TBF_FindRunPieces(codes, n, starts, ends);
    if (pieces <= 0 || !alone || !aloneCount) return 0;
    // Old items are dropped before the loop appends new ones, because the new pieces lie inside
    // the same stretch and could be removed along with them.
    dropCovered();
    const int span = a2 - a1;
    for (int k = 0; k < pieces; ++k) {
        if (ends[k] - starts[k] <= kMinStrayPiece) continue;
        if (*aloneCount >= kTableAloneLinesMax) break;
        ZOK_AloneLine& e = alone[*aloneCount];
        // The position across at each piece end is interpolated on the sloping line. From 48 to 52
        // over a span of 400, a piece from 100 to 300 gets 49 and 51. A zero span would divide by
        // zero, so it takes the start position.
        const int acrossAt1 = span ? startAcross + (endAcross - startAcross) * starts[k] / span : startAcross;
        const int acrossAt2 = span ? startAcross + (endAcross - startAcross) * ends[k] / span : startAcross;
        const int along1 = a1 + starts[k], along2 = a1 + ends[k];
        const int16_t norm = lineTable->y;
        if (vertical) {
            e.norm_x1 = e.norm_x2 = norm;
            e.norm_y1 = static_cast<int16_t>(along1 + offset);
            e.norm_y2 = static_cast<int16_t>(along2 + offset);
            // Actual coordinates are kept from going below zero, while the normalised ones are
            // stored unclamped.
            e.x1 = static_cast<int16_t>(std::max(0, acrossAt1));
            e.y1 = static_cast<int16_t>(std::max(0, along1));
            e.x2 = static_cast<int16_t>(std::max(0, acrossAt2));
            e.y2 = static_cast<int16_t>(std::max(0, along2));
        } else {
            e.norm_y1 = e.norm_y2 = norm;
            e.norm_x1 = static_cast<int16_t>(along1 + offset);
            e.norm_x2 = static_cast<int16_t>(along2 + offset);
            e.x1 = static_cast<int16_t>(std::max(0, along1));
            e.y1 = static_cast<int16_t>(std::max(0, acrossAt1));
            e.x2 = static_cast<int16_t>(std::max(0, along2));
            e.y2 = static_cast<int16_t>(std::max(0, acrossAt2));
        }
        // The end of a piece is the index of its last centred row, so the count needs the + 1: a
        // piece from 100 to 300 has 201 codes.
        e.style = static_cast<char>(TBF_LineStyleFromRuns(ends[k] - starts[k] + 1, codes + starts[k]));
        e.width = TBF_StoredWidth(width);
        e.color = 0;
        ++*aloneCount;
    }
    return 0;
}

// Tells whether a proposed line repeats a segment held by a neighbouring line table. Coordinates
// are relative to the table, like those of the stored segments.
int NearExisting(const ZOK_TABLECTL* table, bool vertical, int startAcross, int a1, int endAcross, int a2,
                 const _ZOK_lineTable* lineTable) {
    if (!table || !lineTable) return 0;
    const ZOK_LineTables* tables = vertical ? table->vltables : table->hltables;
    if (!tables) return 0;
    int index = -1;
    for (int i = 0; i < tables->count; ++i)
        if (tables->table[i] == lineTable) index = i;
    if (index < 0) return 0;
    const int tol = g_tableParams.posTolerance;
    // Only the tables directly before and after in the list are searched, so the line's own table
    // is not, and either neighbour may be absent at the ends of the list.
    for (int j : {index - 1, index + 1}) {
        if (j < 0 || j >= tables->count) continue;
        const _ZOK_lineTable* t = tables->table[j];
        if (std::abs(t->y - lineTable->y) >= kNearTablesFactor * tol) continue;
        for (int k = 0; k < t->maxIndex; ++k) {
            const ZOK_line* s = t->line[k];
            // Slots below maxIndex can be empty.
            if (!s) continue;
            // A segment 5 dots wide allows 2 + 2 = 4 dots across.
            const int slack = s->width / 2 + kNearAcrossSlack;
            const int sAcross1 = vertical ? s->x1 : s->y1, sAlong1 = vertical ? s->y1 : s->x1;
            const int sAcross2 = vertical ? s->x2 : s->y2, sAlong2 = vertical ? s->y2 : s->x2;
            // One matching end is enough, but it must agree both across and along; starts are
            // compared with starts and ends with ends.
            if (std::abs(sAcross1 - startAcross) <= slack && std::abs(sAlong1 - a1) <= tol) return 1;
            if (std::abs(sAcross2 - endAcross) <= slack && std::abs(sAlong2 - a2) <= tol) return 1;
        }
    }
    return 0;
}

// Removes in place the stray items of one direction that the stretch covers. start and end are
// normalised positions along the line; actualStart and actualEnd are the positions across at its
// two ends.
void DropDuplicates(bool vertical, int position, int start, int end, int actualStart, int actualEnd,
                    ZOK_AloneLine* alone, int16_t* count) {
    if (!alone || !count) return;
    const int tol = g_tableParams.posTolerance;
    int i = 0;
    while (i < *count) {
        const ZOK_AloneLine& e = alone[i];
        // Both directions share one list; a vertical item is known by its equal normalised x
        // values, a horizontal one by its equal y values.
        const bool ofKind = vertical ? e.norm_x1 == e.norm_x2 : e.norm_y1 == e.norm_y2;
        const int norm = vertical ? e.norm_x1 : e.norm_y1;
        const int act1 = vertical ? e.x1 : e.y1, act2 = vertical ? e.x2 : e.y2;
        const int n1 = vertical ? e.norm_y1 : e.norm_x1, n2 = vertical ? e.norm_y2 : e.norm_x2;
        const bool onLine = norm == position ||
                            (std::abs(act1 - actualStart) <= tol && std::abs(act2 - actualEnd) <= tol);
        // The item must lie wholly inside the stretch, give or take the tolerance. For 100 to 300
        // and a tolerance of 5, an item from 96 to 304 can go, while one from 90 to 200 stays
        // although it overlaps.
        if (ofKind && onLine && n1 >= start - tol && n2 <= end + tol) {
            // Later items move down one place and keep their order; i is not advanced, so the item
            // that moved into this slot is tested too.
            for (int k = i; k + 1 < *count; ++k) alone[k] = alone[k + 1];
            --*count;
            continue;
        }
        ++i;
    }
}

}  // namespace

void TBF_VerifyLines(const ZOK_IMAGE* page, const TableStripRect* strip, const int16_t* vPos, const uint8_t* vWidths,
                     int vCount, const int16_t* hPos, const uint8_t* hWidths, int hCount, uint8_t flags,
                     _ZOK_lineTable* const* hAssign, _ZOK_lineTable* const* vAssign, ZOK_TABLECTL* table) {
    if (!page || !page->data || !strip || !table || !hAssign || !vAssign) return;
    // The strip is in page coordinates, while candidates and bands are relative to the table.
    const int left = strip->x - table->x0, top = strip->y - table->y0;
    const int right = left + strip->width, bottom = top + strip->height;
    // Each direction's candidates cut the bands of the other, so the two assignment arrays change
    // roles between the calls. When an edge lies on a line, hAssign holds the top and bottom
    // tables after its hCount entries, and vAssign the left and right ones after its vCount
    // entries.
    VerifyDirection(page, true, vPos, vWidths, vCount, hPos, hCount, vAssign, hAssign, top, bottom,
                    flags & kEdgeTopFree, flags & kEdgeTopOnLine, flags & kEdgeBottomFree, flags & kEdgeBottomOnLine,
                    table);
    VerifyDirection(page, false, hPos, hWidths, hCount, vPos, vCount, hAssign, vAssign, left, right,
                    flags & kEdgeLeftFree, flags & kEdgeLeftOnLine, flags & kEdgeRightFree, flags & kEdgeRightOnLine,
                    table);
}

// The unnamed x coordinates and y origin are not used; they keep the parameter list parallel to
// that of the horizontal twin.
int TBF_VerifyVLines(ZOK_RECT* box, const ZOK_IMAGE* page, int, int y1, int, int y2, _ZOK_lineTable* upper,
                     _ZOK_lineTable* lower, _ZOK_lineTable* vTable, int tableX0, int) {
    return VerifyLine(box, page, true, y1, y2, upper, lower, vTable, tableX0);
}

int TBF_VerifyHLines(ZOK_RECT* box, const ZOK_IMAGE* page, int x1, int, int x2, int, _ZOK_lineTable* left,
                     _ZOK_lineTable* right, _ZOK_lineTable* hTable, int, int tableY0) {
    return VerifyLine(box, page, false, x1, x2, left, right, hTable, tableY0);
}

int TBF_CheckVLineCandidate(ZOK_RECT* box, const ZOK_IMAGE* page, int y1, int y2, _ZOK_lineTable* upper,
                            _ZOK_lineTable* lower, _ZOK_lineTable* vTable, ZOK_AloneLine* alone, int16_t* aloneCount,
                            int tableX0, int offset, ZOK_TABLECTL* table) {
    return CheckCandidate(box, page, true, y1, y2, upper, lower, vTable, alone, aloneCount, tableX0, offset, table);
}

int TBF_CheckHLineCandidate(ZOK_RECT* box, const ZOK_IMAGE* page, int x1, int x2, _ZOK_lineTable* left,
                            _ZOK_lineTable* right, _ZOK_lineTable* hTable, ZOK_AloneLine* alone, int16_t* aloneCount,
                            int tableY0, int offset, ZOK_TABLECTL* table) {
    return CheckCandidate(box, page, false, x1, x2, left, right, hTable, alone, aloneCount, tableY0, offset, table);
}

int TBF_NearExistingVSegment(const ZOK_TABLECTL* table, int topX, int y1, int bottomX, int y2,
                             const _ZOK_lineTable* vTable) {
    return NearExisting(table, true, topX, y1, bottomX, y2, vTable);
}

int TBF_NearExistingHSegment(const ZOK_TABLECTL* table, int leftY, int x1, int rightY, int x2,
                             const _ZOK_lineTable* hTable) {
    return NearExisting(table, false, leftY, x1, rightY, x2, hTable);
}

// The count is lowered through the pointer, so indexes the caller holds into the list may no
// longer fit after this call.
void TBF_DropDuplicateVItems(int position, int start, int end, int actualStart, int actualEnd, ZOK_AloneLine* alone,
                             int16_t* count) {
    DropDuplicates(true, position, start, end, actualStart, actualEnd, alone, count);
}

void TBF_DropDuplicateHItems(int position, int start, int end, int actualStart, int actualEnd, ZOK_AloneLine* alone,
                             int16_t* count) {
    DropDuplicates(false, position, start, end, actualStart, actualEnd, alone, count);
}
