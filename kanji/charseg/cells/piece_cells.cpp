// The cell step of one line piece. The chain is walked once: leading specks
// and specks between boxes go, every box is marked (piece_marks.cpp), and
// neighbouring boxes are either a loose pair (two plain boxes whose joint
// span exceeds the line size: plainly separate characters) or belong to a
// run, which closes into a unit at the next loose pair. The pitch is the
// mean of gap plus left box length over the loose pairs, or with no loose
// pair the character length plus the mean gap.
#include <algorithm>

#include "kanji/charseg/cells/box_axes.h"
#include "kanji/charseg/cells/piece_cells.h"

namespace {

constexpr int kSpeckDivisorB = 5;  // or under c / 5 and farther off


template <class Axes>
struct Twin;
template <>
struct Twin<CsAlongX> {
    static constexpr int kCode = kDirHorizontal;
    static int DropLeading(csLine* p, _BSBOX* b, _BSBOX* n, int a, int bb, int c, int d) {
        return CsDropLeadingSpeckH(p, b, n, a, bb, c, d);
    }
    static int DropAfter(_BSBOX* p, _BSBOX* s, int a, int b, int c, int d) { return CsDropSpeckAfterH(p, s, a, b, c, d); }
    static void Store(csLine* p, const CsPitchSums& s) { CsStoreLinePitchH(p, s); }
};
template <>
struct Twin<CsAlongY> {
    static constexpr int kCode = kDirVertical;
    static int DropLeading(csLine* p, _BSBOX* b, _BSBOX* n, int a, int bb, int c, int d) {
        return CsDropLeadingSpeckV(p, b, n, a, bb, c, d);
    }
    static int DropAfter(_BSBOX* p, _BSBOX* s, int a, int b, int c, int d) { return CsDropSpeckAfterV(p, s, a, b, c, d); }
    static void Store(csLine* p, const CsPitchSums& s) { CsStoreLinePitchV(p, s); }
};

// An open run of boxes that belong together.
struct Run {
    _BSBOX* start = nullptr;
    int wide = 0;
    int cells = 0;
    void Add(int k) {
        if (k != 0) {
            ++wide;
            cells += k;
        } else {
            ++cells;
        }
    }
};

template <class Axes>
void CloseRun(const csLine* piece, Run& run, _BSBOX* stop, _BSBOX* last, int lastCells) {
    constexpr int code = Twin<Axes>::kCode;
    if (CsMarkSmallRuns(piece, run.start, stop, code) == 0 &&
        (run.cells + lastCells >= kRunCellsLimit || run.wide > kRunWideLimit))
        CsClearRunMarks(run.start, last);
    run = Run{};
}

template <class Axes>
void BuildPieceCells(csLine* piece, int origin, int slope) {
    if (!piece || !piece->boxes) return;
    constexpr int code = Twin<Axes>::kCode;
    CsMarkRecords records;
    CsResetMarkRecords(piece, &records);
    const int c = Axes::CharLength(piece);
    const int half = (c + 1) / 2;
    const int a = c / kSpeckDivisorA;
    const int b = c / kSpeckDivisorB;
    const int d = c * 3 / 2;

    while (piece->boxes->next && Twin<Axes>::DropLeading(piece, piece->boxes, piece->boxes->next, a, b, c, d)) {
        Axes::Extent(piece, origin, slope);
        CsResetMarkRecords(piece, &records);
    }

    CsPitchSums sums;
    Run run;
    _BSBOX* r = piece->boxes;
    int kR = CsMarkBox(piece, r, nullptr, half, origin, slope, &records, code);
    if (kR != 0 && r->next) {
        run.start = r;
        run.wide = 1;
        run.cells = kR;
    }
    while (_BSBOX* n = r->next) {
        if (Twin<Axes>::DropAfter(r, n, a, b, c, d)) {
            Axes::Extent(piece, origin, slope);
            CsResetMarkRecords(piece, &records);
            continue;
        }
        const int k = CsMarkBox(piece, n, r, half, origin, slope, &records, code);
        const int span = Axes::AlongEnd(n) - Axes::AlongStart(r) + 1;
        bool loose = false;
        if (!run.start) {
            if (k == 0 && span > piece->lineSize) {
                loose = true;
            } else {
                run.start = r;
                run.Add(k);
            }
        } else if (kR != 0 || k != 0) {
            run.Add(k);
        } else if (span <= piece->lineSize) {
            ++run.cells;
        } else {
            CloseRun<Axes>(piece, run, n, r, 1);
        }
        if (!run.start && !(r->flags & kBoxGroupMark)) {
            const int g = Axes::Gap(r, n);
            if (g != kNoGap && g <= piece->charWidth) {
                sums.sumGap += g;
                ++sums.nGap;
                if (loose) {
                    sums.sumLoose += g;
                    ++sums.nLoose;
                    sums.sumLen += Axes::Length(r);
                    sums.maxLen = std::max(sums.maxLen, Axes::Length(r));
                }
            }
        }
        r = n;
        kR = k;
    }
    if (run.start)
        CloseRun<Axes>(piece, run, nullptr, r, kR != 0 ? kR : 1);
    else
        sums.maxLen = std::max(sums.maxLen, Axes::Length(r));
    Twin<Axes>::Store(piece, sums);
}

template <class Axes>
void StorePitch(csLine* piece, const CsPitchSums& s) {
    if (!piece) return;
    int16_t& length = Axes::CharLength(piece);
    if (s.nLoose > 0) {
        length = static_cast<int16_t>(s.maxLen);
        piece->pitch = static_cast<int16_t>(std::max(s.maxLen, (s.sumLoose + s.sumLen) / s.nLoose));
    } else {
        piece->pitch = static_cast<int16_t>(s.nGap > 0 ? length + s.sumGap / s.nGap : length);
    }
}

}  // namespace

void CsStoreLinePitchH(csLine* piece, const CsPitchSums& sums) { StorePitch<CsAlongX>(piece, sums); }
void CsStoreLinePitchV(csLine* piece, const CsPitchSums& sums) { StorePitch<CsAlongY>(piece, sums); }

void CsBuildPieceCellsH(csLine* piece, int origin, int slope) { BuildPieceCells<CsAlongX>(piece, origin, slope); }
void CsBuildPieceCellsV(csLine* piece, int origin, int slope) { BuildPieceCells<CsAlongY>(piece, origin, slope); }

const CsTwinTable<CsBuildPieceCellsFn> csBuildPieceCells =
    CsPairTwins<CsBuildPieceCellsFn>(CsBuildPieceCellsH, CsBuildPieceCellsV);
