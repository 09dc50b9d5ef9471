// The page background of the PDF pre-processing (see pdf_layers.h): the ink
// of every layered region is painted out of the host's page in place.
//
// For each region the OR of its layers (the ink I) is padded by 8 dots left
// and right and 3 rows above and below, and a copy is dilated by one dot
// (the halo D). Within each ink component's box, widened by 2 dots, pixels
// next to the halo take the mean of their neighbours outside it (or, where
// the row above is clear, the pixel above), so that the ground closes over
// the letters; the ink of reversed regions takes the ground's chroma at a
// fixed luma; the ink of other regions is then filled by 8 x 8 blocks with
// the mean grey of the block's paper. No pixel outside the page is read or
// written.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kanji/common/records/outbox.h"
#include "pagehub/include/pagehub.h"
#include "pagehub/src/colours/colour_pixels.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/pdf/pdf_layers.h"
#include "pagehub/src/pdf/pdf_region_chain.h"
#include "pagehub/src/binding/status_codes.h"
#include "pagehub/src/recognition/text_recheck.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/images/dib_access.h"
#include "platform/basis/process/memory.h"
#include "platform/basis/images/part_image.h"
#include "platform/basis/records/dib_header.h"

namespace {
constexpr const char* kSource = "pagehub/pdf_background";
constexpr int kPadColumns = 8;  // blank dots left and right of the padded ink
constexpr int kPadRows = 3;     // blank rows above and below
constexpr int kBoxMargin = 2;   // dots added around each ink component's box
constexpr int kSpareRows = 16;  // zeroed rows kept below the working images
constexpr int kBlockDots = 8;   // side of the block fill's blocks
constexpr int kEmptyBlockGrey = 128;   // grey of a block without paper dots
constexpr int kChromaCloseness = 40;   // |ΔCb| + |ΔCr| up to which the remembered colour is kept
constexpr int kGreyPaletteEntries = 256;
// Fixed-point BT.601 (16 fractional bits).
constexpr int kCbBlue = 32768, kCbRed = 11056, kCbGreen = 21712;
constexpr int kCrRed = 32768, kCrBlue = 5328, kCrGreen = 27439;
constexpr int kChromaZero = 128;
constexpr int kBlueCb = 116130, kBlueBase = 8311040;
constexpr int kGreenBase = 15430400, kGreenCr = 46799, kGreenCb = 22551;
constexpr int kRedCr = 91881, kRedBase = 5207168;
constexpr int kGreyRed = 19595, kGreyGreen = 38470, kGreyBlue = 7471;
constexpr int kFixedShift = 16;

int Clamp(int v) { return v < 0 ? 0 : (v > kChannelMax ? kChannelMax : v); }

// A page pixel as the page stores it: one index (8 bits) or blue, green, red.
struct Pixel {
    int v[3];
};

int Cb(const Pixel& p) { return ((kCbBlue * p.v[0] - kCbRed * p.v[2] - kCbGreen * p.v[1]) >> kFixedShift) + kChromaZero; }
int Cr(const Pixel& p) { return ((kCrRed * p.v[2] - kCrBlue * p.v[0] - kCrGreen * p.v[1]) >> kFixedShift) + kChromaZero; }

// The host's page, written in place.
class PageDots {
public:
    explicit PageDots(BITMAPINFOHEADER* page)
        : page_(page), width_(page->biWidth), height_(page->biHeight), channels_(page->biBitCount == 24 ? 3 : 1) {}
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    int Channels() const { return channels_; }
    Pixel Get(int x, int y) const {
        const uint8_t* p = Address(x, y);
        Pixel out{{p[0], channels_ == 3 ? p[1] : 0, channels_ == 3 ? p[2] : 0}};
        return out;
    }
    void Set(int x, int y, const Pixel& value) {
        uint8_t* p = Address(x, y);
        for (int c = 0; c < channels_; ++c) p[c] = static_cast<uint8_t>(value.v[c]);
    }
    int Grey(int x, int y) const {
        const Pixel p = Get(x, y);
        if (channels_ == 1) return p.v[0];
        return (kGreyRed * p.v[2] + kGreyGreen * p.v[1] + kGreyBlue * p.v[0]) >> kFixedShift;
    }

private:
    uint8_t* Address(int x, int y) const {
        return const_cast<uint8_t*>(GetDIBRowFromTop(page_, y)) + static_cast<size_t>(x) * channels_;
    }
    BITMAPINFOHEADER* page_;
    int width_;
    int height_;
    int channels_;
};

// Sums of pixels for a mean.
struct PixelSum {
    int v[3] = {0, 0, 0};
    int count = 0;
    void Add(const Pixel& p) {
        for (int c = 0; c < 3; ++c) v[c] += p.v[c];
        ++count;
    }
    Pixel Mean() const { return Pixel{{v[0] / count, v[1] / count, v[2] / count}}; }
};

bool Bit(const ZOK_IMAGE& image, int u, int v) { return ImageBit(image, u, v); }

bool InPadded(const ZOK_IMAGE& image, int u, int v) { return u >= 0 && v >= 0 && u < image.width && v < image.height; }

// Dot (u, v) is in the halo; dots outside the padded image count as in it.
bool InHalo(const ZOK_IMAGE& halo, int u, int v) { return !InPadded(halo, u, v) || Bit(halo, u, v); }

bool AllocImage(ZOK_IMAGE* image, int width, int height) {
    const int bytesPerRow = basis::EvenStride(width);
    auto* rows = static_cast<uint8_t*>(
        ZOK2MemCalloc(static_cast<size_t>(height + kSpareRows) * static_cast<size_t>(bytesPerRow), 1));
    if (rows == nullptr) return false;
    *image = ZOK_IMAGE{rows, static_cast<int16_t>(width), static_cast<int16_t>(height), static_cast<int16_t>(bytesPerRow)};
    return true;
}

// The OR of the record's layers: false when memory runs out; `out` stays
// empty for a record without layers.
bool MakeUnionImage(const PdfRegionLayers& record, ZOK_IMAGE* out) {
    *out = ZOK_IMAGE{};
    if (record.layerCount <= 0) return true;
    const PdfLayer& first = record.slots[0];
    if (first.rows == nullptr || first.width <= 0 || first.height <= 0) return true;
    if (!AllocImage(out, first.width, first.height)) return false;
    for (int k = 0; k < record.layerCount && k < kPdfLayerSlots; ++k) {
        const PdfLayer& layer = record.slots[k];
        if (layer.rows == nullptr || layer.width != out->width || layer.height != out->height) continue;
        const int bytes = layer.bytesPerRow < out->bytesPerRow ? layer.bytesPerRow : out->bytesPerRow;
        for (int v = 0; v < out->height; ++v) {
            uint8_t* to = out->data + static_cast<long>(v) * out->bytesPerRow;
            const uint8_t* from = layer.rows + static_cast<long>(v) * layer.bytesPerRow;
            for (int j = 0; j < bytes; ++j) to[j] |= from[j];
        }
    }
    return true;
}

// The ink of a reversed region: the mean of the pixels above, left and
// above-left, at that mean's chroma and a luma of 100 on 24-bit pages.
void PaintReversedInk(PageDots& page, int x, int y) {
    PixelSum sum;
    if (page.Inside(x, y - 1)) sum.Add(page.Get(x, y - 1));
    if (page.Inside(x - 1, y)) sum.Add(page.Get(x - 1, y));
    if (page.Inside(x - 1, y - 1)) sum.Add(page.Get(x - 1, y - 1));
    if (sum.count == 0) return;
    Pixel mean = sum.Mean();
    if (page.Channels() == 3) {
        const int cb = Cb(mean);
        const int cr = Cr(mean);
        mean.v[0] = Clamp((kBlueCb * cb - kBlueBase) >> kFixedShift);
        mean.v[1] = Clamp((kGreenBase - kGreenCr * cr - kGreenCb * cb) >> kFixedShift);
        mean.v[2] = Clamp((kRedCr * cr - kRedBase) >> kFixedShift);
    }
    page.Set(x, y, mean);
}

struct Remembered {
    bool set = false;
    Pixel value{};
};

// One pixel of a component's box (padded dot (u, v), page dot (x, y)).
void PaintPixel(PageDots& page, const ZOK_IMAGE& ink, const ZOK_IMAGE& halo, bool reversed, int u, int v, int x,
                int y, Remembered* remembered, bool* copiedFromAbove) {
    if (Bit(ink, u, v)) {
        if (reversed) PaintReversedInk(page, x, y);
        return;
    }
    const bool inHalo = Bit(halo, u, v);
    bool nearHalo = false;
    for (int dv = -1; dv <= 1 && !nearHalo; ++dv) {
        for (int du = -1; du <= 1; ++du) {
            if ((du != 0 || dv != 0) && InHalo(halo, u + du, v + dv)) {
                nearHalo = true;
                break;
            }
        }
    }
    if (!inHalo && !nearHalo) return;
    if (!inHalo && !InHalo(halo, u, v - 1) && !InHalo(halo, u - 1, v - 1) && !InHalo(halo, u + 1, v - 1) &&
        page.Inside(x, y - 1)) {
        remembered->value = page.Get(x, y - 1);
        remembered->set = true;
        *copiedFromAbove = true;
        page.Set(x, y, remembered->value);
        return;
    }
    if (*copiedFromAbove && remembered->set) {
        const Pixel own = page.Get(x, y);
        const bool close = page.Channels() == 1 || std::abs(Cb(own) - Cb(remembered->value)) +
                                                           std::abs(Cr(own) - Cr(remembered->value)) <=
                                                       kChromaCloseness;
        if (close) {
            page.Set(x, y, remembered->value);
            return;
        }
    }
    PixelSum sum;
    for (int dv = -1; dv <= 1; ++dv) {
        for (int du = -1; du <= 1; ++du) {
            if (du == 0 && dv == 0) continue;
            if (InHalo(halo, u + du, v + dv) || !page.Inside(x + du, y + dv)) continue;
            sum.Add(page.Get(x + du, y + dv));
        }
    }
    if (sum.count > 0) {
        remembered->value = sum.Mean();
        remembered->set = true;
        page.Set(x, y, remembered->value);
    } else if (remembered->set) {
        page.Set(x, y, remembered->value);
    }
}

// Paints the ink of one region out of the page: 0, or 1 when the labelling
// fails for want of memory.
int PaintOutRegionInk(PageDots& page, const ZOK_IMAGE& ink, const ZOK_IMAGE& halo, bool reversed, int x, int y) {
    _OUTBOX* list = nullptr;
    if (g_kanji.Ocr2GetRect(ink.data, static_cast<int16_t>(ink.bytesPerRow / 2), 0, 0, ink.width, ink.height,
                            &list) == 0) {
        list = nullptr;
    }
    for (const _OUTBOX* c = list; c != nullptr; c = c->next) {
        const int u1 = c->x1 - kBoxMargin < 0 ? 0 : c->x1 - kBoxMargin;
        const int v1 = c->y1 - kBoxMargin < 0 ? 0 : c->y1 - kBoxMargin;
        const int u2 = c->x2 + kBoxMargin >= ink.width ? ink.width - 1 : c->x2 + kBoxMargin;
        const int v2 = c->y2 + kBoxMargin >= ink.height ? ink.height - 1 : c->y2 + kBoxMargin;
        Remembered remembered;
        for (int v = v1; v <= v2; ++v) {
            bool copiedFromAbove = false;
            for (int u = u1; u <= u2; ++u) {
                const int px = x + u - kPadColumns;
                const int py = y + v - kPadRows;
                if (!page.Inside(px, py)) continue;
                PaintPixel(page, ink, halo, reversed, u, v, px, py, &remembered, &copiedFromAbove);
            }
        }
    }
    g_kanji.ZOK2CsLabelFree();
    return kStatusOk;
}

// Fills the ink of the union image by 8 x 8 blocks with the mean grey of
// each block's other pixels.
void FillInkBlocks(PageDots& page, const ZOK_IMAGE& unionImage, int x, int y) {
    for (int by = 0; by < unionImage.height; by += kBlockDots) {
        for (int bx = 0; bx < unionImage.width; bx += kBlockDots) {
            const int ey = by + kBlockDots < unionImage.height ? by + kBlockDots : unionImage.height;
            const int ex = bx + kBlockDots < unionImage.width ? bx + kBlockDots : unionImage.width;
            bool anyInk = false;
            long sum = 0;
            long count = 0;
            for (int v = by; v < ey; ++v) {
                for (int u = bx; u < ex; ++u) {
                    if (!page.Inside(x + u, y + v)) continue;
                    if (Bit(unionImage, u, v)) {
                        anyInk = true;
                    } else {
                        sum += page.Grey(x + u, y + v);
                        ++count;
                    }
                }
            }
            if (!anyInk) continue;
            const int d = count > 0 ? static_cast<int>(sum / count) : kEmptyBlockGrey;
            const Pixel fill{{d, d, d}};
            for (int v = by; v < ey; ++v) {
                for (int u = bx; u < ex; ++u) {
                    if (page.Inside(x + u, y + v) && Bit(unionImage, u, v)) page.Set(x + u, y + v, fill);
                }
            }
        }
    }
}

// Step 3 for one region: 0 or 1 (memory).
int PaintRegion(PageDots& page, const ZOK_IMAGE& unionImage, const PdfLayer& where, bool reversed, bool blockFill) {
    ZOK_IMAGE ink{};
    ZOK_IMAGE halo{};
    const int width = unionImage.width + 2 * kPadColumns;
    const int height = unionImage.height + 2 * kPadRows;
    if (!AllocImage(&ink, width, height) || !AllocImage(&halo, width, height)) {
        FreeImage(&ink);
        FreeImage(&halo);
        return kStatusFailure;
    }
    const int padBytes = kPadColumns / 8;
    for (int v = 0; v < unionImage.height; ++v) {
        std::memcpy(ink.data + static_cast<long>(v + kPadRows) * ink.bytesPerRow + padBytes,
                    unionImage.data + static_cast<long>(v) * unionImage.bytesPerRow, unionImage.bytesPerRow);
    }
    std::memcpy(halo.data, ink.data, static_cast<size_t>(height) * ink.bytesPerRow);
    ZOK_RECT whole{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
    int status = g_kanji.ZOK2ImageExpansion(&halo, &whole, 1) == 0 ? kStatusOk : kStatusFailure;
    if (status == kStatusOk) status = PaintOutRegionInk(page, ink, halo, reversed, where.x, where.y);
    if (status == kStatusOk && blockFill && !reversed) FillInkBlocks(page, unionImage, where.x, where.y);
    FreeImage(&ink);
    FreeImage(&halo);
    return status;
}
}  // namespace

int IsGreyPalette() {
    const BITMAPINFOHEADER* page = g_page.colourPage;
    if (page == nullptr || page->biBitCount != 8) return 0;
    if (GetDIBPaletteEntries(page) < kGreyPaletteEntries) return 0;
    const uint8_t* table = reinterpret_cast<const uint8_t*>(page) + page->biSize;
    for (int i = 0; i < kGreyPaletteEntries; ++i) {
        const uint8_t* e = table + static_cast<size_t>(i) * kPaletteEntryBytes;
        if (e[0] != i || e[1] != i || e[2] != i) return 0;
    }
    return 1;
}

int BuildBackgroundMask(_ZOK_REGN* chain, PdfRegionLayers* records) {
    ZOK_LOG(kSource, "\n");
    if (records == nullptr) return kStatusBadArgument;
    BITMAPINFOHEADER* colour = g_page.colourPage;
    if (colour == nullptr || colour->biWidth <= 0 || colour->biHeight <= 0) return kStatusNoPage;
    if (g_kanji.Ocr2GetRect == nullptr || g_kanji.ZOK2ImageExpansion == nullptr ||
        g_kanji.ZOK2CsLabelFree == nullptr) {
        return kStatusNotBound;
    }
    FreeImage(&g_page.backgroundMask);
    if (!AllocImage(&g_page.backgroundMask, colour->biWidth, colour->biHeight)) return kStatusFailure;
    if (colour->biBitCount != 8 && colour->biBitCount != 24) return kStatusOk;
    PageDots page(colour);
    const bool blockFill = colour->biBitCount == 24 || IsGreyPalette() != 0;
    const int n = records[0].recordsWithLayers;
    int index = 0;
    for (_ZOK_REGN* node = chain; node != nullptr && index < n; node = node->next) {
        if (IsLayeredKind(node->type) == 0) continue;
        const PdfRegionLayers& record = records[index++];
        ZOK_IMAGE unionImage{};
        if (!MakeUnionImage(record, &unionImage)) return kStatusFailure;
        if (unionImage.data == nullptr) continue;
        const bool reversed = node->type == kKindReversedHorizontal || node->type == kKindReversedVertical;
        const int status = PaintRegion(page, unionImage, record.slots[0], reversed, blockFill);
        FreeImage(&unionImage);
        if (status != kStatusOk) return status;
    }
    ZOK_LOG(kSource, "\n");
    return kStatusOk;
}
