// Reading a BMP file into a DIB with a 40-byte header. The whole file after
// its 14-byte file header is read into memory and every header field is
// checked against the bytes present (sizes in 64 bits) before any is used.
// The pixels start where the file header's pixel offset says: some writers
// leave a gap after the colour table, which is closed up in the block so
// that the rows follow the table as in any packed DIB; an offset inside
// the headers or the table, or at or past the end of the file, makes the
// file unusable. The colour-table count must fit the bit count
// (DIBPaletteCountFits), as for a host's page.
// The DIB then gets the first 40 bytes of the file's header (biSize 40),
// the colour table and the rows present: a cut file keeps its whole rows, a
// black-first 1-bit file is inverted (only the rows kept), run-length
// pixels are expanded into a new DIB (when the data can stand for an image
// of that size), and 16- and 32-bit pixels become 24 bits through their
// masks (a header of 52 bytes or more holds them).
#include <cstring>

#include "pagehub/src/imagefiles/image_readers.h"
#include "platform/basis/process/memory.h"
#include "platform/basis/records/dib_header.h"

namespace {
constexpr long kFileHeaderBytes = 14;
constexpr size_t kPixelOffsetAt = 10;  // bfOffBits, little-endian, in the file header
constexpr uint64_t kShortestFile = 54;  // file header and a 40-byte info header
constexpr uint32_t kMaskBytes = 12;
constexpr uint32_t kHeaderWithMasksBytes = 52;
constexpr uint32_t kWhiteEntry = 0x00FFFFFF;
constexpr int kUnitNone = 1;

bool SupportedBits(unsigned bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The whole file after its file header, in a ZOK2MemAlloc block, and the
// file header's pixel offset (counted from the start of the file); null for
// a file shorter than the smallest BMP or a read that stops short.
uint8_t* ReadAfterFileHeader(FILE* file, uint64_t* size, uint64_t* pixelOffset) {
    if (std::fseek(file, 0, SEEK_END) != 0) return nullptr;
    const long length = std::ftell(file);
    if (length < 0 || static_cast<uint64_t>(length) < kShortestFile) return nullptr;
    uint8_t fileHeader[kFileHeaderBytes];
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(fileHeader, 1, sizeof fileHeader, file) != sizeof fileHeader)
        return nullptr;
    *pixelOffset = uint64_t{fileHeader[kPixelOffsetAt]} | uint64_t{fileHeader[kPixelOffsetAt + 1]} << 8 |
                   uint64_t{fileHeader[kPixelOffsetAt + 2]} << 16 | uint64_t{fileHeader[kPixelOffsetAt + 3]} << 24;
    *size = static_cast<uint64_t>(length - kFileHeaderBytes);
    auto* block = static_cast<uint8_t*>(ZOK2MemAlloc(*size));
    if (block == nullptr) return nullptr;
    if (std::fread(block, 1, *size, file) != *size) {
        ZOK2MemFree(block);
        return nullptr;
    }
    return block;
}

// Where the header, the colour table and, for bit fields after a short
// header, the masks end in the file block. 0 when the header is unusable
// or these lie past the data.
uint64_t TableEnd(const BITMAPINFOHEADER* h, uint64_t size) {
    if (h->biSize < kDibInfoHeaderBytes || h->biSize > size) return 0;
    if (!SupportedBits(h->biBitCount) || !DIBPaletteCountFits(h)) return 0;
    if (h->biWidth <= 0 || h->biHeight <= 0 || h->biWidth > kMaxDibSide || h->biHeight > kMaxDibSide) return 0;
    const bool masked = h->biBitCount == 16 || h->biBitCount == 32;
    switch (h->biCompression) {
        case kCompressionNone:
            break;
        case kCompressionRle8:
            if (h->biBitCount != 8) return 0;
            break;
        case kCompressionRle4:
            if (h->biBitCount != 4) return 0;
            break;
        case kCompressionBitFields:
            if (!masked) return 0;
            break;
        default:
            return 0;
    }
    uint64_t end = uint64_t{h->biSize} + GetDIBPaletteSize(h);
    if (h->biCompression == kCompressionBitFields && h->biSize < kHeaderWithMasksBytes) end += kMaskBytes;
    if (end > size) return 0;
    return end;
}

// A new ZOK2MemAlloc DIB: the first 40 bytes of the header (biSize 40),
// the colour table, and `rows` rows of pixels.
BITMAPINFOHEADER* CopyUncompressed(const uint8_t* block, uint64_t offset, int32_t rows, bool cut) {
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(block);
    const uint32_t table = GetDIBPaletteSize(h);
    const uint64_t pixelBytes = GetDIBRowBytes(h->biWidth, h->biBitCount) * static_cast<uint64_t>(rows);
    auto* dib = static_cast<BITMAPINFOHEADER*>(ZOK2MemAlloc(kDibInfoHeaderBytes + table + pixelBytes));
    if (dib == nullptr) return nullptr;
    std::memcpy(dib, block, kDibInfoHeaderBytes);
    dib->biSize = kDibInfoHeaderBytes;
    dib->biHeight = rows;
    if (cut) dib->biSizeImage = static_cast<uint32_t>(pixelBytes);
    auto* out = reinterpret_cast<uint8_t*>(dib);
    std::memcpy(out + kDibInfoHeaderBytes, block + h->biSize, table);
    std::memcpy(out + kDibInfoHeaderBytes + table, block + offset, pixelBytes);
    return dib;
}

// A run-length file: a new DIB from the engine with the file's table (a
// table shorter than the depth's is filled up with white, so that an index
// past it reads white) and the expanded pixels; null for an image larger
// than its data can stand for.
BITMAPINFOHEADER* ExpandFile(const uint8_t* block, uint64_t offset, uint64_t size) {
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(block);
    if (!RunLengthSizeBacked(h->biWidth, h->biHeight, size - offset)) return nullptr;
    BITMAPINFOHEADER* dib =
        CreateDIB(static_cast<unsigned>(h->biWidth), static_cast<unsigned>(h->biHeight), h->biBitCount);
    if (dib == nullptr) return nullptr;
    const uint32_t entries = uint32_t{1} << h->biBitCount;
    const uint32_t fileEntries = GetDIBPaletteEntries(h);
    auto* table = reinterpret_cast<uint8_t*>(dib) + kDibInfoHeaderBytes;
    for (uint32_t i = 0; i < entries; ++i) {
        if (i < fileEntries) {
            std::memcpy(table + i * kPaletteEntryBytes, block + h->biSize + i * kPaletteEntryBytes, kPaletteEntryBytes);
        } else {
            std::memcpy(table + i * kPaletteEntryBytes, &kWhiteEntry, kPaletteEntryBytes);
        }
    }
    dib->biCompression = h->biCompression;
    dib->biXPelsPerMeter = h->biXPelsPerMeter;
    dib->biYPelsPerMeter = h->biYPelsPerMeter;
    if (ExpandRLE(dib, block + offset, size - offset) == 0) {
        ZOK2MemFree(dib);
        return nullptr;
    }
    dib->biCompression = kCompressionNone;
    dib->biSizeImage = 0;
    return dib;
}

bool BlackFirst(const BITMAPINFOHEADER* dib) {
    if (dib->biBitCount != 1 || GetDIBPaletteEntries(dib) < 2) return false;
    const auto* entry0 = reinterpret_cast<const uint8_t*>(dib) + dib->biSize;
    return entry0[0] == 0;  // blue byte of entry 0
}

// Where the pixels start in the file block, the gap after the table (if
// any) closed up and `size` lowered by it: the table's end. 0 for a pixel
// offset before the table's end (inside the headers or the table) or at or
// past the end of the file.
uint64_t PixelsAfterTable(uint8_t* block, uint64_t* size, uint64_t tableEnd, uint64_t filePixelOffset) {
    if (filePixelOffset < kFileHeaderBytes + tableEnd) return 0;
    const uint64_t offset = filePixelOffset - kFileHeaderBytes;
    if (offset >= *size) return 0;
    if (offset > tableEnd) {
        std::memmove(block + tableEnd, block + offset, *size - offset);
        *size -= offset - tableEnd;
    }
    return tableEnd;
}

BITMAPINFOHEADER* ReadChecked(uint8_t* block, uint64_t size, uint64_t filePixelOffset) {
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block);
    const uint64_t tableEnd = TableEnd(h, size);
    if (tableEnd == 0) return nullptr;
    const uint64_t offset = PixelsAfterTable(block, &size, tableEnd, filePixelOffset);
    if (offset == 0) return nullptr;
    if (h->biCompression == kCompressionRle8 || h->biCompression == kCompressionRle4)
        return ExpandFile(block, offset, size);
    const uint64_t rowBytes = GetDIBRowBytes(h->biWidth, h->biBitCount);
    const uint64_t present = (size - offset) / rowBytes;
    const int32_t rows = present < static_cast<uint64_t>(h->biHeight) ? static_cast<int32_t>(present) : h->biHeight;
    if (rows <= 0) return nullptr;
    const bool cut = rows < h->biHeight;
    if (h->biBitCount == 16 || h->biBitCount == 32) {
        h->biHeight = rows;  // the converter reads only the rows present
        return ConvertDIBTo24Bit(h);
    }
    BITMAPINFOHEADER* dib = CopyUncompressed(block, offset, rows, cut);
    if (dib != nullptr && BlackFirst(dib)) InvertDIB1(dib);
    return dib;
}
}  // namespace

void InvertDIB1(BITMAPINFOHEADER* dib) {
    if (dib == nullptr || GetDIBPaletteEntries(dib) < 2 || dib->biHeight <= 0) return;
    auto* table = reinterpret_cast<uint8_t*>(dib) + dib->biSize;
    const uint32_t white = kWhiteEntry, black = 0;
    std::memcpy(table, &white, kPaletteEntryBytes);
    std::memcpy(table + kPaletteEntryBytes, &black, kPaletteEntryBytes);
    uint8_t* bits = GetDIBBits(dib);
    const uint64_t bytes = GetDIBRowBytes(dib->biWidth, dib->biBitCount) * static_cast<uint64_t>(dib->biHeight);
    for (uint64_t i = 0; i < bytes; ++i) bits[i] = static_cast<uint8_t>(~bits[i]);
}

BITMAPINFOHEADER* ReadBmpFile(FILE* file, DibResolution* resolution) {
    if (file == nullptr) return nullptr;
    uint64_t size = 0;
    uint64_t pixelOffset = 0;
    uint8_t* block = ReadAfterFileHeader(file, &size, &pixelOffset);
    if (block == nullptr) return nullptr;
    BITMAPINFOHEADER* dib = ReadChecked(block, size, pixelOffset);
    ZOK2MemFree(block);
    if (dib == nullptr) return nullptr;
    if (resolution != nullptr) {
        if (dib->biXPelsPerMeter != 0 && dib->biYPelsPerMeter != 0) {
            *resolution = DibResolution{PelsPerMeterToDpi(dib->biXPelsPerMeter),
                                        PelsPerMeterToDpi(dib->biYPelsPerMeter), kDibUnitInch};
        } else {
            *resolution = DibResolution{0, 0, kUnitNone};
        }
    }
    return dib;
}
