// The census labels the page by runs (run_components.h) and files the
// larger components in a grid of cells a thirtieth of an inch square; a
// fragment lies beside other ink when a cell within its own size of it
// holds a larger component's ink. The closing works on whole bytes of dots
// (a row shifted a dot each way, then the rows above and below).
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

}  // namespace

bool StrokeCensus::Broken() const {
    return components >= kBrokenLeastComponents && 2 * inkDots < pageDots &&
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
    labelling.smallComponent = [&](const RunComponent& c) {
        small.push_back(c);
        census.inkDots += c.dots;
    };
    labelling.largeComponent = [&](const RunComponent& c) {
        ++largeComponents;
        census.inkDots += c.dots;
    };
    census.pageDots = static_cast<long>(image.width) * image.height;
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
    const int w = image->width, h = image->height, stride = image->bytesPerRow;
    const int bytes = (w + kBitsPerByte - 1) / kBitsPerByte;
    const int spare = bytes * kBitsPerByte - w;  // padding bits of the last byte
    const uint8_t lastMask = static_cast<uint8_t>(0xFF << spare);
    // A row with each dot ORed (grow) or ANDed (shrink) with its two
    // neighbours along the row; past the row's ends is paper when growing
    // and ink when shrinking, so the page's edge keeps its ink.
    auto along = [&](const uint8_t* in, uint8_t* out, bool grow) {
        const uint8_t outside = grow ? 0 : 1;
        for (int i = 0; i < bytes; ++i) {
            uint8_t v = in[i];
            if (!grow && i == bytes - 1) v = static_cast<uint8_t>(v | ~lastMask);
            const uint8_t before = i > 0 ? in[i - 1] : static_cast<uint8_t>(outside ? 0xFF : 0);
            uint8_t after = i + 1 < bytes ? in[i + 1] : static_cast<uint8_t>(outside ? 0xFF : 0);
            if (!grow && i + 1 == bytes - 1) after = static_cast<uint8_t>(after | ~lastMask);
            const uint8_t left = static_cast<uint8_t>((v >> 1) | (before << 7));
            const uint8_t right = static_cast<uint8_t>((v << 1) | (after >> 7));
            out[i] = grow ? static_cast<uint8_t>(v | left | right) : static_cast<uint8_t>(v & left & right);
        }
        out[bytes - 1] &= lastMask;
    };
    std::vector<uint8_t> rowsAlong(static_cast<size_t>(bytes) * h), grown(rowsAlong.size());
    for (int y = 0; y < h; ++y) along(image->data + static_cast<size_t>(y) * stride, &rowsAlong[static_cast<size_t>(y) * bytes], true);
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < bytes; ++i) {
            uint8_t v = rowsAlong[static_cast<size_t>(y) * bytes + i];
            if (y > 0) v |= rowsAlong[static_cast<size_t>(y - 1) * bytes + i];
            if (y + 1 < h) v |= rowsAlong[static_cast<size_t>(y + 1) * bytes + i];
            grown[static_cast<size_t>(y) * bytes + i] = v;
        }
    for (int y = 0; y < h; ++y) along(&grown[static_cast<size_t>(y) * bytes], &rowsAlong[static_cast<size_t>(y) * bytes], false);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = image->data + static_cast<size_t>(y) * stride;
        for (int i = 0; i < bytes; ++i) {
            uint8_t v = rowsAlong[static_cast<size_t>(y) * bytes + i];
            if (y > 0) v &= rowsAlong[static_cast<size_t>(y - 1) * bytes + i];
            if (y + 1 < h) v &= rowsAlong[static_cast<size_t>(y + 1) * bytes + i];
            row[i] = i == bytes - 1 ? static_cast<uint8_t>((v & lastMask) | (row[i] & ~lastMask)) : v;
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
