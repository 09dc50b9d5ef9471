// The merge judges and their sixteen context rules, written once for both
// directions: "along" is the direction of the pair (x for the horizontal
// judge), "across" the other. s(X) is a box's thickness when it has the
// along kind (a line of that direction), else its size across; a box is
// large when the larger s of the pair is under twice its own s, and
// supports the pair when it is a large line of the along kind.
#include "kanji/layout/merge_rules.h"

#include <algorithm>
#include <initializer_list>

#include "kanji/layout/layout_work.h"

namespace {
constexpr int kReachFactor = 3;    // gaps up to three merge distances
constexpr int kTenth = 10;         // quick rule: gap + 1 under a tenth of g
constexpr int kGapAgreement = 3;   // gaps above and below a pair that agree

// One merge question seen without direction: L comes before R along the pair's direction, g is the
// merge distance, and the other four boxes are contexts that may be null. The predicates along,
// across, large and supports accept null; the coordinate and size helpers do not. A box of kind -1
// is neither along nor across.
struct Pair {
    bool h;
    LayoutBox *L, *R, *AL, *BL, *AR, *BR;
    int g;

    int16_t alongKind() const { return h ? 0 : 1; }
    int16_t acrossKind() const { return h ? 1 : 0; }
    int a1(const LayoutBox* b) const { return h ? b->x1 : b->y1; }
    int a2(const LayoutBox* b) const { return h ? b->x2 : b->y2; }
    int c1(const LayoutBox* b) const { return h ? b->y1 : b->x1; }
    int c2(const LayoutBox* b) const { return h ? b->y2 : b->x2; }
    int alongSize(const LayoutBox* b) const { return a2(b) - a1(b) + 1; }
    int acrossSize(const LayoutBox* b) const { return c2(b) - c1(b) + 1; }
    bool along(const LayoutBox* b) const { return b && b->kind == alongKind(); }
    bool across(const LayoutBox* b) const { return b && b->kind == acrossKind(); }
    int s(const LayoutBox* b) const { return b->kind == alongKind() ? b->thickness : acrossSize(b); }
    int M() const { return std::max(s(L), s(R)); }
    // Strict, and measured against the pair only: with M() at 20, a context of size 10 is not
    // large but one of size 11 is.
    bool large(const LayoutBox* b) const { return b && M() < 2 * s(b); }
    bool supports(const LayoutBox* b) const { return along(b) && large(b); }
    // Counts the dots strictly between the two, as coordinates are inclusive: an end at 10 and a
    // start at 15 give 4. Touching boxes give 0 and overlapping ones a negative value.
    int gap() const { return a1(R) - a2(L) - 1; }
    // Exactly double still passes here, so 10 and 20 are similar; the shared-box case of
    // RuleFacing is stricter.
    bool similar() const { return s(L) <= 2 * s(R) && s(R) <= 2 * s(L); }
    bool acrossPair() const { return across(L) && across(R); }
    bool anyAlong() const { return along(L) || along(R); }
    bool noneAcross() const { return !across(L) && !across(R); }
    // Exactly one of the pair is across: it must be under half as long as
    // the other, and the gap under g.
    bool aoTest() const {
        if (across(L) == across(R)) return false;
        const LayoutBox* a = across(L) ? L : R;
        const LayoutBox* o = a == L ? R : L;
        // An across box 9 dots long passes beside one of 20 dots, since 18 is under 20; at 10 dots
        // it fails.
        return 2 * alongSize(a) < alongSize(o) && gap() < g;
    }
    // A null box makes the answer false, so a missing context can never complete an all-across
    // side and veto a merge.
    bool allAcross(std::initializer_list<const LayoutBox*> boxes) const {
        for (const LayoutBox* b : boxes)
            if (!across(b)) return false;
        return true;
    }
    // Smallest start among R and the right-side contexts minus the largest
    // end among L and the left-side contexts, minus 1.
    int innerGap(std::initializer_list<const LayoutBox*> left, std::initializer_list<const LayoutBox*> right) const {
        // Contexts can only narrow the gap. If L ends at 50, its context at 60, R starts at 80 and
        // its context at 70, the result is 9 although gap() is 29.
        int end = a2(L), start = a1(R);
        for (const LayoutBox* b : left)
            if (b) end = std::max(end, a2(b));
        for (const LayoutBox* b : right)
            if (b) start = std::min(start, a1(b));
        return start - end - 1;
    }
    // Merge when neither member is across, else by the A/O test.
    bool mergeOrAO() const { return noneAcross() ? true : aoTest(); }
};

// Cases (a) to (c) of a context box X shared by both members; -1 when none
// applies.
int SharedLineCases(const Pair& p, const LayoutBox* x) {
    // L is tried first and decides alone when both members are along. With s(x) = 8 and s(L) = 12,
    // R may measure up to 23.
    if (p.along(p.L) && p.along(x)) return p.s(p.R) < 2 * std::max(p.s(x), p.s(p.L));
    if (p.along(p.R) && p.along(x)) return p.s(p.L) < 2 * std::max(p.s(x), p.s(p.R));
    return -1;
}

int SharedBoxTest(const Pair& p, const LayoutBox* x, bool looksAtPair) {
    if (!p.large(x)) return 0;
    // A decided 0 must end the test as well, so it is kept apart from the -1 that lets the weaker
    // test below run.
    if (int c = SharedLineCases(p, x); c >= 0) return c;
    return !p.across(x) && (!looksAtPair || !p.acrossPair());
}

// No context is present. If both members are across, `other` is across too, so the along test
// refuses the pair.
int Rule0(const Pair& p) {
    if (p.across(p.L) || p.across(p.R)) {
        const LayoutBox* other = p.across(p.L) ? p.R : p.L;
        const LayoutBox* acrossOne = other == p.R ? p.L : p.R;
        // A line of thickness 5 accepts an across box up to 10 dots in size across.
        return p.along(other) && 2 * p.s(other) >= p.s(acrossOne) && p.gap() < kReachFactor * p.g;
    }
    if (p.gap() < kReachFactor * p.g) return 1;
    // Beyond three merge distances, only two similar boxes of kind -1 still merge; this rule sets
    // them no limit on the gap.
    return p.L->kind == -1 && p.R->kind == -1 && p.similar();
}

int RuleOne(const Pair& p, const LayoutBox* x) {
    // With a supporting context the answer is final, even when it is 0. A pair with one across
    // member then needs a gap under g, because the A/O test is tighter than the reach checked
    // here.
    if (p.supports(x) && !p.acrossPair() && p.gap() < kReachFactor * p.g) return p.mergeOrAO();
    return p.anyAlong() && p.gap() < kReachFactor * p.g && p.similar();
}

// Either context on that side may give the support, but without any the pair fails; unlike
// RuleOne, there is no fallback on similar sizes.
int RuleSameSide(const Pair& p, const LayoutBox* c1, const LayoutBox* c2) {
    if ((!p.supports(c1) && !p.supports(c2)) || p.acrossPair() || p.gap() >= kReachFactor * p.g) return 0;
    return p.mergeOrAO();
}

// The contexts may bridge a pair whose own gap is g or more, because only the inner gap is
// measured. Each side needs at least one box that is not across, and one context must support the
// pair.
int RuleCrossed(const Pair& p, const LayoutBox* left, const LayoutBox* right) {
    return p.innerGap({left}, {right}) < p.g && !p.allAcross({p.L, left}) && !p.allAcross({p.R, right}) &&
           (p.supports(left) || p.supports(right));
}

int RuleFacing(const Pair& p, const LayoutBox* left, const LayoutBox* right) {
    if (left == right) {
        const LayoutBox* x = left;
        if (p.large(x)) {
            // Comes before the shared-line cases, which would otherwise still compare the
            // thicknesses of two along members.
            if (p.along(p.L) && p.along(p.R)) return 1;
            if (int c = SharedLineCases(p, x); c >= 0) return c;
            return !p.across(x) && !p.acrossPair();
        }
        // A shared box that is not large gives no support, so the pair must qualify alone: sizes
        // under a factor of two, a gap under g and at least one along member.
        return p.s(p.L) < 2 * p.s(p.R) && p.s(p.R) < 2 * p.s(p.L) && p.gap() < p.g && p.anyAlong();
    }
    return RuleCrossed(p, left, right);
}

// Rules 7 and 11: one context on L's side, both on R's.
int RuleLeftOne(const Pair& p, const LayoutBox* left, const LayoutBox* sameSideRight) {
    // When the box is shared, the remaining context on R's side is not consulted. Passing p.h
    // means that two across members are refused here only in the horizontal direction.
    if (left == sameSideRight) return SharedBoxTest(p, left, p.h);
    return p.innerGap({left}, {p.AR, p.BR}) < p.g && !p.allAcross({p.L, left}) &&
           !p.allAcross({p.R, p.AR, p.BR}) && (p.supports(left) || p.supports(p.AR) || p.supports(p.BR));
}

// Rules 13 and 14: both contexts on L's side, one on R's.
int RuleRightOne(const Pair& p, const LayoutBox* right, const LayoutBox* sameSideLeft, bool looksAtPair) {
    // The mirror of RuleLeftOne, except that the caller chooses whether two across members are
    // refused.
    if (right == sameSideLeft) return SharedBoxTest(p, right, looksAtPair);
    return p.innerGap({p.AL, p.BL}, {right}) < p.g && !p.allAcross({p.L, p.AL, p.BL}) &&
           !p.allAcross({p.R, right}) && (p.supports(p.AL) || p.supports(p.BL) || p.supports(right));
}

// Rule 15 with one box shared on one side (x) and two different boxes on
// the other (o1 on L's side, o2 on R's); `sharedAbove` tells where x is.
int RuleAllSharedOneSide(const Pair& p, const LayoutBox* x, const LayoutBox* o1, const LayoutBox* o2,
                         bool sharedAbove) {
    // The span covers both members, so a and b are the free spaces before and after the pair as a
    // whole. Members at 30-40 and 32-45 span 30-45; with x ending at 20 and the nearer of the
    // others starting at 54, a is 9 and b is 8.
    const int pairStart = std::min(p.c1(p.L), p.c1(p.R)), pairEnd = std::max(p.c2(p.L), p.c2(p.R));
    int a, b;
    if (sharedAbove) {
        a = pairStart - p.c2(x) - 1;
        b = std::min(p.c1(o1), p.c1(o2)) - pairEnd - 1;
    } else {
        a = pairStart - std::max(p.c2(o1), p.c2(o2)) - 1;
        b = p.c1(x) - pairEnd - 1;
    }
    // Once the unshared side closes to under g and neither side is all across, the kinds and sizes
    // of the contexts settle the answer; the spacing test below is not a second chance.
    if (p.innerGap({o1}, {o2}) < p.g && !p.allAcross({p.L, o1}) && !p.allAcross({p.R, o2}))
        return (p.large(o1) && (p.along(x) || p.along(o1))) || (p.large(o2) && (p.along(x) || p.along(o2)));
    if (!p.along(x)) return 0;
    const int m = p.M(), j = std::max(p.s(o1), p.s(o2));
    const int diff = a > b ? a - b : b - a;
    // Accepts evenly spaced lines of comparable size: the larger unshared box and x must each be
    // within a factor of two of the pair's larger size. Spaces of 12 and 10 agree, 13 and 10 do
    // not.
    return j < 2 * m && m < 2 * j && p.s(x) < 2 * m && m < 2 * p.s(x) && diff < kGapAgreement;
}

// Reads the contexts without null checks, so all four must be present.
int Rule15(const Pair& p) {
    const bool sameAbove = p.AL == p.AR, sameBelow = p.BL == p.BR;
    if (sameAbove && sameBelow) {
        const LayoutBox *x = p.AL, *y = p.BL;
        if (p.along(p.L) && p.along(p.R)) return 1;
        // The box on the first side has priority; y is asked only when x settles nothing.
        if (int c = SharedLineCases(p, x); c >= 0) return c;
        if (int c = SharedLineCases(p, y); c >= 0) return c;
        return !p.across(x) && !p.across(y) && p.M() < 2 * std::max(p.s(x), p.s(y));
    }
    if (sameAbove) return RuleAllSharedOneSide(p, p.AL, p.BL, p.BR, true);
    if (sameBelow) return RuleAllSharedOneSide(p, p.BL, p.AL, p.AR, false);
    // With no box shared, all contexts help close the gap, and a single supporting one among the
    // four is enough.
    if (p.innerGap({p.AL, p.BL}, {p.AR, p.BR}) >= p.g || p.allAcross({p.L, p.AL, p.BL})) return 0;
    return !p.allAcross({p.R, p.AR, p.BR}) &&
           (p.supports(p.AL) || p.supports(p.BL) || p.supports(p.AR) || p.supports(p.BR));
}

// The key has one bit per context present: 8 for AL, 4 for BL, 2 for AR and 1 for BR. Each case
// passes on the boxes its bits name, so 6 pairs BL with AR and 13 compares BR with BL.
int ApplyRule(const Pair& p, int key) {
    switch (key) {
        case 0: return Rule0(p);
        case 1: return RuleOne(p, p.BR);
        case 2: return RuleOne(p, p.AR);
        case 4: return RuleOne(p, p.BL);
        case 8: return RuleOne(p, p.AL);
        case 3: return RuleSameSide(p, p.AR, p.BR);
        case 12: return RuleSameSide(p, p.AL, p.BL);
        case 6: return RuleCrossed(p, p.BL, p.AR);
        case 9: return RuleCrossed(p, p.AL, p.BR);
        case 5: return RuleFacing(p, p.BL, p.BR);
        case 10: return RuleFacing(p, p.AL, p.AR);
        case 7: return RuleLeftOne(p, p.BL, p.BR);
        case 11: return RuleLeftOne(p, p.AL, p.AR);
        case 13: return RuleRightOne(p, p.BR, p.BL, p.h);
        case 14: return RuleRightOne(p, p.AR, p.AL, false);
        default: return Rule15(p);
    }
}

// Fixing direction and key at compile time gives the rules one signature, so they fit a table of
// function pointers. The key is not recomputed from the arguments; a direct caller must pass the
// contexts that it names.
template <bool H, int Key>
int Rule(LayoutBox* l, LayoutBox* r, LayoutBox* al, LayoutBox* bl, LayoutBox* ar, LayoutBox* br, short g) {
    if (!l || !r) return 0;
    return ApplyRule(Pair{H, l, r, al, bl, ar, br, g}, Key);
}

// Cheap decisions come first, and the context rules see only what those leave open. The order
// matters: each early merge wins over the distance cut-off that follows.
int Judge(bool h, LayoutBox* l, LayoutBox* r, LayoutBox* al, LayoutBox* bl, LayoutBox* ar, LayoutBox* br, short g) {
    if (!l || !r) return 0;
    const Pair p{h, l, r, al, bl, ar, br, g};
    const LayoutWork* w = CurrentLayoutWork();
    // Without a current work record the character size is 0, so any positive thickness passes the
    // thick-line test.
    const int charSize = w ? w->direction.charSize : 0;
    const int gap = p.gap();
    const bool bothAlong = p.along(l) && p.along(r);
    if (gap < g && bothAlong) return 1;
    // Thick lines may lie further apart than g: with charSize 20 and thicknesses 50 and 45, gaps
    // up to 44 merge.
    if (bothAlong && l->thickness > 2 * charSize && r->thickness > 2 * charSize &&
        gap < std::min(l->thickness, r->thickness))
        return 1;
    // The division is integral: g = 30 accepts gaps up to 1, while g below 10 gives 0 and accepts
    // only boxes overlapping by at least two dots.
    if ((p.anyAlong() || (l->kind == -1 && r->kind == -1)) && gap + 1 < g / kTenth) return 1;
    // Only the first member's thickness counts, so swapping the roles of the pair can change the
    // answer.
    if (gap >= 3 * l->thickness) return 0;
    // With only al and br present the key is 9, which selects MergeRuleH9, or entry 25,
    // MergeRuleV9, for the vertical direction.
    const int key = (al ? 8 : 0) + (bl ? 4 : 0) + (ar ? 2 : 0) + (br ? 1 : 0);
    return g_mergeRules[key + (h ? 0 : 16)](l, r, al, bl, ar, br, g);
}
}  // namespace

// Turns each instantiation into a named function, so that MergeRuleV9 runs Rule<false, 9>.
#define ZOK_DEFINE_MERGE_RULE(name, h, key)                                                                        \
    int name(LayoutBox* l, LayoutBox* r, LayoutBox* al, LayoutBox* bl, LayoutBox* ar, LayoutBox* br, short g) { \
        return Rule<h, key>(l, r, al, bl, ar, br, g);                                                            \
    }
// The number in a name is its context key. The table must list the rules in key order, horizontal
// before vertical, because Judge finds them by position alone.
ZOK_DEFINE_MERGE_RULE(MergeRuleH0, true, 0)
ZOK_DEFINE_MERGE_RULE(MergeRuleH1, true, 1)
ZOK_DEFINE_MERGE_RULE(MergeRuleH2, true, 2)
ZOK_DEFINE_MERGE_RULE(MergeRuleH3, true, 3)
ZOK_DEFINE_MERGE_RULE(MergeRuleH4, true, 4)
ZOK_DEFINE_MERGE_RULE(MergeRuleH5, true, 5)
ZOK_DEFINE_MERGE_RULE(MergeRuleH6, true, 6)
ZOK_DEFINE_MERGE_RULE(MergeRuleH7, true, 7)
ZOK_DEFINE_MERGE_RULE(MergeRuleH8, true, 8)
ZOK_DEFINE_MERGE_RULE(MergeRuleH9, true, 9)
ZOK_DEFINE_MERGE_RULE(MergeRuleH10, true, 10)
ZOK_DEFINE_MERGE_RULE(MergeRuleH11, true, 11)
ZOK_DEFINE_MERGE_RULE(MergeRuleH12, true, 12)
ZOK_DEFINE_MERGE_RULE(MergeRuleH13, true, 13)
ZOK_DEFINE_MERGE_RULE(MergeRuleH14, true, 14)
ZOK_DEFINE_MERGE_RULE(MergeRuleH15, true, 15)
ZOK_DEFINE_MERGE_RULE(MergeRuleV0, false, 0)
ZOK_DEFINE_MERGE_RULE(MergeRuleV1, false, 1)
ZOK_DEFINE_MERGE_RULE(MergeRuleV2, false, 2)
ZOK_DEFINE_MERGE_RULE(MergeRuleV3, false, 3)
ZOK_DEFINE_MERGE_RULE(MergeRuleV4, false, 4)
ZOK_DEFINE_MERGE_RULE(MergeRuleV5, false, 5)
ZOK_DEFINE_MERGE_RULE(MergeRuleV6, false, 6)
ZOK_DEFINE_MERGE_RULE(MergeRuleV7, false, 7)
ZOK_DEFINE_MERGE_RULE(MergeRuleV8, false, 8)
ZOK_DEFINE_MERGE_RULE(MergeRuleV9, false, 9)
ZOK_DEFINE_MERGE_RULE(MergeRuleV10, false, 10)
ZOK_DEFINE_MERGE_RULE(MergeRuleV11, false, 11)
ZOK_DEFINE_MERGE_RULE(MergeRuleV12, false, 12)
ZOK_DEFINE_MERGE_RULE(MergeRuleV13, false, 13)
ZOK_DEFINE_MERGE_RULE(MergeRuleV14, false, 14)
ZOK_DEFINE_MERGE_RULE(MergeRuleV15, false, 15)
#undef ZOK_DEFINE_MERGE_RULE

const MergeRule g_mergeRules[32] = {
    MergeRuleH0,  MergeRuleH1,  MergeRuleH2,  MergeRuleH3,  MergeRuleH4,  MergeRuleH5,  MergeRuleH6,  MergeRuleH7,
    MergeRuleH8,  MergeRuleH9,  MergeRuleH10, MergeRuleH11, MergeRuleH12, MergeRuleH13, MergeRuleH14, MergeRuleH15,
    MergeRuleV0,  MergeRuleV1,  MergeRuleV2,  MergeRuleV3,  MergeRuleV4,  MergeRuleV5,  MergeRuleV6,  MergeRuleV7,
    MergeRuleV8,  MergeRuleV9,  MergeRuleV10, MergeRuleV11, MergeRuleV12, MergeRuleV13, MergeRuleV14, MergeRuleV15,
};

int JudgeMergeH(LayoutBox* l, LayoutBox* r, LayoutBox* al, LayoutBox* bl, LayoutBox* ar, LayoutBox* br, short g) {
    return Judge(true, l, r, al, bl, ar, br, g);
}

// The contexts go in by position: lu and ru belong to the upper box u and fill AL and BL, while ld
// and rd belong to d and fill AR and BR. The AL and AR slots are the side with the smaller x here,
// as RuleAllSharedOneSide measures its spaces on that assumption.
int JudgeMergeV(LayoutBox* u, LayoutBox* d, LayoutBox* lu, LayoutBox* ru, LayoutBox* ld, LayoutBox* rd, short g) {
    return Judge(false, u, d, lu, ru, ld, rd, g);
}
