// The image-file exports: reading one page of a TIFF file into a DIB for the
// host, and freeing the DIBs that the image exports hand out.
//
// The file's first two bytes say what it is. A TIFF file ("II" or "MM") is
// read by the engine into a 1-bit image, which becomes a 1-bit DIB at the
// file's resolution in dots per inch (values in dots per centimetre are
// converted first). A BMP file ("BM" or "MB") and a JPEG file (FF D8) are
// read by the front end's own readers; a JPEG page is stamped with the
// file's density in pixels per metre, a BMP page keeps the file's fields.
#include <cstdio>

#include "kanji/imagelib/tiff/img_extra.h"
#include "pagehub/src/binding/export_lock.h"
#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/guard.h"
#include "pagehub/src/imagefiles/image_readers.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/page/page_context.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/images/dib_access.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr const char* kSource = "pagehub/files";
constexpr int kRead = 1;
constexpr int kNotRead = 0;
constexpr int16_t kUnitInch = 2;
constexpr uint16_t kRefusedBits = 32;

enum class FileKind { kUnknown, kTiff, kBmp, kJpeg };

FileKind KindOf(const unsigned char magic[2]) {
    if ((magic[0] == 'I' && magic[1] == 'I') || (magic[0] == 'M' && magic[1] == 'M')) return FileKind::kTiff;
    if ((magic[0] == 'B' && magic[1] == 'M') || (magic[0] == 'M' && magic[1] == 'B')) return FileKind::kBmp;
    if (magic[0] == 0xFF && magic[1] == 0xD8) return FileKind::kJpeg;
    return FileKind::kUnknown;
}

// The first two bytes of the file; false when it cannot be opened or is shorter.
bool ReadMagic(const char* path, unsigned char magic[2]) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    const size_t got = std::fread(magic, 1, 2, file);
    std::fclose(file);
    return got == 2;
}

// A 1-bit DIB of the image at the given dots per inch, or null when unbound.
BITMAPINFOHEADER* CreateDIBFromImage(const ZOK_IMAGE* image, unsigned xdpi, unsigned ydpi) {
    if (g_kanji.ZOK2CreateDIB2 == nullptr) return nullptr;
    return g_kanji.ZOK2CreateDIB2(image, xdpi, ydpi);
}

BITMAPINFOHEADER* ReadTiffPage(const char* path, int page, ZOK_IMGEXTRA* extra) {
    if (g_kanji.ZOK2LoadTiffEX == nullptr) return nullptr;
    ZOK_IMGEXTRA own{g_page.xDpi, g_page.yDpi, kUnitInch, 0, static_cast<int16_t>(page)};
    ZOK_IMGEXTRA* record = extra != nullptr ? extra : &own;
    record->pageNumber = static_cast<int16_t>(page);
    ZOK_IMAGE image{};
    if (g_kanji.ZOK2LoadTiffEX(&image, path, record) != 0) {
        ZOK2MemFree(image.data);
        return nullptr;
    }
    const int32_t xdpi = ResolutionToDpi(record->xResolution, record->resolutionUnit);
    const int32_t ydpi = ResolutionToDpi(record->yResolution, record->resolutionUnit);
    BITMAPINFOHEADER* dib = CreateDIBFromImage(&image, static_cast<unsigned>(xdpi > 0 ? xdpi : 0),
                                               static_cast<unsigned>(ydpi > 0 ? ydpi : 0));
    ZOK2MemFree(image.data);
    return dib;
}

// Runs a reader on the file opened for binary reading; the file is closed
// on every path. A JPEG page takes the file's density as pixels per metre.
BITMAPINFOHEADER* ReadOpened(const char* path, BITMAPINFOHEADER* (*reader)(FILE*, DibResolution*), bool stamp) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return nullptr;
    DibResolution resolution{0, 0, kUnitInch};
    BITMAPINFOHEADER* dib = reader(file, &resolution);
    std::fclose(file);
    if (dib != nullptr && stamp) {
        if (resolution.unit == kResolutionUnitCentimetre) {
            dib->biXPelsPerMeter = DotsPerCentimetreToPelsPerMeter(resolution.x);
            dib->biYPelsPerMeter = DotsPerCentimetreToPelsPerMeter(resolution.y);
        } else {
            dib->biXPelsPerMeter = DpiToPelsPerMeter(resolution.x);
            dib->biYPelsPerMeter = DpiToPelsPerMeter(resolution.y);
        }
    }
    return dib;
}

int LoadImageEx(const char* path, int page, BITMAPINFOHEADER** out, ZOK_IMGEXTRA* extra) {
    if (path == nullptr || out == nullptr) return kNotRead;
    ZOK_LOG(kSource, "\n");
    ZOK_LOG(kSource, "ZOKLoadImage(%x, %d, %x)実行中…\n", LowBits(path), page, LowBits(out));
    *out = nullptr;
    unsigned char magic[2] = {};
    if (!ReadMagic(path, magic)) return kNotRead;
    BITMAPINFOHEADER* dib = nullptr;
    switch (KindOf(magic)) {
        case FileKind::kTiff:
            dib = ReadTiffPage(path, page, extra);
            break;
        case FileKind::kBmp:
            dib = ReadOpened(path, ReadBmpFile, false);
            break;
        case FileKind::kJpeg:
            dib = ReadOpened(path, ReadJpegFile, true);
            break;
        case FileKind::kUnknown:
            return kNotRead;
    }
    if (dib == nullptr) return kNotRead;
    if (dib->biBitCount == kRefusedBits || dib->biHeight <= 0) {
        ZOK2MemFree(dib);
        return kNotRead;
    }
    *out = dib;
    ZOK_LOG(kSource, "\n");
    return kRead;
}
}  // namespace

int ZOKLoadImageEx(const char* path, int page, BITMAPINFOHEADER** out, ZOK_IMGEXTRA* extra) {
    return RunGuarded("ZOKLoadImageEx", kNotRead, [&] { return LoadImageEx(path, page, out, extra); });
}

int ZOKLoadImage(const char* path, int page, BITMAPINFOHEADER** out) {
    const ExportLock lock;
    return ZOKLoadImageEx(path, page, out, nullptr);
}

int ZOKFreeImage(BITMAPINFOHEADER* dib) {
    return RunGuarded("ZOKFreeImage", 0, [&] {
        if (dib == nullptr) return 0;
        ZOK2MemFree(dib);
        return 1;
    });
}
