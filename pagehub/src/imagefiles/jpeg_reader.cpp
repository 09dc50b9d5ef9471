// Reading a JPEG file into a 24-bit DIB through libjpeg. libjpeg reports a
// fatal error through its error exit, which here jumps back (longjmp) into
// the one C-style function that holds the setjmp: no C++ object lives
// between the setjmp and the libjpeg calls, and everything the jump path
// frees (the decompressor, the DIB) is kept in the error record, not in
// locals. Every file decodes to RGB, as `djpeg -rgb` decodes it: grayscale
// and YCbCr files are converted by libjpeg, CMYK and YCCK files are refused.
// Sides above 32,767 are refused right after the header, before any
// allocation, and so is an image larger than the engine's largest paper
// that the file is too short to code: every 8 x 8 block of every component
// costs at least one bit in a Huffman-coded file (its DC code), while a
// cut file is filled out by libjpeg, so a few hundred bytes could otherwise
// claim 32,767 x 32,767 dots, a block of 3 GB and a minute of decoding.
// Arithmetic coding may spend less than a bit on a block, so such a file
// gets no more than the paper's size. Sizes are computed in size_t.
// libjpeg writes its scanlines straight into the DIB's rows, bottom row
// last, a batch of rows a call: with libjpeg-turbo's extended colour spaces
// as blue, green, red (the same values as its RGB in the DIB's order);
// with a plain libjpeg as RGB, turned in place.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

#include "pagehub/src/imagefiles/image_readers.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr int kBytesPerPixel = 3;
constexpr int kJpegUnitInch = 1;
constexpr int kJpegUnitCentimetre = 2;
constexpr uint64_t kBitsPerByte = 8;
constexpr JDIMENSION kRowsPerRead = 16;  // the most rows libjpeg hands out in one call
#ifdef JCS_EXTENSIONS
constexpr J_COLOR_SPACE kDibColourSpace = JCS_EXT_BGR;
#else
constexpr J_COLOR_SPACE kDibColourSpace = JCS_RGB;
#endif

struct JpegErrorRecord {
    jpeg_error_mgr manager;  // first: libjpeg hands back a pointer to it
    jmp_buf jump;
    BITMAPINFOHEADER* dib;  // freed on the jump path
};

extern "C" void JpegErrorExit(j_common_ptr info) {
    auto* record = reinterpret_cast<JpegErrorRecord*>(info->err);
    (*info->err->output_message)(info);
    longjmp(record->jump, 1);
}

void FillHeader(BITMAPINFOHEADER* dib, JDIMENSION width, JDIMENSION height, size_t rowBytes) {
    std::memset(dib, 0, sizeof(*dib));
    dib->biSize = kDibInfoHeaderBytes;
    dib->biWidth = static_cast<int32_t>(width);
    dib->biHeight = static_cast<int32_t>(height);
    dib->biPlanes = 1;
    dib->biBitCount = 24;
    dib->biCompression = kCompressionNone;
    dib->biSizeImage = static_cast<uint32_t>(rowBytes * height);
}

void FillResolution(const jpeg_decompress_struct* info, DibResolution* resolution) {
    if (resolution == nullptr) return;
    if (info->density_unit == kJpegUnitInch) {
        *resolution = DibResolution{info->X_density, info->Y_density, kDibUnitInch};
    } else if (info->density_unit == kJpegUnitCentimetre) {
        *resolution = DibResolution{info->X_density, info->Y_density, kResolutionUnitCentimetre};
    } else {
        *resolution = DibResolution{0, 0, kDibUnitInch};
    }
}

// Whether the file's `bytes` can code the image the header claims (see
// above); the blocks per component are known once the header is read.
bool CodedSizeBacked(const jpeg_decompress_struct* info, uint64_t bytes) {
    const uint64_t dots = uint64_t{info->image_width} * info->image_height;
    if (dots <= kUnbackedImageDots) return true;
    if (info->arith_code) return false;
    uint64_t blocks = 0;
    for (int c = 0; c < info->num_components; ++c) {
        blocks += uint64_t{info->comp_info[c].width_in_blocks} * info->comp_info[c].height_in_blocks;
    }
    return blocks <= bytes * kBitsPerByte;
}

// The bytes from the file's position to its end (0 when it cannot seek);
// the position is kept.
uint64_t BytesLeft(FILE* file) {
    const long start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long end = std::ftell(file);
    if (std::fseek(file, start, SEEK_SET) != 0 || end < start) return 0;
    return static_cast<uint64_t>(end - start);
}

// Red and blue of a row of RGB dots exchanged, when libjpeg cannot write
// the DIB's order itself.
void RgbRowToBgr(uint8_t* row, JDIMENSION width) {
    if constexpr (kDibColourSpace == JCS_RGB) {
        for (JDIMENSION x = 0; x < width; ++x, row += kBytesPerPixel) {
            const uint8_t red = row[0];
            row[0] = row[2];
            row[2] = red;
        }
    }
}

// Decodes with the record's error exit armed. The record and the
// decompressor are the caller's, so nothing here is lost by the jump.
BITMAPINFOHEADER* Decode(FILE* file, uint64_t fileBytes, jpeg_decompress_struct* info, JpegErrorRecord* record,
                         DibResolution* resolution) {
    info->err = jpeg_std_error(&record->manager);
    record->manager.error_exit = JpegErrorExit;
    record->dib = nullptr;
    if (setjmp(record->jump) != 0) {
        jpeg_destroy_decompress(info);
        ZOK2MemFree(record->dib);
        record->dib = nullptr;
        return nullptr;
    }
    jpeg_create_decompress(info);
    jpeg_stdio_src(info, file);
    jpeg_read_header(info, TRUE);
    if (info->image_width > kMaxDibSide || info->image_height > kMaxDibSide ||
        info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK ||
        !CodedSizeBacked(info, fileBytes)) {
        jpeg_destroy_decompress(info);
        return nullptr;
    }
    info->out_color_space = kDibColourSpace;
    jpeg_start_decompress(info);
    if (info->output_components != kBytesPerPixel) {
        jpeg_destroy_decompress(info);
        return nullptr;
    }
    const JDIMENSION width = info->output_width, height = info->output_height;
    const size_t rowBytes = (static_cast<size_t>(width) * kBytesPerPixel + 3) / 4 * 4;
    record->dib = static_cast<BITMAPINFOHEADER*>(ZOK2MemAlloc(kDibInfoHeaderBytes + rowBytes * height));
    if (record->dib == nullptr) {
        jpeg_destroy_decompress(info);
        return nullptr;
    }
    FillHeader(record->dib, width, height, rowBytes);
    uint8_t* rows = reinterpret_cast<uint8_t*>(record->dib) + kDibInfoHeaderBytes;
    const size_t dotBytes = static_cast<size_t>(width) * kBytesPerPixel;
    JSAMPROW batch[kRowsPerRead];
    while (info->output_scanline < height) {
        const JDIMENSION first = info->output_scanline;
        const JDIMENSION want = std::min(kRowsPerRead, height - first);
        // The k-th scanline from the top is DIB row height - 1 - k.
        for (JDIMENSION j = 0; j < want; ++j) batch[j] = rows + rowBytes * (height - 1 - (first + j));
        const JDIMENSION got = jpeg_read_scanlines(info, batch, want);
        if (got == 0) {  // a suspending source only; the stdio source never suspends
            jpeg_destroy_decompress(info);
            ZOK2MemFree(record->dib);
            record->dib = nullptr;
            return nullptr;
        }
        for (JDIMENSION j = 0; j < got; ++j) {
            RgbRowToBgr(batch[j], width);
            std::memset(batch[j] + dotBytes, 0, rowBytes - dotBytes);
        }
    }
    FillResolution(info, resolution);
    jpeg_finish_decompress(info);
    jpeg_destroy_decompress(info);
    BITMAPINFOHEADER* dib = record->dib;
    record->dib = nullptr;
    return dib;
}
}  // namespace

BITMAPINFOHEADER* ReadJpegFile(FILE* file, DibResolution* resolution) {
    if (file == nullptr) return nullptr;
    jpeg_decompress_struct info;
    JpegErrorRecord record;
    std::memset(&info, 0, sizeof(info));
    std::memset(&record, 0, sizeof(record));
    const uint64_t fileBytes = BytesLeft(file);
    return Decode(file, fileBytes, &info, &record, resolution);
}
