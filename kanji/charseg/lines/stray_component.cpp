// The dot-speck test (see stray_component.h). A component is kept when it
// lies near the rest of its box across the line, or when it is not tiny
// beside the rest (twenty times its area reaches the rest's bounding area);
// otherwise it is dropped. Tested on the box's first member, a box whose
// members are all specks is dropped whole when it has more than four.
#include "kanji/charseg/lines/stray_component.h"

#include <algorithm>

namespace {

constexpr int kMaxKeptSpecks = 3;
constexpr int kAreaFactor = 20;

struct Bounds {
    int l, t, r, b;
    bool any;
};

Bounds OthersBounds(const _BSBOX* box, const _OUTBOX* comp) {
    Bounds o{0, 0, 0, 0, false};
    for (const _OUTBOX* m = box->members; m; m = m->next) {
        if (m == comp) continue;
        if (!o.any) {
            o = {m->x1, m->y1, m->x2, m->y2, true};
            continue;
        }
        o.l = std::min<int>(o.l, m->x1);
        o.t = std::min<int>(o.t, m->y1);
        o.r = std::max<int>(o.r, m->x2);
        o.b = std::max<int>(o.b, m->y2);
    }
    return o;
}

// Step 1: -1 or 0 when every member is a speck, 1 to go on. The walk
// counts the specks after the first member: a box of four specks stays,
// one of five goes.
int AllSpecks(const _BSBOX* box, int small) {
    int after = -1;
    for (const _OUTBOX* m = box->members; m; m = m->next) {
        if (m->x2 - m->x1 >= small || m->y2 - m->y1 >= small) return 1;
        ++after;
    }
    return after > kMaxKeptSpecks ? kStrayDropBox : kStrayKept;
}

bool Tiny(const _OUTBOX* comp, const Bounds& o) {
    const long area = long{comp->x2 - comp->x1 + 1} * (comp->y2 - comp->y1 + 1);
    const long rest = long{o.b - o.t + 1} * (o.r - o.l + 1);
    return kAreaFactor * area < rest;
}

int Test(_BSBOX* box, _OUTBOX* comp, int small, int far, bool horizontal) {
    if (!box || !comp) return kStrayKept;
    if (comp == box->members) {
        const int specks = AllSpecks(box, small);
        if (specks != 1) return specks;
    }
    const Bounds o = OthersBounds(box, comp);
    if (!o.any) return kStrayKept;
    const bool near = horizontal ? (comp->y1 - o.b < far && o.t - comp->y2 < far)
                                 : (comp->x1 - o.r < far && o.l - comp->x2 < far);
    if (near || !Tiny(comp, o)) return kStrayKept;
    CsDropComponent(box, comp);
    return kStrayDropped;
}

}  // namespace

int CsStrayComponentH(_BSBOX* box, _OUTBOX* comp, int small, int far) {
    return Test(box, comp, small, far, true);
}
int CsStrayComponentV(_BSBOX* box, _OUTBOX* comp, int small, int far) {
    return Test(box, comp, small, far, false);
}

void CsDropComponent(_BSBOX* box, _OUTBOX* comp) {
    if (!box || !comp) return;
    _OUTBOX** link = &box->members;
    while (*link && *link != comp) link = &(*link)->next;
    if (!*link) return;
    *link = comp->next;
    comp->next = nullptr;
    const Bounds o = OthersBounds(box, nullptr);
    if (!o.any) return;
    box->x1 = static_cast<int16_t>(o.l);
    box->y1 = static_cast<int16_t>(o.t);
    box->x2 = static_cast<int16_t>(o.r);
    box->y2 = static_cast<int16_t>(o.b);
}
