// JPEG reading with libjpeg in two C-style steps, each arming the error
// manager's jump buffer itself and holding no C++ object: the header (and
// the start of decompression), then, once the DIB is made, the scanlines.
// The error manager keeps the first message, counts warnings (a cut file
// is a warning: libjpeg ends the data itself) and prints nothing.
#include "zokocr/input/jpeg_page.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "zokocr/input/page_dib.h"

namespace {

constexpr int kJfifUnitInch = 1;
constexpr int kJfifUnitCentimetre = 2;
constexpr double kCentimetresPerInch = 2.54;
constexpr uint32_t kMaxSample = 255;

struct QuietErrors {
    jpeg_error_mgr manager;  // first: libjpeg's pointer to it is ours
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
    int warnings;
};

void KeepFirst(QuietErrors* errors, j_common_ptr info) {
    if (errors->message[0] == '\0') (*info->err->format_message)(info, errors->message);
}

[[noreturn]] void OnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<QuietErrors*>(info->err);
    errors->message[0] = '\0';
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->back, 1);
}

void OnMessage(j_common_ptr info, int level) {
    if (level >= 0) return;  // trace messages
    auto* errors = reinterpret_cast<QuietErrors*>(info->err);
    ++errors->warnings;
    KeepFirst(errors, info);
}

void OnOutput(j_common_ptr) {}

struct JpegRead {
    jpeg_decompress_struct info;
    QuietErrors errors;
    bool created;
};

// Header and start of decompression, from the open file or else from the
// bytes; false after an error.
bool StartJpeg(FILE* file, const unsigned char* bytes, size_t size, JpegRead* read) {
    read->info.err = jpeg_std_error(&read->errors.manager);
    read->errors.manager.error_exit = OnError;
    read->errors.manager.emit_message = OnMessage;
    read->errors.manager.output_message = OnOutput;
    if (setjmp(read->errors.back) != 0) return false;
    jpeg_create_decompress(&read->info);
    read->created = true;
    if (file) jpeg_stdio_src(&read->info, file);
    else jpeg_mem_src(&read->info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&read->info, TRUE);
    const J_COLOR_SPACE space = read->info.jpeg_color_space;
    read->info.out_color_space = space == JCS_GRAYSCALE ? JCS_GRAYSCALE
                                 : space == JCS_CMYK || space == JCS_YCCK ? JCS_CMYK
                                                                           : JCS_RGB;
    jpeg_start_decompress(&read->info);
    return true;
}

// One scanline (components x width samples) into a DIB row.
void PutRow(const JSAMPLE* samples, int components, bool invertedInk, uint32_t width, uint8_t* row) {
    for (uint32_t x = 0; x < width; ++x, samples += components) {
        if (components == 1) {
            row[x] = samples[0];
        } else if (components == 3) {
            row[x * 3] = samples[2];
            row[x * 3 + 1] = samples[1];
            row[x * 3 + 2] = samples[0];
        } else {
            // CMYK: Adobe files store the inks inverted (255 = no ink).
            uint32_t ink[4];
            for (int k = 0; k < 4; ++k) ink[k] = invertedInk ? samples[k] : kMaxSample - samples[k];
            row[x * 3] = static_cast<uint8_t>(ink[2] * ink[3] / kMaxSample);
            row[x * 3 + 1] = static_cast<uint8_t>(ink[1] * ink[3] / kMaxSample);
            row[x * 3 + 2] = static_cast<uint8_t>(ink[0] * ink[3] / kMaxSample);
        }
    }
}

// The scanlines into the DIB, top row first; false after an error (the rows
// read so far stay).
bool ReadScanlines(JpegRead* read, BITMAPINFOHEADER* dib, JSAMPLE* line) {
    if (setjmp(read->errors.back) != 0) return false;
    const int components = read->info.output_components;
    const bool inverted = read->info.saw_Adobe_marker != 0;
    while (read->info.output_scanline < read->info.output_height) {
        const uint32_t top = read->info.output_scanline;
        JSAMPROW rows[1] = {line};
        if (jpeg_read_scanlines(&read->info, rows, 1) != 1) break;
        PutRow(line, components, inverted, read->info.output_width, DibRowFromTop(dib, top));
    }
    jpeg_finish_decompress(&read->info);
    return true;
}

double DpiOfDensity(int unit, unsigned density) {
    if (unit == kJfifUnitInch) return density;
    if (unit == kJfifUnitCentimetre) return density * kCentimetresPerInch;
    return 0;
}

}  // namespace

bool HasJpegSignature(const unsigned char* bytes, size_t count) {
    return bytes && count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
}

namespace {

// The page of a JPEG stream, from the open file or else from the bytes.
BITMAPINFOHEADER* ReadJpeg(FILE* file, const unsigned char* bytes, size_t size, bool* damaged, std::string* error) {
    *damaged = false;
    auto* read = new JpegRead{};
    BITMAPINFOHEADER* dib = nullptr;
    if (!StartJpeg(file, bytes, size, read)) {
        *error = std::string("not a readable JPEG file (") + read->errors.message + ")";
    } else {
        const uint32_t width = read->info.output_width, height = read->info.output_height;
        const int components = read->info.output_components;
        std::string reason;
        if (components != 1 && components != 3 && components != 4) {
            *error = "a JPEG file of " + std::to_string(components) + " components";
        } else if (!(dib = NewPageDib(width, height, components == 1, &reason))) {
            *error = "JPEG " + reason;
        } else {
            dib->biXPelsPerMeter = PelsPerMetreOfDpi(DpiOfDensity(read->info.density_unit, read->info.X_density));
            dib->biYPelsPerMeter = PelsPerMetreOfDpi(DpiOfDensity(read->info.density_unit, read->info.Y_density));
            std::vector<JSAMPLE> line(static_cast<size_t>(width) * components);
            const bool finished = ReadScanlines(read, dib, line.data());
            if (!finished || read->errors.warnings > 0) {
                *error = std::string("the JPEG file is damaged (") + read->errors.message + ")";
                if (DibIsBlank(dib)) {
                    ZOKMemFree(dib);
                    dib = nullptr;
                } else {
                    *damaged = true;
                }
            }
        }
    }
    if (read->created) jpeg_destroy_decompress(&read->info);
    delete read;
    return dib;
}

}  // namespace

BITMAPINFOHEADER* ReadJpegPage(const std::string& path, bool* damaged, std::string* error) {
    if (!damaged || !error) return nullptr;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        *damaged = false;
        *error = std::strerror(errno);
        return nullptr;
    }
    BITMAPINFOHEADER* dib = ReadJpeg(file, nullptr, 0, damaged, error);
    std::fclose(file);
    return dib;
}

BITMAPINFOHEADER* ReadJpegBytes(const unsigned char* bytes, size_t size, bool* damaged, std::string* error) {
    if (!bytes || size == 0 || !damaged || !error) return nullptr;
    return ReadJpeg(nullptr, bytes, size, damaged, error);
}
