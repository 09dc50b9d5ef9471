// PNG reading with libpng's simplified interface: png_image_begin_read_from
// file gives the size and format, png_image_finish_read writes the rows
// (a negative row stride writes them bottom-up, as a DIB stores them) into
// the DIB's pixel area, composing alpha over the white background. pHYs is
// read with a second, plain libpng pass over the header chunks, since the
// simplified interface does not report it.
#include "zokocr/input/png_page.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned char kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr int kMaxSide = 32767;     // dots a side the front end accepts
constexpr int kGreyLevels = 256;
constexpr uint32_t kDibRowAlign = 4;  // bytes

uint32_t RowBytes(uint32_t width, int bitCount) {
    return (width * static_cast<uint32_t>(bitCount) / 8 + kDibRowAlign - 1) / kDibRowAlign * kDibRowAlign;
}

// Pixels per metre of the file's pHYs chunk when its unit is the metre.
void ReadPhys(const std::string& path, int32_t* xPpm, int32_t* yPpm) {
    *xPpm = 0;
    *yPpm = 0;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        png_uint_32 x = 0, y = 0;
        int unit = 0;
        if (png_get_pHYs(png, info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER && x <= INT32_MAX &&
            y <= INT32_MAX) {
            *xPpm = static_cast<int32_t>(x);
            *yPpm = static_cast<int32_t>(y);
        }
    }
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    std::fclose(file);
}

}  // namespace

bool HasPngSignature(const unsigned char* bytes, size_t count) {
    return bytes && count >= sizeof kSignature && std::memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

BITMAPINFOHEADER* ReadPngPage(const std::string& path, std::string* error) {
    if (!error) return nullptr;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *error = std::string("not a readable PNG file (") + image.message + ")";
        png_image_free(&image);
        return nullptr;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        *error = "PNG page of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                 " dots (at most " + std::to_string(kMaxSide) + " a side)";
        png_image_free(&image);
        return nullptr;
    }
    const bool grey = (image.format & PNG_FORMAT_FLAG_COLOR) == 0;
    const int bitCount = grey ? 8 : 24;
    image.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_BGR;
    const uint32_t rowBytes = RowBytes(image.width, bitCount);
    const uint32_t paletteBytes = grey ? kGreyLevels * 4 : 0;
    const uint64_t total = sizeof(BITMAPINFOHEADER) + paletteBytes + static_cast<uint64_t>(rowBytes) * image.height;
    if (total > INT32_MAX) {
        *error = "PNG page too large";
        png_image_free(&image);
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(ZOKMemAlloc(static_cast<int32_t>(total)));
    if (!block) {
        *error = "out of memory";
        png_image_free(&image);
        return nullptr;
    }
    std::memset(block, 0, total);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block);
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = static_cast<int32_t>(image.width);
    header->biHeight = static_cast<int32_t>(image.height);
    header->biPlanes = 1;
    header->biBitCount = static_cast<uint16_t>(bitCount);
    header->biSizeImage = rowBytes * image.height;
    header->biClrUsed = grey ? kGreyLevels : 0;
    uint8_t* palette = block + sizeof(BITMAPINFOHEADER);
    for (uint32_t i = 0; i < paletteBytes / 4; ++i) {
        palette[i * 4] = palette[i * 4 + 1] = palette[i * 4 + 2] = static_cast<uint8_t>(i);
    }
    uint8_t* pixels = palette + paletteBytes;
    png_color white{255, 255, 255};
    // The stride counts 8-bit components, so it is the DIB's padded row in
    // bytes; negative, libpng starts at the buffer's last row and the
    // file's top row lands at the bottom, as DIB rows run.
    const png_int_32 stride = -static_cast<png_int_32>(rowBytes);
    if (!png_image_finish_read(&image, &white, pixels, stride, nullptr)) {
        *error = std::string("PNG data cannot be read (") + image.message + ")";
        ZOKMemFree(block);
        png_image_free(&image);
        return nullptr;
    }
    ReadPhys(path, &header->biXPelsPerMeter, &header->biYPelsPerMeter);
    return header;
}
