// Separation of rules and figures inside large components. Rules found from
// runs are hung under the large box that holds them; with the full-
// resolution page of the pass each large box is then judged: spanning the
// whole area (a page border), a table, a dark band across the area, a frame
// around text (dissolved into its rules, unless most of the black inside
// it is no characters: a screen shot keeps its window), a small picture (back to the
// characters) or a figure candidate. In the inverted pass of white-on-black
// mode only the spanning boxes are dropped.
#include "kanji/layout/rules_figures.h"

#include <cstddef>

#include "kanji/layout/classify_merges.h"
#include "kanji/layout/components.h"
#include "kanji/layout/dot_tests.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/layout_work.h"
#include "kanji/layout/list_ops.h"
#include "kanji/table/structure/ruled_table.h"

namespace {
constexpr int kBandRows = 100;        // rows (columns) tested at each end of a big box
constexpr int kDensePercent = 90;
constexpr int kBandLength = 30;       // more consecutive dense rows than this make a band
constexpr int kFramePercent = 90;     // a single rule carrying this share of the dots is a frame
constexpr int kFrameReach = 25;
constexpr int kPictureMin = 50;
constexpr int kPictureMax = 100;
constexpr int kPictureMinDensity = 15;
constexpr int kPictureMaxDensity = 75;
constexpr int kPictureOverText = 2;   // a frame's picture ink against the ink of its characters

bool Meets(const LayoutBox* a, const LayoutBox* b, int reach) {
    return a->x1 <= b->x2 + reach && a->x2 >= b->x1 - reach && a->y1 <= b->y2 + reach && a->y2 >= b->y1 - reach;
}

int Length(const LayoutBox* list) {
    int n = 0;
    for (; list; list = list->next) ++n;
    return n;
}

void MarkCrossing(LayoutBox* longList, LayoutBox* shortList, int* result) {
    for (LayoutBox* l = longList; l; l = l->next) {
        if (l->kind != kRuleLong) continue;
        for (LayoutBox* s = shortList; s; s = s->next) {
            if (s->kind == kRuleShort && Meets(s, l, kFrameReach)) {
                s->kind = kRuleFramePiece;
                *result = 1;
            }
        }
    }
}

void SetRuleKinds(LayoutBox* list, int limit, bool horizontal) {
    for (LayoutBox* r = list; r; r = r->next)
        r->kind = (horizontal ? BoxWidth(r) : BoxHeight(r)) > limit ? kRuleLong : kRuleShort;
}

// Rules of a dissolved frame whose kind is not short go to the rule list.
void MoveFrameRules(LayoutBox* rules, LayoutBox** to) {
    for (LayoutBox* r = rules; r;) {
        LayoutBox* next = r->next;
        if (r->kind != kRuleShort) {
            r->next = *to;
            *to = r;
        }
        r = next;
    }
}

// Hangs the rules of both lists under the box again.
void KeepPieces(LayoutBox* box, LayoutBox* hList, LayoutBox* vList) {
    LayoutBox* all = vList;
    for (LayoutBox* r = hList; r;) {
        LayoutBox* next = r->next;
        r->next = all;
        all = r;
        r = next;
    }
    box->pieces = all;
}

bool Inside(const LayoutBox* a, const LayoutBox* b) {
    return a != b && a->x1 >= b->x1 && a->x2 <= b->x2 && a->y1 >= b->y1 && a->y2 <= b->y2;
}

long DotsInside(const LayoutBox* list, const LayoutBox* box) {
    long dots = 0;
    for (const LayoutBox* c = list; c; c = c->next)
        if (Inside(c, box)) dots += c->dots;
    return dots;
}

// A frame with a picture in it (a screen shot: a window's outline with its
// title bar, and a photograph or drawing inside) is not dissolved as a frame
// drawn around text: more than twice as much of its black lies in the box's
// own ink off its rules and in the large components and specks inside it as
// in the characters inside it.
bool HoldsPicture(const LayoutLists* lists, const LayoutBox* box, const LayoutBox* hList, const LayoutBox* vList) {
    long rules = 0;
    for (const LayoutBox* r = hList; r; r = r->next) rules += r->dots;
    for (const LayoutBox* r = vList; r; r = r->next) rules += r->dots;
    const long own = box->dots > rules ? box->dots - rules : 0;
    const long picture = own + DotsInside(lists->large, box) + DotsInside(lists->noise, box);
    return picture > kPictureOverText * DotsInside(lists->chars, box);
}

void Unlink(LayoutBox** head, LayoutBox* box) {
    for (LayoutBox** p = head; *p; p = &(*p)->next)
        if (*p == box) {
            *p = box->next;
            box->next = nullptr;
            return;
        }
}
}  // namespace

int TBF_IsRuledTable(const ZOK_IMAGE* page, LayoutBox* box, LayoutBox** hList, LayoutBox** vList, int x, int y,
                     int w, int h, int pageWidth, int pageHeight) {
    (void)x, (void)y, (void)pageWidth, (void)pageHeight;
    // Layout relies on these first steps whatever the answer: both lists
    // sorted (by top edge, by left edge) and every rule marked long or short
    // against a third of the box's side.
    SortLayoutBoxes(hList, offsetof(LayoutBox, y1));
    SortLayoutBoxes(vList, offsetof(LayoutBox, x1));
    SetRuleKinds(hList ? *hList : nullptr, w / 3, true);
    SetRuleKinds(vList ? *vList : nullptr, h / 3, false);
    if (page == nullptr || box == nullptr) return 0;
    const TBF_Region region = {box->x1, box->y1, box->x2, box->y2};
    return TBF_TestRuledRegion(page, &region);
}

int TestLargeBoxTable(LayoutBox* box, const ZOK_IMAGE* page, LayoutBox** hList, LayoutBox** vList) {
    if (!box || !hList || !vList) return 0;
    *hList = nullptr;
    *vList = nullptr;
    for (LayoutBox* r = box->pieces; r;) {
        LayoutBox* next = r->next;
        LayoutBox** to = r->kind == kRunRuleH ? hList : vList;
        r->next = *to;
        *to = r;
        r = next;
    }
    box->pieces = nullptr;
    JoinRulePiecesH(hList);
    JoinRulePiecesV(vList);
    const int pw = page ? page->width : 0, ph = page ? page->height : 0;
    if (TBF_IsRuledTable(page, box, hList, vList, box->x1, box->y1, BoxWidth(box), BoxHeight(box), pw, ph)) {
        box->kind = kBoxTableCandidate;
        return 1;
    }
    return 0;
}

int IsFrameComponent(LayoutBox* vList, const LayoutBox* box, LayoutBox* hList, int ownDensity, int blackDensity) {
    if (!box || box->dots <= 0) return 0;
    const int nh = Length(hList), nv = Length(vList);
    if (nh == 1 && nv == 0 && static_cast<long>(hList->dots) * 100 / box->dots > kFramePercent) return 1;
    if (nv == 1 && nh == 0 && static_cast<long>(vList->dots) * 100 / box->dots > kFramePercent) return 1;
    if (ownDensity * 2 >= blackDensity) return 0;
    int result = 0;
    MarkCrossing(hList, vList, &result);
    MarkCrossing(vList, hList, &result);
    return result;
}

int HasDenseRowBandIn(const uint8_t* page, int stride, int x1, int y1, int x2, int y2) {
    if (!page || x2 < x1 || y2 < y1) return 0;
    int run = 0;
    for (int y = y1; y <= y2; ++y) {
        if (CountBlackDots(page, stride, x1, y, x2, y) * 100 > static_cast<long>(x2 - x1 + 1) * kDensePercent) {
            if (++run > kBandLength) return 1;
        } else {
            run = 0;
        }
    }
    return 0;
}

int HasDenseColumnBandIn(const uint8_t* page, int stride, int x1, int y1, int x2, int y2) {
    if (!page || x2 < x1 || y2 < y1) return 0;
    int run = 0;
    for (int x = x1; x <= x2; ++x) {
        if (CountBlackDots(page, stride, x, y1, x, y2) * 100 > static_cast<long>(y2 - y1 + 1) * kDensePercent) {
            if (++run > kBandLength) return 1;
        } else {
            run = 0;
        }
    }
    return 0;
}

int HasDenseRowBand(const uint8_t* page, int stride, const LayoutBox* b) {
    if (!b) return 0;
    if (b->y2 - b->y1 >= kBandRows)
        return HasDenseRowBandIn(page, stride, b->x1, b->y1, b->x2, b->y1 + kBandRows - 1) ||
               HasDenseRowBandIn(page, stride, b->x1, b->y2 - kBandRows + 1, b->x2, b->y2);
    return HasDenseRowBandIn(page, stride, b->x1, b->y1, b->x2, b->y2);
}

int HasDenseColumnBand(const uint8_t* page, int stride, const LayoutBox* b) {
    if (!b) return 0;
    if (b->x2 - b->x1 >= kBandRows)
        return HasDenseColumnBandIn(page, stride, b->x1, b->y1, b->x1 + kBandRows - 1, b->y2) ||
               HasDenseColumnBandIn(page, stride, b->x2 - kBandRows + 1, b->y1, b->x2, b->y2);
    return HasDenseColumnBandIn(page, stride, b->x1, b->y1, b->x2, b->y2);
}

namespace {
// Unlinks every box that reaches across the whole area width or height (a
// page border, or the paper of an inverted page).
void DropSpanningBoxes(LayoutBox** large, int x, int y, int w, int h) {
    for (LayoutBox* b = *large; b;) {
        LayoutBox* next = b->next;
        if ((b->x1 == x && b->x2 == x + w - 1) || (b->y1 == y && b->y2 == y + h - 1)) Unlink(large, b);
        b = next;
    }
}
}  // namespace

void SeparateRulesAndFigures(uint8_t* page, int stride, LayoutLists* lists, int x, int y, int w, int h) {
    LayoutWork* work = CurrentLayoutWork();
    if (!page || !lists || !work) return;
    LayoutBox* hr = FindRunRulesH(page, stride, x, y, w, h);
    LayoutBox* vr = FindRunRulesV(page, stride, x, y, w, h);
    DropRulesInsideRules(&hr, &lists->hRules);
    DropRulesInsideRules(&hr, &lists->vRules);
    DropRulesInsideRules(&vr, &lists->hRules);
    DropRulesInsideRules(&vr, &lists->vRules);
    for (LayoutBox* b = lists->large; b; b = b->next) {
        b->kind = kBoxLargeNonText;
        b->pieces = nullptr;
    }
    AttachHRulesToLarge(&hr, &lists->large);
    AttachVRulesToLarge(&vr, &lists->large);
    if (!g_layoutPassPage) {
        // The inverted pass of white-on-black mode: the paper around the
        // searched area has become one black component spanning it, which
        // would swallow the letters of every band lying inside it.
        if (g_reverseMode) DropSpanningBoxes(&lists->large, x, y, w, h);
        return;
    }
    DropSpanningBoxes(&lists->large, x, y, w, h);
    for (LayoutBox* b = lists->large; b;) {
        LayoutBox* next = b->next;
        const int bw = BoxWidth(b), bh = BoxHeight(b);
        LayoutBox *hList = nullptr, *vList = nullptr;
        if (TestLargeBoxTable(b, g_layoutPassPage, &hList, &vList)) {
            KeepPieces(b, hList, vList);
            b = next;
            continue;
        }
        const long area = static_cast<long>(bw) * bh;
        const int own = static_cast<int>(b->dots * 100L / area);
        const int black = static_cast<int>(CountBlackDots(page, stride, b) * 100 / area);
        const bool acrossW = b->x1 <= x + w / 5 && b->x2 >= x + w - w / 5 - 1;
        const bool acrossH = b->y1 <= y + h / 5 && b->y2 >= y + h - h / 5 - 1;
        if ((acrossW && HasDenseRowBand(page, stride, b)) || (acrossH && HasDenseColumnBand(page, stride, b))) {
            Unlink(&lists->large, b);
            b = next;
            continue;
        }
        if (!HoldsPicture(lists, b, hList, vList) && IsFrameComponent(vList, b, hList, own, black)) {
            Unlink(&lists->large, b);
            MoveFrameRules(hList, &lists->hRules);
            MoveFrameRules(vList, &lists->vRules);
            b = next;
            continue;
        }
        const int mn = bw < bh ? bw : bh, mx = bw < bh ? bh : bw;
        const bool pictureSize =
            (mn > kPictureMin && mn <= kPictureMax && mx / mn < 2) || (mn <= kPictureMin && mx <= work->xEnd / 2);
        if (pictureSize && own >= kPictureMinDensity && own <= kPictureMaxDensity) {
            Unlink(&lists->large, b);
            b->kind = kBoxUndecided;
            b->next = lists->chars;
            lists->chars = b;
        } else {
            b->kind = kBoxLargeNonText;
            KeepPieces(b, hList, vList);
        }
        b = next;
    }
}
