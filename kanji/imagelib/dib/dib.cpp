// Building DIB blocks: the area (header, palette, padded rows) and the copy
// of 1-bit engine rows into it, bottom row first.
//
// All size arithmetic is done in 64 bits and checked against what the
// header's 32-bit fields and the allocator can hold, so a huge or empty
// request gives null instead of a block too small for its rows.
#include <algorithm>
#include <climits>
#include <cstring>

#include "kanji/imagelib/dib/dib.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"

namespace {

// Builds a bitmap in one memory block in three layers. The image version checks the record and
// calls the row version, which gets a prepared block from the area version, then copies the rows
// and sets the resolutions. A null from a lower layer is passed up unchanged. The finished block
// belongs to the caller, who releases it with ZOK2MemFree.
constexpr const char* kSource = "imagelib/savebmp";
constexpr uint64_t kRowPadClearBytes = 4;  // the last 4 bytes of a row: its padding is white
// White is entry 0 and black entry 1, so cleared bytes in a 1-bit row show as white and set bits
// as black.
constexpr uint8_t kWhiteEntry[4] = {255, 255, 255, 0};
constexpr uint8_t kBlackEntry[4] = {0, 0, 0, 0};
// A metre has 10000 tenths of a millimetre and an inch 254, so their ratio turns dots per inch
// into dots per metre without floating point.
constexpr uint64_t kDpiScale = 10000;
constexpr uint64_t kDpiRound = 147;
constexpr uint64_t kTenthMillimetresPerInch = 254;

// The offset must use the same palette size as the allocation in ZOK2CreateDIBArea. At 1 bit the
// rows start at 40 + 8 = 48.
uint8_t* RowsOf(BITMAPINFOHEADER* header) {
    return reinterpret_cast<uint8_t*>(header) + kInfoHeaderBytes +
           imagelib::DibPaletteBytes(header->biBitCount);
}

}  // namespace

namespace imagelib {

uint32_t DibPaletteEntries(const BITMAPINFOHEADER& header) {
    // A count set in the header wins at any bit depth. Blocks built here leave it 0, so 1 bit
    // gives 2 entries, matching the 8 bytes reserved.
    if (header.biClrUsed) return header.biClrUsed;
    switch (header.biBitCount) {
        case 1:
        case 4:
        case 8:
            return 1u << header.biBitCount;
        default:
            return 0;
    }
}

int32_t DpiToPixelsPerMetre(unsigned dpi) {
    // For 96 dpi this is 960147 / 254 = 3780 after truncation. The 64-bit product cannot overflow,
    // and the cap below keeps the result within the signed header field.
    const uint64_t ppm = (uint64_t{dpi} * kDpiScale + kDpiRound) / kTenthMillimetresPerInch;
    return static_cast<int32_t>(std::min<uint64_t>(ppm, INT32_MAX));
}

}  // namespace imagelib

ZOK_API uint8_t* ZOK2CreateDIBArea(unsigned width, unsigned height, unsigned bitCount) {
    try {
        ZOK_LOG(kSource, "\n");
        // Width and height are limited to the signed range because the header stores them as
        // signed 32-bit values.
        if (width == 0 || height == 0 || bitCount == 0 || bitCount > imagelib::kMaxBitCount ||
            width > INT32_MAX || height > INT32_MAX) {
            ZOK_LOG(kSource, "\n");
            return nullptr;
        }
        // At 1 bit a width of 100 gives 131 / 32 = 4 words, or 16 bytes. With the limits above,
        // stride times height cannot wrap 64 bits.
        const uint64_t stride = imagelib::DibStride(width, bitCount);
        const uint64_t imageSize = stride * height;
        const uint64_t paletteBytes = imagelib::DibPaletteBytes(bitCount);
        const uint64_t total = kInfoHeaderBytes + paletteBytes + imageSize;
        // The image size must fit its 32-bit header field, and the total must survive the cast to
        // size_t below.
        if (imageSize > UINT32_MAX || total > SIZE_MAX / 2) {
            ZOK_LOG(kSource, "\n");
            return nullptr;
        }
        auto* block = static_cast<uint8_t*>(ZOK2MemAlloc(static_cast<size_t>(total)));
        if (!block) {
            ZOK_LOG(kSource, "\n");
            return nullptr;
        }
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block);
        *header = BITMAPINFOHEADER{};
        header->biSize = kInfoHeaderBytes;
        header->biWidth = static_cast<int32_t>(width);
        // A positive height marks the rows as stored bottom row first.
        header->biHeight = static_cast<int32_t>(height);
        header->biPlanes = 1;
        header->biBitCount = static_cast<uint16_t>(bitCount);
        header->biCompression = 0;
        header->biSizeImage = static_cast<uint32_t>(imageSize);
        // A reserved palette has at least 8 bytes, the 1-bit case, so both entries fit.
        if (paletteBytes) {
            uint8_t* palette = block + kInfoHeaderBytes;
            std::memcpy(palette, kWhiteEntry, sizeof kWhiteEntry);
            std::memcpy(palette + kPaletteEntryBytes, kBlackEntry, sizeof kBlackEntry);
        }
        uint8_t* rows = RowsOf(header);
        // A stride is at least 4, so the subtraction cannot go below the row start. Bytes before
        // the last 4 are left for the caller to fill.
        for (uint64_t k = 0; k < height; ++k)
            std::memset(rows + k * stride + (stride - kRowPadClearBytes), 0, kRowPadClearBytes);
        ZOK_LOG(kSource, "\n");
        return block;
    } catch (...) {
        return nullptr;
    }
}

ZOK_API BITMAPINFOHEADER* ZOK2CreateDIB(unsigned width, unsigned height, unsigned bitCount, const uint8_t* rows,
                                        unsigned sourceBytesPerRow, unsigned xDpi, unsigned yDpi) {
    try {
        ZOK_LOG(kSource, "\n");
        // Null rows are accepted when the source row size is 0; nothing is then copied and the
        // rows are all zero.
        if (!rows && sourceBytesPerRow) {
            ZOK_LOG(kSource, "\n");
            return nullptr;
        }
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(ZOK2CreateDIBArea(width, height, bitCount));
        if (!header) {
            ZOK_LOG(kSource, "\n");
            return nullptr;
        }
        // A source row longer than the DIB row is cut at the stride; a shorter
        // one leaves the rest of the row white.
        const uint64_t stride = imagelib::DibStride(width, bitCount);
        const uint64_t copied = std::min<uint64_t>(sourceBytesPerRow, stride);
        uint8_t* dibRows = RowsOf(header);
        for (uint64_t k = 0; k < height; ++k) {
            uint8_t* dst = dibRows + k * stride;
            // Rows are flipped here: with a height of 3, block row 0 takes source row 2 and block
            // row 2 takes source row 0.
            if (copied) std::memcpy(dst, rows + (height - 1 - k) * uint64_t{sourceBytesPerRow}, copied);
            // With a stride of 16 and 14 source bytes, this clears the last 2.
            std::memset(dst + copied, 0, stride - copied);
        }
        header->biXPelsPerMeter = imagelib::DpiToPixelsPerMetre(xDpi);
        header->biYPelsPerMeter = imagelib::DpiToPixelsPerMetre(yDpi);
        ZOK_LOG(kSource, "\n");
        return header;
    } catch (...) {
        return nullptr;
    }
}

ZOK_API BITMAPINFOHEADER* ZOK2CreateDIB2(const ZOK_IMAGE* image, unsigned xDpi, unsigned yDpi) {
    ZOK_LOG(kSource, "\n");
    // Signs are checked before the casts below, since a negative size would turn into a huge
    // unsigned one. A row size of 0 passes and yields a white page.
    if (!image || !image->data || image->width <= 0 || image->height <= 0 || image->bytesPerRow < 0) {
        ZOK_LOG(kSource, "\n");
        return nullptr;
    }
    BITMAPINFOHEADER* header = ZOK2CreateDIB(static_cast<unsigned>(image->width), static_cast<unsigned>(image->height),
                                             1, image->data, static_cast<unsigned>(image->bytesPerRow), xDpi, yDpi);
    ZOK_LOG(kSource, "\n");
    return header;
}
