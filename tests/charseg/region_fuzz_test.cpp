// Bounded robustness run of region set-up: small random bitmaps, and lines
// rendered by the page setter with random type size, spacing, line gap and
// stray dots, all from fixed seeds, go through CsCreateRegion under an area
// frame with every direction code. Only the fatal codes of set-up may come
// out (1 memory, 516 broken chain, 518 capacity), the lines and pieces must
// be well formed (every box in exactly one piece, inside the area), and
// freeing the region and the pools gives back every block.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "kanji/charseg/lines/regions.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/imagelib/image/label.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"
#include "tools/glyphs/page_setter.h"

namespace {

using testkit::Bitmap;

constexpr int kRandomPages = 400;
constexpr int kRenderedPages = 120;
constexpr int kBoxWalkLimit = 100000;  // far more boxes than an area can hold
const char* const kTexts[] = {
    "吾輩は猫である。名前はまだ無い。",
    "どこで生れたかとんと見当がつかぬ。\n何でも薄暗いじめじめした所で",
    "ABC 123 (注) 「見出し」……",
    "第1章　概要\n　本書の目的は、文字認識の仕組みを示すことにある。",
    "・・・・・・・・・・",
    "ー一ー一、。，．",
};

class RegionFuzz : public ::testing::Test {
protected:
    void SetUp() override {
        CsResetCallTable();
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
    }
    void TearDown() override {
        CsFreeRegion(0);
        CsFreeWorkMemory();
        ZOK2CsLabelFree();
        FreeBSBOXPool();
    }

    // Makes the region of the whole image and checks what comes out.
    void Run(Bitmap& image, int code, const std::string& what) {
        const long before = ZOKBasisLiveBlocks();
        ZOK_RECT rect{0, 0, static_cast<int16_t>(image.width()), static_cast<int16_t>(image.height())};
        int result = -1, fatal = 0;
        {
            CsRecoveryGuard guard(kRecoveryArea);
            try {
                result = CsCreateRegion(&rect, code, 0, &image.image());
            } catch (const CsFatalException& e) {
                fatal = e.code;
            }
        }
        if (fatal != 0) {
            EXPECT_TRUE(fatal == 1 || fatal == 516 || fatal == 518) << what << ": fatal " << fatal;
        } else {
            EXPECT_TRUE(result == 0 || result == 1) << what;
            if (result == 1) CheckRegion(rect, what);
            if (result == 1 && regionInf[0] && regionInf[0]->lineCount > 0) ++withLines_;
        }
        CsFreeRegion(0);
        ZOK2CsLabelFree();
        FreeBSBOXPool();
        EXPECT_EQ(ZOKBasisLiveBlocks(), before) << what;
    }

    static void CheckRegion(const ZOK_RECT& rect, const std::string& what) {
        const _LNINF* region = regionInf[0];
        ASSERT_NE(region, nullptr) << what;
        std::set<const _BSBOX*> seen;
        std::set<const csLine*> pieces;
        int lines = 0;
        for (const csLine* line = region->firstLine; line; line = line->nextLine) {
            ++lines;
            ASSERT_LE(lines, region->lineCount) << what;
            for (const csLine* p = line; p; p = p->nextPiece) {
                ASSERT_TRUE(pieces.insert(p).second) << what << ": a piece twice";
                int walked = 0;
                for (const _BSBOX* b = p->boxes; b; b = b->next) {
                    ASSERT_LT(++walked, kBoxWalkLimit) << what << ": endless box chain";
                    ASSERT_TRUE(seen.insert(b).second) << what << ": a box in two pieces";
                    EXPECT_TRUE(b->x1 <= b->x2 && b->y1 <= b->y2) << what;
                    EXPECT_TRUE(b->x1 >= rect.x && b->y1 >= rect.y && b->x2 < rect.x + rect.width &&
                                b->y2 < rect.y + rect.height)
                        << what << ": box " << b->x1 << "," << b->y1 << " " << b->x2 << "," << b->y2;
                    EXPECT_NE(b->members, nullptr) << what << ": a box without components";
                }
            }
        }
        EXPECT_EQ(lines, region->lineCount) << what;
    }
    int withLines_ = 0;  // regions made with lines: the run reached the line-cell step
};

TEST_F(RegionFuzz, RandomBitmaps) {
    std::mt19937 rng(1234567);
    for (int k = 0; k < kRandomPages; ++k) {
        const int w = 1 + static_cast<int>(rng() % 160), h = 1 + static_cast<int>(rng() % 120);
        const int oneIn = 1 + static_cast<int>(rng() % 12);
        Bitmap image = testkit::RandomBitmap(w, h, rng, oneIn);
        const int code = static_cast<int>(rng() % 4);
        Run(image, code, "random " + std::to_string(k) + " " + std::to_string(w) + "x" + std::to_string(h) +
                             " 1/" + std::to_string(oneIn) + " code " + std::to_string(code));
    }
}

TEST_F(RegionFuzz, RenderedLinesWithStrayDots) {
    const auto& fonts = zokglyphs::TrainingFonts();
    zokglyphs::Renderer renderer;
    if (fonts.empty() || !renderer.Open(fonts.front())) GTEST_SKIP() << "no training font";
    std::mt19937 rng(7654321);
    for (int k = 0; k < kRenderedPages; ++k) {
        zokglyphs::PageLayout layout;
        layout.vertical = rng() % 2 == 1;
        layout.pixelSize = 10 + static_cast<int>(rng() % 60);
        layout.spacing = static_cast<int>(rng() % 24) - 6;
        layout.lineGap = static_cast<int>(rng() % 30);
        layout.margin = static_cast<int>(rng() % 20);
        const std::string text = kTexts[rng() % (sizeof kTexts / sizeof kTexts[0])];
        zokglyphs::SetPage page = zokglyphs::SetText(renderer, text, layout);
        ASSERT_TRUE(page.ok) << page.error;
        Bitmap image(page.Width(), page.Height());
        for (int y = 0; y < page.Height(); ++y)
            for (int x = 0; x < page.Width(); ++x)
                if (page.Ink(x, y)) image.Set(x, y);
        const int dots = static_cast<int>(rng() % 40);
        for (int d = 0; d < dots; ++d) {
            const int size = 1 + static_cast<int>(rng() % 3);
            image.FillRect(static_cast<int>(rng() % page.Width()), static_cast<int>(rng() % page.Height()),
                           std::min(size, page.Width()), std::min(size, page.Height()));
        }
        // The page's own direction most of the time, sometimes the other.
        const int code = rng() % 4 == 0 ? static_cast<int>(rng() % 4) : (layout.vertical ? 1 : 0);
        Run(image, code, "rendered " + std::to_string(k) + " em " + std::to_string(layout.pixelSize) + " code " +
                             std::to_string(code));
    }
    EXPECT_GT(withLines_, kRenderedPages / 2);
}

}  // namespace
