// Image XObjects into page DIBs (see pdf_image.h). Raw samples are read at
// 1, 2, 4, 8 or 16 bits in the grey, RGB, CMYK, ICC-based (by its number
// of components), calibrated and indexed colour spaces; an image mask or a
// grey image with Decode [1 0] is inverted. A CCITT or JBIG2 image is black
// where its coded black runs are, unless BlackIs1 or its Decode array turns
// it round (the two cancel).
#include "zokocr/input/pdf/pdf_image.h"

#include <unistd.h>

#include <jbig2.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "zokocr/input/jpeg_page.h"
#include "zokocr/input/page_dib.h"
#include "zokocr/input/tiff_page.h"

namespace {

constexpr int kDefaultFaxColumns = 1728;  // the CCITT filter's default width
constexpr uint8_t kBlack = 0;
constexpr uint8_t kWhite = 255;

using Bytes = std::shared_ptr<Buffer>;

// Gives the name of the filter that is undone last, the one that yields the samples, and in *count
// how many there are. With no filter, or a last entry that is not a name, the result is empty and
// DecodePdfImage takes the plain sample road.
std::string LastFilter(QPDFObjectHandle dict, size_t* count) {
    QPDFObjectHandle filter = dict.getKey("/Filter");
    *count = 0;
    if (filter.isName()) {
        *count = 1;
        return filter.getName();
    }
    if (filter.isArray() && filter.getArrayNItems() > 0) {
        *count = static_cast<size_t>(filter.getArrayNItems());
        QPDFObjectHandle last = filter.getArrayItem(filter.getArrayNItems() - 1);
        return last.isName() ? last.getName() : "";
    }
    return "";
}

// The decode parameters of the last filter.
QPDFObjectHandle LastParms(QPDFObjectHandle dict) {
    // When /Filter is an array, /DecodeParms runs parallel to it, so its last entry belongs to the
    // filter that LastFilter names. Anything but a dictionary becomes an empty one, so that the
    // lookups made on it fall back to their defaults.
    QPDFObjectHandle parms = dict.getKey("/DecodeParms");
    if (parms.isArray() && parms.getArrayNItems() > 0) parms = parms.getArrayItem(parms.getArrayNItems() - 1);
    return parms.isDictionary() ? parms : QPDFObjectHandle::newDictionary();
}

// A missing key and a value of another type are treated alike: both give the fallback.
int IntOf(QPDFObjectHandle dict, const char* key, int fallback) {
    QPDFObjectHandle value = dict.getKey(key);
    return value.isInteger() ? value.getIntValueAsInt() : fallback;
}

bool BoolOf(QPDFObjectHandle dict, const char* key, bool fallback) {
    QPDFObjectHandle value = dict.getKey(key);
    return value.isBool() ? value.getBoolValue() : fallback;
}

// Decode [1 0] (and [1 0 ...]): the samples' sense turned round.
bool DecodeInverted(QPDFObjectHandle dict) {
    // Only the first pair is looked at: [1 0] is inverted, [0 1] is not, and an absent or shorter
    // array counts as not inverted.
    QPDFObjectHandle decode = dict.getKey("/Decode");
    if (!decode.isArray() || decode.getArrayNItems() < 2) return false;
    QPDFObjectHandle low = decode.getArrayItem(0), high = decode.getArrayItem(1);
    return low.isNumber() && high.isNumber() && low.getNumericValue() > high.getNumericValue();
}

// A colour space as the sample conversion needs it.
struct Space {
    int components = 0;        // samples a pixel
    bool indexed = false;
    int baseComponents = 0;    // of an indexed space's table: 1, 3 or 4
    std::string table;         // an indexed space's colours
};

// Knows the full names and the short forms used by inline images. 0 means a space that is not
// taken, which SpaceOf turns into a failure.
int ComponentsOfName(const std::string& name) {
    if (name == "/DeviceGray" || name == "/CalGray" || name == "/G") return 1;
    if (name == "/DeviceRGB" || name == "/CalRGB" || name == "/RGB") return 3;
    if (name == "/DeviceCMYK" || name == "/CMYK") return 4;
    return 0;
}

int ComponentsOf(QPDFObjectHandle space) {
    if (space.isName()) return ComponentsOfName(space.getName());
    if (!space.isArray() || space.getArrayNItems() < 1 || !space.getArrayItem(0).isName()) return 0;
    const std::string family = space.getArrayItem(0).getName();
    if (family == "/ICCBased" && space.getArrayNItems() >= 2 && space.getArrayItem(1).isStream()) {
        // The ICC profile itself is not applied; only its component count is used, and the samples
        // are then treated as plain grey, RGB or CMYK.
        const int n = IntOf(space.getArrayItem(1).getDict(), "/N", 0);
        return n == 1 || n == 3 || n == 4 ? n : 0;
    }
    if (family == "/CalGray") return 1;
    if (family == "/CalRGB" || family == "/Lab") return family == "/Lab" ? 0 : 3;
    return 0;
}

bool SpaceOf(QPDFObjectHandle dict, Space* out) {
    // Tested before the colour space because an image mask has none: it is one sample a pixel by
    // definition.
    if (BoolOf(dict, "/ImageMask", false)) {
        out->components = 1;
        return true;
    }
    QPDFObjectHandle space = dict.getKey("/ColorSpace");
    // The four items are the family, the base space, the highest index and the table. The highest
    // index is not read; DecodeSamples checks against the table's real length instead.
    // ComponentsOf gives 0 for an indexed base, so one table on top of another is refused.
    if (space.isArray() && space.getArrayNItems() == 4 && space.getArrayItem(0).isName() &&
        (space.getArrayItem(0).getName() == "/Indexed" || space.getArrayItem(0).getName() == "/I")) {
        out->indexed = true;
        out->components = 1;
        out->baseComponents = ComponentsOf(space.getArrayItem(1));
        QPDFObjectHandle lookup = space.getArrayItem(3);
        // The table may be a string or a stream; of any other type it stays empty and every colour
        // looked up in it is 0.
        if (lookup.isString()) out->table = lookup.getStringValue();
        else if (lookup.isStream()) {
            Bytes data = lookup.getStreamData(qpdf_dl_generalized);
            out->table.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        }
        return out->baseComponents > 0;
    }
    out->components = ComponentsOf(space);
    return out->components > 0;
}

// Samples are packed from the high bit down. Widths of 1, 2 and 4 bits divide 8, so a sample never
// crosses a byte. Index 3 at 4 bits starts at bit 12: byte 1, shift 8 - 4 - 4 = 0, the low half.
uint32_t SampleAt(const uint8_t* row, size_t index, int bits) {
    if (bits == 8) return row[index];
    if (bits == 16) return static_cast<uint32_t>(row[index * 2]);  // the high byte
    const size_t bit = index * static_cast<size_t>(bits);
    const uint32_t mask = (1u << bits) - 1;
    return (row[bit / 8] >> (8 - bits - bit % 8)) & mask;
}

BITMAPINFOHEADER* DecodeSamples(QPDFObjectHandle image, QPDFObjectHandle dict, uint32_t width, uint32_t height,
                                std::string* reason) {
    Space space;
    if (!SpaceOf(dict, &space)) {
        *reason = "an image of a colour space the reader does not take";
        return nullptr;
    }
    const bool mask = BoolOf(dict, "/ImageMask", false);
    // A mask is 1 bit a sample whatever the dictionary says; other images without the key are
    // taken as 8 bits.
    const int bits = mask ? 1 : IntOf(dict, "/BitsPerComponent", 8);
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16) {
        *reason = "an image of " + std::to_string(bits) + " bits a sample";
        return nullptr;
    }
    Bytes data = image.getStreamData(qpdf_dl_generalized);
    // Grey is decided by the colours that come out, so an indexed image with an RGB table needs a
    // 24-bit DIB although it has one sample a pixel.
    const bool grey = space.indexed ? space.baseComponents == 1 : space.components == 1;
    BITMAPINFOHEADER* dib = NewPageDib(width, height, grey, reason);
    if (!dib) return nullptr;
    // Each row starts on a new byte: 10 pixels of 3 components at 4 bits are 120 bits, 15 bytes;
    // 10 pixels at 1 bit take 2 bytes. This is the PDF's own row length, without the 4-byte
    // padding of a DIB row.
    const size_t rowBytes = (static_cast<size_t>(width) * space.components * bits + 7) / 8;
    // Matches SampleAt, which returns only the high byte of a 16-bit sample. Scaling by 255 /
    // maxValue spreads the narrow samples over the full range: 7 at 4 bits becomes 7 * 255 / 15 =
    // 119.
    const uint32_t maxValue = bits == 16 ? 255 : (1u << bits) - 1;
    const bool inverted = DecodeInverted(dict);
    const auto* bytes = data->getBuffer();
    // Only whole rows that the data really holds are converted. With 15-byte rows, 1000 bytes give
    // 66 rows; the rows below keep the white that NewPageDib put there. rowBytes is at least 1,
    // since width and components are both positive here.
    const uint32_t rowsThere = static_cast<uint32_t>(std::min<size_t>(height, data->getSize() / rowBytes));
    for (uint32_t y = 0; y < rowsThere; ++y) {
        const uint8_t* row = bytes + rowBytes * y;
        uint8_t* out = DibRowFromTop(dib, y);
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t rgb[3];
            if (space.indexed) {
                // An index is multiplied up to a byte offset: colour 5 of an RGB table starts at
                // byte 15. Bytes beyond the end of the table read as 0.
                const size_t entry = SampleAt(row, x, bits) * static_cast<size_t>(space.baseComponents);
                uint8_t colour[4] = {0, 0, 0, 0};
                for (int k = 0; k < space.baseComponents; ++k)
                    colour[k] = entry + k < space.table.size() ? static_cast<uint8_t>(space.table[entry + k]) : 0;
                if (space.baseComponents == 4) {
                    // Each ink is taken off white and then dimmed by black: no cyan with black at
                    // 128 gives red 255 * 127 / 255 = 127.
                    for (int k = 0; k < 3; ++k) rgb[k] = static_cast<uint8_t>((255 - colour[k]) * (255 - colour[3]) / 255);
                } else {
                    for (int k = 0; k < 3; ++k) rgb[k] = colour[space.baseComponents == 1 ? 0 : k];
                }
            } else {
                // The index passed to SampleAt counts samples, not pixels: component k of pixel x
                // is sample x * components + k of the row.
                uint32_t s[4] = {0, 0, 0, 0};
                for (int k = 0; k < space.components; ++k)
                    s[k] = SampleAt(row, static_cast<size_t>(x) * space.components + k, bits) * 255 / maxValue;
                if (space.components == 1) {
                    // A mask paints its 0 samples (black), as grey 0 is black.
                    rgb[0] = rgb[1] = rgb[2] = static_cast<uint8_t>(inverted ? 255 - s[0] : s[0]);
                } else if (space.components == 3) {
                    for (int k = 0; k < 3; ++k) rgb[k] = static_cast<uint8_t>(s[k]);
                } else {
                    for (int k = 0; k < 3; ++k) rgb[k] = static_cast<uint8_t>((255 - s[k]) * (255 - s[3]) / 255);
                }
            }
            // A grey DIB stores the level itself, as its colour table is the identity; a 24-bit
            // one stores blue, green, red, hence the reversed order.
            if (grey) {
                out[x] = rgb[0];
            } else {
                out[x * 3] = rgb[2];
                out[x * 3 + 1] = rgb[1];
                out[x * 3 + 2] = rgb[0];
            }
        }
    }
    return dib;
}

// CCITT data as a one-page TIFF file of its own, read through libtiff.
BITMAPINFOHEADER* DecodeFax(QPDFObjectHandle image, QPDFObjectHandle dict, uint32_t width, uint32_t height,
                            std::string* reason) {
    QPDFObjectHandle parms = LastParms(dict);
    const int k = IntOf(parms, "/K", 0);
    // The coded lines are /Columns long, and the decoder loses its place if told another length,
    // so this and not the dictionary's width sets the width of the page.
    const uint32_t columns = static_cast<uint32_t>(std::max(1, IntOf(parms, "/Columns", kDefaultFaxColumns)));
    const int rowsGiven = IntOf(parms, "/Rows", 0);
    const uint32_t rows = rowsGiven > 0 ? static_cast<uint32_t>(rowsGiven) : height;
    // Two inversions cancel: BlackIs1 together with Decode [1 0] gives false, the same as neither
    // of them.
    const bool inverted = BoolOf(parms, "/BlackIs1", false) != DecodeInverted(dict);
    // The data is taken still coded, because libtiff does the decoding.
    Bytes data = image.getRawStreamData();
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/zokocr-fax-XXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs a writable buffer with its own
    // ending zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        *reason = "no temporary file for a CCITT image";
        return nullptr;
    }
    // Only the unique name is wanted; TIFFOpen opens the file again by path and writes it from the
    // start.
    close(fd);
    const std::string path = name.data();
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    bool written = false;
    if (tiff) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, columns);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, rows);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        // All rows are in one strip, so the whole stream can be stored as strip 0 without looking
        // for row boundaries in it.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rows);
        TIFFSetField(tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
        // This tag alone carries the sense of black and white; the coded bits are stored as they
        // came. Without inversion, black runs are black, which is MINISWHITE.
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, inverted ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE);
        // A negative /K is Group 4; 0 is Group 3 with lines coded in one dimension, and a positive
        // value Group 3 with two-dimensional lines mixed in.
        if (k < 0) {
            TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        } else {
            TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
            uint32_t options = k > 0 ? GROUP3OPT_2DENCODING : 0;
            if (BoolOf(parms, "/EncodedByteAlign", false)) options |= GROUP3OPT_FILLBITS;
            TIFFSetField(tiff, TIFFTAG_GROUP3OPTIONS, options);
        }
        // Stores the bytes without coding them again. A negative result is a failed write and
        // leads to the message below.
        written = TIFFWriteRawStrip(tiff, 0, data->getBuffer(), static_cast<tmsize_t>(data->getSize())) >= 0;
        // Closing writes the TIFF directory, so it has to come before the file is read back.
        TIFFClose(tiff);
    }
    BITMAPINFOHEADER* dib = nullptr;
    if (written) {
        bool damaged = false;
        dib = ReadTiffPageWithLibtiff(path, 1, &damaged, reason);
        // The reader may leave a note of damage in *reason although it returned a page; here a
        // returned page goes with an empty reason.
        if (dib) reason->clear();
    } else {
        *reason = "a CCITT image that cannot be unpacked";
    }
    // Reached whether or not the writing and reading worked, so that the temporary file does not
    // stay behind.
    unlink(path.c_str());
    (void)width;
    return dib;
}

// Filled by OnJbig2Message through the data pointer. It must outlive both decoder contexts, which
// is why DecodeJbig2 declares it first.
struct Jbig2Messages {
    std::string first;
};

void OnJbig2Message(void* data, const char* message, Jbig2Severity severity, uint32_t) {
    auto* messages = static_cast<Jbig2Messages*>(data);
    // Keeps the first fatal message, as later ones tend to follow from it; warnings and notes are
    // ignored.
    if (severity == JBIG2_SEVERITY_FATAL && messages->first.empty() && message) messages->first = message;
}

BITMAPINFOHEADER* DecodeJbig2(QPDFObjectHandle image, QPDFObjectHandle dict, std::string* reason) {
    Jbig2Messages messages;
    QPDFObjectHandle globals = LastParms(dict).getKey("/JBIG2Globals");
    Jbig2GlobalCtx* globalContext = nullptr;
    // Shared segments sit in a stream of their own and are parsed first, so that the image's
    // segments can refer to them.
    if (globals.isStream()) {
        Bytes bytes = globals.getStreamData(qpdf_dl_generalized);
        Jbig2Ctx* context = jbig2_ctx_new(nullptr, JBIG2_OPTIONS_EMBEDDED, nullptr, OnJbig2Message, &messages);
        if (context) {
            jbig2_data_in(context, bytes->getBuffer(), bytes->getSize());
            // The context turns into the global context and is not to be used or freed on its own
            // afterwards; jbig2_global_ctx_free below releases it.
            globalContext = jbig2_make_global_ctx(context);
        }
    }
    Bytes data = image.getRawStreamData();
    Jbig2Ctx* context = jbig2_ctx_new(nullptr, JBIG2_OPTIONS_EMBEDDED, globalContext, OnJbig2Message, &messages);
    BITMAPINFOHEADER* dib = nullptr;
    if (context) {
        jbig2_data_in(context, data->getBuffer(), data->getSize());
        // An embedded stream usually has no end-of-page segment; without this call jbig2_page_out
        // might find no finished page.
        jbig2_complete_page(context);
        Jbig2Image* page = jbig2_page_out(context);
        if (page) {
            // The size comes from the decoded page, not from the image dictionary. If NewPageDib
            // refuses it, the loop below is skipped through its dib test, and the page is still
            // released.
            dib = NewPageDib(page->width, page->height, true, reason);
            const bool inverted = DecodeInverted(dict);
            for (uint32_t y = 0; dib && y < page->height; ++y) {
                const uint8_t* row = page->data + static_cast<size_t>(y) * page->stride;
                uint8_t* out = DibRowFromTop(dib, y);
                for (uint32_t x = 0; x < page->width; ++x) {
                    // The leftmost pixel is the high bit: x = 10 is in byte 1, shifted down by 7 -
                    // 2 = 5. A 1 bit is ink, so it becomes black unless Decode turns it round.
                    const bool ink = ((row[x / 8] >> (7 - x % 8)) & 1) != 0;
                    out[x] = ink != inverted ? kBlack : kWhite;
                }
            }
            jbig2_release_page(context, page);
        } else {
            *reason = "a JBIG2 image that cannot be decoded (" +
                      (messages.first.empty() ? std::string("no page in it") : messages.first) + ")";
        }
        jbig2_ctx_free(context);
    }
    // Freed after the page context, which refers to it while decoding.
    if (globalContext) jbig2_global_ctx_free(globalContext);
    return dib;
}

}  // namespace

// Picks a decoder by the last filter. The JPEG, CCITT and JBIG2 decoders get the stream's raw
// bytes; everything else has its filters undone by qpdf and is read as samples. Null means no
// page, with the cause in *reason except when an argument is null or the object is not a stream.
BITMAPINFOHEADER* DecodePdfImage(QPDFObjectHandle image, std::string* kind, std::string* reason) {
    if (!kind || !reason || !image.isStream()) return nullptr;
    QPDFObjectHandle dict = image.getDict();
    const int width = IntOf(dict, "/Width", 0), height = IntOf(dict, "/Height", 0);
    if (width <= 0 || height <= 0) {
        *reason = "an image without a size";
        return nullptr;
    }
    size_t filters = 0;
    const std::string last = LastFilter(dict, &filters);
    const bool special = last == "/DCTDecode" || last == "/CCITTFaxDecode" || last == "/JBIG2Decode" ||
                         last == "/JPXDecode" || last == "/DCT" || last == "/CCF";
    // The special decoders work on raw bytes, which are their own format only when no other filter
    // lies on top. A JPEG wrapped in Flate, for example, has two filters and is refused.
    if (special && filters > 1) {
        *reason = "an image coded twice over";
        return nullptr;
    }
    if (last == "/DCTDecode" || last == "/DCT") {
        *kind = "a JPEG image";
        // The raw bytes of a DCT stream are a complete JPEG stream, so the page takes its size and
        // colour from the JPEG header.
        Bytes data = image.getRawStreamData();
        bool damaged = false;
        // A cut stream may still give a DIB with the rows that were decoded; *reason then holds
        // the damage message beside a non-null result.
        return ReadJpegBytes(data->getBuffer(), data->getSize(), &damaged, reason);
    }
    if (last == "/CCITTFaxDecode" || last == "/CCF") {
        *kind = "a CCITT image";
        return DecodeFax(image, dict, static_cast<uint32_t>(width), static_cast<uint32_t>(height), reason);
    }
    if (last == "/JBIG2Decode") {
        *kind = "a JBIG2 image";
        return DecodeJbig2(image, dict, reason);
    }
    if (last == "/JPXDecode") {
        *reason = "a JPEG 2000 image";
        return nullptr;
    }
    *kind = last == "/FlateDecode" || last == "/Fl" ? "a Flate image" : "an image";
    // Also reached with no filter at all, or with one whose name is not listed above.
    return DecodeSamples(image, dict, static_cast<uint32_t>(width), static_cast<uint32_t>(height), reason);
}
