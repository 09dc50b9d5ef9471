// TIFF pages through libtiff. Each file is opened with handlers of its own
// (libtiff's messages are kept for ours, never printed), the page's
// directory chosen, and the page decoded with libtiff's RGBA interface,
// which knows every photometric kind, sample size, coding and tiling that
// the library was built with. The page is decoded in bands of rows, so that
// a large page costs one band of 32-bit pixels beside the DIB; a page whose
// orientation tag is not top-left is decoded whole, since libtiff flips
// within what it is asked for.
#include "zokocr/input/tiff_page.h"

#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "zokocr/input/page_dib.h"

namespace {

constexpr uint32_t kBandRows = 256;      // rows decoded at a time
constexpr int kWhite = 255;
constexpr size_t kMessageBytes = 512;

// libtiff's errors on one open file: the first is the one worth telling.
struct TiffMessages {
    std::string first;
    int errors = 0;
};

int KeepError(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto* messages = static_cast<TiffMessages*>(user);
    char text[kMessageBytes];
    std::vsnprintf(text, sizeof text, format, args);
    if (messages->errors++ == 0) messages->first = text;
    return 1;  // handled: libtiff's default handler stays silent
}

int DropWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// One TIFF file open through libtiff with its own message handlers.
class OpenTiff {
public:
    explicit OpenTiff(const std::string& path) {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (options == nullptr) return;
        TIFFOpenOptionsSetErrorHandlerExtR(options, KeepError, &messages_);
        TIFFOpenOptionsSetWarningHandlerExtR(options, DropWarning, nullptr);
        tiff_ = TIFFOpenExt(path.c_str(), "r", options);
        TIFFOpenOptionsFree(options);
    }
    ~OpenTiff() {
        if (tiff_) TIFFClose(tiff_);
    }
    OpenTiff(const OpenTiff&) = delete;
    OpenTiff& operator=(const OpenTiff&) = delete;

    TIFF* get() const { return tiff_; }
    const TiffMessages& messages() const { return messages_; }
    // libtiff's first error, or `fallback`.
    std::string Error(const std::string& fallback) const {
        return messages_.errors > 0 ? messages_.first : fallback;
    }

private:
    TiffMessages messages_;
    TIFF* tiff_ = nullptr;
};

template <class T>
T FieldOr(TIFF* tiff, uint32_t tag, T fallback) {
    T value = fallback;
    if (TIFFGetFieldDefaulted(tiff, tag, &value) != 1) return fallback;
    return value;
}

const char* PhotometricName(uint16_t photometric) {
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE: return "grey, white is zero";
    case PHOTOMETRIC_MINISBLACK: return "grey, black is zero";
    case PHOTOMETRIC_RGB: return "RGB";
    case PHOTOMETRIC_PALETTE: return "palette";
    case PHOTOMETRIC_MASK: return "transparency mask";
    case PHOTOMETRIC_SEPARATED: return "separated (CMYK)";
    case PHOTOMETRIC_YCBCR: return "YCbCr";
    case PHOTOMETRIC_CIELAB: return "CIE L*a*b*";
    case PHOTOMETRIC_ICCLAB: return "ICC L*a*b*";
    case PHOTOMETRIC_ITULAB: return "ITU L*a*b*";
    case PHOTOMETRIC_LOGL: return "LogL";
    case PHOTOMETRIC_LOGLUV: return "LogLuv";
    default: return nullptr;
    }
}

// "compression LZW, 3 samples of 8 bits, RGB, tiles of 256 x 256, BigTIFF".
std::string LayoutOf(TIFF* tiff) {
    const uint16_t compression = FieldOr<uint16_t>(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    const uint16_t samples = FieldOr<uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    const uint16_t bits = FieldOr<uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    const uint16_t format = FieldOr<uint16_t>(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    const TIFFCodec* codec = TIFFFindCODEC(compression);
    std::string text = "compression ";
    text += codec && codec->name ? codec->name : "code " + std::to_string(compression);
    text += ", " + std::to_string(samples) + (samples == 1 ? " sample of " : " samples of ") + std::to_string(bits) +
            (bits == 1 ? " bit" : " bits");
    if (format == SAMPLEFORMAT_IEEEFP) text += " (floating point)";
    if (format == SAMPLEFORMAT_INT) text += " (signed)";
    uint16_t photometric = 0;
    if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 1) {
        const char* name = PhotometricName(photometric);
        text += ", ";
        text += name ? name : "photometric " + std::to_string(photometric);
    }
    if (samples > 1 && FieldOr<uint16_t>(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == PLANARCONFIG_SEPARATE)
        text += ", planes apart";
    if (TIFFIsTiled(tiff)) {
        text += ", tiles of " + std::to_string(FieldOr<uint32_t>(tiff, TIFFTAG_TILEWIDTH, 0)) + " x " +
                std::to_string(FieldOr<uint32_t>(tiff, TIFFTAG_TILELENGTH, 0));
    } else {
        text += ", strips";
    }
    if (TIFFIsBigTIFF(tiff)) text += ", BigTIFF";
    return text;
}

// The engine reads 1-bit strip pages, uncompressed or fax-coded, black or
// white as zero, up to its side limit, in classic TIFF.
bool EngineReadsPage(TIFF* tiff) {
    const uint32_t width = FieldOr<uint32_t>(tiff, TIFFTAG_IMAGEWIDTH, 0);
    const uint32_t height = FieldOr<uint32_t>(tiff, TIFFTAG_IMAGELENGTH, 0);
    const uint16_t compression = FieldOr<uint16_t>(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    uint16_t photometric = 0;
    const bool photometricKnown = TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 1;
    return !TIFFIsBigTIFF(tiff) && !TIFFIsTiled(tiff) && FieldOr<uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE, 1) == 1 &&
           FieldOr<uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 1) == 1 &&
           (compression == COMPRESSION_NONE || compression == COMPRESSION_CCITTFAX3 ||
            compression == COMPRESSION_CCITTFAX4) &&
           photometricKnown && (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK) &&
           width > 0 && height > 0 && width <= static_cast<uint32_t>(kEngineTiffSideDots) &&
           height <= static_cast<uint32_t>(kEngineTiffSideDots);
}

// Opens the file and its page; false with the reason.
bool ChoosePage(const OpenTiff& file, int page, int* pageCount, std::string* reason) {
    if (!file.get()) {
        *reason = "not a readable TIFF file (" + file.Error("libtiff cannot open it") + ")";
        return false;
    }
    const tdir_t directories = TIFFNumberOfDirectories(file.get());
    *pageCount = static_cast<int>(std::min<tdir_t>(directories, INT16_MAX));
    if (page > static_cast<int>(directories) || !TIFFSetDirectory(file.get(), static_cast<tdir_t>(page - 1))) {
        *reason = "the file has no page " + std::to_string(page) + " (it has " + std::to_string(directories) + ")";
        return false;
    }
    return true;
}

// Dots per inch of a resolution tag value, 0 without a unit.
double DpiOf(float value, uint16_t unit) {
    if (!(value > 0) || !std::isfinite(value)) return 0;
    if (unit == RESUNIT_INCH) return value;
    if (unit == RESUNIT_CENTIMETER) return value * 2.54;
    return 0;
}

// A colour over white: libtiff hands alpha premultiplied.
uint8_t OverWhite(uint32_t premultiplied, uint32_t alpha) {
    return static_cast<uint8_t>(std::min<uint32_t>(kWhite, premultiplied + (kWhite - alpha)));
}

// How far the page's strips or tiles run past the end of the file.
uint64_t MissingBytes(TIFF* tiff, const std::string& path) {
    struct stat kind {};
    if (stat(path.c_str(), &kind) != 0 || kind.st_size < 0) return 0;
    const uint64_t size = static_cast<uint64_t>(kind.st_size);
    const uint32_t pieces = TIFFIsTiled(tiff) ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    uint64_t end = 0;
    for (uint32_t i = 0; i < pieces; ++i)
        end = std::max(end, TIFFGetStrileOffset(tiff, i) + TIFFGetStrileByteCount(tiff, i));
    return end > size ? end - size : 0;
}

}  // namespace

bool ProbeTiffPage(const std::string& path, int page, TiffPageFacts* out, std::string* reason) {
    if (!out || !reason || page < 1) return false;
    *out = TiffPageFacts();
    OpenTiff file(path);
    if (!ChoosePage(file, page, &out->pageCount, reason)) return false;
    out->engineReads = EngineReadsPage(file.get());
    out->layout = LayoutOf(file.get());
    out->missingBytes = MissingBytes(file.get(), path);
    return true;
}

BITMAPINFOHEADER* ReadTiffPageWithLibtiff(const std::string& path, int page, bool* damaged, std::string* reason) {
    if (!damaged || !reason || page < 1) return nullptr;
    *damaged = false;
    OpenTiff file(path);
    int pageCount = 0;
    if (!ChoosePage(file, page, &pageCount, reason)) return nullptr;
    TIFF* tiff = file.get();
    const std::string layout = LayoutOf(tiff);
    char why[1024] = {};
    TIFFRGBAImage image;
    std::memset(&image, 0, sizeof image);
    if (!TIFFRGBAImageOK(tiff, why) || !TIFFRGBAImageBegin(&image, tiff, 0, why)) {
        *reason = std::string("this TIFF page cannot be read: ") + why + " (" + layout + ")";
        return nullptr;
    }
    const uint32_t width = image.width, height = image.height;
    const int xdpi = static_cast<int>(std::lround(
        DpiOf(FieldOr<float>(tiff, TIFFTAG_XRESOLUTION, 0), FieldOr<uint16_t>(tiff, TIFFTAG_RESOLUTIONUNIT, 0))));
    int ydpi = static_cast<int>(std::lround(
        DpiOf(FieldOr<float>(tiff, TIFFTAG_YRESOLUTION, 0), FieldOr<uint16_t>(tiff, TIFFTAG_RESOLUTIONUNIT, 0))));
    // A fax page of about half the resolution down than across (204 x 98).
    const bool doubleRows = ydpi > 0 && (ydpi / 2 + xdpi) / ydpi == 2;
    const uint64_t outHeight = doubleRows ? 2ull * height : height;
    if (outHeight > static_cast<uint64_t>(kMaxPageSide)) {
        *reason = "TIFF page of " + std::to_string(width) + " x " + std::to_string(outHeight) + " dots (at most " +
                  std::to_string(kMaxPageSide) + " a side) (" + layout + ")";
        TIFFRGBAImageEnd(&image);
        return nullptr;
    }
    if (doubleRows) ydpi *= 2;
    const bool grey = image.photometric == PHOTOMETRIC_MINISWHITE || image.photometric == PHOTOMETRIC_MINISBLACK;
    std::string tooLarge;
    BITMAPINFOHEADER* header = NewPageDib(width, static_cast<uint32_t>(outHeight), grey, &tooLarge);
    if (!header) {
        *reason = "TIFF " + tooLarge + " (" + layout + ")";
        TIFFRGBAImageEnd(&image);
        return nullptr;
    }
    header->biXPelsPerMeter = PelsPerMetreOfDpi(xdpi);
    header->biYPelsPerMeter = PelsPerMetreOfDpi(ydpi);
    const uint32_t band = FieldOr<uint16_t>(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) == ORIENTATION_TOPLEFT
                              ? std::min(kBandRows, height)
                              : height;
    std::vector<uint32_t> raster(static_cast<size_t>(width) * band);
    image.req_orientation = ORIENTATION_TOPLEFT;
    bool complete = true;
    for (uint32_t top = 0; top < height; top += band) {
        const uint32_t rows = std::min(band, height - top);
        image.row_offset = static_cast<int>(top);
        image.col_offset = 0;
        std::fill(raster.begin(), raster.end(), 0xFFFFFFFFu);  // a row libtiff cannot give stays white
        if (!TIFFRGBAImageGet(&image, raster.data(), width, rows)) complete = false;
        for (uint32_t y = 0; y < rows; ++y) {
            const uint32_t* source = raster.data() + static_cast<size_t>(y) * width;
            const uint64_t fileRow = top + y;
            for (uint64_t copy = 0; copy < (doubleRows ? 2u : 1u); ++copy) {
                const uint64_t pageRow = doubleRows ? fileRow * 2 + copy : fileRow;
                uint8_t* row = DibRowFromTop(header, static_cast<uint32_t>(pageRow));
                for (uint32_t x = 0; x < width; ++x) {
                    const uint32_t p = source[x];
                    const uint32_t alpha = TIFFGetA(p);
                    if (grey) {
                        row[x] = OverWhite(TIFFGetR(p), alpha);
                    } else {
                        row[x * 3] = OverWhite(TIFFGetB(p), alpha);
                        row[x * 3 + 1] = OverWhite(TIFFGetG(p), alpha);
                        row[x * 3 + 2] = OverWhite(TIFFGetR(p), alpha);
                    }
                }
            }
        }
    }
    TIFFRGBAImageEnd(&image);
    if (complete && file.messages().errors == 0) return header;
    *reason = "the TIFF page is damaged (" + file.Error("libtiff could not decode all of it") + "; " + layout + ")";
    // A damaged page of which nothing came out is not read at all.
    if (DibIsBlank(header)) {
        ZOKMemFree(header);
        return nullptr;
    }
    *damaged = true;
    return header;
}
