// The background colour test of figure-like regions, on hand-made pages
// and through the layout export with a region tree scripted by the engine
// double.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/colours/region_colour.h"
#include "tests/kit/dib_builder.h"
#include "tests/pagehub/front_fixture.h"

namespace {
using testkit::DibBlock;
using testkit::Rgb;

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kYellow{255, 255, 0};

// A white 1-bit image of the size, rows of 4 bytes.
struct Binary {
    std::vector<uint8_t> bytes;
    ZOK_IMAGE image{};
    Binary(int width, int height) : bytes(static_cast<size_t>(height) * 4, 0) {
        image = ZOK_IMAGE{bytes.data(), int16_t(width), int16_t(height), 4};
    }
    void Ink(int x0, int x1, int y) {
        for (int x = x0; x < x1; ++x) bytes[y * 4 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
};

TEST(ColorfulBackground, SpreadOfSaturationAndValue) {
    constexpr int kW = 16, kH = 4;
    struct Case {
        const char* what;
        Rgb left, right;  // columns 0..7 and 8..15
        int x1, x2;
        bool inkOnRight;
        int result;
    };
    const Case cases[] = {
        {"flat colour", Rgb{90, 160, 200}, Rgb{90, 160, 200}, 0, 16, false, 0},
        {"white and red halves: root 127.5", kWhite, kRed, 0, 16, false, 1},
        {"greys 255 and 183: root 36", kWhite, Rgb{183, 183, 183}, 0, 16, false, 1},
        {"greys 255 and 184: root 35.5", kWhite, Rgb{184, 184, 184}, 0, 16, false, 0},
        {"column x2 is not visited", kWhite, kRed, 0, 8, false, 0},
        {"one column wide", kWhite, kRed, 8, 8, false, 0},
        {"ink is not background", kWhite, kRed, 0, 16, true, 0},
        {"beyond the page", kWhite, kRed, 12, 40, false, 0},
    };
    for (const Case& c : cases) {
        DibBlock dib = testkit::ColourDib(kW, kH, [&](int x, int) { return x < 8 ? c.left : c.right; });
        Binary binary(kW, kH);
        if (c.inkOnRight)
            for (int y = 0; y < kH; ++y) binary.Ink(8, 16, y);
        EXPECT_EQ(IsColorfulBackground(dib.header(), &binary.image, c.x1, 0, c.x2, kH - 1), c.result) << c.what;
    }
    Binary binary(kW, kH);
    EXPECT_EQ(IsColorfulBackground(nullptr, &binary.image, 0, 0, 15, 3), -1);
}

// Only kind-4 regions of the top list change; the first rectangle is tested.
TEST(ColorfulBackground, OnlyTopLevelFigureLikeRegionsBecomeFigures) {
    DibBlock dib = testkit::ColourDib(32, 8, [](int x, int) { return x % 16 < 8 ? kWhite : kRed; });
    Binary binary(32, 8);
    ZOK_RECT colourful{0, 0, 16, 8};
    ZOK_RECT flat{0, 0, 8, 8};
    _ZOK_REGN child{1, &colourful, &colourful, kRegionFigureLike, 0, 0, nullptr, nullptr, nullptr};
    _ZOK_REGN text{1, &colourful, &colourful, 0, 0, 0, nullptr, nullptr, nullptr};
    _ZOK_REGN plain{1, &flat, &flat, kRegionFigureLike, 0, 0, &text, nullptr, nullptr};
    _ZOK_REGN figure{1, &colourful, &colourful, kRegionFigureLike, 0, 0, &plain, nullptr, &child};
    child.parent = &figure;
    ClassifyFigureRegionsByColor(dib.header(), &binary.image, &figure);
    EXPECT_EQ(figure.type, kRegionFigure);
    EXPECT_EQ(plain.type, kRegionFigureLike);
    EXPECT_EQ(text.type, 0);
    EXPECT_EQ(child.type, kRegionFigureLike);
}

// Through the layout export: the double scripts a kind-4 region over pure
// white and pure yellow halves, one over flat light grey with a bar of ink,
// a child of the first and a text region. (The page's one binarisation
// threshold takes pure red, whose luminance is 76, for ink, and ink is not
// background; yellow, 226, stays paper and is as saturated.)
TEST(ColorfulBackground, LayoutReturnsColourfulFigureLikeRegionsAsFigures) {
    DoubleControls engine;
    ASSERT_TRUE(fronttest::BindFullDouble(engine));
    constexpr int kW = 96, kH = 48;
    DibBlock dib = testkit::ColourDib(kW, kH, [](int x, int y) {
        if (y < 24) return x < 24 ? kWhite : (x < 48 ? kYellow : kWhite);
        if (x >= 14 && x < 18 && y >= 30 && y < 44) return Rgb{0, 0, 0};  // a black bar of text ink
        return x < 48 ? Rgb{200, 200, 200} : kWhite;
    });
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    const ZokDoubleRegion regions[] = {
        {kRegionFigureLike, ZOK_RECT{0, 0, 48, 24}, -1},
        {kRegionFigureLike, ZOK_RECT{10, 26, 36, 20}, -1},
        {kRegionFigureLike, ZOK_RECT{0, 0, 48, 24}, 0},
        {0, ZOK_RECT{0, 0, 48, 24}, -1},
    };
    engine.scriptRegions(regions, 4);
    _ZOK_REGN* tree = nullptr;
    ASSERT_EQ(ZOKColorLayoutRecog(nullptr, &tree), 0);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->next, nullptr);
    ASSERT_NE(tree->next->next, nullptr);
    EXPECT_EQ(tree->type, kRegionFigure);
    EXPECT_EQ(tree->next->type, kRegionFigureLike);
    EXPECT_EQ(tree->next->next->type, 0);
    ASSERT_NE(tree->child, nullptr);
    EXPECT_EQ(tree->child->type, kRegionFigureLike);
    ZOKFreeRegionInf(tree);
    EndPage();
    engine.reset();
}

}  // namespace
