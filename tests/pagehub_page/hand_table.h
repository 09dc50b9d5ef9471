// A ruled table built by hand for the colour callbacks: the records of a
// recognised table (control record, line tables, segments, cells, stray
// lines) held in owned storage, so that a test lays out exactly the table
// it has drawn on its page. Coordinates are in the table frame.
#pragma once
#include <deque>
#include <memory>

#include "kanji/table/structure/table_records.h"

namespace tabletest {

class HandTable {
public:
    HandTable(int x0, int y0) {
        control_.x0 = static_cast<int16_t>(x0);
        control_.y0 = static_cast<int16_t>(y0);
        control_.hltables = &rows_;
        control_.vltables = &columns_;
        control_.aloneline = strays_;
    }
    HandTable(const HandTable&) = delete;
    HandTable& operator=(const HandTable&) = delete;

    // A new line table of one segment from (x1, y1) to (x2, y2).
    ZOK_line* AddHorizontal(int x1, int y1, int x2, int y2, int width = 1, char style = kSegStyleSolid) {
        return AddTo(&rows_, x1, y1, x2, y2, width, style);
    }
    ZOK_line* AddVertical(int x1, int y1, int x2, int y2, int width = 1, char style = kSegStyleSolid) {
        return AddTo(&columns_, x1, y1, x2, y2, width, style);
    }
    // A further segment at the end of the line table.
    ZOK_line* AppendSegment(_ZOK_lineTable* t, int x1, int y1, int x2, int y2, int width = 1,
                            char style = kSegStyleSolid) {
        ZOK_line& l = NewLine(x1, y1, x2, y2, width, style);
        t->line[t->maxIndex++] = &l;
        return &l;
    }
    ZOK_AloneLine* AddStray(int x1, int y1, int x2, int y2, int width = 1, char style = kSegStyleSolid) {
        ZOK_AloneLine& a = strays_[control_.alonelinenum++];
        a = ZOK_AloneLine{};
        a.x1 = static_cast<int16_t>(x1), a.y1 = static_cast<int16_t>(y1);
        a.x2 = static_cast<int16_t>(x2), a.y2 = static_cast<int16_t>(y2);
        a.style = style;
        a.width = static_cast<signed char>(width);
        return &a;
    }
    // Hangs a cell of the grid box (x, y, width, height) on the segment.
    ZOK_Cell* AddCell(ZOK_line* top, int x, int y, int width, int height) {
        ZOK_Cell& c = cells_.emplace_back();
        c.x = static_cast<int16_t>(x), c.y = static_cast<int16_t>(y);
        c.width = static_cast<int16_t>(width), c.height = static_cast<int16_t>(height);
        top->celldata = &c;
        return &c;
    }
    ZOK_TABLECTL* control() { return &control_; }
    ZOK_TABLECTL** handle() {
        handle_ = &control_;
        return &handle_;
    }
    _ZOK_lineTable* row(int i) { return rows_.table[i]; }
    _ZOK_lineTable* column(int i) { return columns_.table[i]; }

private:
    ZOK_line& NewLine(int x1, int y1, int x2, int y2, int width, char style) {
        ZOK_line& l = lines_.emplace_back();
        l.x1 = static_cast<int16_t>(x1), l.y1 = static_cast<int16_t>(y1);
        l.x2 = static_cast<int16_t>(x2), l.y2 = static_cast<int16_t>(y2);
        l.width = static_cast<signed char>(width);
        l.style = style;
        return l;
    }
    ZOK_line* AddTo(ZOK_LineTables* tables, int x1, int y1, int x2, int y2, int width, char style) {
        ZOK_line& l = NewLine(x1, y1, x2, y2, width, style);
        _ZOK_lineTable& t = lineTables_.emplace_back();
        t.line[0] = &l;
        t.maxIndex = 1;
        tables->table[tables->count++] = &t;
        return &l;
    }

    ZOK_TABLECTL control_{};
    ZOK_TABLECTL* handle_ = nullptr;
    ZOK_LineTables rows_{};
    ZOK_LineTables columns_{};
    ZOK_AloneLine strays_[kTableAloneLinesMax] = {};
    std::deque<ZOK_line> lines_;
    std::deque<_ZOK_lineTable> lineTables_;
    std::deque<ZOK_Cell> cells_;
};

}  // namespace tabletest
