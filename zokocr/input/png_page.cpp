// PNG reading with libpng's row interface. The transformations give 8-bit
// grey or grey-alpha samples for grey files and 8-bit RGBA for the rest
// (palettes and transparency expanded, 16-bit samples scaled), read into
// one buffer of the whole picture (interlaced files fill it pass by pass),
// which starts white so that rows a broken file never delivers stay white;
// the buffer is then composed over white into the DIB. libpng's errors
// return through setjmp into one C-style function that holds no C++ object,
// and its warnings are dropped.
#include "zokocr/input/png_page.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zokocr/input/page_dib.h"

namespace {

constexpr unsigned char kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint32_t kWhite = 255;
constexpr size_t kMessageBytes = 256;

// What the C-style decoder hands back. Plain data only: it lives across
// libpng's longjmp.
struct PngDecode {
    char message[kMessageBytes];
    bool headerRead;       // the size and colour type are known
    bool stopped;          // libpng stopped with an error after the header
    uint32_t width, height;
    int channels;          // 1 grey, 2 grey and alpha, 4 RGBA
    bool grey;
    uint8_t* samples;      // width x height x channels, from malloc
    int32_t xPpm, yPpm;    // pHYs in pixels per metre, 0 when absent
};

void OnError(png_structp png, png_const_charp text) {
    auto* decode = static_cast<PngDecode*>(png_get_error_ptr(png));
    std::snprintf(decode->message, sizeof decode->message, "%s", text ? text : "libpng error");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Decodes the open file into decode->samples. False when the file is not a
// PNG or libpng fails before the first row (decode->message says why).
bool DecodePng(FILE* file, PngDecode* decode) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, decode, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        decode->stopped = decode->samples != nullptr;
        png_destroy_read_struct(&png, &info, nullptr);
        return decode->stopped;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    decode->grey = (colourType & PNG_COLOR_MASK_COLOR) == 0;
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER && x <= INT32_MAX && y <= INT32_MAX) {
        decode->xPpm = static_cast<int32_t>(x);
        decode->yPpm = static_cast<int32_t>(y);
    }
    decode->width = width;
    decode->height = height;
    decode->headerRead = true;
    if (width == 0 || height == 0 || width > static_cast<png_uint_32>(kMaxPageSide) ||
        height > static_cast<png_uint_32>(kMaxPageSide)) {
        std::snprintf(decode->message, sizeof decode->message, "a page of %u x %u dots (at most %d a side)",
                      static_cast<unsigned>(width), static_cast<unsigned>(height), kMaxPageSide);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_expand(png);  // palettes, low grey depths and tRNS to 8-bit samples with alpha
    png_set_scale_16(png);
    if (!decode->grey) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    decode->channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != static_cast<size_t>(width) * static_cast<size_t>(decode->channels)) {
        std::snprintf(decode->message, sizeof decode->message, "unexpected PNG sample layout");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    decode->samples = static_cast<uint8_t*>(std::malloc(rowBytes * height));
    if (!decode->samples) {
        std::snprintf(decode->message, sizeof decode->message, "out of memory");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    std::memset(decode->samples, 0xFF, rowBytes * height);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 row = 0; row < height; ++row) png_read_row(png, decode->samples + rowBytes * row, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// A sample with its alpha over white, rounded.
uint8_t OverWhite(uint32_t value, uint32_t alpha) {
    return static_cast<uint8_t>((value * alpha + kWhite * (kWhite - alpha) + kWhite / 2) / kWhite);
}

}  // namespace

bool HasPngSignature(const unsigned char* bytes, size_t count) {
    return bytes && count >= sizeof kSignature && std::memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

BITMAPINFOHEADER* ReadPngPage(const std::string& path, std::string* error, bool* damaged) {
    if (!error) return nullptr;
    if (damaged) *damaged = false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        *error = "not a readable PNG file (" + std::string(std::strerror(errno)) + ")";
        return nullptr;
    }
    PngDecode decode{};
    const bool decoded = DecodePng(file, &decode);
    std::fclose(file);
    if (!decoded) {
        std::free(decode.samples);
        *error = decode.headerRead ? std::string("PNG data cannot be read (") + decode.message + ")"
                                   : std::string("not a readable PNG file (") + decode.message + ")";
        return nullptr;
    }
    std::string reason;
    BITMAPINFOHEADER* dib = NewPageDib(decode.width, decode.height, decode.grey, &reason);
    if (!dib) {
        std::free(decode.samples);
        *error = "PNG " + reason;
        return nullptr;
    }
    const int channels = decode.channels;
    for (uint32_t y = 0; y < decode.height; ++y) {
        const uint8_t* source = decode.samples + static_cast<size_t>(y) * decode.width * channels;
        uint8_t* row = DibRowFromTop(dib, y);
        for (uint32_t x = 0; x < decode.width; ++x, source += channels) {
            if (decode.grey) {
                row[x] = channels == 2 ? OverWhite(source[0], source[1]) : source[0];
            } else {
                row[x * 3] = OverWhite(source[2], source[3]);  // DIB order: blue, green, red
                row[x * 3 + 1] = OverWhite(source[1], source[3]);
                row[x * 3 + 2] = OverWhite(source[0], source[3]);
            }
        }
    }
    std::free(decode.samples);
    dib->biXPelsPerMeter = decode.xPpm;
    dib->biYPelsPerMeter = decode.yPpm;
    if (decode.stopped) {
        *error = std::string("the PNG file is damaged (") + decode.message + ")";
        if (DibIsBlank(dib) || !damaged) {
            ZOKMemFree(dib);
            return nullptr;
        }
        *damaged = true;
    }
    return dib;
}
