// The measurement (ZOK2Color_SlopeImageAuto without correction) uses the
// engine's table and text-line sensors and answers 0 degrees for a tilt
// below its threshold, so a straight page costs only the measurement. It
// runs on the cleaned page. The page is turned only when its text lines,
// measured one by one (line_slopes.h), mostly tilt the same way by a fifth
// of a degree or more: the engine's angle when it agrees with theirs (its
// measure is the finer), theirs when it does not (a picture or a table
// misled it), and not at all when the lines do not agree (a straight page
// with speckle, a ruled table whose rules the engine took for tilted). The
// turn (ZOK2Color_SlopeImageManual) keeps the page's size; the corners it
// uncovers are painted as paper, so that they do not read as black figures.
#include "zokocr/session/page_straightening.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "zokocr/cli/messages.h"
#include "zokocr/session/line_slopes.h"

namespace {
constexpr int kRowAlignBits = 32;
constexpr int kEdgeDots = 1;                  // dots beside the uncovered part painted too
constexpr double kLargestTurnDegrees = 45.0;  // the skew search's range
constexpr double kLeastTurnDegrees = 0.2;     // lines tilted less are left as they lie
constexpr double kEngineAgreesDegrees = 0.5;  // the engine's angle is taken within this of the lines'
constexpr double kEngineAgreesShare = 0.3;    // or within this share of the lines' angle

// The measurement left the front end's copy image straightened by the
// engine's angle, and the next engine call would read that copy: a page
// the engine found tilted but the lines do not is left as it lies and
// drops the copy (the noise removal of nothing frees it), so that layout
// reads the page itself.
void DropStraightenedCopy(const BITMAPINFOHEADER* source) {
    if (source == nullptr) return;
    ZOK_RECT whole{0, 0, static_cast<int16_t>(source->biWidth), static_cast<int16_t>(std::abs(source->biHeight))};
    ZOKClearNoiseImage(&whole, 0);
}

// The line slopes of the binary page the front end holds (cleaned, when
// the cleaning ran); none when it cannot be had.
LineSlopes SlopesOfBinaryPage(int dpi) {
    ZOK_IMAGE* prepared = nullptr;
    if (ZOKGetMImagePtr(&prepared) != nullptr && prepared != nullptr && prepared->data != nullptr)
        return MeasureLineSlopes(*prepared, dpi);
    ZOK_IMAGE own{};
    if (ZOKSetBinaryImage(&own) != 0 || own.data == nullptr) return {};
    LineSlopes slopes;
    try {
        slopes = MeasureLineSlopes(own, dpi);
    } catch (...) {
        ZOKMemFree(own.data);
        throw;
    }
    ZOKMemFree(own.data);
    return slopes;
}

int RowBytes(const BITMAPINFOHEADER* dib) {
    return ((dib->biWidth * dib->biBitCount + kRowAlignBits - 1) / kRowAlignBits) * (kRowAlignBits / 8);
}

uint8_t* PixelsOf(BITMAPINFOHEADER* dib) {
    const uint32_t colours = dib->biClrUsed ? dib->biClrUsed : (dib->biBitCount <= 8 ? 1u << dib->biBitCount : 0u);
    return reinterpret_cast<uint8_t*>(dib) + dib->biSize + colours * ZOK_PALETTE_ENTRY_BYTES;
}

// The palette index of the lightest colour of a paletted DIB.
int PaperIndex(BITMAPINFOHEADER* dib) {
    const uint32_t colours = dib->biClrUsed ? dib->biClrUsed : 1u << dib->biBitCount;
    const uint8_t* palette = reinterpret_cast<uint8_t*>(dib) + dib->biSize;  // blue, green, red, reserved
    int best = 0, bestSum = -1;
    for (uint32_t i = 0; i < colours; ++i) {
        const uint8_t* entry = palette + i * ZOK_PALETTE_ENTRY_BYTES;
        const int sum = entry[0] + entry[1] + entry[2];
        if (sum > bestSum) best = static_cast<int>(i), bestSum = sum;
    }
    return best;
}

void SetDot(BITMAPINFOHEADER* dib, uint8_t* row, int x, int paper) {
    switch (dib->biBitCount) {
    case 1: {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<uint8_t>(paper ? row[x >> 3] | bit : row[x >> 3] & ~bit);
        break;
    }
    case 4: {
        const int shift = (x & 1) ? 0 : 4;
        row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & ~(0xF << shift)) | ((paper & 0xF) << shift));
        break;
    }
    case 8: row[x] = static_cast<uint8_t>(paper); break;
    case 24: row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = 0xFF; break;
    default: break;
    }
}

// The dots of row y (from the top) that the turn by `degrees` clockwise
// about the page's centre fills from the source page: a dot is covered
// when its position turned back lies on the page. Each source coordinate is
// linear along the row, so the covered dots are one run [*low, *high].
void CoveredRun(int width, int height, double c, double s, int y, double* low, double* high) {
    const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0, dy = y - cy;
    // Source x = c * (x - cx) + s * dy + cx, within [0, width - 1].
    *low = cx + (-cx - s * dy) / c;
    *high = cx + (width - 1 - cx - s * dy) / c;
    // Source y = -s * (x - cx) + c * dy + cy, within [0, height - 1].
    if (s != 0.0) {
        double a = cx + (c * dy + cy) / s;                    // source y = 0
        double b = cx + (c * dy + cy - (height - 1)) / s;     // source y = height - 1
        if (a > b) std::swap(a, b);
        *low = std::max(*low, a);
        *high = std::min(*high, b);
    }
}

// Paints as paper the dots of the turned page that the source page does
// not cover (the turn leaves them at index 0 or black), and a dot more
// beside them, where the page's edge was sampled.
void PaintUncoveredCorners(BITMAPINFOHEADER* dib, double degrees) {
    const int width = dib->biWidth;
    const int height = std::abs(dib->biHeight);
    if (width <= 0 || height <= 0 || std::abs(degrees) >= kLargestTurnDegrees) return;
    const int paper = dib->biBitCount <= 8 ? PaperIndex(dib) : 0;
    const double radians = degrees * M_PI / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    uint8_t* pixels = PixelsOf(dib);
    const int stride = RowBytes(dib);
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up; y counts from the top.
        uint8_t* row = pixels + static_cast<size_t>(dib->biHeight > 0 ? height - 1 - y : y) * stride;
        double low = 0, high = 0;
        CoveredRun(width, height, c, s, y, &low, &high);
        const int first = static_cast<int>(std::ceil(low)) + kEdgeDots;
        const int last = static_cast<int>(std::floor(high)) - kEdgeDots;
        for (int x = 0; x < width; ++x)
            if (x < first || x > last) SetDot(dib, row, x, paper);
    }
}
}  // namespace

BITMAPINFOHEADER* StraightenPage(const std::string& where, BITMAPINFOHEADER* source, int xdpi, int ydpi,
                                 PageResult* page) {
    if (source == nullptr || page == nullptr) return nullptr;
    double angle = 0.0;
    BITMAPINFOHEADER* none = nullptr;
    const int measured = ZOK2Color_SlopeImageAuto(&angle, 0, &none);
    ZOKFreeImage(none);
    if (measured != 0) {
        Message(where + ": the skew was not measured (status " + std::to_string(measured) +
                "); the page is read as it lies");
        DropStraightenedCopy(source);
        return nullptr;
    }
    LineSlopes slopes;
    try {
        slopes = SlopesOfBinaryPage(xdpi);
    } catch (const std::bad_alloc&) {
        Message(where + ": out of memory for the skew's line check; the page is read as it lies");
        return nullptr;
    }
    // The page is turned only when its lines agree that it is tilted; the
    // engine's angle, the finer, when it agrees with theirs.
    if (!slopes.Confident() || std::abs(slopes.median) < kLeastTurnDegrees) {
        if (angle != 0.0) DropStraightenedCopy(source);
        return nullptr;
    }
    const double lines = -slopes.median;
    const double agreement = std::max(kEngineAgreesDegrees, kEngineAgreesShare * std::abs(lines));
    if (angle == 0.0 || std::abs(angle - lines) > agreement) angle = lines;
    BITMAPINFOHEADER* straight = nullptr;
    if (ZOK2Color_SlopeImageManual(angle, &straight) != 0 || straight == nullptr) {
        Message(where + ": the page could not be straightened; it is read as it lies");
        ZOKFreeImage(straight);
        return nullptr;
    }
    PaintUncoveredCorners(straight, angle);
    if (ZOKSetOriginalImage(straight, xdpi, ydpi) != 0) {
        ZOKSetOriginalImage(source, xdpi, ydpi);
        ZOKFreeImage(straight);
        return nullptr;
    }
    page->skew = angle;
    return straight;
}
