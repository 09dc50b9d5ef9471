// Hand-built cut lattices for the path tests: candidate records placed in
// charBox at absolute positions, each with its end position, first code
// and distance, and its rectangle; alternatives are appended behind the
// head of their position.
#pragma once
#include <deque>
#include <vector>

#include "kanji/common/records/box_index.h"
#include "kanji/common/candidates/cand_inf.h"
#include "kanji/common/records/seg_tables.h"

struct PathRecordShape {
    uint16_t code;
    uint16_t distance;
    int16_t x, y, width, height;
    int end = 0;
};

class PathLattice {
public:
    // A record of positions [start, end) placed at the tail of charBox[start].
    _ZOK_CandInf* Add(int start, int end, uint16_t code, uint16_t distance, int16_t x, int16_t width, int16_t y = 0,
                      int16_t height = 40) {
        _ZOK_CandInf* r = Make({code, distance, x, y, width, height, end});
        _ZOK_CandInf** slot = &charBox[start];
        while (*slot) slot = &(*slot)->alt;
        *slot = r;
        return r;
    }
    // A record that is in no chain (for paths given directly).
    _ZOK_CandInf* Make(const PathRecordShape& s) {
        records_.emplace_back();
        _ZOK_CandInf* r = &records_.back();
        r->rect = {s.x, s.y, s.width, s.height};
        r->nominee[0] = {s.code, s.distance, 0};
        SetBoxNextIndex(r, s.end);
        return r;
    }
    // A NULL-terminated path of fresh records.
    std::vector<_ZOK_CandInf*> Path(const std::vector<PathRecordShape>& shapes) {
        std::vector<_ZOK_CandInf*> p;
        for (const PathRecordShape& s : shapes) p.push_back(Make(s));
        p.push_back(nullptr);
        return p;
    }

private:
    std::deque<_ZOK_CandInf> records_;
};
