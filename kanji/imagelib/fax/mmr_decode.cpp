// MMR decoding: every row two-dimensional against the row decoded before
// it (all white before the first), no tag bits and no fill. Seven zero bits
// where a mode is expected can only begin the end-of-facsimile-block: the
// mode tree without fill accepts exactly an end-of-line there, and a second
// end-of-line must follow at once. The decoder never reads past the coded
// bytes it is given; running out of them is a broken code.
#include <algorithm>

#include "kanji/imagelib/fax/fax_rows.h"
#include "kanji/imagelib/fax/mmr_codec.h"
#include "platform/basis/process/memory.h"

namespace {

struct ChangeRows {
    int* storage = nullptr;
    ~ChangeRows() { ZOK2MemFree(storage); }
};

}  // namespace

int DecodeMMR(const uint8_t* code, size_t codeBytes, int width, uint8_t* dest, int strideDots, int rowLimit,
              int x, int y, MmrStatus* status) {
    MmrStatus local = MmrStatus::kOk;
    MmrStatus& result = status ? *status : local;
    result = MmrStatus::kBroken;
    if ((!code && codeBytes) || !dest || width <= 0 || strideDots <= 0 || strideDots % 8 || x < 0 || y < 0 ||
        static_cast<long>(x) + width > strideDots)
        return 0;
    if (rowLimit <= 0) {
        result = MmrStatus::kOk;
        return 0;
    }
    const size_t capacity = fax::ChangeCapacity(width);
    ChangeRows rows;
    rows.storage = static_cast<int*>(ZOK2MemAlloc(2 * capacity * sizeof(int)));
    if (!rows.storage) {
        result = MmrStatus::kNoMemory;
        return 0;
    }
    fax::ChangeList lists[2] = {{rows.storage, capacity}, {rows.storage + capacity, capacity}};
    fax::ChangeList* ref = &lists[0];
    fax::ChangeList* cur = &lists[1];
    ref->SetWhite(width);

    fax::MemoryBitReader reader(code, codeBytes);
    const size_t strideBytes = static_cast<size_t>(strideDots) / 8;
    int done = 0;
    while (done < rowLimit) {
        const fax::RowResult r = fax::Decode2DRow(reader, fax::Tree::kModeNoFill, *ref, width, false, *cur);
        if (r == fax::RowResult::kEolFirst || r == fax::RowResult::kEolMid) {
            // End-of-facsimile-block: the second end-of-line must follow directly.
            if (fax::DecodeCode(fax::Tree::kModeNoFill, reader) == fax::kCodeEol) {
                result = MmrStatus::kOk;
                return done;
            }
            return -done;
        }
        if (r != fax::RowResult::kDone) return -done;
        fax::PaintRow(dest + (static_cast<size_t>(y) + done) * strideBytes, x, width, *cur);
        ++done;
        std::swap(ref, cur);
    }
    result = MmrStatus::kOk;
    return done;
}

ZOK_API int ZOKMmrExpansion(uint8_t* code, ZOK_IMAGE* image, int byteCount) {
    try {
        if (!code || !image || !image->data || image->width <= 0 || image->height <= 0 ||
            image->bytesPerRow < (image->width + 7) / 8 || byteCount < 0)
            return 0;
        for (int i = 0; i < byteCount; ++i) code[i] = fax::kReverseBits[code[i]];
        return DecodeMMR(code, static_cast<size_t>(byteCount), image->width, image->data, image->bytesPerRow * 8,
                         image->height, 0, 0);
    } catch (...) {
        return 0;
    }
}
