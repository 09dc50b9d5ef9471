// Component images: which boxes get one, that each holds exactly its
// component's dots (against a flood fill here and ImageMagick's label
// image), the limits, untrusted boxes, and every allocation failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kanji/charseg/labelling/brun_image.h"
#include "kanji/imagelib/image/label.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

namespace {

using testkit::Bitmap;

_OUTBOX Box(int seedX, int seedY, int x1, int y1, int x2, int y2) {
    _OUTBOX o{};
    o.state = static_cast<int16_t>(seedX);
    o.seedY = static_cast<int16_t>(seedY);
    o.x1 = static_cast<int16_t>(x1);
    o.y1 = static_cast<int16_t>(y1);
    o.x2 = static_cast<int16_t>(x2);
    o.y2 = static_cast<int16_t>(y2);
    return o;
}

_OUTBOX* Link(std::vector<_OUTBOX>& boxes) {
    for (size_t i = 0; i + 1 < boxes.size(); ++i) boxes[i].next = &boxes[i + 1];
    boxes.back().next = nullptr;
    return &boxes[0];
}

// The caller's side: one entry per box, freed with the images' records.
struct Images {
    explicit Images(size_t n) : entries(n, nullptr) {}
    ~Images() { Free(); }
    void Free() {
        for (ZOK_IMAGE*& e : entries) {
            if (!e) continue;
            ZOK2MemFree(e->data);
            ZOK2MemFree(e);
            e = nullptr;
        }
    }
    std::vector<ZOK_IMAGE*> entries;
};

bool Dot(const ZOK_IMAGE& image, int x, int y) {
    return (image.data[static_cast<size_t>(y) * image.bytesPerRow + (x >> 3)] >> (7 - (x & 7))) & 1;
}

// The dots of `page` inside the box that are 8-connected to its seed.
std::vector<std::string> FloodFill(const Bitmap& page, const _OUTBOX& b) {
    const int w = b.x2 - b.x1 + 1, h = b.y2 - b.y1 + 1;
    std::vector<std::string> out(h, std::string(w, '.'));
    std::vector<std::pair<int, int>> todo;
    if (page.Get(b.state, b.seedY)) todo.push_back({b.state - b.x1, b.seedY - b.y1});
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        if (x < 0 || y < 0 || x >= w || y >= h || out[y][x] == '#' || !page.Get(b.x1 + x, b.y1 + y)) continue;
        out[y][x] = '#';
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) todo.push_back({x + dx, y + dy});
    }
    return out;
}

std::vector<std::string> Rows(const ZOK_IMAGE& image) {
    std::vector<std::string> out(image.height, std::string(image.width, '.'));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (Dot(image, x, y)) out[y][x] = '#';
    return out;
}

int RunBrun(std::vector<_OUTBOX>& boxes, const Bitmap& page, Images& images) {
    return ZOK2GetBrunImage(Link(boxes), &page.image(), images.entries.data(), nullptr);
}

// An L of 2-dot strokes: a bar along row y2 from x1 to x2 and a bar down
// column x2 from y1 to y2 (or, mirrored, down column x1 and along row y2).
void DrawL(Bitmap& page, int x1, int y1, int x2, int y2, bool mirrored) {
    page.FillRect(x1, y2 - 1, x2 - x1 + 1, 2);
    page.FillRect(mirrored ? x1 : x2 - 1, y1, 2, y2 - y1 + 1);
}

struct Fixture {
    const char* what;
    Bitmap page;
    std::vector<_OUTBOX> boxes;
    std::vector<bool> imaged;
};

std::vector<Fixture> OverlapFixtures() {
    std::vector<Fixture> out;
    out.push_back({"apart", testkit::FromAscii({"##....", "##..##", "....##"}),
                   {Box(0, 0, 0, 0, 1, 1), Box(4, 1, 4, 1, 5, 2)}, {false, false}});
    {
        // Two Ls reaching into each other's boxes (the second's top bar
        // crosses the first's box), neither mostly inside the other.
        Bitmap page(40, 40);
        DrawL(page, 0, 0, 19, 29, true);
        page.FillRect(8, 3, 32, 2);
        page.FillRect(38, 3, 2, 37);
        out.push_back({"interlocking L shapes", std::move(page),
                       {Box(0, 0, 0, 0, 19, 29), Box(8, 3, 8, 3, 39, 39)}, {true, true}});
    }
    // A 2 x 2 dot inside a 12 x 12 frame: the frame's image is not owed to
    // it (it lies wholly inside), the dot's is (the frame does not).
    out.push_back({"small box inside a large one",
                   testkit::FromAscii({"############", "#..........#", "#..........#", "#..........#",
                                       "#..........#", "#....##....#", "#....##....#", "#..........#",
                                       "#..........#", "#..........#", "#..........#", "############"}),
                   {Box(0, 0, 0, 0, 11, 11), Box(5, 5, 5, 5, 6, 6)},
                   {false, true}});
    {
        // A staircase whose runs meet only at their corners, with a block of
        // another component inside its box that also reaches out of it.
        Bitmap page(80, 30);
        for (int y = 0; y < 30; ++y) page.FillRect(2 * y, y, 2, 1);
        page.FillRect(40, 0, 40, 13);
        out.push_back({"diagonal steps", std::move(page),
                       {Box(0, 0, 0, 0, 59, 29), Box(40, 0, 40, 0, 79, 12)}, {true, true}});
    }
    return out;
}

TEST(BrunImage, OnlyOverlappedBoxesGetTheirOwnDots) {
    for (Fixture& c : OverlapFixtures()) {
        Images images(c.boxes.size());
        ASSERT_EQ(RunBrun(c.boxes, c.page, images), 0) << c.what;
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            const ZOK_IMAGE* part = images.entries[i];
            ASSERT_EQ(part != nullptr, c.imaged[i]) << c.what << " box " << i;
            if (!part) continue;
            const _OUTBOX& b = c.boxes[i];
            ASSERT_NE(part->data, nullptr);
            EXPECT_EQ(part->width, b.x2 - b.x1 + 1);
            EXPECT_EQ(part->height, b.y2 - b.y1 + 1);
            EXPECT_EQ(part->bytesPerRow, ((part->width + 7) / 8 + 1) / 2 * 2);
            EXPECT_EQ(Rows(*part), FloodFill(c.page, b)) << c.what << " box " << i;
        }
    }
}

TEST(BrunImage, BoxesOverALimitOrUntrustedKeepARecordWithoutData) {
    // A column of 401 rows with a bar; the second box of every list is the
    // whole page, which overlaps each first box without lying inside it.
    Bitmap page(40, 420);
    page.FillRect(0, 0, 2, 401);
    page.FillRect(0, 200, 30, 2);
    struct Case {
        const char* what;
        _OUTBOX box;
        bool filled;
    };
    const Case cases[] = {
        {"400 rows", Box(0, 0, 0, 0, 1, 399), true},
        {"401 rows", Box(0, 0, 0, 0, 1, 400), false},
        {"right of the image", Box(20, 200, 20, 199, 40, 202), false},
        {"below the image", Box(0, 410, 0, 399, 3, 420), false},
        {"left of the image", Box(0, 200, -1, 199, 3, 202), false},
        {"seed outside the box", Box(0, 150, 0, 199, 3, 202), false},
        {"merged away", Box(kOutBoxDropped, 200, 0, 199, 3, 202), false},
    };
    for (const Case& c : cases) {
        std::vector<_OUTBOX> boxes = {c.box, Box(0, 0, 0, 0, 39, 419)};
        Images images(2);
        ASSERT_EQ(RunBrun(boxes, page, images), 0) << c.what;
        const ZOK_IMAGE* part = images.entries[0];
        ASSERT_NE(part, nullptr) << c.what;
        EXPECT_EQ(part->width, c.box.x2 - c.box.x1 + 1);
        EXPECT_EQ(part->height, c.box.y2 - c.box.y1 + 1);
        if (c.filled) {
            ASSERT_NE(part->data, nullptr);
            EXPECT_EQ(Rows(*part), FloodFill(page, c.box));
            continue;
        }
        EXPECT_EQ(part->data, nullptr) << c.what;
        EXPECT_EQ(part->bytesPerRow, -1) << c.what;
    }
}

TEST(BrunImage, RunNodeLimit) {
    // A comb: a full top row and w / 2 teeth below it, so that the box holds
    // 1 + (h - 1) x w / 2 black runs; an L around it needs it imaged.
    struct Case {
        int h;
        bool filled;
    };
    constexpr int kWidth = 100;
    for (const Case c : {Case{25, true}, Case{26, false}}) {  // 1201 and 1251 runs
        Bitmap page(kWidth + 30, c.h + 5);
        page.FillRect(0, 0, kWidth, 1);
        for (int x = 0; x < kWidth; x += 2) page.FillRect(x, 1, 1, c.h - 1);
        DrawL(page, 50, 0, kWidth + 29, c.h + 4, false);
        std::vector<_OUTBOX> boxes = {Box(0, 0, 0, 0, kWidth - 1, c.h - 1), Box(kWidth + 28, 0, 50, 0, kWidth + 29, c.h + 4)};
        Images images(2);
        ASSERT_EQ(RunBrun(boxes, page, images), 0);
        ASSERT_NE(images.entries[0], nullptr);
        EXPECT_EQ(images.entries[0]->data != nullptr, c.filled) << c.h;
        if (c.filled) {
            EXPECT_EQ(Rows(*images.entries[0]), FloodFill(page, boxes[0]));
        }
    }
}

TEST(BrunImage, EveryAllocationFailureLeavesNoWorkingStorage) {
    std::vector<Fixture> fixtures = OverlapFixtures();
    const Fixture& ls = fixtures[1];
    // Five blocks of working storage, a record and rows per image, then one
    // seed record per image.
    struct Case {
        int failing;
        int result;
        int images;  // entries left with a record
    };
    const Case cases[] = {{1, 1, 0},  {2, 1, 0},  {3, 1, 0},  {4, 1, 0}, {5, 1, 0}, {6, 0, 0},
                          {7, 0, 0},  {8, 0, 0},  {9, 0, 0},  {10, 1, 2}, {11, 1, 2}, {12, 0, 2}};
    for (const Case& c : cases) {
        std::vector<_OUTBOX> boxes = ls.boxes;
        Images images(2);
        const long live = ZOKBasisLiveBlocks();
        ZOKBasisFailAllocation(c.failing);
        EXPECT_EQ(RunBrun(boxes, ls.page, images), c.result) << "allocation " << c.failing;
        ZOKBasisFailAllocation(0);
        int made = 0;
        for (ZOK_IMAGE* e : images.entries) made += e != nullptr;
        EXPECT_EQ(made, c.images) << "allocation " << c.failing;
        images.Free();
        EXPECT_EQ(ZOKBasisLiveBlocks(), live) << "allocation " << c.failing;
    }
}

TEST(BrunImage, ArgumentsChecked) {
    const Bitmap page = testkit::FromAscii({"##", "##"});
    std::vector<_OUTBOX> boxes = {Box(0, 0, 0, 0, 1, 1)};
    ZOK_IMAGE* entry = nullptr;
    EXPECT_EQ(ZOK2GetBrunImage(nullptr, &page.image(), &entry, nullptr), 0);
    EXPECT_EQ(ZOK2GetBrunImage(Link(boxes), nullptr, &entry, nullptr), 1);
    EXPECT_EQ(ZOK2GetBrunImage(Link(boxes), &page.image(), nullptr, nullptr), 1);
    EXPECT_EQ(entry, nullptr);
}

// Random pages labelled by the engine; every image must hold the dots that
// ImageMagick's label image gives the seed's label, inside the box.
TEST(BrunImage, ImagesMatchImageMagickLabels) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick not installed";
    const std::string dir = testkit::ScratchDir("brun_image");
    std::mt19937 rng(11);
    int compared = 0;
    for (int round = 0; round < 4; ++round) {
        Bitmap page = testkit::RandomBitmap(48, 32, rng, 3);
        const std::string pbm = dir + "/page.pbm", raw = dir + "/labels.raw";
        ASSERT_TRUE(testkit::WritePbm(pbm, page));
        ASSERT_EQ(testkit::RunCommand("convert " + pbm + " -connected-components 8 -depth 16 -endian LSB gray:" + raw), 0);
        std::vector<uint16_t> labels(static_cast<size_t>(page.width()) * page.height());
        FILE* f = std::fopen(raw.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::vector<uint8_t> bytes(labels.size() * 2);
        ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::fclose(f);
        for (size_t i = 0; i < labels.size(); ++i)  // least significant byte first
            labels[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        auto label = [&](int x, int y) { return labels[static_cast<size_t>(y) * page.width() + x]; };

        _OUTBOX* list = nullptr;
        ASSERT_EQ(Ocr2GetRect(page.image().data, static_cast<int16_t>(page.image().bytesPerRow / 2), 0, 0,
                              static_cast<int16_t>(page.width()), static_cast<int16_t>(page.height()), &list),
                  1);
        size_t n = 0;
        for (_OUTBOX* o = list; o; o = o->next) ++n;
        Images images(n);
        ASSERT_EQ(ZOK2GetBrunImage(list, &page.image(), images.entries.data(), nullptr), 0);
        size_t i = 0;
        for (_OUTBOX* o = list; o; o = o->next, ++i) {
            const ZOK_IMAGE* part = images.entries[i];
            if (!part || o->state == kOutBoxDropped) continue;
            ASSERT_NE(part->data, nullptr);
            const uint16_t own = label(o->state, o->seedY);
            for (int y = o->y1; y <= o->y2; ++y)
                for (int x = o->x1; x <= o->x2; ++x)
                    ASSERT_EQ(Dot(*part, x - o->x1, y - o->y1), page.Get(x, y) && label(x, y) == own)
                        << "round " << round << " box " << i << " at " << x << "," << y;
            ++compared;
        }
        ZOK2CsLabelFree();
    }
    EXPECT_GT(compared, 10);
}

}  // namespace
