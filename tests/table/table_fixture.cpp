// Test support for table recognition (see table_fixture.h).
#include "tests/table/table_fixture.h"

#include <set>
#include <sstream>

#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/common/setup/host_callbacks.h"
#include "kanji/table/rules/connection.h"
#include "kanji/table/structure/line_ops.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/ruled_table.h"
#include "kanji/table/structure/table_error.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_recog.h"
#include "kanji/table/structure/table_work.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"

namespace tabletest {

// Pointers such as the current table are only dropped here, not freed, so a test has to release
// its own table with ZOK2FreeTableInf. The rectangle flag goes back to 1, which means that tests
// start with the shrink switched on.
void ResetTableState() {
    // Comes first so that an allocation failure still armed by a test cannot reach the steps
    // below.
    ZOKBasisFailAllocation(0);
    g_linePool = LinePool{};
    ZOKTBG_hyoctl_store = nullptr;
    TBF_ResetTableParams();
    g_tableRectChangeFlag = 1;
    g_tableEditFlag = 0;
    g_tableEdited = nullptr;
    hostCallbacks = HostCallbacks{};
    suppressColourCallback = 0;
    g_tableAfterExtractionHook = nullptr;
    g_tableGapRepairHook = nullptr;
    g_tableJoinFirstPass = 0;
    g_ruledTableInspectHook = nullptr;
    TBF_FreeWorkArea();
}

void TableStateTest::SetUp() { ResetTableState(); }
// The same reset runs again after the test, so one that stops early at a failed assertion leaves
// no hook, callback or armed failure to the next.
void TableStateTest::TearDown() { ResetTableState(); }

// Returns null when the record itself cannot be allocated. The zero fill gives the fields that are
// not set below a defined start.
ZOK_TABLECTL* NewEmptyTable() {
    auto* table = static_cast<ZOK_TABLECTL*>(ZOK2MemCalloc(1, sizeof(ZOK_TABLECTL)));
    if (table == nullptr) return nullptr;
    TableOperationFrame frame;
    // The record becomes the pool owner before its pool and line tables are allocated.
    ZOK2TBF_SetHyoptr(table);
    table->aloclist_top = static_cast<TBF_BlockNode*>(ZOK2TBF_InitAllocLINE());
    TBF_AllocLineTables(table);
    return table;
}

namespace {

// Checks the line tables of one direction and appends each violation to err instead of stopping at
// the first, so a single run can show several. The set of cells is shared by the calls for both
// directions, which lets it catch a cell reached from two places.
void CheckDirection(const ZOK_TABLECTL* table, bool horizontal, std::set<const ZOK_Cell*>* cells,
                    std::ostringstream& err) {
    const ZOK_LineTables* own = horizontal ? table->hltables : table->vltables;
    const ZOK_LineTables* other = horizontal ? table->vltables : table->hltables;
    const char* name = horizontal ? "H" : "V";
    if (own == nullptr) {
        err << name << " array missing; ";
        return;
    }
    // Checked before the loop, because a count outside the range would make it read past the
    // array.
    if (own->count < 0 || own->count > kTableLineTablesMax) {
        err << name << " count " << own->count << "; ";
        return;
    }
    // A null crossing table is accepted as a segment end that meets no rule. Any other pointer
    // must be one of the entries of the opposite direction, compared by address.
    auto inOther = [&](const _ZOK_lineTable* t) {
        if (t == nullptr) return true;
        for (int i = 0; other != nullptr && i < other->count; ++i)
            if (other->table[i] == t) return true;
        return false;
    };
    for (int t = 0; t < own->count; ++t) {
        const _ZOK_lineTable* lt = own->table[t];
        if (lt == nullptr) {
            err << name << t << " null; ";
            continue;
        }
        if (t > 0 && own->table[t - 1]->y > lt->y) err << name << t << " out of order; ";
        if (lt->maxIndex < 0 || lt->maxIndex > kLineTableSegmentsMax) {
            err << name << t << " segment count " << lt->maxIndex << "; ";
            continue;
        }
        for (int i = 0; i < lt->maxIndex; ++i) {
            const ZOK_line* s = lt->line[i];
            if (s == nullptr) {
                err << name << t << "." << i << " null; ";
                continue;
            }
            // Horizontal segments run along x and vertical ones along y, so the same order checks
            // serve both directions.
            int start = horizontal ? s->x1 : s->y1, end = horizontal ? s->x2 : s->y2;
            if (start > end) err << name << t << "." << i << " reversed; ";
            if (i > 0) {
                const ZOK_line* p = lt->line[i - 1];
                int pStart = horizontal ? p->x1 : p->y1, pEnd = horizontal ? p->x2 : p->y2;
                if (pStart > start) err << name << t << "." << i << " not sorted; ";
                // Segments may touch but not overlap: after one that ends at 200, the next may
                // start at 200 but not at 199.
                if (pEnd > start) err << name << t << "." << i << " overlaps; ";
            }
            if (!inOther(s->norm_table1) || !inOther(s->norm_table2))
                err << name << t << "." << i << " crossing table not in the other direction; ";
            if (s->width < 0) err << name << t << "." << i << " negative width; ";
            if (s->celldata != nullptr) {
                if (!horizontal) err << name << t << "." << i << " vertical segment with a cell; ";
                // A cell hangs on exactly one horizontal segment, so a second insertion of the
                // same pointer is an error.
                if (!cells->insert(s->celldata).second) err << "cell reached twice; ";
            }
        }
    }
}

}  // namespace

std::string ValidateTable(const ZOK_TABLECTL* table) {
    if (table == nullptr) return "no table";
    std::ostringstream err;
    std::set<const ZOK_Cell*> cells;
    CheckDirection(table, true, &cells, err);
    CheckDirection(table, false, &cells, err);
    if (table->alonelinenum < 0 || table->alonelinenum > kTableAloneLinesMax)
        err << "alonelinenum " << table->alonelinenum << "; ";
    // A missing array is fine as long as the count is zero.
    if (table->alonelinenum > 0 && table->aloneline == nullptr) err << "stray lines without array; ";
    return err.str();
}

namespace {
// Gives the position of a crossing table, -1 when there is none to look up and -2 when the pointer
// is not in the array, so a dump keeps a stray pointer apart from an absent one.
int IndexIn(const ZOK_LineTables* tables, const _ZOK_lineTable* t) {
    if (t == nullptr || tables == nullptr) return -1;
    for (int i = 0; i < tables->count; ++i)
        if (tables->table[i] == t) return i;
    return -2;
}
}  // namespace

// Writes crossing tables as indices and no addresses at all, so two recognitions that put equal
// records at different places in memory give equal text.
std::string DumpTable(const ZOK_TABLECTL* table) {
    if (table == nullptr) return "none";
    std::ostringstream out;
    out << "rect " << table->x0 << "," << table->y0 << " " << table->xl << "x" << table->yl << " skew " << table->co
        << "," << table->si << " mid " << table->xmid << "," << table->ymid << " char " << table->charSizeInTable
        << "\n";
    for (int dir = 0; dir < 2; ++dir) {
        const ZOK_LineTables* own = dir == 0 ? table->hltables : table->vltables;
        const ZOK_LineTables* other = dir == 0 ? table->vltables : table->hltables;
        for (int t = 0; own != nullptr && t < own->count; ++t) {
            const _ZOK_lineTable* lt = own->table[t];
            out << (dir == 0 ? "H" : "V") << t << " @" << lt->y << ":";
            for (int i = 0; i < lt->maxIndex; ++i) {
                const ZOK_line* s = lt->line[i];
                // The conversion to int prints style and width as numbers even if they are stored
                // in a character type.
                out << " [" << s->x1 << "," << s->y1 << "-" << s->x2 << "," << s->y2 << " s" << int(s->style) << " w"
                    << int(s->width) << " t" << IndexIn(other, s->norm_table1) << "/" << IndexIn(other, s->norm_table2);
                if (s->celldata != nullptr) {
                    const ZOK_Cell* c = s->celldata;
                    out << " cell " << c->x << "," << c->y << " " << c->width << "x" << c->height;
                    // The first corner opens the bracket and the other seven follow a comma,
                    // giving " (a,b,c,d,e,f,g,h)".
                    for (int k = 0; k < 8; ++k) out << (k == 0 ? " (" : ",") << c->corner[k];
                    out << ")";
                }
                out << "]";
            }
            out << "\n";
        }
    }
    for (int a = 0; a < table->alonelinenum && table->aloneline != nullptr; ++a) {
        const ZOK_AloneLine& e = table->aloneline[a];
        out << "stray " << e.norm_x1 << "," << e.norm_y1 << "-" << e.norm_x2 << "," << e.norm_y2 << " " << e.x1 << ","
            << e.y1 << "-" << e.x2 << "," << e.y2 << " s" << int(e.style) << " w" << int(e.width) << "\n";
    }
    return out.str();
}

// The distances run from the start of one rule to the start of the next, so n distances give n + 1
// rules. Columns 100, 90 and 110 from x 40 put the vertical rules at 40, 140, 230 and 340.
void DrawGrid(testkit::Bitmap* page, int x, int y, const std::vector<int>& rows, const std::vector<int>& columns,
              int thickness) {
    int width = 0, height = 0;
    for (int c : columns) width += c;
    for (int r : rows) height += r;
    int yy = y;
    // The first rule is drawn before the loop, which adds one after each distance. The extra
    // thickness in the length fills the far corner: with widths adding up to 300 and 2-dot rules
    // the run is 302 dots long and ends flush with the last vertical rule.
    page->FillRect(x, yy, width + thickness, thickness);
    for (int r : rows) {
        yy += r;
        page->FillRect(x, yy, width + thickness, thickness);
    }
    int xx = x;
    page->FillRect(xx, y, thickness, height + thickness);
    for (int c : columns) {
        xx += c;
        page->FillRect(xx, y, thickness, height + thickness);
    }
}

}  // namespace tabletest
