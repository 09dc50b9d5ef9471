// The final fit of the font-size estimate. The measured size is raised to a
// minimum (6 points) and scaled up, since a character box is smaller than
// its em square; then each line is checked against the extent along the
// lines: a line of n characters in A dots holds n - 1 character pitches,
// and when the characters do not fit, the size is what they leave. The
// line count does the same across the lines for the line pitch.
//
// Three variants: the area's fit; the cell's fit, with a smaller scale and,
// in horizontal writing, the cell's own width and a size rounded up to a
// whole point for the line pitch; and the old fit, which also ends a line
// where a record goes back along it (for host chains without line feeds).
#include <algorithm>
#include <cstdint>

#include "pagehub/src/fonts/font_rules.h"
#include "pagehub/src/fonts/font_size.h"

namespace {

enum class FitKind { kLines, kCell, kOld };

constexpr int kMinimumSizeTenths = 60;   // 6 points
constexpr double kLinesScale = 1.25;     // box to em size, areas
constexpr double kCellScale = 1.05;      // box to em size, cells
constexpr double kCellShare = 0.95 - 1;  // minus a twentieth, as the cell fit computes it
constexpr double kHalfUnit = 0.5;
constexpr double kRoundHalf = 0.5;
constexpr uint16_t kFlagHalfWidth = 0x2000;
constexpr int kTenthsPerPoint = 10;

struct CodeRange {
    uint16_t first;
    uint16_t last;
};

constexpr CodeRange kHalfUnitCodes[] = {
    {0x20, 0xDF},     {0x8250, 0x829A}, {0x8340, 0x8396}, {0x8140, 0x8149}, {0x814F, 0x814F}, {0x8151, 0x8151},
    {0x815E, 0x815E}, {0x8160, 0x8160}, {0x8162, 0x8162}, {0x8166, 0x8166}, {0x8168, 0x816A}, {0x816D, 0x8170},
    {0x8175, 0x8176}, {0x817B, 0x817C}, {0x8181, 0x8181}, {0x8183, 0x8184}, {0x8190, 0x8190}, {0x8193, 0x8197},
};

// The share of a character in a line: half for a half-width record of a
// code that has a half-width form, else one.
double Units(const _ZOK_CandInf& r) {
    if ((r.flags & kFlagHalfWidth) == 0) return 1.0;
    const uint16_t code = r.nominee[0].code;
    for (const CodeRange& range : kHalfUnitCodes)
        if (code >= range.first && code <= range.last) return kHalfUnit;
    return 1.0;
}

struct Fit {
    FitKind kind;
    bool vertical;
    const ZOK_RECT& area;
    int along;   // A: extent along the lines
    int across;  // T: extent across them
    double F;
    double u = 0.0;
    int n = 0;
    int lines = 0;
    int trailing = 0;

    void SetSize(double size) {
        F = size;
        g_fontEstimate.fontSize = size;
    }
    void KeepCharPitch(int gap) {
        FontEstimate& est = g_fontEstimate;
        if (gap >= 1) {
            est.charPitch = std::min(est.charPitch, gap);
            return;
        }
        est.charPitch = 0;
    }
    // The end of a line in the area's terms.
    void LineOfArea() {
        const int t = TruncToInt(u + kRoundHalf);
        const int A = along;
        if (n >= 2) {
            const int gap = TruncToInt((A - t * F) / (n - 1));
            KeepCharPitch(gap);
            if (gap < 1 && A / t < F) SetSize(A / t);
        } else {
            const bool over = kind == FitKind::kOld ? TruncToInt(t * F) > A : t * F > A;
            if (over && A < F) SetSize(A);
        }
    }
    // The end of a horizontal line of a cell: the cell's width plus a
    // twentieth of the mean advance.
    void LineOfCell() {
        if (u <= 0.0) return;
        const int W = area.width - TruncToInt(kCellShare * along / u);
        if (n >= 2) {
            const int gap = TruncToInt((W - u * F) / (n - 1));
            KeepCharPitch(gap);
            if (gap < 1) {
                const int size = TruncToInt(W / u);
                if (size < F) SetSize(size);
            }
        } else if (W < u * F && W < F) {
            SetSize(W);
        }
    }
    void EndLine() {
        if (kind == FitKind::kCell && !vertical)
            LineOfCell();
        else
            LineOfArea();
        ++lines;
        ++trailing;
        u = 0.0;
        n = 0;
    }
    void Count(const _ZOK_CandInf& r) {
        u += Units(r);
        ++n;
        trailing = 0;
    }
    // Across the lines, in the area's terms.
    void PitchOfArea(int L) {
        FontEstimate& est = g_fontEstimate;
        const int T = across;
        if (L >= 2) {
            const int p = TruncToInt((T - L * F) / (L - 1));
            if (p >= 1) {
                est.linePitch = p;
            } else {
                est.linePitch = 0;
                if (T / L < F) est.fontSize = T / L;
            }
        } else if (L * F > T && T < F) {
            est.fontSize = T;
        }
    }
    // Across the lines of a horizontal cell: its height less a twentieth of
    // the mean line advance; the pitch from the size rounded up to a point.
    void PitchOfCell(int L) {
        FontEstimate& est = g_fontEstimate;
        const int T = across;
        const int T2 = T - TruncToInt(kCellShare * T / L);
        if (L <= 1) {
            if (L * F > T2 && T2 < F) est.fontSize = T2;
            return;
        }
        const int p = TruncToInt((T2 - L * F) / (L - 1));
        if (p < 1) {
            est.linePitch = 0;
            if (T2 / L < F) est.fontSize = T2 / L;
            return;
        }
        const int64_t r = FontDpi();
        const int64_t s = TruncToInt(F * kTenthPointsPerInch / r);
        const int64_t P = (s + kTenthsPerPoint - 1) / kTenthsPerPoint * kTenthsPerPoint;
        const int64_t F2 = P * r / kTenthPointsPerInch;
        est.linePitch = static_cast<int>(std::max<int64_t>(0, (T - L * F2) / (L - 1)));
    }
};

void RunFit(FitKind kind, const _ZOK_CandInf* first, const ZOK_RECT& area, int direction, int e1, int e2) {
    if (e1 == -1 || e2 == -1) {
        ResetFontSize();
        return;
    }
    FontEstimate& est = g_fontEstimate;
    const int minimum = TruncToInt(FontDpi() * static_cast<double>(kMinimumSizeTenths) / kTenthPointsPerInch);
    const double scale = kind == FitKind::kCell ? kCellScale : kLinesScale;
    const bool vertical = direction == kDirectionVertical;
    const int along = vertical ? e2 - area.y + 1 : e2 - area.x + 1;
    const int across = vertical ? area.x + area.width - e1 : e1 - area.y + 1;
    Fit fit{kind, vertical, area, along, across, std::max(est.fontSize, double(minimum)) * scale};
    est.fontSize = fit.F;

    const _ZOK_CandInf* lastPlaced = nullptr;  // the old fit's last record with a position
    for (const _ZOK_CandInf* r = first; r != nullptr; r = r->next) {
        if (r->nominee[0].code == kLineEndCode) {
            fit.EndLine();
            lastPlaced = nullptr;
            continue;
        }
        const bool placed = r->rect.x != 0 || r->rect.y != 0;
        if (kind == FitKind::kOld && lastPlaced != nullptr &&
            (vertical ? r->rect.y < lastPlaced->rect.y : r->rect.x < lastPlaced->rect.x)) {
            fit.EndLine();
            lastPlaced = placed ? r : nullptr;
            continue;
        }
        fit.Count(*r);
        if (placed) lastPlaced = r;
    }
    const int L = fit.lines + 1 - fit.trailing;
    if (kind == FitKind::kCell && !vertical)
        fit.PitchOfCell(L);
    else
        fit.PitchOfArea(L);
}

}  // namespace

void FitFontToLines(const _ZOK_CandInf* first, const ZOK_RECT& area, int direction, int e1, int e2) {
    RunFit(FitKind::kLines, first, area, direction, e1, e2);
}

void FitFontToCellLines(const _ZOK_CandInf* first, const ZOK_RECT& area, int direction, int e1, int e2) {
    RunFit(FitKind::kCell, first, area, direction, e1, e2);
}

void FitFontToLinesOld(const _ZOK_CandInf* first, const ZOK_RECT& area, int direction, int e1, int e2) {
    RunFit(FitKind::kOld, first, area, direction, e1, e2);
}
