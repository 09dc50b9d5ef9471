// Page loading. The first bytes choose the road: the PNG and JPEG
// signatures go to the program's own readers, a TIFF header to the engine's
// reader or to libtiff (tiff_page.h), anything else to the front end. When
// the front end reads nothing, the same bytes choose the message: a BMP
// file it refuses, or not an image.
#include "zokocr/input/page_source.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "zokocr/input/jpeg_page.h"
#include "zokocr/input/pdf/pdf_input.h"
#include "zokocr/input/png_page.h"
#include "zokocr/input/tiff_page.h"

namespace {
constexpr size_t kSniffBytes = 1024;  // a PDF header may come late in the first kilobyte
constexpr int kPdfRenderDpi = 300;    // pages of a PDF that are not one image, without --dpi
// An inch is 254 / 10000 of a metre; half the divisor rounds.
constexpr int32_t kInchTimes = 254;
constexpr int32_t kMetreTimes = 10000;
constexpr int32_t kRounding = 5000;

bool StartsWith(const unsigned char* bytes, size_t count, const char* prefix, size_t length) {
    return count >= length && std::memcmp(bytes, prefix, length) == 0;
}

// Classic TIFF ("II*\0", "MM\0*") and BigTIFF ("II+\0", "MM\0+").
bool IsTiffHeader(const unsigned char* bytes, size_t count) {
    return StartsWith(bytes, count, "II*\0", 4) || StartsWith(bytes, count, "MM\0*", 4) ||
           StartsWith(bytes, count, "II+\0", 4) || StartsWith(bytes, count, "MM\0+", 4);
}

// A TIFF page: through the engine's reader when libtiff says the engine
// takes the page (or libtiff cannot open the file at all), else, or when the
// engine fails on it, through libtiff.
bool LoadTiffPage(const std::string& path, int page, LoadedPage* out, std::string* reason) {
    TiffPageFacts facts;
    std::string probeReason;
    const bool probed = ProbeTiffPage(path, page, &facts, &probeReason);
    out->pageCount = facts.pageCount;  // known also when the page fails
    if (!probed && facts.pageCount > 0) {  // the file opened, the page is not in it
        *reason = probeReason;
        return false;
    }
    if (!probed || facts.engineReads) {
        ZOK_IMGEXTRA extra{};
        BITMAPINFOHEADER* dib = nullptr;
        if (ZOKLoadImageEx(path.c_str(), page, &dib, &extra) && dib) {
            out->dib = dib;
            out->pageCount = facts.pageCount > 0 ? facts.pageCount : extra.pageCount > 0 ? extra.pageCount : 1;
            // The engine reads a cut page as far as its data goes.
            if (facts.missingBytes > 0)
                out->damage = "the TIFF file is cut short (" + std::to_string(facts.missingBytes) +
                              " bytes of the page's data are missing; " + facts.layout + ")";
            return true;
        }
        if (!probed) {
            *reason = probeReason;
            return false;
        }
    }
    bool damaged = false;
    std::string why;
    out->dib = ReadTiffPageWithLibtiff(path, page, &damaged, &why);
    if (!out->dib) {
        *reason = why;
        return false;
    }
    out->ownBlock = true;
    out->pageCount = facts.pageCount;
    out->damage = damaged ? why : "";
    return true;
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
        bool damaged = false;
        out->dib = ReadPngPage(path, reason, &damaged);
        if (!out->dib) return false;
        out->ownBlock = true;
        out->pageCount = 1;
        if (damaged) out->damage = *reason;
    } else if (HasPdfHeader(head, got)) {
        PdfPageImage pdf;
        const bool read = ReadPdfPage(path, page, defaultDpi > 0 ? defaultDpi : kPdfRenderDpi, &pdf, reason);
        out->pageCount = pdf.pageCount > 0 ? pdf.pageCount : 1;
        if (!read) return false;
        out->dib = pdf.dib;
        out->ownBlock = true;
        out->how = pdf.how;
        out->pdf.placed = true;
        out->source = path;
        out->pdf.hasText = pdf.hasText;
        for (int i = 0; i < 6; ++i) out->pdf.dotToUser[i] = pdf.dotToUser[i];
    } else if (HasJpegSignature(head, got)) {
        bool damaged = false;
        out->dib = ReadJpegPage(path, &damaged, reason);
        if (!out->dib) return false;
        out->ownBlock = true;
        out->pageCount = 1;
        if (damaged) out->damage = *reason;
    } else if (IsTiffHeader(head, got)) {
        if (!LoadTiffPage(path, page, out, reason)) return false;
    } else {
        ZOK_IMGEXTRA extra{};
        BITMAPINFOHEADER* dib = nullptr;
        if (!ZOKLoadImageEx(path.c_str(), page, &dib, &extra) || !dib) {
            if (StartsWith(head, got, "BM", 2) || StartsWith(head, got, "MB", 2))
                *reason = "this BMP file cannot be read (a damaged file, or a side above 32,767 dots)";
            else
                *reason = "not an image file";
            return false;
        }
        out->dib = dib;
        out->pageCount = extra.pageCount > 0 ? extra.pageCount : 1;
    }
    out->fileXdpi = DpiOfPixelsPerMetre(out->dib->biXPelsPerMeter, 0);
    out->fileYdpi = DpiOfPixelsPerMetre(out->dib->biYPelsPerMeter, 0);
    out->xdpi = out->fileXdpi > 0 ? out->fileXdpi : defaultDpi;
    out->ydpi = out->fileYdpi > 0 ? out->fileYdpi : defaultDpi;
    return true;
}

int CountPages(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    unsigned char head[kSniffBytes] = {};
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (got == 0) return 0;
    if (IsTiffHeader(head, got)) {
        TiffPageFacts facts;
        std::string reason;
        ProbeTiffPage(path, 1, &facts, &reason);
        return facts.pageCount;
    }
    if (HasPdfHeader(head, got)) {
        std::string reason;
        return CountPdfPages(path, &reason);
    }
    return 1;
}

void FreePage(LoadedPage* page) {
    if (!page || !page->dib) return;
    if (page->ownBlock) ZOKMemFree(page->dib);
    else ZOKFreeImage(page->dib);
    page->dib = nullptr;
}
