// Row decoding shared by the T.4 decoder and the MMR (T.6) decoder.
//
// A decoded row is kept as its changing elements: the positions (from 0)
// where the colour changes, starting white at position 0, strictly
// increasing and below the width, followed by three copies of the width as
// sentinels so that b1 and b2 can always be read. A two-dimensional row is
// decoded against the changing elements of the row above (the reference
// row); one-dimensional rows are sums of run codes. PaintRow writes a row's
// dots into an image row: it clears the row's span, then sets the black
// runs, so the destination need not be cleared first.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kanji/imagelib/fax/fax_codes.h"

namespace fax {

constexpr int kChangeSentinels = 3;

// Number of ints a change list of a row `width` dots wide needs.
constexpr size_t ChangeCapacity(int width) { return static_cast<size_t>(width) + kChangeSentinels + 1; }

class ChangeList {
public:
    ChangeList() = default;
    ChangeList(int* storage, size_t capacity) : pos_(storage), capacity_(capacity) {}

    void Reset() { count_ = 0; }
    // Adds a change at `pos`; a change at the same place as the last one
    // cancels it (a run of no dots). False when the position goes backwards
    // or the list is full (callers treat both as a broken code).
    bool Add(int pos) {
        if (count_ > 0 && pos_[count_ - 1] == pos) {
            --count_;
            return true;
        }
        if ((count_ > 0 && pos < pos_[count_ - 1]) || count_ + kChangeSentinels >= capacity_) return false;
        pos_[count_++] = pos;
        return true;
    }
    // Appends the sentinels; call when the row is complete.
    void Finish(int width) {
        for (int i = 0; i < kChangeSentinels; ++i) pos_[count_ + i] = width;
    }
    // An all-white row.
    void SetWhite(int width) {
        count_ = 0;
        Finish(width);
    }
    const int* data() const { return pos_; }
    size_t count() const { return count_; }

private:
    int* pos_ = nullptr;
    size_t capacity_ = 0;
    size_t count_ = 0;
};

enum class RowResult {
    kDone,          // the row's dots reached the width
    kEolFirst,      // an end-of-line came before any code of the row
    kEolMid,        // an end-of-line came after some codes of the row
    kEolPair,       // two end-of-line codes in a row (only when single ones are skipped)
    kInvalidWhite,  // a white run code was invalid
    kInvalidBlack,  // a black run code was invalid
    kInvalidMode,   // a mode code was invalid
    kBadPosition,   // a changing element not right of a0, beyond the end of the row, or a pass to the end
    kDotCount,      // the runs passed the width
    kEndOfData,     // the input ran out
};

// Writes the dots of a row into `row` from dot `x` on, `width` dots.
void PaintRow(uint8_t* row, int x, int width, const ChangeList& changes);

// Bits least significant first, kept in a 64-bit accumulator (the next bit
// lowest) that is topped up a byte at a time from `Source`, which has
// `bool Next(uint8_t* byte)` (false at the end of the data). Besides Bit()
// it can look ahead (Peek/Skip), so that codes are looked up several bits
// at once.
template <class Source>
class BitAccumulator {
public:
    explicit BitAccumulator(Source source) : source_(source) {}
    int Bit() {
        if (count_ == 0 && !TopUp(1)) return -1;
        const int bit = static_cast<int>(bits_ & 1);
        bits_ >>= 1;
        --count_;
        return bit;
    }
    // The next n (at most 57) bits, first bit lowest; false when fewer remain.
    bool Peek(int n, uint32_t* out) {
        if (count_ < n && !TopUp(n)) return false;
        *out = static_cast<uint32_t>(bits_ & ((uint64_t{1} << n) - 1));
        return true;
    }
    // Only after a successful Peek of at least n bits.
    void Skip(int n) {
        bits_ >>= n;
        count_ -= n;
    }

private:
    static constexpr int kTopUpLimit = 64 - 8;  // bits held before another byte no longer fits

    bool TopUp(int want) {
        uint8_t byte = 0;
        while (count_ <= kTopUpLimit && source_.Next(&byte)) {
            bits_ |= uint64_t{byte} << count_;
            count_ += 8;
        }
        return count_ >= want;
    }

    Source source_;
    uint64_t bits_ = 0;
    int count_ = 0;
};

// The bytes of a buffer of known length.
class MemoryBytes {
public:
    MemoryBytes(const uint8_t* data, size_t size) : data_(data), end_(data + size) {}
    bool Next(uint8_t* byte) {
        if (data_ == end_) return false;
        *byte = *data_++;
        return true;
    }

private:
    const uint8_t* data_;
    const uint8_t* end_;
};

// Reads bits least significant first from a buffer of known length.
class MemoryBitReader : public BitAccumulator<MemoryBytes> {
public:
    MemoryBitReader(const uint8_t* data, size_t size) : BitAccumulator<MemoryBytes>(MemoryBytes(data, size)) {}
};

// One-dimensional (Modified Huffman) row. `strict`: runs passing the width
// fail (kDotCount) instead of being cut at the width. A row ended early by
// an end-of-line (kEolMid) is finished with its remaining dots white.
template <class Reader>
RowResult Decode1DRow(Reader& reader, int width, bool strict, ChangeList& cur) {
    cur.Reset();
    long pos = 0;
    bool black = false;
    bool anyCode = false;
    while (pos < width) {
        bool saw = false;
        const int run = DecodeRun(black, reader, &saw);
        if (run == kCodeEol) {
            if (!anyCode && !saw) return RowResult::kEolFirst;
            // The row ends short: drop the change that began the pending run, so the rest stays white.
            if (black) cur.Add(static_cast<int>(pos));
            cur.Finish(width);
            return RowResult::kEolMid;
        }
        if (run == kCodeInvalid) return black ? RowResult::kInvalidBlack : RowResult::kInvalidWhite;
        if (run < 0) return RowResult::kEndOfData;
        anyCode = true;
        long next = pos + run;
        if (next > width) {
            if (strict) return RowResult::kDotCount;
            next = width;
        }
        pos = next;
        if (pos < width && !cur.Add(static_cast<int>(pos))) return RowResult::kDotCount;
        black = !black;
    }
    cur.Finish(width);
    return RowResult::kDone;
}

// Two-dimensional row against `ref`. `skipSingleEol`: an end-of-line code
// followed by a mode is skipped and two in a row end the page (kEolPair);
// otherwise an end-of-line returns kEolFirst or kEolMid.
template <class Reader>
RowResult Decode2DRow(Reader& reader, Tree modeTree, const ChangeList& ref, int width, bool skipSingleEol,
                      ChangeList& cur) {
    cur.Reset();
    const int* rp = ref.data();
    long a0 = -1;  // -1: the imaginary white dot before the row
    bool black = false;
    bool anyCode = false;
    size_t lo = 0;  // first reference element right of a0
    while (a0 < width) {
        int mode = DecodeCode(modeTree, reader);
        if (mode == kCodeEol) {
            if (!skipSingleEol) return anyCode ? RowResult::kEolMid : RowResult::kEolFirst;
            mode = DecodeCode(modeTree, reader);
            if (mode == kCodeEol) return RowResult::kEolPair;
        }
        if (mode == kCodeEndOfData) return RowResult::kEndOfData;
        if (mode < 0) return RowResult::kInvalidMode;
        anyCode = true;
        while (rp[lo] <= a0) ++lo;  // the sentinels stop this: a0 < width
        size_t i1 = lo;
        if ((i1 & 1) != (black ? 1u : 0u)) ++i1;  // even elements turn white to black
        const long b1 = rp[i1];
        const long b2 = rp[i1 + 1];
        const long start = a0 < 0 ? 0 : a0;
        if (mode == kModePass) {
            // The next change a1 must lie right of b2 and within the row, so b2 cannot be its end.
            if (b2 >= width) return RowResult::kBadPosition;
            a0 = b2;
        } else if (mode == kModeHorizontal) {
            bool saw = false;
            const int run1 = DecodeRun(black, reader, &saw);
            if (run1 == kCodeEndOfData) return RowResult::kEndOfData;
            if (run1 < 0) return black ? RowResult::kInvalidBlack : RowResult::kInvalidWhite;
            const int run2 = DecodeRun(!black, reader, &saw);
            if (run2 == kCodeEndOfData) return RowResult::kEndOfData;
            if (run2 < 0) return black ? RowResult::kInvalidWhite : RowResult::kInvalidBlack;
            const long a1 = start + run1;
            const long a2 = a1 + run2;
            if (a2 > width) return RowResult::kDotCount;
            if (a1 < width && !cur.Add(static_cast<int>(a1))) return RowResult::kBadPosition;
            if (a2 < width && !cur.Add(static_cast<int>(a2))) return RowResult::kBadPosition;
            a0 = a2;
        } else {
            // a1 lies strictly right of a0 (a0 = -1 lets a row begin with a change at 0); a1 == a0
            // would cancel the change made at a0.
            const long a1 = b1 + (mode - kModeVerticalBase);
            if (a1 <= a0 || a1 > width) return RowResult::kBadPosition;
            if (a1 < width && !cur.Add(static_cast<int>(a1))) return RowResult::kBadPosition;
            a0 = a1;
            black = !black;
        }
    }
    cur.Finish(width);
    return RowResult::kDone;
}

}  // namespace fax
