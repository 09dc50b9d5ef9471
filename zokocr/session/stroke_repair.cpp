// The census labels the page by runs (run_components.h) and files the
// larger components in a grid of cells a thirtieth of an inch square; a
// fragment lies beside other ink when a cell within its own size of it
// holds a larger component's box. The closing works on a byte a dot.
#include "zokocr/session/stroke_repair.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "zokocr/cli/messages.h"
#include "zokocr/session/run_components.h"

namespace {
constexpr int kBitsPerByte = 8;
constexpr int kFragmentPerInch = 30;  // a fragment is under a thirtieth of an inch a side
constexpr int kLeastSide = 3;         // components smaller than this are specks, not counted
constexpr int kDibHeaderBytes = 40;
constexpr int kPaletteBytes = 8;      // two entries: white, black
constexpr int kRowAlignBytes = 4;

bool Black(const ZOK_IMAGE& image, int x, int y) {
    return (image.data[static_cast<size_t>(y) * image.bytesPerRow + x / kBitsPerByte] >> (7 - x % kBitsPerByte)) & 1;
}
}  // namespace

bool StrokeCensus::Broken() const {
    return components >= kBrokenLeastComponents &&
           static_cast<double>(fragments) > kBrokenFragmentShare * static_cast<double>(components);
}

StrokeCensus CountFragments(const ZOK_IMAGE& image, int dpi) {
    StrokeCensus census;
    if (image.data == nullptr || image.width <= 0 || image.height <= 0 || dpi <= 0) return census;
    const int fragment = std::max(kLeastSide + 1, dpi / kFragmentPerInch);
    std::vector<RunComponent> small;
    RunLabelling labelling;
    labelling.smallSide = fragment - 1;
    // The ink of larger components marks the cells it falls in.
    const int cell = fragment;
    const int columns = image.width / cell + 1, rows = image.height / cell + 1;
    std::vector<uint8_t> ink(static_cast<size_t>(columns) * rows, 0);
    labelling.largeRun = [&](int y, int x1, int x2) {
        uint8_t* row = &ink[static_cast<size_t>(y / cell) * columns];
        for (int cx = x1 / cell; cx <= x2 / cell; ++cx) row[cx] = 1;
    };
    long largeComponents = 0;
    labelling.smallComponent = [&](const RunComponent& c) { small.push_back(c); };
    labelling.largeComponent = [&](const RunComponent&) { ++largeComponents; };
    LabelRunComponents(image, labelling);
    for (const RunComponent& c : small) {
        const int side = std::max(c.x2 - c.x1, c.y2 - c.y1) + 1;
        if (side < kLeastSide) continue;
        ++census.components;
        const int margin = side;
        const int cx1 = std::max(0, (c.x1 - margin) / cell), cx2 = std::min(columns - 1, (c.x2 + margin) / cell);
        const int cy1 = std::max(0, (c.y1 - margin) / cell), cy2 = std::min(rows - 1, (c.y2 + margin) / cell);
        bool beside = false;
        for (int cy = cy1; cy <= cy2 && !beside; ++cy)
            for (int cx = cx1; cx <= cx2 && !beside; ++cx) beside = ink[static_cast<size_t>(cy) * columns + cx] != 0;
        if (beside) ++census.fragments;
    }
    census.components += largeComponents;
    return census;
}

void CloseByOneDot(ZOK_IMAGE* image) {
    if (image == nullptr || image->data == nullptr || image->width <= 0 || image->height <= 0) return;
    const int w = image->width, h = image->height;
    std::vector<uint8_t> dots(static_cast<size_t>(w) * h), grown(dots.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dots[static_cast<size_t>(y) * w + x] = Black(*image, x, y);
    // Grown: any black dot in the 3 x 3 square; shrunk back: all of the
    // square black (dots past the edge count as black, so the edge keeps
    // its ink).
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t any = 0;
            for (int dy = -1; dy <= 1 && !any; ++dy)
                for (int dx = -1; dx <= 1 && !any; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < w && sy < h) any = dots[static_cast<size_t>(sy) * w + sx];
                }
            grown[static_cast<size_t>(y) * w + x] = any;
        }
    for (int y = 0; y < h; ++y) {
        uint8_t* row = image->data + static_cast<size_t>(y) * image->bytesPerRow;
        for (int x = 0; x < w; ++x) {
            uint8_t all = 1;
            for (int dy = -1; dy <= 1 && all; ++dy)
                for (int dx = -1; dx <= 1 && all; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < w && sy < h) all = grown[static_cast<size_t>(sy) * w + sx];
                }
            const uint8_t mask = static_cast<uint8_t>(0x80 >> (x % kBitsPerByte));
            row[x / kBitsPerByte] = static_cast<uint8_t>(all ? row[x / kBitsPerByte] | mask : row[x / kBitsPerByte] & ~mask);
        }
    }
}

BITMAPINFOHEADER* RepairBrokenStrokes(const std::string& where, int dpi, int xdpi, int ydpi, bool quiet) {
    ZOK_IMAGE* prepared = nullptr;
    if (ZOKGetMImagePtr(&prepared) == nullptr || prepared == nullptr || prepared->data == nullptr) return nullptr;
    const ZOK_IMAGE& binary = *prepared;
    const int w = binary.width, h = binary.height;
    const int stride = (w + 31) / 32 * kRowAlignBytes;
    const size_t bytes = kDibHeaderBytes + kPaletteBytes + static_cast<size_t>(stride) * h;
    BITMAPINFOHEADER* dib = nullptr;
    try {
        const StrokeCensus census = CountFragments(binary, dpi);
        if (!census.Broken()) return nullptr;
        // The closed page in its own rows, then as a DIB: white at 0,
        // black at 1, rows bottom-up.
        std::vector<uint8_t> rows(static_cast<size_t>(binary.bytesPerRow) * h);
        std::memcpy(rows.data(), binary.data, rows.size());
        ZOK_IMAGE closed{rows.data(), binary.width, binary.height, binary.bytesPerRow};
        CloseByOneDot(&closed);
        dib = static_cast<BITMAPINFOHEADER*>(ZOKMemAlloc(static_cast<int>(bytes)));
        if (dib == nullptr) throw std::bad_alloc();
        std::memset(dib, 0, bytes);
        dib->biSize = kDibHeaderBytes;
        dib->biWidth = w;
        dib->biHeight = h;
        dib->biPlanes = 1;
        dib->biBitCount = 1;
        dib->biClrUsed = 2;
        uint8_t* palette = reinterpret_cast<uint8_t*>(dib) + kDibHeaderBytes;
        palette[0] = palette[1] = palette[2] = 0xFF;  // entry 0 white, entry 1 black
        uint8_t* pixels = palette + kPaletteBytes;
        const int copy = std::min(stride, static_cast<int>(binary.bytesPerRow));
        for (int y = 0; y < h; ++y)
            std::memcpy(pixels + static_cast<size_t>(h - 1 - y) * stride, rows.data() + static_cast<size_t>(y) * binary.bytesPerRow, copy);
        if (!quiet)
            Message(where + ": broken strokes (" + std::to_string(census.fragments) + " fragments of " +
                    std::to_string(census.components) + " components): the page is closed by one dot");
    } catch (const std::bad_alloc&) {
        ZOKMemFree(dib);
        Message(where + ": out of memory for the stroke repair; the page is read as it is");
        return nullptr;
    }
    if (ZOKSetOriginalImage(dib, xdpi, ydpi) != 0) {
        ZOKMemFree(dib);
        return nullptr;
    }
    return dib;
}
