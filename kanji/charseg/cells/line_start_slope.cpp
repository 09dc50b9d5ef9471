// The pitch and the slope that the line-start cells are measured with. The
// slope is a least-squares fit of the start (along) against the position
// across the page of the first box of every line that starts within three
// quarters of a pitch of the earliest start, the starts being straightened
// first by the region's skew. The sums are 64-bit (squares over hundreds
// of lines pass 32 bits); the fit itself is in single precision.
#include <algorithm>
#include <cstdint>

#include "kanji/charseg/cells/fixed_pitch.h"

namespace {

constexpr int kSkewUnit = 10000;
constexpr int kMinFitLines = 5;

struct Axes {
    int16_t _BSBOX::*along;   // x1 for horizontal lines
    int16_t _BSBOX::*across;  // y1 for horizontal lines
};
constexpr Axes kAxesH = {&_BSBOX::x1, &_BSBOX::y1};
constexpr Axes kAxesV = {&_BSBOX::y1, &_BSBOX::x1};

int Straightened(const Axes& a, const _BSBOX* b, int slope) {
    return b->*a.along + static_cast<int>(static_cast<int64_t>(b->*a.across) * slope / kSkewUnit);
}

int LineStartSlope(const Axes& a, const _LNINF* region) {
    if (!region) return 0;
    const int s = region->slope;
    const int p = CsMeanPitch(region);
    int m = INT32_MAX;
    for (const csLine* l = region->firstLine; l; l = l->nextLine)
        if (l->boxes) m = std::min(m, Straightened(a, l->boxes, s));
    int64_t n = 0, sumAcross = 0, sumAlong = 0, sumAcross2 = 0, sumProduct = 0;
    for (const csLine* l = region->firstLine; l; l = l->nextLine) {
        if (!l->boxes || (Straightened(a, l->boxes, s) - m + p / 4) / p != 0) continue;
        const int64_t across = l->boxes->*a.across, along = l->boxes->*a.along;
        ++n;
        sumAcross += across;
        sumAlong += along;
        sumAcross2 += across * across;
        sumProduct += across * along;
    }
    if (n < kMinFitLines || n < region->lineCount / 2) return s;
    const float nf = static_cast<float>(n);
    const float sumAcrossF = static_cast<float>(sumAcross);
    const float den = static_cast<float>(double(nf) * double(sumAcross2) - double(sumAcrossF) * double(sumAcrossF));
    if (den == 0.0f) return s;
    const double num = double(nf) * double(sumProduct) - double(sumAcrossF) * double(sumAlong);
    const float fit = static_cast<float>(-num / double(den));
    return static_cast<int>(double(fit) * kSkewUnit);
}

}  // namespace

int CsMeanPitch(const _LNINF* region) {
    if (!region) return kDefaultMeanPitch;
    int64_t sum = 0;
    int count = 0;
    const csLine* before = nullptr;
    for (const csLine* l = region->firstLine; l; before = l, l = l->nextLine) {
        if (!before || !l->boxes || before->pitch == 0) continue;
        sum += before->pitch;
        ++count;
    }
    if (count == 0) return kDefaultMeanPitch;
    return std::max(kMinMeanPitch, static_cast<int>(sum / count));
}

int CsStraightenedStartH(const _BSBOX* box, int slope) { return box ? Straightened(kAxesH, box, slope) : 0; }

int CsStraightenedStartV(const _BSBOX* box, int slope) { return box ? Straightened(kAxesV, box, slope) : 0; }

int CsLineStartSlopeH(const _LNINF* region) { return LineStartSlope(kAxesH, region); }

int CsLineStartSlopeV(const _LNINF* region) { return LineStartSlope(kAxesV, region); }
