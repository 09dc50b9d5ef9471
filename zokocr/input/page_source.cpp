// Page loading. The first bytes choose the road: the PNG signature goes to
// the host's own PNG reader, anything else to the front end. When the front
// end reads nothing, the same bytes choose the message: a TIFF it cannot
// decode, a BMP or JPEG file it refuses, or not an image.
#include "zokocr/input/page_source.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "zokocr/input/png_page.h"

namespace {
constexpr size_t kSniffBytes = 8;
// An inch is 254 / 10000 of a metre; half the divisor rounds.
constexpr int32_t kInchTimes = 254;
constexpr int32_t kMetreTimes = 10000;
constexpr int32_t kRounding = 5000;

bool StartsWith(const unsigned char* bytes, size_t count, const char* prefix, size_t length) {
    return count >= length && std::memcmp(bytes, prefix, length) == 0;
}
}  // namespace

int DpiOfPixelsPerMetre(int32_t ppm, int fallback) {
    if (ppm <= 0) return fallback;
    const int64_t dpi = (static_cast<int64_t>(ppm) * kInchTimes + kRounding) / kMetreTimes;
    return dpi > 0 ? static_cast<int>(dpi) : fallback;
}

bool LoadPage(const std::string& path, int page, int defaultDpi, LoadedPage* out, std::string* reason) {
    if (!out || !reason || page < 1) return false;
    *out = LoadedPage();
    struct stat kind {};
    if (stat(path.c_str(), &kind) == 0 && !S_ISREG(kind.st_mode)) {
        *reason = S_ISDIR(kind.st_mode) ? "a directory, not an image file" : "not a regular file";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        *reason = std::strerror(errno);
        return false;
    }
    unsigned char head[kSniffBytes] = {};
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (got == 0) {
        *reason = "empty file, not an image file";
        return false;
    }
    if (HasPngSignature(head, got)) {
        out->dib = ReadPngPage(path, reason);
        if (!out->dib) return false;
        out->fromPng = true;
        out->pageCount = 1;
    } else {
        ZOK_IMGEXTRA extra{};
        BITMAPINFOHEADER* dib = nullptr;
        if (!ZOKLoadImageEx(path.c_str(), page, &dib, &extra) || !dib) {
            if (StartsWith(head, got, "II", 2) || StartsWith(head, got, "MM", 2))
                *reason = "this TIFF page cannot be read (the engine reads only 1-bit TIFF pages, uncompressed or "
                          "Group 3 or 4)";
            else if (StartsWith(head, got, "BM", 2) || StartsWith(head, got, "MB", 2) ||
                     StartsWith(head, got, "\xFF\xD8", 2))
                *reason = "this BMP or JPEG file cannot be read (a damaged file, a CMYK JPEG, or a side above 32,767 dots)";
            else
                *reason = "not an image file";
            return false;
        }
        out->dib = dib;
        out->pageCount = extra.pageCount > 0 ? extra.pageCount : 1;
    }
    out->xdpi = DpiOfPixelsPerMetre(out->dib->biXPelsPerMeter, defaultDpi);
    out->ydpi = DpiOfPixelsPerMetre(out->dib->biYPelsPerMeter, defaultDpi);
    return true;
}

void FreePage(LoadedPage* page) {
    if (!page || !page->dib) return;
    if (page->fromPng) ZOKMemFree(page->dib);
    else ZOKFreeImage(page->dib);
    page->dib = nullptr;
}
