// Line groups of a region and what each group gives its pieces.
//
// Grouping walks the lines in order. A line split into pieces makes one
// group per piece; single-piece lines join the open group while their
// character size stays within 80 % of the previous line's and their spacing
// within 80 % of the previous spacing. A group's size is the dominant size
// of its lines. The group then takes the majority proportion class of its
// pieces, pieces of a neighbouring class fall in with it, and each piece
// gets its class bits, its expected character length along the line from
// the group size and proportion, and its largest cell length.
#include "kanji/charseg/lines/line_classes.h"

#include <algorithm>
#include <array>

#include "kanji/charseg/driver/direction_code.h"
#include "kanji/charseg/lines/dominant_size.h"
#include "kanji/charseg/rules/punct_tables.h"
#include "kanji/common/recovery/fatal_error.h"

namespace {

// Raised for a size outside the histogram, a group boundary past the work tables, and a size or
// proportion that cannot be divided by.
constexpr int kBadIndex = 516;
constexpr int kPieceLimit = 400;     // entries of the per-piece work tables
constexpr int kPercent = 100;
constexpr int kRound = 50;
constexpr int kBreakPct = 80;        // sizes or spacings under 80 % of each other break a group
constexpr int kFewBoxes = 3;
constexpr int kCellPct = 120;        // lineSize of a piece with three boxes or more
constexpr int kFewCellPct = 150;     // ... with fewer
constexpr int kTenths = 10;

// The two measures that differ between horizontal and vertical lines, so that Grouping is written
// once for both: the character size across the line and the spacing from line l to the line m
// after it.
struct Axis {
    int (*size)(const csLine*);
    int (*spacing)(const csLine* l, const csLine* m);
};

int HeightOf(const csLine* l) { return l->charHeight; }
int WidthOf(const csLine* l) { return l->charWidth; }

// One group's histogram of sizes.
class SizeHistogram {
public:
    void Clear() {
        bins_.fill(0);
        // The empty range is inverted, so the first size added sets both ends.
        lo_ = kSizeHistogramBins;
        hi_ = 0;
        count_ = 0;
    }
    void Add(int size) {
        // Negative sizes are counted in bin 0. The upper end is not tested here: sizes go through
        // CheckedSize first.
        if (size < 0) size = 0;
        ++bins_[size];
        lo_ = std::min(lo_, size);
        hi_ = std::max(hi_, size);
        ++count_;
    }
    int Dominant() const { return CsDominantSize(bins_.data(), lo_, hi_, count_ / 2); }

private:
    std::array<int, kSizeHistogramBins> bins_{};
    int lo_ = kSizeHistogramBins, hi_ = 0, count_ = 0;
};

int CheckedSize(const csLine* line, const Axis& axis) {
    const int size = axis.size(line);
    if (size >= kSizeHistogramBins) CsFatalError(kBadIndex);
    return size;
}

// The percentage is cut to a whole number before the test: 24 against 30 gives 80 and stays
// together, 23 against 30 gives 76 and is apart. Overlapping lines can give a negative spacing,
// which is apart from any positive one. A larger value of 0 is never apart, which also avoids
// dividing by it.
bool Apart(int a, int b) {
    const int lo = std::min(a, b), hi = std::max(a, b);
    return hi != 0 && lo * kPercent / hi < kBreakPct;
}

// Builds the group tables in one pass. Group g covers the pieces from start_[g] up to but not
// including start_[g + 1], so the groups follow each other without holes and the last boundary is
// the number of pieces.
class Grouping {
public:
    Grouping(int16_t* start, int16_t* size, const Axis& axis) : start_(start), size_(size), axis_(axis) {
        start_[0] = 0;
    }
    // Each piece of each split line from `line` on is a group; returns the
    // first single-piece line (NULL when none is left).
    const csLine* PieceGroups(const csLine* line) {
        while (line && line->nextPiece) {
            for (const csLine* p = line; p; p = p->nextPiece) {
                // A group of one piece needs no histogram; its size is the piece's own.
                size_[g_] = static_cast<int16_t>(axis_.size(p));
                ++next_;
                Close(next_);
            }
            line = line->nextLine;
        }
        return line;
    }
    // Here l is the line before m and index_ is l's index. Each m either joins the open group or
    // closes it; the group's size is stored before Close, because Close moves g_ on.
    int Run(const csLine* first) {
        const csLine* l = PieceGroups(first);
        if (!l) return g_;
        Open(l);
        for (const csLine* m = l->nextLine; m;) {
            const int d = CheckedSize(m, axis_);
            const int gap = axis_.spacing(l, m);
            // A size of 0 is compared as 1, as in prevSize_, so sizes 0 and 1 count as alike.
            if (m->nextPiece || Apart(prevSize_, std::max(d, 1))) {
                size_[g_] = static_cast<int16_t>(hist_.Dominant());
                Close(index_ + 1);
                if (m->nextPiece) {
                    // Single lines advance only index_, so next_ has to catch up before
                    // PieceGroups numbers the pieces of m.
                    next_ = index_ + 1;
                    const csLine* single = PieceGroups(m);
                    if (!single) return g_;
                    Open(single);
                    l = single;
                    m = single->nextLine;
                    // Open has already counted the single line, so the bookkeeping at the end of
                    // the loop must be skipped.
                    continue;
                }
                hist_.Clear();
            } else if (prevGap_ != -1 && prevGap_ != 0 && gap != 0 && Apart(prevGap_, gap)) {
                size_[g_] = static_cast<int16_t>(hist_.Dominant());
                hist_.Clear();
                if (prevGap_ < gap)
                    Close(index_ + 1);
                else if (start_[g_] != index_)
                    Close(index_);
            }
            hist_.Add(d);
            prevSize_ = std::max(d, 1);
            prevGap_ = gap;
            ++index_;
            l = m;
            m = m->nextLine;
        }
        size_[g_] = static_cast<int16_t>(hist_.Dominant());
        Close(index_ + 1);
        return g_;
    }

private:
    // Ends group g_ before piece `boundary` and makes the next group current with that piece as
    // its first.
    void Close(int boundary) {
        if (boundary >= kPieceLimit) CsFatalError(kBadIndex);
        start_[++g_] = static_cast<int16_t>(boundary);
    }
    void Open(const csLine* l) {
        index_ = next_;
        hist_.Clear();
        const int d = CheckedSize(l, axis_);
        hist_.Add(d);
        prevSize_ = std::max(d, 1);
        prevGap_ = -1;
    }

    int16_t* start_;
    int16_t* size_;
    Axis axis_;
    SizeHistogram hist_;
    int g_ = 0;
    int next_ = 0;   // index of the next piece not yet in a group
    int index_ = 0;  // index of the open group's last line
    int prevSize_ = 1, prevGap_ = -1;
};

// Missing tables or a region without lines give 0 groups.
int GroupLines(const _LNINF* region, int16_t* start, int16_t* size, const Axis& axis) {
    if (!region || !start || !size) return 0;
    Grouping grouping(start, size, axis);
    return grouping.Run(region->firstLine);
}

int BoxCount(const csLine* piece) {
    int n = 0;
    for (const _BSBOX* b = piece->boxes; b; b = b->next) ++n;
    return n;
}

// Pieces of a line come first, then the next line, which is the order in which the class tables
// were filled. It relies on every piece of a line holding the same nextLine.
csLine* NextInRegion(csLine* piece) { return piece->nextPiece ? piece->nextPiece : piece->nextLine; }

// Mean proportion in tenths, rounded to nearest: 4 boxes with a sum of 41 give (41 + 2) / 4 = 10.
// Without boxes it is 0.
int MeanOf(const CsLineSubSum& s) { return s.count ? (s.sum + s.count / 2) / s.count : 0; }

// With a longer side of 30, three boxes give (120 * 30 + 50) / 100 = 36 and two boxes give 45.
int CellLength(const csLine* p) {
    const int longest = std::max(p->charHeight, p->charWidth);
    return ((BoxCount(p) >= kFewBoxes ? kCellPct : kFewCellPct) * longest + kRound) / kPercent;
}

bool Neighbouring(int a, int b) { return a - b == 1 || b - a == 1; }

void CheckGroup(const int16_t* start, int g) {
    if (start[g] >= kPieceLimit || start[g + 1] >= kPieceLimit) CsFatalError(kBadIndex);
}

}  // namespace

// The next horizontal line lies at higher coordinates: an end at 50 and a start at 60 give 11.
int CsGroupLinesH(const _LNINF* region, int16_t* start, int16_t* size, const int16_t* /*classes*/) {
    return GroupLines(region, start, size,
                      {HeightOf, [](const csLine* l, const csLine* m) { return m->curStart - l->curEnd + 1; }});
}

// The next vertical line lies at lower coordinates, so the roles of the two lines are swapped: a
// start at 200 and an end at 180 give 21.
int CsGroupLinesV(const _LNINF* region, int16_t* start, int16_t* size, const int16_t* /*classes*/) {
    return GroupLines(region, start, size,
                      {WidthOf, [](const csLine* l, const csLine* m) { return l->curStart - m->curEnd + 1; }});
}

int CsGroupMajorityClass(const int16_t* start, int g, const int16_t* classes, const int16_t* subs, int code,
                         int* sub) {
    if (!start || !classes || !subs || !sub || g < 0 || !csClassGroups || !csClassNext) return kClassSquare;
    CheckGroup(start, g);
    int cnt[kRatioClassCount] = {};
    int subCnt[kRatioSubClasses] = {};
    for (int k = start[g]; k < start[g + 1]; ++k) {
        if (classes[k] >= 0 && classes[k] < kRatioClassCount) ++cnt[classes[k]];
        if (subs[k] >= 0 && subs[k] < kRatioSubClasses) ++subCnt[subs[k]];
    }
    int best = kClassCondensed;
    // Equal counts go to the higher class, so two condensed and two square pieces make a square
    // group.
    for (int c = kClassSquare; c <= kClassWide; ++c)
        if (cnt[c] >= cnt[best]) best = c;
    // Double and half width count only when no piece has an ordinary class; one square piece among
    // five double ones still makes the group square.
    if (cnt[best] == 0) {
        if (cnt[kClassDouble]) best = kClassDouble;
        else if (cnt[kClassHalf]) best = kClassHalf;
    }
    if (CsIsDirectionCode(code) && best == csClassNext[code]) best = kClassSquare;
    const int lo = csClassGroups[best].from;
    // The sub-class is looked for only among the windows of the chosen class, and equal counts
    // again go higher. If no piece has any of them, the last window is taken.
    int bestSub = lo;
    for (int s = lo + 1; s <= csClassGroups[best].to; ++s)
        if (subCnt[s] >= subCnt[bestSub]) bestSub = s;
    *sub = bestSub;
    return best;
}

// Rewrites classes in place, so it has to run after the majority is taken and before the pitch is
// set. Only pieces of sub-class `sub` enter the mean; pieces that merely fall in with the group
// change class without adding their boxes.
int CsGroupMeanRatio(const int16_t* start, int g, int cls, int16_t* classes, int sub, const int16_t* subs,
                     const CsLineSubSum* sums, int code) {
    if (!start || !classes || !subs || !sums || g < 0 || sub < 0 || sub >= kRatioSubClasses || !csRatioWindows)
        return 0;
    CheckGroup(start, g);
    const int next = CsIsDirectionCode(code) && csClassNext ? csClassNext[code] : -1;
    const int last = start[g + 1] - 1;
    int count = 0, weighted = 0;
    for (int k = start[g]; k <= last; ++k) {
        if (subs[k] == sub) {
            classes[k] = static_cast<int16_t>(cls);
            count += sums[k].count;
            // Such a piece falls in when its class is the direction's csClassNext, or when the
            // pieces on both sides have the group class. The piece before may have been changed
            // just now, while the one after still has its old class.
            weighted += sums[k].sum;
        } else if (cls != kClassDouble && classes[k] != kClassDouble && Neighbouring(classes[k], cls) &&
                   (classes[k] == next ||
                    ((k == 0 || classes[k - 1] == cls) && (k == last || classes[k + 1] == cls)))) {
            classes[k] = static_cast<int16_t>(cls);
        }
    }
    // With no boxes to average, a proportion just above the start of the window stands in for the
    // mean.
    if (count == 0) return csRatioWindows[sub].from + 1;
    return (weighted + count / 2) / count;
}

csLine* CsSetGroupPitchH(csLine* line, const int16_t* start, const int16_t* size, int g, int cls,
                         const int16_t* classes, const CsLineSubSum* sums, int mean) {
    if (!start || !size || !classes || !sums || g < 0 || !csClassBits) return line;
    CheckGroup(start, g);
    for (int k = start[g]; k < start[g + 1] && line; ++k, line = NextInRegion(line)) {
        // A piece that kept another class uses its own class and mean, provided it has boxes to
        // measure; otherwise the group's values apply.
        const bool own = classes[k] != cls && sums[k].count != 0;
        const int r = own ? MeanOf(sums[k]) : mean;
        const int c = own ? classes[k] : cls;
        if (c >= 0 && c < kRatioClassCount) line->lineFlags |= static_cast<uint16_t>(csClassBits[c]);
        // Width is height times proportion: size 30 at 8 tenths gives 245 / 10 = 24. It must be
        // set before CellLength, which reads it.
        line->charWidth = static_cast<int16_t>((size[g] * r + 5) / kTenths);
        int cell = CellLength(line);
        const _BSBOX* b = line->boxes;
        if (b && b->next) {
            // The cell is at least the smallest distance between the starts of adjacent boxes:
            // with starts at 0, 40 and 85, a cell of 36 grows to 40.
            int closest = b->next->x1 - b->x1;
            for (; b->next; b = b->next) closest = std::min(closest, b->next->x1 - b->x1);
            cell = std::max(cell, closest);
        }
        line->lineSize = static_cast<int16_t>(cell);
    }
    return line;
}

csLine* CsSetGroupPitchV(csLine* line, const int16_t* start, const int16_t* size, int g, int cls,
                         const int16_t* classes, const CsLineSubSum* sums, int mean) {
    if (!start || !size || !classes || !sums || g < 0 || !csClassBits) return line;
    CheckGroup(start, g);
    for (int k = start[g]; k < start[g + 1] && line; ++k, line = NextInRegion(line)) {
        bool own = classes[k] != cls && sums[k].count != 0;
        int r = own ? MeanOf(sums[k]) : mean;
        // The proportion is a divisor here, so a piece whose own mean rounds to 0 goes back to the
        // group's mean and class.
        if (own && r == 0) {
            own = false;
            r = mean;
        }
        const int c = own ? classes[k] : cls;
        if (r <= 0 || size[g] <= 0) CsFatalError(kBadIndex);
        if (c >= 0 && c < kRatioClassCount) line->lineFlags |= static_cast<uint16_t>(csClassBits[c]);
        // The size is now the width, so the height is width divided by proportion, rounded: size
        // 30 at 8 tenths gives (4 + 300) / 8 = 38.
        line->charHeight = static_cast<int16_t>((r / 2 + size[g] * kTenths) / r);
        line->lineSize = static_cast<int16_t>(CellLength(line));
    }
    return line;
}

void CsApplyLineGroups(const _LNINF* region, const int16_t* start, const int16_t* size, int n, int16_t* classes,
                       const int16_t* subs, const CsLineSubSum* sums, int code) {
    if (!region || !start || !size || !classes || !subs || !sums || !CsIsDirectionCode(code)) return;
    using Pitch = csLine* (*)(csLine*, const int16_t*, const int16_t*, int, int, const int16_t*,
                              const CsLineSubSum*, int);
    constexpr CsTwinTable<Pitch> kPitch = CsCrossedTwins<Pitch>(CsSetGroupPitchH, CsSetGroupPitchV);
    // Each pitch call returns the first piece of the next group, so the groups must be handled in
    // order from 0 to keep `line` in step with the table index.
    csLine* line = region->firstLine;
    for (int g = 0; g < n; ++g) {
        int sub = 0;
        const int cls = CsGroupMajorityClass(start, g, classes, subs, code, &sub);
        const int mean = CsGroupMeanRatio(start, g, cls, classes, sub, subs, sums, code);
        line = CsTwin(kPitch, code)(line, start, size, g, cls, classes, sums, mean);
    }
}
