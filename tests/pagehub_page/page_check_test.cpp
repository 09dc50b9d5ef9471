// The check of a host bitmap given as a page.
#include <gtest/gtest.h>

#include <climits>

#include "pagehub/src/page/page_check.h"
#include "pagehub/src/binding/status_codes.h"

namespace {
// Feeds tables of bitmap headers and resolutions to CheckDIBHeader and CheckPageResolution and
// compares the status of each with the one expected. Header makes a 40-byte header whose other
// fields are zero, meaning no compression, no stated image size and no stated colour count, and
// the table rows vary it from there. No pixels stand behind these headers, so the verdict has to
// come from the fields alone.
BITMAPINFOHEADER Header(int32_t width, int32_t height, uint16_t bits) {
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    return h;
}

// Limits are tested from both sides where they matter: width 32767 passes and 32768 fails, 256
// colours pass and 257 fail. The count 0x10001 is there because its low 16 bits are 1, so a check
// that narrowed it to 16 bits would let it through.
TEST(PageCheck, HeaderTable) {
    struct Case {
        // Printed on a mismatch, since the loop's line number alone does not tell which row
        // failed.
        const char* what;
        BITMAPINFOHEADER header;
        int expected;
    };
    // Takes the header by value, so each row changes its own copy and base stays as it was for the
    // rows after it.
    auto with = [](BITMAPINFOHEADER h, auto change) {
        change(h);
        return h;
    };
    // A row of 100 dots at 24 bits takes 300 bytes, already a multiple of four, so the exact image
    // size is 50 * 300 = 15000 bytes. A stated size of 0 counts as not given and passes.
    const BITMAPINFOHEADER base = Header(100, 50, 24);
    const Case cases[] = {
        {"plain 24 bits", base, kStatusOk},
        {"1 bit", Header(100, 50, 1), kStatusOk},
        {"4 bits", Header(100, 50, 4), kStatusOk},
        {"8 bits", Header(100, 50, 8), kStatusOk},
        {"biSize 108", with(base, [](auto& h) { h.biSize = 108; }), kStatusBadPage},
        {"negative height", Header(100, -50, 24), kStatusBadPage},
        {"height 0", Header(100, 0, 24), kStatusBadPage},
        {"16 bits", Header(100, 50, 16), kStatusBadPage},
        {"32 bits", Header(100, 50, 32), kStatusBadPage},
        {"image size 0", with(base, [](auto& h) { h.biSizeImage = 0; }), kStatusOk},
        {"image size exact", with(base, [](auto& h) { h.biSizeImage = 50 * 300; }), kStatusOk},
        {"image size one row short", with(base, [](auto& h) { h.biSizeImage = 49 * 300; }), kStatusBadPage},
        {"compression 1", with(Header(100, 50, 8), [](auto& h) { h.biCompression = 1; }), kStatusBadPage},
        {"compression 2", with(Header(100, 50, 4), [](auto& h) { h.biCompression = 2; }), kStatusBadPage},
        {"compression 3", with(base, [](auto& h) { h.biCompression = 3; }), kStatusBadPage},
        {"width 0", Header(0, 50, 24), kStatusBadPage},  // the support library reads no page without dots
        {"width 1", Header(1, 50, 24), kStatusOk},
        {"width 32767", Header(32767, 1, 1), kStatusOk},
        {"width 32768", Header(32768, 50, 1), kStatusBadPage},
        {"height 32768", Header(8, 32768, 1), kStatusBadPage},
        {"width 99999", Header(99999, 50, 24), kStatusBadPage},
        // The exact size of the largest 24-bit page, 3.2 GB, is past the
        // signed 32-bit range: it must still match, and one row less not.
        {"largest page, exact size", with(Header(32767, 32767, 24), [](auto& h) {
             // 32767 * 3 = 98301 bytes are padded to 98304 a row, which makes 3,221,127,168 bytes
             // in all. That is above 2,147,483,647 but still fits 32 unsigned bits, so the cast
             // loses nothing. The product is formed in 64 bits because it would overflow an int.
             h.biSizeImage = static_cast<uint32_t>(uint64_t{32767} * 98304);
         }), kStatusOk},
        {"largest page, one row short", with(Header(32767, 32767, 24), [](auto& h) {
             // One row less is 3,221,028,864 bytes, also beyond the signed range, so the refusal
             // has to come from a correct comparison of two large sizes.
             h.biSizeImage = static_cast<uint32_t>(uint64_t{32766} * 98304);
         }), kStatusBadPage},
        {"negative width", Header(-4, 50, 24), kStatusBadPage},
        // The rows follow the colour table the header declares: a count
        // above what the depth allows would put them past the block.
        {"1 bit, 2 colours", with(Header(100, 50, 1), [](auto& h) { h.biClrUsed = 2; }), kStatusOk},
        {"1 bit, 3 colours", with(Header(100, 50, 1), [](auto& h) { h.biClrUsed = 3; }), kStatusBadPage},
        {"4 bits, 16 colours", with(Header(100, 50, 4), [](auto& h) { h.biClrUsed = 16; }), kStatusOk},
        {"4 bits, 17 colours", with(Header(100, 50, 4), [](auto& h) { h.biClrUsed = 17; }), kStatusBadPage},
        {"8 bits, 256 colours", with(Header(100, 50, 8), [](auto& h) { h.biClrUsed = 256; }), kStatusOk},
        {"8 bits, 257 colours", with(Header(100, 50, 8), [](auto& h) { h.biClrUsed = 257; }), kStatusBadPage},
        {"8 bits, 65,537 colours", with(Header(100, 50, 8), [](auto& h) { h.biClrUsed = 0x10001; }), kStatusBadPage},
        {"8 bits, 0xFFFFFFFF colours", with(Header(100, 50, 8), [](auto& h) { h.biClrUsed = 0xFFFFFFFF; }), kStatusBadPage},
        {"24 bits, 256 colours", with(base, [](auto& h) { h.biClrUsed = 256; }), kStatusOk},
        {"24 bits, 257 colours", with(base, [](auto& h) { h.biClrUsed = 257; }), kStatusBadPage},
        {"24 bits, 0xFFFFFFFF colours", with(base, [](auto& h) { h.biClrUsed = 0xFFFFFFFF; }), kStatusBadPage},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckDIBHeader(&c.header), c.expected) << c.what;
    // A null header gets the same status as a malformed one.
    EXPECT_EQ(CheckDIBHeader(nullptr), kStatusBadPage);
}

TEST(PageCheck, ResolutionTable) {
    // Zero and negative values pass on either axis, and 30000 is the highest value accepted. Each
    // axis is judged by itself: 30001 is refused in x and in y, and INT_MAX in x is refused even
    // when y is not given.
    const struct {
        int x, y;
        int expected;
    } cases[] = {{300, 300, kStatusOk}, {1, 1, kStatusOk}, {30000, 30000, kStatusOk}, {0, 0, kStatusOk},
                 {-5, INT_MIN, kStatusOk},  // not given: 400 dpi
                 {30001, 300, kStatusBadArgument}, {300, 30001, kStatusBadArgument},
                 {INT_MAX, INT_MAX, kStatusBadArgument}, {INT_MAX, 0, kStatusBadArgument}};
    for (const auto& c : cases) EXPECT_EQ(CheckPageResolution(c.x, c.y), c.expected) << c.x << ", " << c.y;
}
}  // namespace
