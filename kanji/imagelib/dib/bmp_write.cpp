// Writing a DIB block as a BMP file: the 14-byte file header, the 40-byte
// information header, then the palette and rows exactly as the block holds
// them. Every field is written little-endian, one write per field.
//
// The header is checked before anything is written, so that a header that
// claims more palette entries or image bytes than a DIB of its size can hold
// cannot make the writer read past the block.
#include <algorithm>
#include <cstdlib>

#include "kanji/imagelib/dib/dib.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"

namespace {

constexpr const char* kSource = "imagelib/savebmp";
constexpr uint32_t kMaxTrueColourPalette = 256;  // colours used allowed with 16 to 32 bits

void PutLE16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool WriteBytes(FILE* file, const void* data, size_t bytes) { return std::fwrite(data, 1, bytes, file) == bytes; }

bool Write16(FILE* file, uint16_t v) {
    uint8_t b[2];
    PutLE16(b, v);
    return WriteBytes(file, b, sizeof b);
}

bool Write32(FILE* file, uint32_t v) {
    uint8_t b[4];
    PutLE32(b, v);
    return WriteBytes(file, b, sizeof b);
}

void EncodeInfoHeader(const BITMAPINFOHEADER& h, uint8_t out[kInfoHeaderBytes]) {
    PutLE32(out + 0, h.biSize);
    PutLE32(out + 4, static_cast<uint32_t>(h.biWidth));
    PutLE32(out + 8, static_cast<uint32_t>(h.biHeight));
    PutLE16(out + 12, h.biPlanes);
    PutLE16(out + 14, h.biBitCount);
    PutLE32(out + 16, h.biCompression);
    PutLE32(out + 20, h.biSizeImage);
    PutLE32(out + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
    PutLE32(out + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
    PutLE32(out + 32, h.biClrUsed);
    PutLE32(out + 36, h.biClrImportant);
}

uint64_t RowsBytesOf(const BITMAPINFOHEADER& h) {
    const uint64_t rows = static_cast<uint64_t>(std::llabs(static_cast<long long>(h.biHeight)));
    return rows * imagelib::DibStride(static_cast<uint64_t>(h.biWidth), h.biBitCount);
}

// A header the writer can trust: a 40-byte header of a positive size and a
// bit count of 1 to 32, colours used within what the bit count allows, an
// image size within height x stride and a file size within 32 bits.
bool IsWritableHeader(const BITMAPINFOHEADER& h) {
    if (h.biSize != kInfoHeaderBytes || h.biWidth <= 0 || h.biHeight == 0) return false;
    if (h.biBitCount == 0 || h.biBitCount > imagelib::kMaxBitCount) return false;
    const uint32_t maxColours = h.biBitCount < 16 ? (1u << h.biBitCount) : kMaxTrueColourPalette;
    if (h.biClrUsed > maxColours) return false;
    if (h.biSizeImage > RowsBytesOf(h)) return false;
    return true;
}

}  // namespace

ZOK_API void ZOK2SetBITMAPFILEHADER(BITMAPFILEHEADER* fileHeader, const BITMAPINFOHEADER* infoHeader) {
    ZOK_LOG(kSource, "\n");
    if (!fileHeader || !infoHeader) {
        ZOK_LOG(kSource, "\n");
        return;
    }
    fileHeader->bfType = imagelib::kBmpType;
    fileHeader->bfReserved1 = 0;
    fileHeader->bfReserved2 = 0;
    fileHeader->bfOffBits = imagelib::kFileHeaderBytes + infoHeader->biSize +
                            kPaletteEntryBytes * imagelib::DibPaletteEntries(*infoHeader);
    fileHeader->bfSize = infoHeader->biSizeImage + fileHeader->bfOffBits;
    ZOK_LOG(kSource, "\n");
}

ZOK_API int ZOK2WriteBMP(FILE* file, const BITMAPINFOHEADER* header) {
    try {
        ZOK_LOG(kSource, "\n");
        if (!file || !header || !IsWritableHeader(*header)) {
            ZOK_LOG(kSource, "\n");
            return kBmpWriteError;
        }
        // A header without an image size is written as a plain header of
        // the same geometry carrying the computed size.
        BITMAPINFOHEADER inUse = *header;
        if (inUse.biSizeImage == 0) {
            inUse = BITMAPINFOHEADER{};
            inUse.biSize = kInfoHeaderBytes;
            inUse.biWidth = header->biWidth;
            inUse.biHeight = header->biHeight;
            inUse.biPlanes = 1;
            inUse.biBitCount = header->biBitCount;
            inUse.biSizeImage = static_cast<uint32_t>(std::min<uint64_t>(RowsBytesOf(*header), UINT32_MAX));
        }
        const uint64_t offBits = imagelib::kFileHeaderBytes + uint64_t{inUse.biSize} +
                                 uint64_t{kPaletteEntryBytes} * imagelib::DibPaletteEntries(inUse);
        if (RowsBytesOf(inUse) > UINT32_MAX || offBits + inUse.biSizeImage > UINT32_MAX) {
            ZOK_LOG(kSource, "\n");
            return kBmpWriteError;
        }
        BITMAPFILEHEADER fileHeader{};
        ZOK2SetBITMAPFILEHADER(&fileHeader, &inUse);

        uint8_t info[kInfoHeaderBytes];
        EncodeInfoHeader(inUse, info);
        const auto* body = reinterpret_cast<const uint8_t*>(header) + kInfoHeaderBytes;
        const size_t bodyBytes = fileHeader.bfSize - imagelib::kFileHeaderBytes - kInfoHeaderBytes;
        const bool written = Write16(file, fileHeader.bfType) && Write32(file, fileHeader.bfSize) &&
                             Write16(file, fileHeader.bfReserved1) && Write16(file, fileHeader.bfReserved2) &&
                             Write32(file, fileHeader.bfOffBits) && WriteBytes(file, info, sizeof info) &&
                             WriteBytes(file, body, bodyBytes);
        if (!written) {
            ZOK_LOG(kSource, "\n");
            return kBmpWriteError;
        }
        ZOK_LOG(kSource, "\n");
        return 0;
    } catch (...) {
        return kBmpWriteError;
    }
}

ZOK_API int ZOK2SaveBmp(const ZOK_IMAGE* image, const char* path, unsigned xDpi, unsigned yDpi) {
    try {
        ZOK_LOG(kSource, "\n");
        BITMAPINFOHEADER* dib = ZOK2CreateDIB2(image, xDpi, yDpi);
        if (!dib) {
            ZOK_LOG(kSource, "\n");
            return kBmpMemoryError;
        }
        FILE* file = path ? std::fopen(path, "wb") : nullptr;
        if (!file) {
            ZOK2MemFree(dib);
            ZOK_LOG(kSource, "\n");
            return kBmpCreateError;
        }
        int result = ZOK2WriteBMP(file, dib);
        // Data still buffered is only on disk once the close succeeds.
        if (std::fclose(file) != 0 && result == 0) result = kBmpWriteError;
        ZOK2MemFree(dib);
        ZOK_LOG(kSource, "\n");
        return result;
    } catch (...) {
        return kBmpWriteError;
    }
}
