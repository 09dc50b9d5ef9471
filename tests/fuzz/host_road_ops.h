// The input language of the host-road fuzz target (fuzz_host_road.cpp): an
// input is a short program of public calls on one small page, one byte of
// operation followed by a fixed number of argument bytes (missing bytes
// read as 0). The seed writer (make_host_road_seeds.cpp) spells its seeds
// with the same names, so the two never disagree on the encoding.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hostroad {

// The page (tests/data/host_road/page.bmp): two lines of text above a ruled
// table of 2 x 3 cells, 1 bit, at 200 dpi.
inline constexpr int kPageWidth = 600;
inline constexpr int kPageHeight = 400;
inline constexpr int kPageDpi = 200;
inline constexpr int kTableLeft = 50, kTableTop = 190;     // centre of the top-left crossing
inline constexpr int kTableRowHeight = 80;                 // 2 rows
inline constexpr int kTableColumnWidth = 166;              // 3 columns
inline constexpr int kTableRows = 2, kTableColumns = 3;
inline constexpr int kTableMargin = 20;                    // white around the table in its rectangle
inline constexpr int kTextTop = 10, kTextBottom = 160;     // band of the text lines

// Operations, taken modulo kOpCount.
enum Op : uint8_t {
    kSetPage,           // variant, 4 value bytes (PageVariant)
    kLayout,            // rectangle
    kFreeRegions,       // frees the oldest region tree held
    kAreaStep,          // kind, direction, rectangle (read when an area starts)
    kAreaAbort,         // ZOKPartCharRecog_abort
    kTable,             // rectangle
    kCellRead,          // table, row, column, mode (bit 7: the 16-bit export)
    kLineAddInit,       // table (0xFF: null)
    kLineAdd,           // count of Add calls, 1..8
    kLineAddTerm,       // ZOK2AutoTableLineAddTerm
    kFreeTable,         // table
    kManagedTable,      // rectangle
    kManagedCell,       // table, row, column (signed, unchecked)
    kManagedFreeChain,  // chain
    kManagedFreeTable,  // table
    kEndPage,           // ZOKSetOriginalImage(NULL, 0, 0)
    kSaveImage,         // type, 0..7
    kFreeChain,         // one of the area road's chains the host holds
    kOpCount
};

// Argument bytes of each operation, in Op order.
inline constexpr uint8_t kArgBytes[kOpCount] = {5, 9, 0, 11, 0, 9, 4, 1, 1, 0, 1, 9, 3, 1, 1, 0, 1, 1};

// The first argument byte of kSetPage, taken modulo kVariantCount; the
// 32-bit value (little-endian) sets the field named.
enum PageVariant : uint8_t {
    kVariantPlain,         // the page at 200 dpi
    kVariantWidth,         // biWidth = value % (width + 200)
    kVariantHeight,        // biHeight = value % (2 height + 1) - height
    kVariantColoursUsed,   // biClrUsed = value
    kVariantResolution,    // dpi = the value's low and high 16 bits, signed
    kVariantBitCount,      // biBitCount = low 16 bits
    kVariantHeaderSize,    // biSize = value
    kVariantCompression,   // biCompression = value
    kVariantPlanes,        // biPlanes = low 16 bits
    kVariantColour,        // a 24-bit page, ink of the colour in the low 24 bits
    kVariantImageSize,     // biSizeImage = value
    kVariantCount
};

// The first byte of a rectangle argument (9 bytes), taken modulo
// kRectCount; the other 8 are four 16-bit little-endian values.
enum RectMode : uint8_t {
    kRectPage,     // the whole page
    kRectClamped,  // x, y inside the page, width and height that fit
    kRectRaw,      // the four values as they are, signed
    kRectTable,    // the drawn table with a margin
    kRectText,     // the text lines above the table
    kRectNull,     // a null rectangle
    kRectRegion,   // bound of top-level region (value 0) of the newest region tree
    kRectCount
};

// Writer of inputs, for the seeds.
struct Program {
    std::vector<uint8_t> bytes;
    Program& Add(Op op, std::vector<uint8_t> args = {}) {
        args.resize(kArgBytes[op], 0);
        bytes.push_back(op);
        bytes.insert(bytes.end(), args.begin(), args.end());
        return *this;
    }
};

// A rectangle argument.
inline std::vector<uint8_t> Rect(RectMode mode, int16_t a = 0, int16_t b = 0, int16_t c = 0, int16_t d = 0) {
    std::vector<uint8_t> out{mode};
    for (int16_t v : {a, b, c, d}) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF));
    }
    return out;
}

inline std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline std::vector<uint8_t> PageArgs(PageVariant variant, uint32_t value = 0) {
    return {variant, static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

}  // namespace hostroad
