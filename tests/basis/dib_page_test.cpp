// The support library's DIB access, page state, 1-bit DIB reading and the
// one-threshold binarisation.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/basis/images/dib_access.h"
#include "platform/basis/images/dib_image.h"
#include "platform/basis/process/memory.h"
#include "platform/basis/page/page_segmentation.h"
#include "platform/basis/page/page_state.h"
#include "tests/kit/dib_builder.h"

namespace {
using testkit::DibBlock;
using testkit::Rgb;

TEST(DibAccess, ColourTableEntries) {
    struct Case {
        int bits;
        uint32_t clrUsed;
        uint32_t entries;
    } cases[] = {{1, 0, 2}, {4, 0, 16}, {8, 0, 256}, {16, 0, 0}, {24, 0, 0}, {32, 0, 0},
                 {8, 3, 3}, {24, 5, 5}, {2, 0, 0}, {8, 256, 256}, {24, 256, 256},
                 // A count past what the depth allows is not trusted (not
                 // even its low bits): the depth's own table.
                 {8, 0x10002, 256}, {8, 257, 256}, {1, 3, 2}, {4, 0xFFFFFFFF, 16}, {24, 257, 0},
                 {24, 0xFFFFFFFF, 0}};
    // The test gives three sizes for each header. For 8 bits with biClrUsed 3, that is 3 entries,
    // 3 * 4 = 12 bytes of table, and dots starting 40 + 12 = 52 bytes from the header. Only the
    // address is compared, so it does not matter that nothing lies behind this lone header on the
    // stack.
    for (const Case& c : cases) {
        BITMAPINFOHEADER h{};
        h.biSize = 40;
        h.biBitCount = static_cast<uint16_t>(c.bits);
        h.biClrUsed = c.clrUsed;
        EXPECT_EQ(GetDIBPaletteEntries(&h), c.entries) << c.bits << " bits, used " << c.clrUsed;
        EXPECT_EQ(GetDIBPaletteSize(&h), c.entries * 4);
        EXPECT_EQ(GetDIBBits(&h), reinterpret_cast<uint8_t*>(&h) + 40 + c.entries * 4);
    }
}

TEST(DibAccess, LuminanceThroughTheColourTable) {
    DibBlock dib(4, 2, 8, 2);  // a short table: indexes 2 and up read as white
    dib.SetPalette(0, Rgb{0, 0, 0});
    dib.SetPalette(1, Rgb{255, 0, 0});
    dib.SetIndex(0, 0, 0);
    dib.SetIndex(1, 0, 1);
    dib.SetIndex(2, 0, 7);
    EXPECT_EQ(GetDIBLuminance(dib.header(), 0, 0), 0);
    // The weighted sum is cut, not rounded: 299 * 255 = 76245, which gives 76.
    EXPECT_EQ(GetDIBLuminance(dib.header(), 1, 0), 299 * 255 / 1000);
    EXPECT_EQ(GetDIBLuminance(dib.header(), 2, 0), 255);
    // Columns run 0 to 3 and rows 0 to 1, so these two calls step just past each edge. A real
    // luminance lies in 0 to 255, so -1 cannot be mistaken for a dark dot.
    EXPECT_EQ(GetDIBLuminance(dib.header(), 4, 0), -1);
    EXPECT_EQ(GetDIBLuminance(dib.header(), 0, 2), -1);
    DibBlock colour = testkit::ColourDib(3, 3, [](int x, int y) {
        return Rgb{static_cast<uint8_t>(x * 100), static_cast<uint8_t>(y * 100), 50};
    });
    // Dot (2, 1) is Rgb{200, 100, 50}: 59800 + 58700 + 5700 = 124200, so 124. Three different
    // channel values make a swap of red and blue show up.
    EXPECT_EQ(GetDIBLuminance(colour.header(), 2, 1), (299 * 200 + 587 * 100 + 114 * 50) / 1000);
}

TEST(DibAccess, ResolutionConversions) {
    EXPECT_EQ(DpiToPelsPerMeter(200), 7874);
    // 7874 dots per metre is 199.9996 dpi, so the conversion has to round; cutting would give 199
    // and the value would not survive the way there and back.
    EXPECT_EQ(PelsPerMeterToDpi(7874), 200);
    EXPECT_EQ(PelsPerMeterToDpi(11811), 300);
    EXPECT_EQ(DotsPerCentimetreToDpi(79), 201);  // (79 x 254 + 50) / 100
    // 118 dots per centimetre become (118 x 254 + 50) / 100 = 300. With unit 2, in the next check,
    // the number passes through unchanged.
    EXPECT_EQ(ResolutionToDpi(118, kResolutionUnitCentimetre), 300);
    EXPECT_EQ(ResolutionToDpi(118, 2), 118);
}

// Which palette entry counts as black depends on comparing the two, not on a fixed level: 10
// against 20 makes entry 0 black although both are dark, and on a tie entry 1 is black.
TEST(DibImage, RowsTopFirstEvenStrideAndTheDarkerEntryIsBlack) {
    testkit::Bitmap page = testkit::FromAscii({"#.......#", "..#......", "........#"});
    struct Case {
        Rgb entry0, entry1;
        bool oneIsBlack;
    } cases[] = {{{255, 255, 255}, {0, 0, 0}, true},
                 {{0, 0, 0}, {255, 255, 255}, false},
                 {{90, 90, 90}, {90, 90, 90}, true},
                 {{10, 10, 10}, {20, 20, 20}, false}};
    for (const Case& c : cases) {
        DibBlock dib = testkit::OneBitDib(page);
        dib.SetPalette(0, c.entry0);
        dib.SetPalette(1, c.entry1);
        ZOK_IMAGE out{};
        ASSERT_NE(ZokGetImageFromDIB(dib.header(), &out), 0);
        testkit::Bitmap image = testkit::Bitmap::Adopt(out);
        EXPECT_EQ(image.width(), 9);
        EXPECT_EQ(image.height(), 3);
        // Nine dots fill one byte and one bit of a second, so two bytes are enough and the count
        // is already even. The other seven bits of the second byte are padding.
        EXPECT_EQ(image.image().bytesPerRow, 2);
        // When entry 0 is the black one, the expected picture is the inverse of the page: a dot is
        // set in the image exactly where the page's bit is clear.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x) EXPECT_EQ(image.Get(x, y), page.Get(x, y) == c.oneIsBlack) << x << "," << y;
        // Padding bits stay white whichever value is black.
        EXPECT_EQ(image.image().data[1] & 0x7F, 0);
    }
}

TEST(DibImage, RefusesWhatIsNotASmallOneBitDib) {
    ZOK_IMAGE out{};
    DibBlock grey(4, 4, 8, 256);
    EXPECT_EQ(ZokGetImageFromDIB(grey.header(), &out), 0);
    EXPECT_EQ(ZokGetImageFromDIB(nullptr, &out), 0);
    DibBlock wide(8, 1, 1, 2);
    // Only the header is changed; the block still holds the dots of an 8-dot row. The refusal
    // therefore has to come from the header, before any row is read at the claimed width.
    wide.header()->biWidth = 32768;
    EXPECT_EQ(ZokGetImageFromDIB(wide.header(), &out), 0);
    // The same result struct went through all three refused calls, so none of them may leave a
    // data pointer in it.
    EXPECT_EQ(out.data, nullptr);
}

TEST(PageState, ImageInfoAnswersOneOrTheFailureCode) {
    EXPECT_EQ(BASIS_Initiate(), 0);
    DibBlock page(10, 10, 24, 0);
    int callback = 0;
    EXPECT_EQ(BASIS_SetImageInfo(page.header(), &callback, 300, 200), kBasisImageInfoSet);
    // The state keeps the caller's own header address, not a copy, so the DIB has to outlive its
    // use through the page state.
    EXPECT_EQ(BASIS_GetPageState()->page, page.header());
    EXPECT_EQ(BASIS_GetPageState()->hostCallback, &callback);
    EXPECT_EQ(BASIS_GetPageState()->yDpi, 200);
    EXPECT_EQ(BASIS_Initiate(), 0);  // never touches the state
    EXPECT_EQ(BASIS_GetPageState()->page, page.header());
    DibBlock sixteen(10, 10, 16, 0);
    EXPECT_EQ(BASIS_SetImageInfo(sixteen.header(), nullptr, 300, 300), kBasisFailure);
    EXPECT_EQ(BASIS_SetImageInfo(nullptr, nullptr, 300, 300), kBasisFailure);
    // A refused call does not keep the earlier page: the 24-bit one set above is gone, and later
    // code cannot go on working with a stale header.
    EXPECT_EQ(BASIS_GetPageState()->page, nullptr);
    DibBlock tooManyColours(10, 10, 8, 256);
    // One entry more than 8 bits can index. GetDIBPaletteEntries answers 256 for such a header,
    // but setting it as the page and reading a dot through it both fail. With exactly 256 the same
    // block is accepted.
    tooManyColours.header()->biClrUsed = 257;
    EXPECT_EQ(BASIS_SetImageInfo(tooManyColours.header(), nullptr, 300, 300), kBasisFailure);
    EXPECT_EQ(GetDIBLuminance(tooManyColours.header(), 0, 0), -1);
    tooManyColours.header()->biClrUsed = 256;
    EXPECT_EQ(BASIS_SetImageInfo(tooManyColours.header(), nullptr, 300, 300), kBasisImageInfoSet);
    BASIS_Terminate();
}

TEST(PageState, RegionsAreCopiedSoTheHostMayFreeItsTree) {
    ZOK_IMAGE binary{};
    auto* bounds = new ZOK_RECT[3]{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    auto* tree = new _ZOK_REGN[3]{};
    // The three trailing pointers link the tree: the first leads to the next region on the same
    // level, the second back to the parent, the third to the first child. So tree[0] has tree[1]
    // beside it and tree[2] below it.
    tree[0] = _ZOK_REGN{1, &bounds[0], &bounds[0], 0, 0, 0, &tree[1], nullptr, &tree[2]};
    tree[1] = _ZOK_REGN{1, &bounds[1], &bounds[1], 2, 0, 0, nullptr, nullptr, nullptr};
    tree[2] = _ZOK_REGN{1, &bounds[2], &bounds[2], 1, 0, 0, nullptr, &tree[0], nullptr};
    EXPECT_EQ(BASIS_SetRegion(&binary, tree), 0);
    // Both arrays go before the state is read, so the rectangles behind the bound pointers must
    // have been copied along with the nodes.
    delete[] tree;
    delete[] bounds;
    const BasisPageState* state = BASIS_GetPageState();
    ASSERT_EQ(state->regionCount, 3);
    EXPECT_EQ(state->regions[0].bound.x, 1);
    EXPECT_EQ(state->regions[1].bound.x, 9);  // depth first: the child comes next
    // The stored order is tree[0], tree[2], tree[1], so x runs 1, 9, 5 and kind runs 0, 1, 2.
    EXPECT_EQ(state->regions[1].kind, 1);
    EXPECT_EQ(state->regions[2].kind, 2);
    EXPECT_EQ(BASIS_SetRegion(nullptr, nullptr), 2);
    BASIS_Terminate();
    EXPECT_EQ(BASIS_GetPageState()->regionCount, 0);
}

TEST(PageSegmentation, OneThresholdSplitsInkFromPaper) {
    // Paper at 200 and 230, ink at 20 and 60: the split lies between 60 and 200.
    DibBlock page = testkit::ColourDib(21, 5, [](int x, int y) {
        // Ink stands in columns 0, 5, 10, 15 and 20, and odd and even rows use different greys, so
        // each class has two levels that the threshold must keep together.
        const uint8_t v = (x % 5 == 0) ? (y % 2 ? 20 : 60) : (y % 2 ? 200 : 230);
        return Rgb{v, v, v};
    });
    // Four bytes a row hold 32 dots for a page 21 wide. The 0xAA filling has set bits everywhere,
    // so dots 21 to 31 read as white below only if the call clears them.
    std::vector<uint8_t> rows(5 * 4, 0xAA);
    ASSERT_EQ(BASIS_TextSegmentation(page.header(), rows.data(), 4, nullptr, 300, 300), 0);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The leftmost dot is the highest bit of its byte: x = 20 is in byte 2, shifted down
            // by 7 - 4 = 3.
            const bool black = (rows[y * 4 + x / 8] >> (7 - x % 8)) & 1;
            EXPECT_EQ(black, x < 21 && x % 5 == 0) << x << "," << y;
        }
    }
    std::vector<uint8_t> local(5 * 4);
    ASSERT_EQ(BASIS_LocalTextSegmentation(page.header(), local.data(), 4, nullptr, 300, 300), 0);
    EXPECT_EQ(local, rows);
    // 21 dots need 3 bytes, so a stride of 2 is refused with code 2.
    EXPECT_EQ(BASIS_TextSegmentation(page.header(), rows.data(), 2, nullptr, 300, 300), 2);  // rows too narrow
}

TEST(PageSegmentation, UniformPagesAndTheFirstVersionsOfTheRest) {
    // A page of one grey has no two classes to split, so its own level decides: 30 comes out all
    // black, 240 all white. A resolution of 0 is accepted here too.
    DibBlock dark = testkit::ColourDib(8, 1, [](int, int) { return Rgb{30, 30, 30}; });
    DibBlock light = testkit::ColourDib(8, 1, [](int, int) { return Rgb{240, 240, 240}; });
    uint8_t row[2] = {};
    ASSERT_EQ(BASIS_TextSegmentation(dark.header(), row, 2, nullptr, 0, 0), 0);
    EXPECT_EQ(row[0], 0xFF);
    // The row still holds 0xFF from the dark page, so reading 0x00 shows that the call writes
    // white dots as well as black ones.
    ASSERT_EQ(BASIS_TextSegmentation(light.header(), row, 2, nullptr, 0, 0), 0);
    EXPECT_EQ(row[0], 0x00);
    EXPECT_EQ(BASIS_ColorSegmentation(light.header(), nullptr, 300, 300), 0);
    // This is just a non-null start value, so that the null check at the end proves the failing
    // call resets the pointer. The two bytes of row hold no header and must not be read as one.
    BITMAPINFOHEADER* out = reinterpret_cast<BITMAPINFOHEADER*>(&row);
    ZOK_RECT rect{0, 0, 1, 1};
    EXPECT_EQ(BASIS_BackgroundRecovery(nullptr, nullptr, &out, &rect, light.header(), nullptr, 300, 300, nullptr),
              kBasisFailure);
    EXPECT_EQ(out, nullptr);
}
}  // namespace
