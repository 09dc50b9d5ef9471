// Writing a DIB as a JPEG file through libjpeg, and the 24-bit copy it
// writes from. libjpeg's fatal errors jump back (longjmp) into the one
// C-style function that holds the setjmp; everything the jump path frees
// (the compressor, the copy) is kept in the error record.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "pagehub/src/imagefiles/image_files.h"
#include "platform/basis/images/dib_colour.h"

namespace {
// Makes a JPEG in two stages: the whole DIB first becomes an uncompressed 24-bit copy, which is
// then fed to libjpeg one row at a time. The copy reaches the compressing step inside the error
// record, and that step frees it on success and on failure alike. The caller's file is written to
// but left open.
constexpr int kJpegUnitInch = 1;
constexpr size_t kBytesPerPixel = 3;

struct JpegWriteRecord {
    jpeg_error_mgr manager;  // first: libjpeg hands back a pointer to it
    jmp_buf jump;
    uint8_t* copy;  // the 24-bit copy, freed on every way out
};

extern "C" void JpegWriteErrorExit(j_common_ptr info) {
    auto* record = reinterpret_cast<JpegWriteRecord*>(info->err);
    (*info->err->output_message)(info);
    longjmp(record->jump, 1);
}

bool Compress(FILE* file, int quality, int progressive, jpeg_compress_struct* info, JpegWriteRecord* record) {
    // jpeg_std_error fills the whole manager, so the exit handler has to be set after it;
    // otherwise a fatal error would end the process.
    info->err = jpeg_std_error(&record->manager);
    record->manager.error_exit = JpegWriteErrorExit;
    // Must come before the first libjpeg call that can fail. A jump returns here with 1, and only
    // info and record are used from then on.
    if (setjmp(record->jump) != 0) {
        jpeg_destroy_compress(info);
        std::free(record->copy);
        record->copy = nullptr;
        return false;
    }
    jpeg_create_compress(info);
    jpeg_stdio_dest(info, file);
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(record->copy);
    info->image_width = static_cast<JDIMENSION>(header->biWidth);
    info->image_height = static_cast<JDIMENSION>(header->biHeight);
    info->input_components = kBytesPerPixel;
    info->in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and overwrite quality and density, so the colour space
    // is set before this call and the other settings after it.
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    info->density_unit = kJpegUnitInch;
    info->X_density = static_cast<UINT16>(PelsPerMeterToDpi(header->biXPelsPerMeter));
    info->Y_density = static_cast<UINT16>(PelsPerMeterToDpi(header->biYPelsPerMeter));
    if (progressive != 0) jpeg_simple_progression(info);
    jpeg_start_compress(info, TRUE);
    const size_t width = info->image_width, height = info->image_height;
    // Stored rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes
    // 16.
    const size_t rowBytes = (width * kBytesPerPixel + 3) / 4 * 4;
    JSAMPARRAY line = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                                 static_cast<JDIMENSION>(width * kBytesPerPixel), 1);
    const uint8_t* rows = record->copy + kDibInfoHeaderBytes;
    while (info->next_scanline < height) {
        // The copy holds its bottom row first while JPEG wants the top one: with a height of 100,
        // scanline 0 reads stored row 99.
        const uint8_t* src = rows + rowBytes * (height - 1 - info->next_scanline);
        uint8_t* dst = line[0];
        for (size_t x = 0; x < width; ++x, src += 3, dst += 3) dst[0] = src[2], dst[1] = src[1], dst[2] = src[0];
        jpeg_write_scanlines(info, line, 1);
    }
    jpeg_finish_compress(info);
    jpeg_destroy_compress(info);
    std::free(record->copy);
    record->copy = nullptr;
    return true;
}
}  // namespace

// Returns a malloc block that the caller must release with std::free, or null when the DIB is
// refused or memory runs out. The pixels follow the header directly, with no palette, and lie in
// blue, green, red order despite the name.
uint8_t* ConvertDIBToRGB24(const BITMAPINFOHEADER* dib) {
    if (dib == nullptr || dib->biWidth <= 0 || dib->biHeight <= 0) return nullptr;
    const unsigned bits = dib->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return nullptr;
    if (dib->biCompression == kCompressionRle8 || dib->biCompression == kCompressionRle4) return nullptr;
    const uint64_t rowBytes = GetDIBRowBytes(dib->biWidth, 24);
    auto* copy = static_cast<uint8_t*>(std::malloc(kDibInfoHeaderBytes + rowBytes * dib->biHeight));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, dib, kDibInfoHeaderBytes);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(copy);
    header->biSize = kDibInfoHeaderBytes;
    header->biBitCount = 24;
    header->biCompression = kCompressionNone;
    header->biClrUsed = 0;
    header->biSizeImage = static_cast<uint32_t>(rowBytes * dib->biHeight);
    uint8_t* rows = copy + kDibInfoHeaderBytes;
    if (bits == 24) {
        std::memcpy(rows, GetDIBBits(dib), rowBytes * dib->biHeight);
        return copy;
    }
    for (int32_t y = 0; y < dib->biHeight; ++y) {
        uint8_t* dst = rows + rowBytes * static_cast<uint64_t>(y);
        std::memset(dst, 0, rowBytes);
        for (int32_t x = 0; x < dib->biWidth; ++x, dst += 3) {
            basis::Bgr colour{};
            basis::GetDIBColour(dib, x, dib->biHeight - 1 - y, &colour);  // an index past the table reads white
            dst[0] = colour.blue, dst[1] = colour.green, dst[2] = colour.red;
        }
    }
    return copy;
}

bool WriteJpegFile(FILE* file, int quality, int progressive, const BITMAPINFOHEADER* dib) {
    if (file == nullptr) return false;
    jpeg_compress_struct info;
    JpegWriteRecord record;
    // Zeroed so that a jump taken before the compressor is set up leaves jpeg_destroy_compress no
    // memory manager to release.
    std::memset(&info, 0, sizeof(info));
    std::memset(&record, 0, sizeof(record));
    record.copy = ConvertDIBToRGB24(dib);
    if (record.copy == nullptr) return false;
    return Compress(file, quality, progressive, &info, &record);
}
