// T.4 strip decoding. Each strip's bytes are read in chunks of 32768 bytes
// and taken least significant bit first (bit-reversed per byte for fill
// order 1). A row is complete as soon as its dots reach the width, and a
// strip is done as soon as its last row is complete; nothing after it is
// read, so pages without a return-to-control sequence (as libtiff writes
// them) decode, and so do pages with one.
//
// Modified Huffman: end-of-line codes before a row are skipped; an
// end-of-line inside a row ends it (the rest white); runs passing the width
// are cut. The data running out before the last row is a failure.
// Modified READ: every row starts with an end-of-line (any fill before it)
// and a tag bit; rows must add up to the width exactly; an end-of-line
// before any code of a row ends the strip successfully. Two-dimensional
// codes that put a changing element on or left of a0 or beyond the end of
// the row, and a pass whose b2 is the end of the row, are invalid.
#include "kanji/imagelib/fax/fax_decode.h"

#include <algorithm>
#include <cstring>

#include "kanji/imagelib/fax/fax_rows.h"
#include "platform/basis/process/memory.h"

namespace {

constexpr size_t kChunkBytes = 32768;
constexpr int kEolZeros = 11;

char g_message[64] = "";

void SetMessage(const char* text) {
    std::strncpy(g_message, text, sizeof g_message - 1);
    g_message[sizeof g_message - 1] = '\0';
}

// The bytes of one strip, read in chunks from the file and bit-reversed
// for fill order 1.
class StripBytes {
public:
    StripBytes(TiffSource& source, const FaxStrip& strip, uint8_t* chunk, bool reverse)
        : source_(&source), next_(strip.offset), remaining_(strip.byteCount), chunk_(chunk), reverse_(reverse) {}

    bool Next(uint8_t* byte) {
        if (pos_ == length_ && !Refill()) return false;
        const uint8_t b = chunk_[pos_++];
        *byte = reverse_ ? fax::kReverseBits[b] : b;
        return true;
    }

private:
    bool Refill() {
        if (remaining_ == 0) return false;
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kChunkBytes, remaining_));
        if (!source_->ReadAt(next_, chunk_, n)) {
            remaining_ = 0;
            return false;
        }
        next_ += n;
        remaining_ -= n;
        length_ = n;
        pos_ = 0;
        return true;
    }

    TiffSource* source_;
    uint64_t next_;
    uint64_t remaining_;
    uint8_t* chunk_;
    bool reverse_;
    size_t length_ = 0;
    size_t pos_ = 0;
};

// Bits of one strip, least significant first.
class ChunkBitReader : public fax::BitAccumulator<StripBytes> {
public:
    ChunkBitReader(TiffSource& source, const FaxStrip& strip, uint8_t* chunk, bool reverse)
        : fax::BitAccumulator<StripBytes>(StripBytes(source, strip, chunk, reverse)) {}

    // An end-of-line with any fill before it; false for anything else.
    bool ExpectEol() {
        int zeros = 0;
        for (;;) {
            const int b = Bit();
            if (b < 0) return false;
            if (b == 0) {
                ++zeros;
                continue;
            }
            return zeros >= kEolZeros;
        }
    }
};

// Work memory of one decoding: freed on every way out.
struct FaxWork {
    uint8_t* image = nullptr;
    uint8_t* chunk = nullptr;
    int* changes = nullptr;
    ~FaxWork() {
        ZOK2MemFree(image);
        ZOK2MemFree(chunk);
        ZOK2MemFree(changes);
    }
};

enum class StripResult { kOk, kFailed };

void MessageFor(fax::RowResult r) {
    switch (r) {
        case fax::RowResult::kInvalidWhite: SetMessage("White Encode Error\n"); break;
        case fax::RowResult::kInvalidBlack: SetMessage("Black Encode Error\n"); break;
        case fax::RowResult::kInvalidMode:
        case fax::RowResult::kBadPosition: SetMessage("Error dimension code\n"); break;
        case fax::RowResult::kDotCount:
        case fax::RowResult::kEolMid: SetMessage("line dot count error\n"); break;
        default: break;
    }
}

class StripDecoder {
public:
    StripDecoder(uint8_t* image, size_t bytesPerRow, int width, fax::ChangeList* lists)
        : image_(image), bytesPerRow_(bytesPerRow), width_(width), ref_(&lists[0]), cur_(&lists[1]) {}

    // Rows [first, first + rows) from one strip; *decoded receives the rows written.
    StripResult Decode(ChunkBitReader& reader, int type, long first, long rows, long* decoded) {
        ref_->SetWhite(width_);
        *decoded = 0;
        for (long row = 0; row < rows; ++row) {
            fax::RowResult r;
            if (type == kFaxModifiedHuffman) {
                do {
                    r = fax::Decode1DRow(reader, width_, false, *cur_);
                } while (r == fax::RowResult::kEolFirst);
                if (r == fax::RowResult::kEolMid) r = fax::RowResult::kDone;
            } else if (type == kFaxModifiedRead) {
                if (!reader.ExpectEol()) {
                    if (row == 0) SetMessage("Start is not EOL\n");
                    return StripResult::kFailed;
                }
                const int tag = reader.Bit();
                if (tag < 0) return StripResult::kFailed;
                r = tag ? fax::Decode1DRow(reader, width_, true, *cur_)
                        : fax::Decode2DRow(reader, fax::Tree::kMode, *ref_, width_, false, *cur_);
                if (r == fax::RowResult::kEolFirst) return StripResult::kOk;  // return to control
            } else {
                r = fax::Decode2DRow(reader, fax::Tree::kMode, *ref_, width_, true, *cur_);
                if (r == fax::RowResult::kEolPair) return StripResult::kOk;
            }
            if (r != fax::RowResult::kDone) {
                MessageFor(r);
                return StripResult::kFailed;
            }
            fax::PaintRow(image_ + static_cast<size_t>(first + row) * bytesPerRow_, 0, width_, *cur_);
            ++*decoded;
            std::swap(ref_, cur_);
        }
        return StripResult::kOk;
    }

private:
    uint8_t* image_;
    size_t bytesPerRow_;
    int width_;
    fax::ChangeList* ref_;
    fax::ChangeList* cur_;
};

}  // namespace

const char* FaxDecodeMessage() { return g_message; }

uint8_t* DecodeFaxImage(TiffSource& source, const FaxStrip* strips, size_t stripCount, uint32_t rowsPerStrip,
                        int16_t width, int16_t height, int type, bool reverseBits, int16_t* bytesPerRow,
                        int* error) {
    int localError = 0;
    int& err = error ? *error : localError;
    err = kFaxUndecodable;
    if (type != kFaxModifiedHuffman && type != kFaxModifiedRead && type != kFaxTwoDimensional) {
        SetMessage("Invalid decode type\n");
        return nullptr;
    }
    if (width <= 0 || height <= 0 || (!strips && stripCount)) return nullptr;
    const size_t stride = (static_cast<size_t>(width) + 31) / 32 * 4;
    const size_t bufferRows = (static_cast<size_t>(height) + 15) / 16 * 16;
    const uint64_t perStrip = rowsPerStrip ? rowsPerStrip : static_cast<uint64_t>(height);

    FaxWork work;
    const size_t capacity = fax::ChangeCapacity(width);
    work.image = static_cast<uint8_t*>(ZOK2MemCalloc(bufferRows, stride));
    work.chunk = static_cast<uint8_t*>(ZOK2MemAlloc(kChunkBytes));
    work.changes = static_cast<int*>(ZOK2MemAlloc(2 * capacity * sizeof(int)));
    if (!work.image || !work.chunk || !work.changes) {
        err = kFaxNoMemory;
        return nullptr;
    }
    fax::ChangeList lists[2] = {{work.changes, capacity}, {work.changes + capacity, capacity}};
    StripDecoder decoder(work.image, stride, width, lists);

    long covered = 0;
    for (size_t k = 0; k < stripCount; ++k) {
        const uint64_t first = k * perStrip;
        if (first >= static_cast<uint64_t>(height)) break;
        const long rows = static_cast<long>(std::min<uint64_t>(perStrip, height - first));
        ChunkBitReader reader(source, strips[k], work.chunk, reverseBits);
        long decoded = 0;
        if (decoder.Decode(reader, type, static_cast<long>(first), rows, &decoded) != StripResult::kOk)
            return nullptr;
        covered += decoded;
    }
    // One-dimensional pages have no end-of-page code: every row must be there.
    if (type == kFaxModifiedHuffman && covered < height) return nullptr;

    if (bytesPerRow) *bytesPerRow = static_cast<int16_t>(stride);
    err = kFaxOk;
    uint8_t* rows = work.image;
    work.image = nullptr;
    return rows;
}
