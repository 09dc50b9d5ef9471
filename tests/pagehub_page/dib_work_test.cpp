// Quarter turns and the DIB work object. Turns are checked against netpbm's
// pamflip of bmptopnm's reading of files written by ImageMagick; rotations
// by quarter angles against the turns; conversions against hand-made DIBs.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/imagefiles/dib_turns.h"
#include "pagehub/src/imagefiles/dib_work.h"
#include "pagehub/src/imagefiles/dib_work_object.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/dib_builder.h"
#include "tests/kit/page_builder.h"
#include "tests/pagehub_page/image_tools.h"

namespace {
using imagetest::Picture;

class DibWork : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testkit::ScratchDir(std::string("dib_work-") +
                                   testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
        ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
    }
    std::string dir_;
};

// True when the two DIB images have the same size, bit count and pixels.
bool SamePixels(const BITMAPINFOHEADER* a, const BITMAPINFOHEADER* b) {
    if (a->biWidth != b->biWidth || a->biHeight != b->biHeight || a->biBitCount != b->biBitCount) return false;
    const uint64_t row = GetDIBRowBytes(a->biWidth, a->biBitCount);
    const uint64_t used = (static_cast<uint64_t>(a->biWidth) * a->biBitCount + 7) / 8;
    for (int32_t y = 0; y < a->biHeight; ++y) {
        const uint8_t* ra = GetDIBBits(a) + row * y;
        const uint8_t* rb = GetDIBBits(b) + row * y;
        for (uint64_t i = 0; i < used; ++i) {
            uint8_t mask = 0xFF;
            if (i + 1 == used && (a->biWidth * a->biBitCount) % 8 != 0)
                mask = static_cast<uint8_t>(0xFF << (8 - (a->biWidth * a->biBitCount) % 8));
            if ((ra[i] & mask) != (rb[i] & mask)) return false;
        }
    }
    return true;
}

TEST_F(DibWork, QuarterTurnsEqualPamflip) {
    for (const char* tool : {"convert", "bmptopnm", "pamflip", "ppmtoppm"}) {
        if (!testkit::HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    const struct {
        int colours, bits;
    } depths[] = {{2, 1}, {12, 4}, {200, 8}, {0, 24}};
    const struct {
        const char* flip;
        BITMAPINFOHEADER* (*turn)(const BITMAPINFOHEADER*);
    } turns[] = {{"-cw", TurnDIBClockwise}, {"-r180", TurnDIB180}, {"-ccw", TurnDIBCounterClockwise}};
    std::mt19937 rng(21);
    for (const auto& d : depths) {
        for (const auto& size : {std::pair<int, int>{13, 3}, std::pair<int, int>{17, 9}}) {
            const std::string ppm = dir_ + "/src.ppm", bmp = dir_ + "/src.bmp";
            ASSERT_TRUE(imagetest::WritePpm(ppm, imagetest::RandomPicture(size.first, size.second, d.colours, rng)));
            ASSERT_EQ(testkit::RunCommand("convert " + ppm + " -type " + (d.bits == 24 ? "TrueColor" : "Palette") +
                                          " -compress None BMP3:" + bmp),
                      0);
            BITMAPINFOHEADER* dib = nullptr;
            ASSERT_EQ(ZOKLoadImage(bmp.c_str(), 1, &dib), 1);
            ASSERT_EQ(dib->biBitCount, d.bits);
            for (const auto& t : turns) {
                SCOPED_TRACE(std::to_string(d.bits) + " bits " + std::to_string(size.first) + " " + t.flip);
                const std::string out = dir_ + "/flip.ppm";
                ASSERT_EQ(testkit::RunCommand("bmptopnm " + bmp + " 2>/dev/null | ppmtoppm | pamflip " + t.flip +
                                              " | ppmtoppm > " + out),
                          0);
                Picture expected;
                ASSERT_TRUE(imagetest::ReadPnm(out, &expected));
                BITMAPINFOHEADER* turned = t.turn(dib);
                ASSERT_NE(turned, nullptr);
                EXPECT_EQ(imagetest::Differences(turned, expected), 0);
                ZOK2MemFree(turned);
            }
            ZOKFreeImage(dib);
        }
    }
}

TEST_F(DibWork, TurnEdgeCases) {
    std::mt19937 rng(4);
    testkit::DibBlock mono = testkit::OneBitDib(testkit::RandomBitmap(13, 3, rng, 2));
    mono.header()->biXPelsPerMeter = mono.header()->biYPelsPerMeter = 11811;
    // Four quarter turns give the source back; the first drops the resolution.
    BITMAPINFOHEADER* turned = TurnDIBClockwise(mono.header());
    EXPECT_EQ(turned->biWidth, 3);
    EXPECT_EQ(turned->biHeight, 13);
    EXPECT_EQ(turned->biXPelsPerMeter, 0);
    for (int i = 0; i < 3; ++i) {
        BITMAPINFOHEADER* next = TurnDIBClockwise(turned);
        ZOK2MemFree(turned);
        turned = next;
    }
    EXPECT_TRUE(SamePixels(turned, mono.header()));
    ZOK2MemFree(turned);
    // A 1-bit half turn keeps the header's resolution, a 24-bit one does not.
    BITMAPINFOHEADER* half = TurnDIB180(mono.header());
    EXPECT_EQ(half->biXPelsPerMeter, 11811);
    ZOK2MemFree(half);
    testkit::DibBlock colour = testkit::ColourDib(5, 3, [](int x, int y) {
        return testkit::Rgb{static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 80), 9};
    });
    colour.header()->biXPelsPerMeter = 11811;
    half = TurnDIB180(colour.header());
    EXPECT_EQ(half->biXPelsPerMeter, 0);
    ZOK2MemFree(half);
    // A 4-bit DIB of odd width survives two half turns.
    testkit::DibBlock four(7, 3, 4, 16);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) four.SetIndex(x, y, static_cast<unsigned>((x * 3 + y) % 16));
    BITMAPINFOHEADER* once = TurnDIB180(four.header());
    BITMAPINFOHEADER* twice = TurnDIB180(once);
    EXPECT_TRUE(SamePixels(twice, four.header()));
    EXPECT_EQ(GetDIBBits(once)[3] & 0x0F, 0);  // the low nibble of the last byte stays 0
    ZOK2MemFree(once);
    ZOK2MemFree(twice);
    // A width that is a multiple of 8 mirrors byte for byte.
    testkit::DibBlock sixteen = testkit::OneBitDib(testkit::RandomBitmap(16, 2, rng, 2));
    half = TurnDIB180(sixteen.header());
    EXPECT_EQ(GetDIBBits(half)[0], g_bitReverse[GetDIBBits(sixteen.header())[4 + 1]]);
    EXPECT_EQ(g_bitReverse[0x01], 0x80);
    EXPECT_EQ(g_bitReverse[0x03], 0xC0);
    ZOK2MemFree(half);
    // An 8-bit DIB with a two-entry colour table turns as 8 bits.
    testkit::DibBlock two(5, 2, 8, 2);
    two.SetIndex(0, 0, 1);
    turned = TurnDIBClockwise(two.header());
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->biBitCount, 8);
    EXPECT_EQ(turned->biWidth, 2);
    EXPECT_EQ(GetDIBBits(turned)[GetDIBRowBytes(2, 8) * 4 + 1], 1);  // top-left dot went to the top-right
    ZOK2MemFree(turned);
}

TEST_F(DibWork, RotatingByQuarterAnglesEqualsTheTurns) {
    std::mt19937 rng(8);
    testkit::DibBlock mono = testkit::OneBitDib(testkit::RandomBitmap(9, 9, rng, 2));
    testkit::DibBlock eight(7, 7, 8, 256);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) eight.SetIndex(x, y, rng() & 0xFF);
    testkit::DibBlock colour = testkit::ColourDib(11, 11, [&rng](int, int) {
        return testkit::Rgb{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())};
    });
    for (BITMAPINFOHEADER* source : {mono.header(), eight.header(), colour.header()}) {
        SCOPED_TRACE(source->biBitCount);
        for (const auto& c : {std::pair<double, BITMAPINFOHEADER* (*)(const BITMAPINFOHEADER*)>{90.0, TurnDIBClockwise},
                              {180.0, TurnDIB180}}) {
            CDibImage image;
            ASSERT_TRUE(image.Load(source, DibResolution{300, 300, kDibUnitInch}));
            ASSERT_TRUE(image.Rotate(c.first));
            BITMAPINFOHEADER* turned = c.second(source);
            EXPECT_TRUE(SamePixels(image.dib(), turned));
            EXPECT_EQ(image.dib()->biXPelsPerMeter, 0);
            ZOK2MemFree(turned);
        }
    }
}

TEST_F(DibWork, WorkObjectEdgeCases) {
    // Half a degree keeps the size and leaves the uncovered corners black
    // (24 bits) or index 0 (1 bit).
    testkit::DibBlock white = testkit::ColourDib(200, 100, [](int, int) { return testkit::Rgb{255, 255, 255}; });
    CDibImage image;
    ASSERT_TRUE(image.Load(white.header(), DibResolution{300, 300, kDibUnitInch}));
    ASSERT_TRUE(image.Rotate(0.5));
    EXPECT_EQ(image.width(), 200);
    EXPECT_EQ(image.height(), 100);
    const uint8_t* corner = GetDIBBits(image.dib());
    EXPECT_EQ(corner[0] | corner[1] | corner[2], 0);
    std::mt19937 rng(1);
    testkit::Bitmap ink = testkit::RandomBitmap(200, 100, rng, 1);
    testkit::DibBlock mono = testkit::OneBitDib(ink);
    CDibImage one;
    ASSERT_TRUE(one.Load(mono.header(), DibResolution{300, 300, kDibUnitInch}));
    ASSERT_TRUE(one.Rotate(0.5));
    EXPECT_EQ(GetDIBBits(one.dib())[0] & 0x80, 0);
    // Loading stamps the resolution; a copy keeps it.
    CDibImage cm;
    ASSERT_TRUE(cm.Load(white.header(), DibResolution{40, 40, kResolutionUnitCentimetre}));
    EXPECT_EQ(cm.dib()->biXPelsPerMeter, 4000);
    EXPECT_EQ(cm.xDpi(), 102);
    BITMAPINFOHEADER* copy = cm.CopyOut();
    EXPECT_EQ(copy->biXPelsPerMeter, 4000);
    ZOK2MemFree(copy);
    ASSERT_TRUE(cm.Load(white.header(), DibResolution{400, 400, kDibUnitInch}));
    EXPECT_EQ(cm.dib()->biYPelsPerMeter, 15748);
    // Kind 4 fails and leaves the DIB as it was; an empty object fails.
    const BITMAPINFOHEADER* before = cm.dib();
    EXPECT_FALSE(cm.Turn(4));
    EXPECT_EQ(cm.dib(), before);
    cm.Release();
    EXPECT_FALSE(cm.Turn(1));
    EXPECT_FALSE(cm.Rotate(1.0));
    EXPECT_EQ(cm.CopyOut(), nullptr);
}

TEST_F(DibWork, ConversionToTwentyFourBits) {
    // 1 bit: the two colours of its table, leftmost dot from the top bit.
    testkit::DibBlock mono(9, 1, 1, 2);
    mono.SetPalette(0, {10, 20, 30});
    mono.SetPalette(1, {200, 100, 50});
    mono.SetIndex(0, 0, 1);
    BITMAPINFOHEADER* out = ConvertDIBTo24Bit(mono.header());
    EXPECT_EQ(GetDIBBits(out)[2], 200);
    EXPECT_EQ(GetDIBBits(out)[5], 10);
    ZOK2MemFree(out);
    // 4 bits: leftmost from the high nibble; an index past a short table is white.
    testkit::DibBlock four(3, 1, 4, 2);
    four.header()->biClrUsed = 2;
    four.SetPalette(1, {1, 2, 3});
    four.SetIndex(0, 0, 1);
    four.SetIndex(1, 0, 9);
    out = ConvertDIBTo24Bit(four.header());
    EXPECT_EQ(GetDIBBits(out)[2], 1);
    EXPECT_EQ(GetDIBBits(out)[3], 255);
    ZOK2MemFree(out);
    // 16 bits: 5-5-5 gives 0..248, 5-6-5 bit fields a green of 0..252; a
    // 32-bit bit-field DIB's first pixel follows the masks.
    const struct {
        uint16_t bits;
        uint32_t compression;
        std::vector<uint32_t> masks;
        uint32_t pixel;
        uint8_t blue, green, red;
    } cases[] = {
        {16, 0, {}, 0x7FFF, 248, 248, 248},
        {16, 3, {0xF800, 0x07E0, 0x001F}, 0x07E0, 0, 252, 0},
        {16, 3, {0, 0x07E0, 0x001F}, 0xFFFF, 248, 252, 0},       // a mask of 0 gives 0
        {16, 3, {0xFFC0, 0x0030, 0x000F}, 0xAFFF, 0xF0, 0xC0, 0xAF},  // 10 bits keep their top 8
        {32, 3, {0xFFF00000, 0xFF00, 0xFF}, 0xABC01234, 0x34, 0x12, 0xBC},  // kept to the low 8 bits
        {32, 3, {0xFF0000, 0xFF00, 0xFF}, 0x00112233, 0x33, 0x22, 0x11},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> block(40 + 12 + 8, 0);
        auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
        h->biSize = 40, h->biWidth = 1, h->biHeight = 1, h->biPlanes = 1, h->biBitCount = c.bits;
        h->biCompression = c.compression;
        size_t at = 40;
        for (uint32_t m : c.masks) std::memcpy(&block[at], &m, 4), at += 4;
        std::memcpy(&block[at], &c.pixel, c.bits / 8);
        out = ConvertDIBTo24Bit(h);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(GetDIBBits(out)[0], c.blue);
        EXPECT_EQ(GetDIBBits(out)[1], c.green);
        EXPECT_EQ(GetDIBBits(out)[2], c.red);
        ZOK2MemFree(out);
    }
}
}  // namespace
