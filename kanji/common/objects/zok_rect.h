// Rectangles of the object model with exclusive right and bottom edges
// (width = right - left). ZOKRectH and ZOKRectV differ only in which axis
// is "along" the line: x for horizontal lines, y for vertical ones.
#pragma once
#include <cstdint>

#include "kanji/common/objects/ilist.h"
#include "platform/basis/records/zok_records.h"

// Holds one box as exclusive edges and offers it both in page terms and in terms of a text line.
// The along and across accessors ask IsHorizontal at each call, so the two derived classes supply
// just that answer and a Create of their own type. Callers can then treat horizontal and vertical
// lines with the same code.
class ZOKRect : public IList {
public:
    ZOKRect() = default;
    ZOKRect(int left, int top, int right, int bottom) : left_(left), top_(top), right_(right), bottom_(bottom) {}

    void Print(FILE* stream) const override;  // "((%d,%d)-(%d,%d))"
    ZOKRect* Clone() const override;
    bool Save(FILE* stream) const override;
    bool Load(FILE* stream) override;

    virtual bool IsHorizontal() const = 0;
    virtual int Left() const { return left_; }
    virtual int Top() const { return top_; }
    virtual int Right() const { return right_; }
    virtual int Bottom() const { return bottom_; }
    virtual int Width() const { return right_ - left_; }
    virtual int Height() const { return bottom_ - top_; }
    // For (10,20)-(110,50) a horizontal line sees 10 to 110 along and 20 to 50 across; a vertical
    // line sees the two pairs exchanged.
    virtual int AlongStart() const { return IsHorizontal() ? left_ : top_; }
    virtual int AcrossStart() const { return IsHorizontal() ? top_ : left_; }
    virtual int AlongEnd() const { return IsHorizontal() ? right_ : bottom_; }
    virtual int AcrossEnd() const { return IsHorizontal() ? bottom_ : right_; }
    virtual int AlongSize() const { return IsHorizontal() ? Width() : Height(); }
    virtual int AcrossSize() const { return IsHorizontal() ? Height() : Width(); }
    // Integer division drops a half: edges 10 and 21 give 15.
    virtual int AlongCenter() const { return (AlongStart() + AlongEnd()) / 2; }
    virtual int AcrossCenter() const { return (AcrossStart() + AcrossEnd()) / 2; }
    virtual int MaxSize() const;
    virtual int Area() const { return AcrossSize() * AlongSize(); }
    // From inclusive corners: right = x2 + 1, bottom = y2 + 1.
    virtual void SetFromCorners(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    // Takes a position and a size, so the far edges are x + width and y + height with nothing
    // added.
    virtual void SetFromRect(const ZOK_RECT& rect);
    virtual void Assign(const ZOKRect& other);
    virtual void AssignFrom(const ZOKRect& other);
    virtual void Fill(int v);
    virtual void UniteCorners(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    virtual void UniteRect(const ZOK_RECT& rect);
    virtual void Unite(const ZOKRect& other);
    virtual void SetFlag() { flag_ = true; }
    virtual bool Flag() const { return flag_; }

protected:
    // Expects exclusive edges; inclusive corners must have 1 added to the far side first, as
    // UniteCorners does.
    void Grow(int left, int top, int right, int bottom);

    // Cleared by SetFromCorners, SetFromRect and Fill, copied by Assign, kept by the unite
    // methods, and not written by Save or changed by Load.
    bool flag_ = false;
    int left_ = 0;
    int top_ = 0;
    int right_ = 0;
    int bottom_ = 0;
};

class ZOKRectH : public ZOKRect {
public:
    using ZOKRect::ZOKRect;
    ZOKRectH* Create() const override;
    bool IsHorizontal() const override { return true; }
};

class ZOKRectV : public ZOKRect {
public:
    using ZOKRect::ZOKRect;
    ZOKRectV* Create() const override;
    bool IsHorizontal() const override { return false; }
};
