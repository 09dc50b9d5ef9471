// ZOKChar: construction from records, geometry through the owned rectangle,
// flag words, persistence and writing back into candidate records.
#include "kanji/common/objects/zok_char.h"

#include <new>

#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/objects/object_io.h"

namespace {
// Carries a character from a candidate record into an object and back, and to and from a file. The
// constructors of ZOKCharH and ZOKCharV choose the rectangle class, and the shared base reads its
// geometry through that rectangle. The rectangle may be null when its allocation fails, so the
// methods that use it allow for that. The second flag word packs several fields, so its setters
// mask their own bits and leave the others alone.
constexpr int kAspectScale = 256;
constexpr int kPercent = 100;

uint8_t HighByte(uint16_t c) { return static_cast<uint8_t>(c >> 8); }
uint8_t LowByte(uint16_t c) { return static_cast<uint8_t>(c & 0xFF); }
}  // namespace

// The code comes before the score, and Load reads them in the same order. The && stops at the
// first failure.
bool ZOKNominee::Save(FILE* stream) const { return WriteU16(stream, code) && WriteU16(stream, score); }

bool ZOKNominee::Load(FILE* stream) { return ReadU16(stream, &code) && ReadU16(stream, &score); }

void ZOKNominee::Print(FILE* stream) const {
    // The two bytes of the code are printed high byte first, which forms one Shift-JIS character
    // in the output.
    if (stream) std::fprintf(stream, "%c%c(%4d)", HighByte(code), LowByte(code), score);
}

void ZOKNominee::Assign(const ZOKNominee& other) {
    code = other.code;
    score = other.score;
}

void ZOKNominee::AssignFrom(const ZOKNominee& other) { Assign(other); }

// Candidates after the first keep code 0 and score 0, and the rectangle is stored just as it was
// passed.
ZOKChar::ZOKChar(int tag1, int tag2, uint16_t code, ZOKRect* rect) : tag1_(tag1), tag2_(tag2), rect_(rect) {
    nominee_[0].code = code;
}

// The record supplies no tags, so both stay at -1.
ZOKChar::ZOKChar(const _ZOK_CandInf& record, ZOKRect* rect) : rect_(rect) {
    for (int i = 0; i < kCandidateCount; ++i) {
        nominee_[i].code = record.nominee[i].code;
        nominee_[i].score = record.nominee[i].score;
    }
    flags_ = record.flags;
    flags2_ = static_cast<uint16_t>(record.flags2);
    if (rect_) rect_->SetFromRect(record.rect);
}

// The character is the sole owner of its rectangle. IList forbids copying, so two characters
// cannot end up deleting the same one through a copy.
ZOKChar::~ZOKChar() { delete rect_; }

void ZOKChar::Print(FILE* stream) const {
    if (stream) std::fprintf(stream, "%c%c(%d)", HighByte(FirstCode()), LowByte(FirstCode()), nominee_[0].score);
}

bool ZOKChar::Save(FILE* stream) const {
    if (!WriteI32(stream, tag1_) || !WriteI32(stream, tag2_)) return false;
    if (rect_) {
        if (!rect_->Save(stream)) return false;
    } else {
        // Four zeros stand in for the missing rectangle so that the candidates after it keep their
        // place in the file. Load skips four values in the same case.
        for (int i = 0; i < 4; ++i)
            if (!WriteI32(stream, 0)) return false;
    }
    for (const ZOKNominee& n : nominee_)
        if (!n.Save(stream)) return false;
    return WriteU16(stream, flags_) && WriteU16(stream, flags2_);
}

// Fields are stored as they are read, so after a failure the object may hold a mix of new and old
// values. The order must match Save.
bool ZOKChar::Load(FILE* stream) {
    int32_t t1 = 0, t2 = 0;
    if (!ReadI32(stream, &t1) || !ReadI32(stream, &t2)) return false;
    tag1_ = t1;
    tag2_ = t2;
    if (rect_) {
        if (!rect_->Load(stream)) return false;
    } else {
        int32_t skip;
        for (int i = 0; i < 4; ++i)
            if (!ReadI32(stream, &skip)) return false;
    }
    for (ZOKNominee& n : nominee_)
        if (!n.Load(stream)) return false;
    return ReadU16(stream, &flags_) && ReadU16(stream, &flags2_);
}

// LoadList calls this for each further element. NewChar keeps the writing direction of this
// object, and Load then replaces the placeholder tags and code.
ZOKChar* ZOKChar::Create() const { return NewChar(-1, -1, kSpaceCode); }

// These getters all go through RectValue, so a character without a rectangle reports 0 for each of
// them.
int ZOKChar::Left() const { return RectValue(&ZOKRect::Left); }
int ZOKChar::Top() const { return RectValue(&ZOKRect::Top); }
int ZOKChar::Right() const { return RectValue(&ZOKRect::Right); }
int ZOKChar::Bottom() const { return RectValue(&ZOKRect::Bottom); }
int ZOKChar::Width() const { return RectValue(&ZOKRect::Width); }
int ZOKChar::Height() const { return RectValue(&ZOKRect::Height); }
int ZOKChar::MaxSize() const { return RectValue(&ZOKRect::MaxSize); }
int ZOKChar::AcrossSize() const { return RectValue(&ZOKRect::AcrossSize); }
int ZOKChar::AlongSize() const { return RectValue(&ZOKRect::AlongSize); }
int ZOKChar::Area() const { return RectValue(&ZOKRect::Area); }
int ZOKChar::AlongStart() const { return RectValue(&ZOKRect::AlongStart); }
int ZOKChar::AcrossStart() const { return RectValue(&ZOKRect::AcrossStart); }
int ZOKChar::AlongEnd() const { return RectValue(&ZOKRect::AlongEnd); }
int ZOKChar::AcrossEnd() const { return RectValue(&ZOKRect::AcrossEnd); }
int ZOKChar::AcrossCenter() const { return RectValue(&ZOKRect::AcrossCenter); }
int ZOKChar::AlongCenter() const { return RectValue(&ZOKRect::AlongCenter); }

int ZOKChar::AspectIndex() const { return IsTallerBy(1); }

// The product is taken in 64 bits before the division, which truncates toward zero. With f = 1,
// across 30 and along 20 give 10 * 256 / 50 = 51; with f = 2 they give -10 * 256 / 70 = -36.
int ZOKChar::IsTallerBy(int f) const {
    const int64_t across = AcrossSize(), along = AlongSize();
    const int64_t divisor = across + f * along;
    if (divisor == 0) return 0;  // an empty box or a space record
    return static_cast<int>((across - f * along) * kAspectScale / divisor);
}

// Multiplying both sides avoids a division, so zero sizes need no special case. With across 30 and
// along 20, p = 60 is true (1800 < 2000) and p = 80 is false (2400 < 2000).
bool ZOKChar::IsTallerByPercent(int p) const {
    return static_cast<int64_t>(p) * AcrossSize() < static_cast<int64_t>(kPercent) * AlongSize();
}

void ZOKChar::AssignRect(const ZOKRect& rect) {
    if (rect_) rect_->AssignFrom(rect);
}

void ZOKChar::SetOffsetPercent(int size, int position) {
    const int half = AcrossSize() / 2;
    if (position > half && size != 0) {
        // An across size of 20, position 18 and size 40 give (18 - 10) * 100 / 40 = 20.
        const int64_t percent = static_cast<int64_t>(position - half) * kPercent / size;
        flags2_ |= static_cast<uint16_t>(percent & kOffsetMask);
    } else {
        flags2_ &= static_cast<uint16_t>(~kOffsetMask);
    }
}

void ZOKChar::SetFlag2Bit10(bool on) {
    if (on) flags2_ |= kFlags2Bit10;
    else flags2_ &= static_cast<uint16_t>(~kFlags2Bit10);
}

// Does nothing unless both characters have a rectangle.
void ZOKChar::UnionRect(const ZOKChar* other) {
    if (rect_ && other && other->rect_) rect_->Unite(*other->rect_);
}

_ZOK_CandInf* ZOKChar::FillCandInf(_ZOK_CandInf* record) const {
    if (!record) return nullptr;
    // The record holds 16-bit coordinates, so the int values are narrowed here.
    record->rect.x = static_cast<int16_t>(Left());
    record->rect.y = static_cast<int16_t>(Top());
    record->rect.width = static_cast<int16_t>(Width());
    record->rect.height = static_cast<int16_t>(Height());
    for (int i = 0; i < kCandidateCount; ++i) {
        record->nominee[i].code = nominee_[i].code;
        record->nominee[i].score = nominee_[i].score;
    }
    record->flags = flags_;
    record->flags2 = static_cast<int16_t>(flags2_);
    return record;
}

// If no record could be created, FillCandInf passes the null on to the caller.
_ZOK_CandInf* ZOKChar::NewCandInf() const { return FillCandInf(ZOK2CreateCandInf()); }

ZOKChar* ZOKChar::NextNonBlank() const {
    // The search starts after this character and gives null at the end of the chain. A character
    // with code 0 is not blank, so it stops the search.
    ZOKChar* c = Next();
    while (c && c->IsBlank()) c = c->Next();
    return c;
}

void ZOKChar::SetSelectedIndex(int i) {
    // An index out of range is stored as 15, which SelectedCode reads as no selection. Index 3 is
    // stored as 3 << 11 = 0x1800.
    const int value = (i >= 0 && i < kCandidateCount) ? i : kNoSelection;
    flags2_ = static_cast<uint16_t>((flags2_ & ~kSelectedMask) | (value << kSelectedShift));
}

uint16_t ZOKChar::SelectedCode() const {
    // Masking before the shift keeps bit 15 out of the index. With flags2 at 0 the index is 0, so
    // the first candidate counts as selected.
    const int i = (flags2_ & kSelectedMask) >> kSelectedShift;
    return i < kCandidateCount ? nominee_[i].code : 0xFFFF;
}

// If the rectangle cannot be allocated, the character is still built and its geometry reads 0.
ZOKCharH::ZOKCharH(int tag1, int tag2, uint16_t code) : ZOKChar(tag1, tag2, code, new (std::nothrow) ZOKRectH()) {}

// The new rectangle is empty of record data until the base constructor copies the record's box
// into it.
ZOKCharH::ZOKCharH(const _ZOK_CandInf& record) : ZOKChar(record, new (std::nothrow) ZOKRectH()) {}

// Returns null when memory runs out, so callers must check; LoadList then ends the chain early.
ZOKChar* ZOKCharH::NewChar(int tag1, int tag2, uint16_t code) const {
    return new (std::nothrow) ZOKCharH(tag1, tag2, code);
}

// Differs from ZOKCharH in the rectangle class, which is what turns along and across for vertical
// writing.
ZOKCharV::ZOKCharV(int tag1, int tag2, uint16_t code) : ZOKChar(tag1, tag2, code, new (std::nothrow) ZOKRectV()) {}

ZOKCharV::ZOKCharV(const _ZOK_CandInf& record) : ZOKChar(record, new (std::nothrow) ZOKRectV()) {}

ZOKChar* ZOKCharV::NewChar(int tag1, int tag2, uint16_t code) const {
    return new (std::nothrow) ZOKCharV(tag1, tag2, code);
}
