// Labelling checked against ImageMagick's 8-connected component analysis of
// the same image written as a PBM file.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <tuple>
#include <vector>

#include "kanji/imagelib/image/label.h"
#include "tests/kit/page_builder.h"

namespace {

using Box = std::tuple<int, int, int, int>;  // x1, y1, x2, y2

// The black components that `convert -connected-components 8` reports.
std::vector<Box> ImageMagickBoxes(const std::string& pbm, const std::string& out) {
    const std::string cmd = "convert '" + pbm +
                            "' -define connected-components:verbose=true -connected-components 8 null: > '" + out +
                            "' 2>/dev/null";
    // ASSERT_EQ returns without a value, so it cannot stand in a function that returns a vector.
    // After a failed command the function goes on and parses whatever was written.
    EXPECT_EQ(testkit::RunCommand(cmd), 0);
    std::vector<Box> boxes;
    std::istringstream in(testkit::ReadFileText(out));
    std::string line;
    while (std::getline(in, line)) {
        // Black is recognised by either spelling of its colour. White components and the heading
        // line are skipped.
        if (line.find("gray(0)") == std::string::npos && line.find("(0,0,0)") == std::string::npos) continue;
        int id = 0, w = 0, h = 0, x = 0, y = 0;
        // The geometry is width x height + left + top, while Box holds inclusive corners:
        // "4x2+10+5" becomes (10, 5, 13, 6).
        if (std::sscanf(line.c_str(), " %d: %dx%d+%d+%d", &id, &w, &h, &x, &y) == 5)
            boxes.emplace_back(x, y, x + w - 1, y + h - 1);
    }
    // The two programs need not list components in the same order, so both sides are sorted before
    // they are compared.
    std::sort(boxes.begin(), boxes.end());
    return boxes;
}

TEST(LabelAgainstImageMagick, RandomPages) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick not installed";
    const std::string dir = testkit::ScratchDir("label_imagemagick");
    std::mt19937 rng(4711);
    // Density is the percentage of black dots. No width is a multiple of 8, so each row ends
    // inside a byte.
    const struct {
        int w, h, density;
    } pages[] = {{61, 37, 30}, {133, 29, 45}, {17, 90, 55}, {255, 64, 35}};
    for (const auto& p : pages) {
        testkit::Bitmap b(p.w, p.h);
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) b.Set(x, y, static_cast<int>(rng() % 100) < p.density);
        const std::string pbm = dir + "/page.pbm";
        ASSERT_TRUE(testkit::WritePbm(pbm, b));
        const std::vector<Box> want = ImageMagickBoxes(pbm, dir + "/cc.txt");
        ASSERT_FALSE(want.empty());
        _OUTBOX* list = nullptr;
        // The row length is passed in 16-bit words, hence half of bytesPerRow.
        ASSERT_EQ(Ocr2GetRect(b.image().data, static_cast<int16_t>(b.image().bytesPerRow / 2), 0, 0,
                              static_cast<int16_t>(p.w), static_cast<int16_t>(p.h), &list),
                  1);
        std::vector<Box> got;
        for (const _OUTBOX* o = list; o; o = o->next) got.emplace_back(o->x1, o->y1, o->x2, o->y2);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << p.w << "x" << p.h;
        // The coordinates were copied into got above, so the list is no longer needed when the
        // pool is freed.
        ZOK2CsLabelFree();
    }
}

}  // namespace
