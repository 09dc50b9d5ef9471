// Isolated specks of a line piece: a box under the speck size on both sides
// that stands far from its neighbours is unlinked from the piece's chain.
// A speck a little larger (under b) must stand farther off (gap d), or next
// to another speck that goes. The first box goes only while a box follows
// it, so a piece keeps at least one box.
#include "kanji/charseg/cells/box_axes.h"
#include "kanji/charseg/cells/piece_cells.h"

namespace {

template <class Axes>
bool Under(const _BSBOX* box, int size) {
    return Axes::Length(box) < size && Axes::Thickness(box) < size;
}

template <class Axes>
int DropSpeckAfter(_BSBOX* prev, _BSBOX* speck, int a, int b, int c, int d) {
    if (!prev || !speck || prev->next != speck) return 0;
    const int before = Axes::Gap(prev, speck);
    _BSBOX* after = speck->next;
    bool drop;
    if (after) {
        const int gapAfter = Axes::Gap(speck, after);
        drop = (Under<Axes>(speck, a) && before > c && gapAfter > c) ||
               (Under<Axes>(speck, b) && before > d && (gapAfter > d || DropSpeckAfter<Axes>(speck, after, a, b, c, d)));
    } else {
        drop = (Under<Axes>(speck, a) && before > c) || (Under<Axes>(speck, b) && before > d);
    }
    if (!drop) return 0;
    prev->next = speck->next;
    return 1;
}

template <class Axes>
int DropLeadingSpeck(csLine* piece, _BSBOX* box, _BSBOX* next, int a, int b, int c, int d) {
    if (!piece || !box || !next || piece->boxes != box || box->next != next) return 0;
    const int gap = Axes::Gap(box, next);
    bool drop = Under<Axes>(box, a) && gap > c;
    if (!drop && Under<Axes>(box, b)) drop = gap > d || DropSpeckAfter<Axes>(box, next, a, b, c, d);
    // The follower may have gone as a speck itself; the box stays when it
    // is the last one.
    if (!drop || !box->next) return 0;
    piece->boxes = box->next;
    return 1;
}

}  // namespace

int CsDropLeadingSpeckH(csLine* piece, _BSBOX* box, _BSBOX* next, int a, int b, int c, int d) {
    return DropLeadingSpeck<CsAlongX>(piece, box, next, a, b, c, d);
}
int CsDropLeadingSpeckV(csLine* piece, _BSBOX* box, _BSBOX* next, int a, int b, int c, int d) {
    return DropLeadingSpeck<CsAlongY>(piece, box, next, a, b, c, d);
}
int CsDropSpeckAfterH(_BSBOX* prev, _BSBOX* speck, int a, int b, int c, int d) {
    return DropSpeckAfter<CsAlongX>(prev, speck, a, b, c, d);
}
int CsDropSpeckAfterV(_BSBOX* prev, _BSBOX* speck, int a, int b, int c, int d) {
    return DropSpeckAfter<CsAlongY>(prev, speck, a, b, c, d);
}
