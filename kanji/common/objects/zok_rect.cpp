// ZOKRect and its two twins.
#include "kanji/common/objects/zok_rect.h"

#include <algorithm>
#include <new>

#include "kanji/common/objects/object_io.h"

// Stores, combines, copies and streams rectangles as four exclusive edges. Inclusive corners and
// position-plus-size records are converted to that form on entry, and the unite methods then pass
// their edges to Grow. Cloning goes through Create, so the copy has the concrete horizontal or
// vertical type.
void ZOKRect::Print(FILE* stream) const {
    if (stream) std::fprintf(stream, "((%d,%d)-(%d,%d))", left_, top_, left_ + Width(), top_ + Height());
}

ZOKRect* ZOKRect::Clone() const {
    auto* copy = static_cast<ZOKRect*>(Create());
    if (copy) copy->Assign(*this);
    return copy;
}

bool ZOKRect::Save(FILE* stream) const {
    return WriteI32(stream, left_) && WriteI32(stream, top_) && WriteI32(stream, right_) && WriteI32(stream, bottom_);
}

bool ZOKRect::Load(FILE* stream) {
    // All four values are read before an edge changes, so a short stream leaves the rectangle as
    // it was.
    int32_t v[4];
    for (int32_t& x : v)
        if (!ReadI32(stream, &x)) return false;
    left_ = v[0], top_ = v[1], right_ = v[2], bottom_ = v[3];
    return true;
}

int ZOKRect::MaxSize() const { return std::max(AlongSize(), AcrossSize()); }

void ZOKRect::SetFromCorners(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    // Corners 10 to 19 are stored as 10 and 20, which gives a width of 10.
    left_ = x1, top_ = y1, right_ = x2 + 1, bottom_ = y2 + 1;
    flag_ = false;
}

void ZOKRect::SetFromRect(const ZOK_RECT& r) {
    left_ = r.x, top_ = r.y, right_ = r.x + r.width, bottom_ = r.y + r.height;
    flag_ = false;
}

void ZOKRect::Assign(const ZOKRect& o) {
    left_ = o.left_, top_ = o.top_, right_ = o.right_, bottom_ = o.bottom_;
    flag_ = o.flag_;
}

void ZOKRect::AssignFrom(const ZOKRect& o) { Assign(o); }

void ZOKRect::Fill(int v) {
    left_ = top_ = right_ = bottom_ = v;
    flag_ = false;
}

// Existing edges take part even when they are the default zeros: growing those by (10,20,30,40)
// gives (0,0,30,40). The flag is kept.
void ZOKRect::Grow(int left, int top, int right, int bottom) {
    left_ = std::min(left_, left);
    top_ = std::min(top_, top);
    right_ = std::max(right_, right);
    bottom_ = std::max(bottom_, bottom);
}

void ZOKRect::UniteCorners(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { Grow(x1, y1, x2 + 1, y2 + 1); }

void ZOKRect::UniteRect(const ZOK_RECT& r) { Grow(r.x, r.y, r.x + r.width, r.y + r.height); }

void ZOKRect::Unite(const ZOKRect& o) { Grow(o.left_, o.top_, o.right_, o.bottom_); }

// Gives null when memory runs out, which Clone tests before it assigns.
ZOKRectH* ZOKRectH::Create() const { return new (std::nothrow) ZOKRectH(); }

ZOKRectV* ZOKRectV::Create() const { return new (std::nothrow) ZOKRectV(); }
