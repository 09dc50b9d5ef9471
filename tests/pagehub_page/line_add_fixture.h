// A ruled table built by hand for the table-line addition's tests: the
// control record comes from the shared allocator (the run may replace or
// free it, as it does a host's), the line tables and segments are owned by
// the fixture. Lines are given in page coordinates with the origin at 0.
#pragma once
#include <cstring>
#include <deque>
#include <memory>

#include "kanji/table/structure/table_records.h"
#include "platform/basis/process/memory.h"

namespace lineadd {

class HandTable {
public:
    HandTable() {
        table_ = static_cast<ZOK_TABLECTL*>(ZOK2MemAlloc(sizeof(ZOK_TABLECTL)));
        std::memset(table_, 0, sizeof *table_);
        table_->hltables = &h_;
        table_->vltables = &v_;
        std::memset(&h_, 0, sizeof h_);
        std::memset(&v_, 0, sizeof v_);
    }
    ~HandTable() { ZOK2MemFree(table_); }
    HandTable(const HandTable&) = delete;
    HandTable& operator=(const HandTable&) = delete;

    ZOK_TABLECTL* get() { return table_; }
    // A new horizontal (vertical) line table at position `at`.
    _ZOK_lineTable* AddHorizontalTable(int y) { return AddTable(&h_, y); }
    _ZOK_lineTable* AddVerticalTable(int x) { return AddTable(&v_, x); }
    // A segment of a line table: x1..x2 of a horizontal one, y1..y2 of a vertical one.
    ZOK_line* AddSegment(_ZOK_lineTable* table, int from, int to, bool horizontal, int32_t colour = 0) {
        segments_.emplace_back();
        ZOK_line& s = segments_.back();
        std::memset(&s, 0, sizeof s);
        if (horizontal) {
            s.x1 = static_cast<int16_t>(from);
            s.x2 = static_cast<int16_t>(to);
            s.y1 = s.y2 = table->y;
        } else {
            s.y1 = static_cast<int16_t>(from);
            s.y2 = static_cast<int16_t>(to);
            s.x1 = s.x2 = table->x;
        }
        s.style = kSegStyleSolid;
        s.width = 1;
        s.color = colour;
        table->line[table->maxIndex++] = &s;
        return &s;
    }
    void HorizontalLine(int y, int x1, int x2) { AddSegment(AddHorizontalTable(y), x1, x2, true); }
    void VerticalLine(int x, int y1, int y2) { AddSegment(AddVerticalTable(x), y1, y2, false); }
    void SetBox(int x0, int y0, int xl, int yl) {
        table_->x0 = static_cast<int16_t>(x0);
        table_->y0 = static_cast<int16_t>(y0);
        table_->xl = static_cast<int16_t>(xl);
        table_->yl = static_cast<int16_t>(yl);
    }

private:
    _ZOK_lineTable* AddTable(ZOK_LineTables* tables, int at) {
        tables_.emplace_back();
        _ZOK_lineTable& t = tables_.back();
        std::memset(&t, 0, sizeof t);
        t.y = static_cast<int16_t>(at);
        tables->table[tables->count++] = &t;
        return &t;
    }

    ZOK_TABLECTL* table_ = nullptr;
    ZOK_LineTables h_;
    ZOK_LineTables v_;
    std::deque<_ZOK_lineTable> tables_;
    std::deque<ZOK_line> segments_;
};

}  // namespace lineadd
