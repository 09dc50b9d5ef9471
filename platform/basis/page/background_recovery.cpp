// Background recovery: the colour background of a rectangle with its text
// removed, as a new 24-bit DIB.
//
// Method: the ink is the black dots of the copy image inside the rectangle
// (reversed blocks are already inverted there, so light letters on a dark
// band count too), widened by two dots, through the engine's dilation entry
// when the caller gives one and through the library's own otherwise. The
// rectangle's pixels are copied from the page; each ink run of a row is
// filled linearly between the non-ink pixels at its two ends (or from the
// one end it has), in place in the result; a row that is ink all across
// takes the nearest other row; the filled pixels are then smoothed across
// rows by a three-row mean of the unsmoothed values (two rows kept aside).
// Pixels outside the widened ink keep the page's values. Memory: the result,
// the ink mask (1 bit a pixel) and two rows.
//
// Every failure returns 65543 with *out null and nothing allocated: the
// front end hands any other result to the host.
#include <algorithm>
#include <utility>
#include <cstring>

#include "platform/basis/images/dib_access.h"
#include "platform/basis/images/dib_colour.h"
#include "platform/basis/images/ink_dilation.h"
#include "platform/basis/page/local_threshold.h"
#include "platform/basis/process/memory.h"
#include "platform/basis/page/page_segmentation.h"
#include "platform/basis/page/page_state.h"

namespace {
constexpr int kInkWidening = 2;          // dots added around the ink
constexpr int kBytesPerPixel = 3;        // blue, green, red
constexpr uint16_t kOutputBits = 24;
constexpr uint32_t kHeaderBytes = sizeof(BITMAPINFOHEADER);

bool Bit(const ZOK_IMAGE& image, int x, int y) {
    const uint8_t* row = image.data + static_cast<int64_t>(y) * image.bytesPerRow;
    return ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0;
}

struct Work {
    BITMAPINFOHEADER* dib = nullptr;  // the result
    uint8_t* rows = nullptr;          // per row a flag (ink all across), then two rows of unsmoothed values
    ZOK_IMAGE mask{};
};

void ReleaseWork(Work* work) {
    ZOK2MemFree(work->dib);
    ZOK2MemFree(work->rows);
    ZOK2MemFree(work->mask.data);
    *work = Work{};
}

bool ValidImage(const ZOK_IMAGE* image) {
    return image != nullptr && image->data != nullptr && image->width > 0 && image->height > 0 &&
           image->bytesPerRow >= (image->width + 7) / 8;
}
}  // namespace

int BASIS_BackgroundRecovery(const ZOK_IMAGE* binaryPage, const ZOK_IMAGE* copy, BITMAPINFOHEADER** out,
                             const ZOK_RECT* rect, const BITMAPINFOHEADER* page, void* hostCallback, int32_t xDpi,
                             int32_t yDpi, BasisExpansionFn expansion) {
    (void)hostCallback;  // the host callback is accepted and never called
    (void)binaryPage;    // the ink is read from the copy, where reversed blocks are inverted
    if (out == nullptr) return kBasisFailure;
    *out = nullptr;
    if (rect == nullptr || page == nullptr || !ValidImage(copy)) return kBasisFailure;
    if (page->biWidth <= 0 || page->biHeight <= 0 || GetDIBLuminance(page, 0, 0) < 0) return kBasisFailure;
    const int x0 = rect->x;
    const int y0 = rect->y;
    const int w = rect->width;
    const int h = rect->height;
    if (x0 < 0 || y0 < 0 || w <= 0 || h <= 0 || x0 + w > page->biWidth || y0 + h > page->biHeight ||
        x0 + w > copy->width || y0 + h > copy->height)
        return kBasisFailure;

    Work work;
    const uint64_t rowBytes = GetDIBRowBytes(w, kOutputBits);
    const int maskRowBytes = ((w + 15) / 16) * 2;
    const size_t lineBytes = static_cast<size_t>(w) * kBytesPerPixel;
    work.dib = static_cast<BITMAPINFOHEADER*>(ZOK2MemAlloc(kHeaderBytes + rowBytes * static_cast<uint64_t>(h)));
    work.rows = static_cast<uint8_t*>(ZOK2MemAlloc(static_cast<size_t>(h) + 2 * lineBytes));
    work.mask.data = static_cast<uint8_t*>(ZOK2MemCalloc(static_cast<size_t>(maskRowBytes) * h, 1));
    if (work.dib == nullptr || work.rows == nullptr || work.mask.data == nullptr) {
        ReleaseWork(&work);
        return kBasisFailure;
    }
    // The ink of the rectangle, widened.
    work.mask.width = static_cast<int16_t>(w);
    work.mask.height = static_cast<int16_t>(h);
    work.mask.bytesPerRow = static_cast<int16_t>(maskRowBytes);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Bit(*copy, x0 + x, y0 + y))
                work.mask.data[static_cast<int64_t>(y) * maskRowBytes + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
    if (expansion != nullptr) {
        ZOK_RECT whole{0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h)};
        if (expansion(&work.mask, &whole, kInkWidening) != 0) {
            ReleaseWork(&work);
            return kBasisFailure;
        }
    } else if (basis::DilateImage(&work.mask, kInkWidening) != 0) {
        ReleaseWork(&work);
        return kBasisFailure;
    }

    BITMAPINFOHEADER* dib = work.dib;
    std::memset(dib, 0, kHeaderBytes);
    dib->biSize = kHeaderBytes;
    dib->biWidth = w;
    dib->biHeight = h;
    dib->biPlanes = 1;
    dib->biBitCount = kOutputBits;
    dib->biCompression = 0;
    dib->biSizeImage = static_cast<uint32_t>(rowBytes * static_cast<uint64_t>(h));
    dib->biXPelsPerMeter = DpiToPelsPerMeter(basis::EffectiveDpi(xDpi));
    dib->biYPelsPerMeter = DpiToPelsPerMeter(basis::EffectiveDpi(yDpi));
    uint8_t* bits = GetDIBBits(dib);
    auto pixel = [&](int x, int y) { return bits + rowBytes * static_cast<uint64_t>(h - 1 - y) + x * kBytesPerPixel; };
    std::memset(bits, 0, rowBytes * static_cast<uint64_t>(h));
    uint8_t* allInk = work.rows;           // per row: 1 when the row is ink all across
    uint8_t* above = work.rows + h;        // unsmoothed values of the row above
    uint8_t* current = above + lineBytes;  // unsmoothed values of the row being smoothed

    // Copy the page, and fill each ink run along its row, in place.
    for (int y = 0; y < h; ++y) {
        allInk[y] = 1;
        for (int x = 0; x < w; ++x) {
            basis::Bgr c{};
            basis::GetDIBColour(page, x0 + x, y0 + y, &c);
            uint8_t* p = pixel(x, y);
            p[0] = c.blue;
            p[1] = c.green;
            p[2] = c.red;
            if (!Bit(work.mask, x, y)) allInk[y] = 0;
        }
        if (allInk[y] != 0) continue;  // taken from other rows below
        for (int x = 0; x < w;) {
            if (!Bit(work.mask, x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < w && Bit(work.mask, x, y)) ++x;
            const int end = x - 1;  // the run is start..end, with at least one end
            const uint8_t* left = pixel(start > 0 ? start - 1 : end + 1, y);
            const uint8_t* right = pixel(end + 1 < w ? end + 1 : start - 1, y);
            const int span = end - start + 2;
            for (int i = start; i <= end; ++i) {
                const int t = i - start + 1;  // 1 .. span - 1
                uint8_t* f = pixel(i, y);
                for (int k = 0; k < kBytesPerPixel; ++k)
                    f[k] = static_cast<uint8_t>((left[k] * (span - t) + right[k] * t + span / 2) / span);
            }
        }
    }
    // Rows that are ink all across take the nearest other row above or
    // below (filled or page values); a rectangle that is all ink keeps the
    // page.
    for (int y = 0; y < h; ++y) {
        if (allInk[y] == 0) continue;
        int source = -1;
        for (int d = 1; d < h && source < 0; ++d) {
            if (y - d >= 0 && allInk[y - d] == 0) source = y - d;
            else if (y + d < h && allInk[y + d] == 0) source = y + d;
        }
        if (source >= 0) std::memcpy(pixel(0, y), pixel(0, source), lineBytes);
    }
    // Smooth the filled pixels across rows: the mean of the unsmoothed
    // values of the row above, the row and the row below.
    for (int y = 0; y < h; ++y) {
        std::memcpy(current, pixel(0, y), lineBytes);
        for (int x = 0; x < w; ++x) {
            if (!Bit(work.mask, x, y)) continue;
            int sum[kBytesPerPixel] = {};
            int count = 0;
            auto add = [&](const uint8_t* src) {
                for (int k = 0; k < kBytesPerPixel; ++k) sum[k] += src[k];
                ++count;
            };
            if (y > 0) add(above + static_cast<size_t>(x) * kBytesPerPixel);
            add(current + static_cast<size_t>(x) * kBytesPerPixel);
            if (y + 1 < h) add(pixel(x, y + 1));
            uint8_t* p = pixel(x, y);
            for (int k = 0; k < kBytesPerPixel; ++k) p[k] = static_cast<uint8_t>((sum[k] + count / 2) / count);
        }
        std::swap(above, current);
    }
    *out = work.dib;
    work.dib = nullptr;
    ReleaseWork(&work);
    return 0;
}
