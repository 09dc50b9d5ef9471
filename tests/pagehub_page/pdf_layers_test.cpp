// The colour layers and the page background of the PDF pre-processing, with
// the real engine's labelling, part images and dilation: hand-made pages of
// coloured blocks (each block one component) whose 1-bit page is the exact
// ink, so that every colour and every dot of a layer is known beforehand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/pdf/pdf_layers.h"
#include "pagehub/src/pdf/pdf_parameters.h"
#include "pagehub/src/pdf/pdf_region_chain.h"
#include "platform/basis/images/dib_colour.h"
#include "platform/basis/process/memory.h"
#include "platform/basis/page/page_flags.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/dib_builder.h"
#include "tests/pagehub/front_fixture.h"

namespace {
using testkit::Rgb;
constexpr int kDpi = 300;
constexpr Rgb kPaper{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};

// One block of ink: a component of its own; with a stroke width, only its
// outline of that width is ink (as the strokes of a letter).
struct Blob {
    int x, y, w, h;
    Rgb colour;
    int stroke = 0;
    bool Holds(int px, int py) const {
        if (px < x || px >= x + w || py < y || py >= y + h) return false;
        if (stroke == 0) return true;
        return px < x + stroke || px >= x + w - stroke || py < y + stroke || py >= y + h - stroke;
    }
};
struct Region {
    int x, y, w, h;
    uint16_t hostKind;  // 0 text, 2 table, 3 figure
};

// The blocks of ink laid out in a row, `count` of them from (x, y).
std::vector<Blob> Row(int x, int y, int count, int w, int h, Rgb colour, int gap = 6) {
    std::vector<Blob> row;
    for (int i = 0; i < count; ++i) row.push_back(Blob{x + i * (w + gap), y, w, h, colour});
    return row;
}
// The same as letter-like outlines of 2-dot strokes.
constexpr int kStroke = 2;
std::vector<Blob> Outlines(int x, int y, int count, int w, int h, Rgb colour, int gap = 6) {
    std::vector<Blob> row = Row(x, y, count, w, h, colour, gap);
    for (Blob& b : row) b.stroke = kStroke;
    return row;
}
void Append(std::vector<Blob>* to, const std::vector<Blob>& more) { to->insert(to->end(), more.begin(), more.end()); }

class PdfLayers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
        ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
        SetPdfParameters();
    }
    void TearDown() override {
        FreeAll();
        m_pdfBkgFlag = 0;
        EndPage();
    }
    // A 24-bit page of paper and blobs (ground(x, y) under them when given)
    // whose 1-bit page is ink(x, y), by default the blobs.
    void SetPage24(int width, int height, const std::vector<Blob>& blobs,
                   std::function<Rgb(int, int)> ground = nullptr, std::function<bool(int, int)> ink = nullptr) {
        blobs_ = blobs;
        dib_ = std::make_unique<testkit::DibBlock>(testkit::ColourDib(width, height, [&](int x, int y) {
            const Blob* b = BlobAt(x, y);
            if (b != nullptr) return b->colour;
            return ground ? ground(x, y) : kPaper;
        }));
        StartPage(ink);
    }
    // An 8-bit page: index 0 paper, 1 ink; the table grey or not.
    void SetPage8(int width, int height, const std::vector<Blob>& blobs, bool greyTable) {
        blobs_ = blobs;
        dib_ = std::make_unique<testkit::DibBlock>(width, height, 8, 256);
        for (int i = 0; i < 256; ++i) {
            const auto v = static_cast<uint8_t>(i);
            dib_->SetPalette(i, greyTable ? Rgb{v, v, v} : Rgb{v, static_cast<uint8_t>(255 - v), 40});
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) dib_->SetIndex(x, y, BlobAt(x, y) != nullptr ? 0 : 255);
        StartPage(nullptr);
    }
    const Blob* BlobAt(int x, int y) const {
        for (const Blob& b : blobs_)
            if (b.Holds(x, y)) return &b;
        return nullptr;
    }
    void StartPage(const std::function<bool(int, int)>& ink) {
        ASSERT_EQ(ZOKSetOriginalImage(dib_->header(), kDpi, kDpi), 0);
        ASSERT_EQ(PrepareBinaryPage(&g_page.binaryPage), 0);
        ZOK_IMAGE& b = g_page.binaryPage;
        std::memset(b.data, 0, static_cast<size_t>(b.bytesPerRow) * b.height);
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                if (ink ? ink(x, y) : BlobAt(x, y) != nullptr) b.data[y * b.bytesPerRow + x / 8] |= 0x80 >> (x % 8);
    }
    // The chain of the regions and zeroed records for its layered nodes.
    void MakeChain(const std::vector<Region>& regions) {
        hosts_.assign(regions.size(), PdfRegionInfo{});
        for (size_t i = 0; i < regions.size(); ++i) {
            const Region& r = regions[i];
            hosts_[i].x = static_cast<int16_t>(r.x);
            hosts_[i].y = static_cast<int16_t>(r.y);
            hosts_[i].width = static_cast<int16_t>(r.w);
            hosts_[i].height = static_cast<int16_t>(r.h);
            hosts_[i].kind = r.hostKind;
            hosts_[i].next = i + 1 < regions.size() ? &hosts_[i + 1] : nullptr;
        }
        ASSERT_EQ(BuildPdfRegionChain(hosts_.data(), &g_page.binaryPage, &chain_), 0);
        records_count_ = CountLayeredNodes(chain_);
        records_ = static_cast<PdfRegionLayers*>(ZOK2MemCalloc(records_count_ > 0 ? records_count_ : 1,
                                                               sizeof(PdfRegionLayers)));
        ASSERT_NE(records_, nullptr);
    }
    int BuildLayers(const std::vector<Region>& regions) {
        MakeChain(regions);
        return BuildRegionColorLayers(&g_page.binaryPage, chain_, records_);
    }
    void FreeAll() {
        if (records_ != nullptr) {
            for (int r = 0; r < records_count_; ++r)
                for (int k = 0; k < records_[r].layerCount; ++k) ZOK2MemFree(records_[r].slots[k].rows);
        }
        ZOK2MemFree(records_);
        records_ = nullptr;
        FreePdfRegionChain(chain_);
        chain_ = nullptr;
    }
    static bool LayerDot(const PdfLayer& layer, int x, int y) {
        const int u = x - layer.x, v = y - layer.y;
        if (u < 0 || v < 0 || u >= layer.width || v >= layer.height) return false;
        return (layer.rows[v * layer.bytesPerRow + u / 8] & (0x80 >> (u % 8))) != 0;
    }
    // The slot whose layer holds every dot of the blob (-1 when none does,
    // -2 when the blob's dots are split).
    int SlotOf(const PdfRegionLayers& record, const Blob& b) const {
        int found = -1;
        for (int k = 0; k < record.layerCount; ++k) {
            long dots = 0;
            long size = 0;
            for (int y = b.y; y < b.y + b.h; ++y)
                for (int x = b.x; x < b.x + b.w; ++x) {
                    if (!b.Holds(x, y)) continue;
                    ++size;
                    dots += LayerDot(record.slots[k], x, y) ? 1 : 0;
                }
            if (dots == 0) continue;
            if (dots != size || found != -1) return -2;
            found = k;
        }
        return found;
    }
    static int Distance2(const PdfLayer& l, Rgb c) {
        return (l.red - c.red) * (l.red - c.red) + (l.green - c.green) * (l.green - c.green) +
               (l.blue - c.blue) * (l.blue - c.blue);
    }

    std::unique_ptr<testkit::DibBlock> dib_;
    std::vector<Blob> blobs_;
    std::vector<PdfRegionInfo> hosts_;
    _ZOK_REGN* chain_ = nullptr;
    PdfRegionLayers* records_ = nullptr;
    int records_count_ = 0;
};

// ---- Colour layers ----

struct ColourCase {
    const char* name;
    std::vector<Blob> blobs;
    std::vector<Rgb> layers;     // expected layer colours, in slot order (within 2 levels a channel)
    std::vector<int> blobSlots;  // slot of each blob, -1 in none
};

std::vector<ColourCase> ColourCases() {
    std::vector<ColourCase> cases;
    {
        // Black text with red words; a dark-red word at squared distance 900 joins the red layer.
        ColourCase c{"BlackWithRedAndDarkRed", {}, {{0, 0, 0}, {247, 0, 0}}, {}};
        Append(&c.blobs, Row(20, 20, 6, 12, 16, kBlack));
        Append(&c.blobs, Row(20, 50, 3, 12, 16, kRed));
        Append(&c.blobs, Row(110, 50, 1, 12, 16, Rgb{225, 0, 0}));
        c.blobSlots = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
        cases.push_back(c);
    }
    {
        // Grey (60, 60, 60) beside black: 10,800 > 9,216, two layers.
        ColourCase c{"GreyFarFromBlackIsALayer", {}, {{0, 0, 0}, {60, 60, 60}}, {}};
        Append(&c.blobs, Row(20, 20, 4, 12, 16, kBlack));
        Append(&c.blobs, Row(20, 50, 3, 12, 16, Rgb{60, 60, 60}));
        c.blobSlots = {0, 0, 0, 0, 1, 1, 1};
        cases.push_back(c);
    }
    {
        // Grey (40, 40, 40) beside black: 4,800, one layer of their mean.
        ColourCase c{"CloseGreyJoinsBlack", {}, {{17, 17, 17}}, {}};
        Append(&c.blobs, Row(20, 20, 4, 12, 16, kBlack));
        Append(&c.blobs, Row(20, 50, 3, 12, 16, Rgb{40, 40, 40}));
        c.blobSlots = {0, 0, 0, 0, 0, 0, 0};
        cases.push_back(c);
    }
    {
        // A small blue block (too small for the histogram) lies beyond 56² of
        // red, the one chromatic colour: it is in no layer.
        ColourCase c{"FarChromaticIsInNoLayer", {}, {{255, 0, 0}}, {}};
        Append(&c.blobs, Row(20, 20, 3, 12, 16, kRed));
        Append(&c.blobs, Row(20, 50, 1, 4, 4, Rgb{0, 0, 255}));
        c.blobSlots = {0, 0, 0, -1};
        cases.push_back(c);
    }
    {
        // A block crossing the region's left edge is cut by the widened
        // rectangle and stays out.
        ColourCase c{"CutByTheEdgeStaysOut", {}, {{0, 0, 0}}, {}};
        Append(&c.blobs, Row(20, 20, 3, 12, 16, kBlack));
        Append(&c.blobs, Row(4, 60, 1, 12, 16, kBlack));
        c.blobSlots = {0, 0, 0, -1};
        cases.push_back(c);
    }
    {
        // A picture of 48 points (200 dots at 300 dpi) stays out.
        ColourCase c{"PictureStaysOut", {}, {{0, 0, 0}}, {}};
        Append(&c.blobs, Row(20, 20, 3, 12, 16, kBlack));
        Append(&c.blobs, Row(20, 50, 1, 201, 201, kBlack));
        c.blobSlots = {0, 0, 0, -1};
        cases.push_back(c);
    }
    {
        // A 3 x 3 block first (it colours the layer), a 12 x 16 block, then a
        // 3 x 3 block that does not colour it; both drawn. A single dot is
        // neither counted nor drawn.
        ColourCase c{"SmallBlocksColourOnlyFirst", {}, {{240, 0, 0}}, {}};
        Append(&c.blobs, Row(20, 20, 1, 3, 3, Rgb{225, 0, 0}));
        Append(&c.blobs, Row(20, 40, 1, 12, 16, kRed));
        Append(&c.blobs, Row(20, 70, 1, 3, 3, Rgb{200, 0, 0}));
        Append(&c.blobs, Row(40, 70, 1, 1, 1, Rgb{200, 0, 0}));
        c.blobSlots = {0, 0, 0, -1};
        cases.push_back(c);
    }
    return cases;
}

TEST_F(PdfLayers, ColoursOfARegion) {
    for (const ColourCase& c : ColourCases()) {
        SCOPED_TRACE(c.name);
        SetPage24(400, 300, c.blobs);
        ASSERT_EQ(BuildLayers({{10, 10, 300, 280, 0}}), 0);
        ASSERT_EQ(records_count_, 1);
        const PdfRegionLayers& record = records_[0];
        EXPECT_EQ(record.recordsWithLayers, 1);
        ASSERT_EQ(record.layerCount, static_cast<int>(c.layers.size()));
        for (size_t k = 0; k < c.layers.size(); ++k) {
            EXPECT_LE(Distance2(record.slots[k], c.layers[k]), 3 * 2 * 2)
                << "slot " << k << ": " << record.slots[k].red << "," << record.slots[k].green << ","
                << record.slots[k].blue;
            EXPECT_EQ(record.slots[k].x, 10);
            EXPECT_EQ(record.slots[k].regionWidth, 300);
            EXPECT_EQ(record.slots[k].width, 300);
            EXPECT_EQ(record.slots[k].bytesPerRow, 38);
        }
        for (size_t i = 0; i < c.blobs.size(); ++i) EXPECT_EQ(SlotOf(record, c.blobs[i]), c.blobSlots[i]) << "blob " << i;
        FreeAll();
        EndPage();
    }
}

TEST_F(PdfLayers, TwentyFrequentColoursKeepTwelve) {
    // 24 chromatic colours of the 0/128/255 grid, pairwise farther than 56:
    // the first 12 have two blocks each, the others one, so the first 12 are chosen.
    std::vector<Rgb> palette;
    const uint8_t levels[3] = {0, 128, 255};
    for (uint8_t r : levels)
        for (uint8_t g : levels)
            for (uint8_t b : levels)
                if (!(r == g && g == b)) palette.push_back(Rgb{r, g, b});
    palette.resize(20);
    std::vector<Blob> blobs;
    for (int i = 0; i < 20; ++i) Append(&blobs, Row(20 + (i % 5) * 70, 20 + (i / 5) * 30, i < 12 ? 2 : 1, 12, 16, palette[i]));
    SetPage24(400, 160, blobs);
    ASSERT_EQ(BuildLayers({{10, 10, 380, 140, 0}}), 0);
    const PdfRegionLayers& record = records_[0];
    ASSERT_EQ(record.layerCount, 12);
    for (const Blob& b : blobs) {
        int index = 0;
        while (palette[index].red != b.colour.red || palette[index].green != b.colour.green ||
               palette[index].blue != b.colour.blue)
            ++index;
        const int slot = SlotOf(record, b);
        if (index >= 12) {
            EXPECT_EQ(slot, -1);
        } else {
            ASSERT_GE(slot, 0);
            EXPECT_EQ(Distance2(record.slots[slot], b.colour), 0);
        }
    }
}

TEST_F(PdfLayers, RecordsFollowTheLayeredRegionsInOrder) {
    // Text, a figure (no record), a table (host kind 2) and an empty text region:
    // three records, field 0 counts up to the last one holding layers.
    std::vector<Blob> blobs = Row(20, 20, 3, 12, 16, kBlack);
    Append(&blobs, Row(220, 20, 3, 12, 16, kRed));
    Append(&blobs, Row(20, 120, 3, 12, 16, Rgb{0, 0, 200}));
    SetPage24(400, 300, blobs);
    ASSERT_EQ(BuildLayers({{10, 10, 100, 50, 0}, {210, 10, 100, 50, 3}, {10, 110, 100, 50, 2}, {10, 200, 100, 50, 0}}), 0);
    ASSERT_EQ(records_count_, 3);
    EXPECT_EQ(records_[0].recordsWithLayers, 2);
    EXPECT_EQ(records_[1].recordsWithLayers, 0);
    EXPECT_EQ(records_[0].layerCount, 1);
    EXPECT_EQ(records_[1].layerCount, 1);
    EXPECT_EQ(records_[2].layerCount, 0);
    EXPECT_EQ(Distance2(records_[1].slots[0], Rgb{0, 0, 200}), 0);
    EXPECT_EQ(records_[1].slots[0].y, 110);
}

TEST_F(PdfLayers, ReversedTextIsReadOnTheInvertedPage) {
    // Light letters on a dark band: the band is mostly black in the 1-bit
    // page, so the letters are the ink of the inverted page.
    constexpr Rgb kGround{30, 35, 80};
    constexpr Rgb kLetters{240, 240, 220};
    const std::vector<Blob> letters = Row(30, 30, 4, 10, 14, kLetters, 8);
    auto inBand = [](int x, int y) { return x >= 20 && x < 110 && y >= 20 && y < 60; };
    SetPage24(
        200, 100, letters, [&](int x, int y) { return inBand(x, y) ? kGround : kPaper; },
        [&](int x, int y) { return inBand(x, y) && BlobAt(x, y) == nullptr; });
    ASSERT_EQ(BuildLayers({{20, 20, 90, 40, 0}}), 0);
    EXPECT_EQ(chain_->type, 128);
    ASSERT_EQ(records_[0].layerCount, 1);
    EXPECT_LE(Distance2(records_[0].slots[0], kLetters), 0);
    for (const Blob& b : letters) EXPECT_EQ(SlotOf(records_[0], b), 0);
}

TEST_F(PdfLayers, AComponentPastTheRegionIsNotDrawnOutsideTheLayer) {
    // A block reaching one dot past the region's right and bottom edges, the
    // page ending one dot later: the layer holds its part inside the region only.
    std::vector<Blob> blobs = Row(20, 20, 3, 12, 16, kBlack);
    Append(&blobs, Row(80, 40, 1, 21, 21, kBlack));
    SetPage24(101, 61, blobs);
    ASSERT_EQ(BuildLayers({{10, 10, 90, 50, 0}}), 0);
    ASSERT_EQ(records_[0].layerCount, 1);
    const PdfLayer& layer = records_[0].slots[0];
    for (int v = layer.height; v < layer.height + 16; ++v)
        for (int j = 0; j < layer.bytesPerRow; ++j) EXPECT_EQ(layer.rows[v * layer.bytesPerRow + j], 0) << v;
    EXPECT_TRUE(LayerDot(layer, 99, 59));
}

TEST(PdfLayersUnbound, EngineEntriesMissingGive17) {
    testkit::Bitmap bits(64, 32);
    bits.FillRect(10, 10, 12, 12);
    testkit::DibBlock dib = testkit::ColourDibOf(bits, kBlack, kPaper);
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), kDpi, kDpi), 0);
    ASSERT_EQ(PrepareBinaryPage(&g_page.binaryPage), 0);
    PdfRegionLayers* records = static_cast<PdfRegionLayers*>(ZOK2MemCalloc(1, sizeof(PdfRegionLayers)));
    _ZOK_REGN node{};
    ZOK_RECT rect{0, 0, 64, 32};
    node.rectCount = 1;
    node.rects = &rect;
    node.bound = &rect;
    EXPECT_EQ(BuildRegionColorLayers(&g_page.binaryPage, &node, records), 17);
    EXPECT_EQ(BuildBackgroundMask(&node, records), 17);
    EXPECT_EQ(records->layerCount, 0);
    EXPECT_EQ(g_page.backgroundMask.data, nullptr);
    ZOK2MemFree(records);
    EndPage();
}

// ---- Background ----

TEST_F(PdfLayers, BlackTextOnWhiteLeavesWhitePaper) {
    std::vector<Blob> blobs = Outlines(20, 20, 5, 12, 16, kBlack);
    Append(&blobs, Outlines(20, 50, 3, 12, 16, kRed));
    SetPage24(200, 100, blobs);
    ASSERT_EQ(BuildLayers({{10, 10, 180, 80, 0}}), 0);
    ASSERT_EQ(BuildBackgroundMask(chain_, records_), 0);
    long notWhite = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const Rgb p = dib_->GetPixel24(x, y);
            notWhite += (p.red != 255 || p.green != 255 || p.blue != 255) ? 1 : 0;
        }
    EXPECT_EQ(notWhite, 0);
    // The mask: the page's size, empty.
    const ZOK_IMAGE& mask = g_page.backgroundMask;
    ASSERT_NE(mask.data, nullptr);
    EXPECT_EQ(mask.width, 200);
    EXPECT_EQ(mask.height, 100);
    long set = 0;
    for (int i = 0; i < mask.bytesPerRow * mask.height; ++i) set += mask.data[i] != 0 ? 1 : 0;
    EXPECT_EQ(set, 0);
}

TEST_F(PdfLayers, ReversedTextTakesTheGroundsChromaAtLuma100) {
    constexpr Rgb kGround{30, 35, 80};
    const std::vector<Blob> letters = Outlines(30, 30, 4, 10, 14, Rgb{240, 240, 220}, 8);
    auto inBand = [](int x, int y) { return x >= 20 && x < 110 && y >= 20 && y < 60; };
    SetPage24(
        200, 100, letters, [&](int x, int y) { return inBand(x, y) ? kGround : kPaper; },
        [&](int x, int y) { return inBand(x, y) && BlobAt(x, y) == nullptr; });
    ASSERT_EQ(BuildLayers({{20, 20, 90, 40, 0}}), 0);
    ASSERT_EQ(BuildBackgroundMask(chain_, records_), 0);
    // The ground (30, 35, 80): Cb = 154, Cr = 122 in the fixed-point BT.601;
    // at luma 100 that is blue 146, green 103, red 91.
    const int cb = ((32768 * 80 - 11056 * 30 - 21712 * 35) >> 16) + 128;
    const int cr = ((32768 * 30 - 5328 * 80 - 27439 * 35) >> 16) + 128;
    const Rgb expected{static_cast<uint8_t>((91881 * cr - 5207168) >> 16),
                       static_cast<uint8_t>((15430400 - 46799 * cr - 22551 * cb) >> 16),
                       static_cast<uint8_t>((116130 * cb - 8311040) >> 16)};
    int worst = 0;
    for (const Blob& b : letters)
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) {
                if (!b.Holds(x, y)) continue;
                const Rgb p = dib_->GetPixel24(x, y);
                worst = std::max({worst, std::abs(p.red - expected.red), std::abs(p.green - expected.green),
                                  std::abs(p.blue - expected.blue)});
            }
    EXPECT_LE(worst, 4);
}

TEST_F(PdfLayers, EightBitPagesAreBlockFilledOnlyWithAGreyTable) {
    for (const bool grey : {true, false}) {
        SCOPED_TRACE(grey ? "grey table" : "colour table");
        const std::vector<Blob> blobs = Outlines(20, 20, 4, 12, 16, kBlack);
        SetPage8(120, 60, blobs, grey);
        EXPECT_EQ(IsGreyPalette(), grey ? 1 : 0);
        ASSERT_EQ(BuildLayers({{10, 10, 100, 40, 0}}), 0);
        ASSERT_EQ(BuildBackgroundMask(chain_, records_), 0);
        long inkLeft = 0, paperChanged = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x) {
                const uint8_t index = dib_->Row(y)[x];
                if (BlobAt(x, y) != nullptr) inkLeft += index == 0 ? 1 : 0;
                else paperChanged += index != 255 ? 1 : 0;
            }
        EXPECT_EQ(paperChanged, 0);
        // With a grey table the ink becomes the paper's grey; without, it stays for the layers.
        if (grey) EXPECT_EQ(inkLeft, 0);
        else EXPECT_EQ(inkLeft, 4L * (12 * 16 - 8 * 12));
        FreeAll();
        EndPage();
    }
}

TEST_F(PdfLayers, ARegionOnThePageBorderStaysOnThePage) {
    // Blocks in every corner, the region the whole page (and more, clipped).
    std::vector<Blob> blobs = {{0, 0, 10, 12, kBlack, kStroke},  {50, 0, 10, 12, kBlack, kStroke},
                               {0, 28, 10, 12, kRed, kStroke},   {50, 28, 10, 12, kRed, kStroke},
                               {25, 14, 10, 12, kBlack, kStroke}};
    SetPage24(60, 40, blobs);
    ASSERT_EQ(BuildLayers({{-5, -5, 80, 60, 0}}), 0);
    ASSERT_EQ(records_[0].layerCount, 2);
    ASSERT_EQ(BuildBackgroundMask(chain_, records_), 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) EXPECT_EQ(dib_->GetPixel24(x, y).green, 255) << x << "," << y;
}

TEST_F(PdfLayers, WithoutLayeredRegionsThePageIsUnchanged) {
    const std::vector<Blob> blobs = Outlines(20, 20, 4, 12, 16, kBlack);
    SetPage24(120, 60, blobs);
    const std::vector<uint8_t> before(dib_->bytes(), dib_->bytes() + dib_->size());
    ASSERT_EQ(BuildLayers({{10, 10, 100, 40, 3}}), 0);  // a figure: no record
    ASSERT_EQ(BuildBackgroundMask(chain_, records_), 0);
    EXPECT_EQ(std::memcmp(before.data(), dib_->bytes(), before.size()), 0);
    EXPECT_NE(g_page.backgroundMask.data, nullptr);
}

TEST_F(PdfLayers, BackgroundRecoveryReadsTheEmptyMask) {
    std::vector<Blob> blobs = Outlines(20, 20, 5, 12, 16, kBlack);
    SetPage24(200, 100, blobs);
    ASSERT_EQ(BuildLayers({{10, 10, 180, 80, 0}}), 0);
    ASSERT_EQ(BuildBackgroundMask(chain_, records_), 0);
    m_pdfBkgFlag = 1;
    const ZOK_IMAGE binary = g_page.binaryPage;
    ZOK_RECT text{18, 18, 90, 20};
    BITMAPINFOHEADER* background = ZOKGetBgndImage(&text);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(g_page.binaryPage.data, binary.data);
    int worst = 0;
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x) {
            basis::Bgr c{};
            ASSERT_TRUE(basis::GetDIBColour(background, x, y, &c));
            worst = std::max({worst, 255 - c.red, 255 - c.green, 255 - c.blue});
        }
    EXPECT_EQ(worst, 0);
    EXPECT_EQ(ZOKFreeImage(background), 1);
    // A page start takes the mask and its switch away.
    EndPage();
    EXPECT_EQ(g_page.backgroundMask.data, nullptr);
    EXPECT_EQ(m_pdfBkgFlag, 0);
}

TEST_F(PdfLayers, MemoryFailuresLeakNothing) {
    std::vector<Blob> blobs = Row(20, 20, 5, 12, 16, kBlack);
    Append(&blobs, Row(20, 50, 3, 12, 16, kRed));
    Append(&blobs, Row(100, 50, 2, 12, 16, Rgb{0, 0, 200}));
    auto ground = [](int x, int y) { return (x >= 20 && x < 110 && y >= 120 && y < 160) ? Rgb{30, 35, 80} : kPaper; };
    const std::vector<Blob> letters = Row(30, 130, 3, 10, 14, Rgb{240, 240, 220}, 8);
    Append(&blobs, letters);
    auto ink = [&](int x, int y) {
        const bool band = x >= 20 && x < 110 && y >= 120 && y < 160;
        return band ? BlobAt(x, y) == nullptr : BlobAt(x, y) != nullptr;
    };
    bool sawSuccess = false;
    for (int n = 1; n < 400 && !sawSuccess; ++n) {
        SetPage24(200, 200, blobs, ground, ink);
        MakeChain({{10, 10, 180, 80, 0}, {20, 120, 90, 40, 0}});
        const long live = ZOKBasisLiveBlocks();
        ZOKBasisFailAllocation(n);
        int status = BuildRegionColorLayers(&g_page.binaryPage, chain_, records_);
        if (status == 0) status = BuildBackgroundMask(chain_, records_);
        ZOKBasisFailAllocation(0);
        EXPECT_TRUE(status == 0 || status == 1) << n;
        sawSuccess = status == 0;
        // What is left is the records' layers and the mask.
        long held = g_page.backgroundMask.data != nullptr ? 1 : 0;
        for (int r = 0; r < records_count_; ++r) held += records_[r].layerCount;
        EXPECT_EQ(ZOKBasisLiveBlocks() - live, held) << n;
        FreeAll();
        EndPage();
    }
    EXPECT_TRUE(sawSuccess);
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {
// The work blocks of a call cut short by a crash are lost with it, as on any
// crash; the leak check is kept off for that one call.
void CallThatCrashes(const std::function<void()>& call) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    call();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
}

// The crash guard's path: the double's dilation crashes inside background
// recovery, and the binary page and the copy image are back afterwards.
TEST(PdfBackgroundMask, ACrashInsideRecoveryPutsTheBinaryPageBack) {
    DoubleControls engine;
    ASSERT_TRUE(fronttest::BindFullDouble(engine));
    testkit::Bitmap bits(64, 32);
    bits.FillRect(10, 10, 12, 12);
    testkit::DibBlock dib = testkit::ColourDibOf(bits, kBlack, kPaper);
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), kDpi, kDpi), 0);
    ZOK_RECT rect{0, 0, 64, 32};
    ASSERT_EQ(SetCurrentImage(0, &rect, &g_page.copyImage), 0);
    const ZOK_IMAGE binary = g_page.binaryPage;
    const ZOK_IMAGE copy = g_page.copyImage;
    ASSERT_NE(binary.data, nullptr);
    ASSERT_NE(copy.data, nullptr);
    g_page.backgroundMask = ZOK_IMAGE{static_cast<uint8_t*>(ZOK2MemCalloc(48, 8)), 64, 32, 8};
    m_pdfBkgFlag = 1;
    engine.crashOn("ZOK2ImageExpansion", kDoubleNullStore);
    CallThatCrashes([&] { EXPECT_EQ(ZOKGetBgndImage(&rect), nullptr); });
    EXPECT_EQ(g_page.binaryPage.data, binary.data);
    EXPECT_EQ(g_page.copyImage.data, copy.data);
    EXPECT_NE(g_page.backgroundMask.data, nullptr);
    engine.crashOn("ZOK2ImageExpansion", kDoubleNoCrash);
    EndPage();
    EXPECT_EQ(g_page.backgroundMask.data, nullptr);
    EXPECT_EQ(m_pdfBkgFlag, 0);
}
}  // namespace
