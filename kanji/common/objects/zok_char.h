// Characters of the object model: a segmentation box as an object with its
// own rectangle, ten candidates (ZOKNominee), flags and second flags (the
// bit meanings of the candidate record). ZOKCharH and ZOKCharV measure
// along and across the line for horizontal and vertical writing.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"
#include "kanji/common/objects/ilist.h"
#include "kanji/common/objects/zok_rect.h"

class ZOKNominee : public IObject {
public:
    ZOKNominee() = default;
    virtual bool Save(FILE* stream) const;
    virtual bool Load(FILE* stream);
    virtual void Print(FILE* stream) const;  // "%c%c(%4d)"
    virtual void Assign(const ZOKNominee& other);
    virtual void AssignFrom(const ZOKNominee& other);

    uint16_t code = 0;
    uint16_t score = 0;
};

class ZOKChar : public IList {
public:
    static constexpr uint16_t kMarkBit = 0x8000;               // flags
    static constexpr uint16_t kOffsetMask = 0x00FF;            // flags2
    static constexpr uint16_t kSelectedMask = 0x7800;          // flags2 bits 11-14
    static constexpr int kSelectedShift = 11;
    static constexpr int kNoSelection = 15;
    static constexpr uint16_t kFlags2Bit10 = 0x0400;
    static constexpr uint16_t kFlags2Bit15 = 0x8000;

    ~ZOKChar() override;

    void Print(FILE* stream) const override;  // "%c%c(%d)" of the first candidate
    bool Save(FILE* stream) const override;
    bool Load(FILE* stream) override;
    ZOKChar* Create() const override;  // NewChar(-1, -1, 0x8140)
    ZOKChar* Next() const override { return static_cast<ZOKChar*>(IList::Next()); }
    ZOKChar* Prev() const override { return static_cast<ZOKChar*>(IList::Prev()); }

    virtual ZOKChar* NewChar(int tag1, int tag2, uint16_t code) const = 0;
    virtual bool IsHorizontal() const = 0;
    virtual int Left() const;
    virtual int Top() const;
    virtual int Right() const;
    virtual int Bottom() const;
    virtual int Width() const;
    virtual int Height() const;
    virtual int Tag1() const { return tag1_; }
    virtual void SetTag2(int tag) { tag2_ = tag; }
    virtual int Tag2() const { return tag2_; }
    virtual ZOKRect* Rect() const { return rect_; }
    virtual int MaxSize() const;
    virtual int AcrossSize() const;
    virtual int AlongSize() const;
    virtual int Area() const;
    virtual int AlongStart() const;
    virtual int AcrossStart() const;
    virtual int AlongEnd() const;
    virtual int AcrossEnd() const;
    virtual int AcrossCenter() const;
    virtual int AlongCenter() const;
    // ((across - along) * 256) / (across + along); 0 for an empty box.
    virtual int AspectIndex() const;
    // ((across - f * along) * 256) / (across + f * along); 0 when the divisor is 0.
    virtual int IsTallerBy(int f) const;
    virtual bool IsTallerByPercent(int p) const;  // p * across < 100 * along
    virtual void AssignRect(const ZOKRect& rect);
    virtual void SetFlags(uint16_t flags) { flags_ = flags; }
    virtual void SetFlags2(uint16_t flags2) { flags2_ = flags2; }
    // ORs the offset (position - across / 2) in percent of size into bits
    // 0-7 when the position is past the middle, else clears them; a size of
    // 0 clears them.
    virtual void SetOffsetPercent(int size, int position);
    virtual void SetFlag2Bit10(bool on);
    virtual void UnionRect(const ZOKChar* other);
    // Writes the rectangle, the ten (code, score) pairs, flags and flags2;
    // extra values, links and the other fields stay.
    virtual _ZOK_CandInf* FillCandInf(_ZOK_CandInf* record) const;
    virtual _ZOK_CandInf* NewCandInf() const;
    virtual ZOKChar* NextNonBlank() const;
    virtual void SetSelectedIndex(int i);
    virtual uint16_t SelectedCode() const;
    virtual int SelectCode(uint16_t code);
    virtual void SetMark() { flags_ |= kMarkBit; }
    virtual void ClearMark() { flags_ &= static_cast<uint16_t>(~kMarkBit); }
    virtual bool Mark() const { return (flags_ & kMarkBit) != 0; }
    virtual uint16_t Score(int i) const;
    virtual int SetNominee(int i, uint16_t code, uint16_t score);
    virtual int InsertCode(int i, uint16_t code, uint16_t score);
    virtual int MoveCode(int i, uint16_t code, uint16_t score);
    // Index of the code, scanning until a code 0; when absent minus the
    // number of candidates scanned (an empty list gives 0).
    virtual int FindCode(uint16_t code) const;
    virtual void PutCodeFirst(uint16_t code);
    virtual int EnsureCode(uint16_t code);
    virtual int OffsetPercent() const { return flags2_ & kOffsetMask; }
    virtual bool Flags2Bit15() const { return (flags2_ & kFlags2Bit15) != 0; }
    virtual bool Flags2Bit10() const { return (flags2_ & kFlags2Bit10) != 0; }
    virtual bool IsCode(uint16_t code) const { return FirstCode() == code; }
    virtual bool IsEmpty() const { return FirstCode() == 0; }
    virtual bool IsNewline() const { return FirstCode() == kLineEndCode; }
    virtual bool IsBlank() const { return IsNewline() || FirstCode() == kSpaceCode; }
    virtual bool IsFullDigit() const;
    virtual bool IsFullLatin() const;
    virtual bool IsFullLower() const;
    virtual bool IsFullUpper() const;
    virtual bool IsKanji() const;
    virtual bool IsKatakana() const;
    virtual bool IsHiragana() const;
    virtual bool IsNonKanaKanji() const;
    virtual bool IsSmallKana() const;
    virtual bool HasSmallForm() const;

    uint16_t Flags() const { return flags_; }
    uint16_t Flags2() const { return flags2_; }
    const ZOKNominee& Nominee(int i) const { return nominee_[i]; }
    uint16_t FirstCode() const { return nominee_[0].code; }

protected:
    // Takes ownership of the rectangle (NULL when it could not be made).
    ZOKChar(int tag1, int tag2, uint16_t code, ZOKRect* rect);
    ZOKChar(const _ZOK_CandInf& record, ZOKRect* rect);

private:
    int RectValue(int (ZOKRect::*get)() const) const { return rect_ ? (rect_->*get)() : 0; }
    // Index where an absent code goes: the number of candidates, 9 when full.
    int AbsentSlot(int found) const;
    uint16_t ScoreAfter(int slot) const;

    int tag1_ = -1;
    int tag2_ = -1;
    ZOKRect* rect_ = nullptr;
    ZOKNominee nominee_[kCandidateCount];
    uint16_t flags_ = 0;
    uint16_t flags2_ = 0;
};

class ZOKCharH : public ZOKChar {
public:
    ZOKCharH(int tag1, int tag2, uint16_t code);
    explicit ZOKCharH(const _ZOK_CandInf& record);
    ZOKChar* NewChar(int tag1, int tag2, uint16_t code) const override;
    bool IsHorizontal() const override { return true; }
};

class ZOKCharV : public ZOKChar {
public:
    ZOKCharV(int tag1, int tag2, uint16_t code);
    explicit ZOKCharV(const _ZOK_CandInf& record);
    ZOKChar* NewChar(int tag1, int tag2, uint16_t code) const override;
    bool IsHorizontal() const override { return false; }
};
