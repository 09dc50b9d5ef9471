// Registration, deletion and enumeration of user characters: status codes,
// glyph copying and reduction, the order of items and positions, cursors,
// the colour callback, the rectangle shrink, and table growth under memory
// failure.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "kanji/common/setup/host_callbacks.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"
#include "tests/udict/udict_support.h"

// The plain wrappers, under their exported names.
extern "C" int WrapperAdd(const ZOK_IMAGE*, ZOK_RECT*, uint16_t, int, int*) __asm__("_ZOKCharUserADD$20");
extern "C" int WrapperDel(int) __asm__("_ZOKCharUserDEL$4");
extern "C" int WrapperAllDel() __asm__("_ZOKCharUserALLDEL$0");
extern "C" int WrapperGetRec(int*, ZOK_UDICT_Info*) __asm__("_ZOKCharUserGetRec$8");
extern "C" int WrapperGetRecDate(int*, ZOK_UDICT_Info*) __asm__("_ZOKCharUserGetRecDate$8");
extern "C" int WrapperConvert(const char*) __asm__("_ZOKConvertPtrDict$4");

namespace {

class Register : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testkit::ScratchDir("udict-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        scope_ = std::make_unique<udtest::DictDirScope>(dir_);
        ZOKTerminateUserDict(0);
        ASSERT_EQ(udtest::Use(dir_ + "/user.rcg"), 0);
        ASSERT_TRUE(udict::g_dict.Loaded());
        hostCallbacks = HostCallbacks{};
    }
    void TearDown() override {
        ZOKBasisFailAllocation(0);
        hostCallbacks = HostCallbacks{};
        ZOKTerminateUserDict(0);
    }
    // Registers a filled box of the given size at (x, y) of a fresh page.
    // failAt arms the allocation failure once the page exists.
    int AddBox(uint16_t code, int x, int y, int w, int h, int order = 1, int* position = nullptr, int failAt = 0) {
        testkit::Bitmap page(x + w + 8, y + h + 8);
        page.FillRect(x, y, w, h);
        ZOK_RECT rect{static_cast<int16_t>(x - 2), static_cast<int16_t>(y - 2), static_cast<int16_t>(w + 4),
                      static_cast<int16_t>(h + 4)};
        int where = -5;
        ZOKBasisFailAllocation(failAt);
        const int status = ZOK2CharUserADD(&page.image(), &rect, code, order, &where);
        ZOKBasisFailAllocation(0);
        if (position) *position = where;
        return status;
    }
    std::vector<ZOK_UDICT_Info> ByCode() {
        std::vector<ZOK_UDICT_Info> out;
        ZOK_UDICT_Info info{};
        for (int cursor = 0; ZOK2CharUserGetRec(&cursor, &info) == 0;) out.push_back(info);
        return out;
    }
    std::vector<ZOK_UDICT_Info> ByDate() {
        std::vector<ZOK_UDICT_Info> out;
        ZOK_UDICT_Info info{};
        for (int cursor = 0; ZOK2CharUserGetRecDate(&cursor, &info) == 0;) out.push_back(info);
        return out;
    }
    std::string dir_;
    std::unique_ptr<udtest::DictDirScope> scope_;
};

TEST_F(Register, StatusCodesInOrder) {
    struct Case {
        uint16_t code;
        int w, h;
        int status;
    } cases[] = {
        {0x8140, 10, 10, udict::kSpaceCode},     {0x813F, 10, 10, udict::kCodeOutOfRange},
        {0x0041, 10, 10, udict::kCodeOutOfRange}, {0xFD00, 10, 10, udict::kCodeOutOfRange},
        {0x8140, 500, 10, udict::kSpaceCode},     // the code is judged before the glyph
        {0x8141, 405, 10, udict::kGlyphTooLarge}, {0x8141, 10, 405, udict::kGlyphTooLarge},
        {0x8141, 404, 20, 0},                     {0xFCFF, 10, 10, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(AddBox(c.code, 4, 4, c.w, c.h), c.status) << std::hex << c.code;
    EXPECT_EQ(ByDate().size(), 2u);

    // A rectangle that is not inside the image is refused.
    testkit::Bitmap page(20, 20);
    ZOK_RECT outside{10, 10, 20, 5};
    EXPECT_EQ(ZOK2CharUserADD(&page.image(), &outside, 0x88A4, 1, nullptr), udict::kBadArgument);
    EXPECT_EQ(ZOK2CharUserADD(nullptr, &outside, 0x88A4, 1, nullptr), udict::kBadArgument);
    // An image record claiming more dots than its rows hold.
    ZOK_IMAGE wide = page.image();
    wide.width = static_cast<int16_t>(wide.bytesPerRow * 8 + 16);
    ZOK_RECT edge{static_cast<int16_t>(wide.bytesPerRow * 8 - 4), 0, 10, 5};
    EXPECT_EQ(ZOK2CharUserADD(&wide, &edge, 0x88A4, 1, nullptr), udict::kBadArgument);

    ZOKTerminateUserDict(0);
    EXPECT_EQ(AddBox(0x8141, 4, 4, 10, 10), udict::kNoDictionary);
    EXPECT_EQ(ZOK2CharUserDEL(0), udict::kNoDictionary);
    EXPECT_EQ(ZOK2CharUserALLDEL(), udict::kNoDictionary);
}

// The pattern of a registered glyph: its dots when it fits 64 x 64, else
// the OR of factor x factor blocks, always in the top-left corner.
TEST_F(Register, GlyphsAreCopiedOrReduced) {
    struct Case {
        int w, h, factor;
    } cases[] = {{64, 40, 1}, {13, 64, 1}, {65, 30, 2}, {128, 128, 2}, {129, 20, 3}, {300, 40, 5}, {384, 10, 6},
                 {385, 10, 7}, {404, 404, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        ASSERT_EQ(ZOK2CharUserALLDEL(), 0);
        // A diagonal lattice with a full frame, so the shrink keeps the box.
        testkit::Bitmap page(c.w + 20, c.h + 20);
        page.FillRect(10, 10, c.w, 1);
        page.FillRect(10, 9 + c.h, c.w, 1);
        page.FillRect(10, 10, 1, c.h);
        page.FillRect(9 + c.w, 10, 1, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if ((x * 3 + y * 5) % 11 == 0) page.Set(10 + x, 10 + y);
        ZOK_RECT rect{5, 5, static_cast<int16_t>(c.w + 10), static_cast<int16_t>(c.h + 10)};
        ASSERT_EQ(ZOK2CharUserADD(&page.image(), &rect, 0x88A4, 1, nullptr), 0);
        EXPECT_EQ(rect.x, 10);
        EXPECT_EQ(rect.y, 10);
        EXPECT_EQ(rect.width, c.w);
        EXPECT_EQ(rect.height, c.h);
        ZOK_UDICT_Info info{};
        int cursor = 0;
        ASSERT_EQ(ZOK2CharUserGetRec(&cursor, &info), 0);
        int differences = 0;
        for (int y = 0; y < udict::kPatternRows; ++y) {
            for (int x = 0; x < udict::kPatternRows; ++x) {
                bool expected = false;
                for (int dy = 0; dy < c.factor; ++dy)
                    for (int dx = 0; dx < c.factor; ++dx) {
                        const int sx = x * c.factor + dx, sy = y * c.factor + dy;
                        if (sx < c.w && sy < c.h && page.Get(10 + sx, 10 + sy)) expected = true;
                    }
                const bool got = (info.pattern[y * 8 + (x >> 3)] >> (7 - (x & 7))) & 1;
                differences += got != expected;
            }
        }
        EXPECT_EQ(differences, 0);
    }
}

TEST_F(Register, SameCodeTwiceMakesTwoItemsAndDeletionLeavesTheLater) {
    int position = -1;
    ASSERT_EQ(AddBox(0x88A4, 4, 4, 10, 10, 1, &position), 0);  // A
    EXPECT_EQ(position, 0);
    ASSERT_EQ(AddBox(0x88A4, 4, 4, 12, 10, 1, &position), 0);  // B, same code
    EXPECT_EQ(position, 1);
    ASSERT_EQ(AddBox(0x82A0, 4, 4, 14, 10, 0, &position), 0);  // C, lower code: first in code order
    EXPECT_EQ(position, 0);
    ASSERT_EQ(AddBox(0x88A4, 4, 4, 16, 10, 0, &position), 0);  // D: after A and B
    EXPECT_EQ(position, 3);
    ASSERT_EQ(udict::g_dict.items.count, 5);
    EXPECT_EQ(udict::g_dict.items.records[4].code, udict::kSentinelCode);
    EXPECT_EQ(udict::g_dict.items.records[4].first, 4);

    // Code order: C, A, B, D; the pattern's first row shows its width.
    auto firstRowDots = [](const ZOK_UDICT_Info& i) {
        int n = 0;
        for (int b = 0; b < 8; ++b) n += __builtin_popcount(i.pattern[b]);
        return n;
    };
    std::vector<ZOK_UDICT_Info> byCode = ByCode();
    ASSERT_EQ(byCode.size(), 4u);
    const int widths[] = {14, 10, 12, 16};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(firstRowDots(byCode[i]), widths[i]);
        EXPECT_EQ(byCode[i].itemPosition, i);
    }
    // Registration order with the entries' item numbers.
    std::vector<ZOK_UDICT_Info> byDate = ByDate();
    ASSERT_EQ(byDate.size(), 4u);
    const int items[] = {1, 2, 0, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(firstRowDots(byDate[i]), 10 + 2 * i);
        EXPECT_EQ(byDate[i].itemPosition, items[i]);
    }

    ASSERT_EQ(ZOK2CharUserDEL(1), 0);  // A
    byCode = ByCode();
    ASSERT_EQ(byCode.size(), 3u);
    EXPECT_EQ(firstRowDots(byCode[0]), 14);
    EXPECT_EQ(firstRowDots(byCode[1]), 12);
    EXPECT_EQ(firstRowDots(byCode[2]), 16);
    byDate = ByDate();
    ASSERT_EQ(byDate.size(), 3u);
    EXPECT_EQ(firstRowDots(byDate[0]), 12);
    EXPECT_EQ(byDate[0].itemPosition, 1);
    EXPECT_EQ(byDate[1].itemPosition, 0);
    EXPECT_EQ(byDate[2].itemPosition, 2);
    EXPECT_TRUE(udict::TablesConsistent());

    EXPECT_EQ(ZOK2CharUserDEL(-1), udict::kBadItem);
    EXPECT_EQ(ZOK2CharUserDEL(3), udict::kBadItem);  // the sentinel
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ZOK2CharUserDEL(0), 0);
    EXPECT_EQ(ZOK2CharUserDEL(0), udict::kBadItem);
    EXPECT_EQ(udict::g_dict.items.count, 1);
    EXPECT_EQ(udict::g_dict.items.records[0].first, 0);
    EXPECT_TRUE(ByCode().empty());
}

TEST_F(Register, CursorsTimesAndTheEnd) {
    const int32_t before = static_cast<int32_t>(std::time(nullptr));
    ZOK_UDICT_Info info{};
    int cursor = 0;
    EXPECT_EQ(ZOK2CharUserGetRec(&cursor, &info), -1);  // only the sentinel
    cursor = 0;
    EXPECT_EQ(ZOK2CharUserGetRecDate(&cursor, &info), -1);
    for (uint16_t code : {0x8A00, 0x8900, 0x8B00}) ASSERT_EQ(AddBox(code, 4, 4, 10, 10), 0);
    const int32_t after = static_cast<int32_t>(std::time(nullptr));

    cursor = 0;
    ASSERT_EQ(ZOK2CharUserGetRec(&cursor, &info), 0);
    EXPECT_EQ(cursor, -1);
    EXPECT_EQ(info.code, 0x8900);
    EXPECT_GE(info.time, before);
    EXPECT_LE(info.time, after);
    cursor = 2;  // the third pattern in code order
    ASSERT_EQ(ZOK2CharUserGetRec(&cursor, &info), 0);
    EXPECT_EQ(info.code, 0x8B00);
    EXPECT_EQ(info.itemPosition, 2);
    EXPECT_EQ(ZOK2CharUserGetRec(&cursor, &info), -1);
    cursor = 1;
    ASSERT_EQ(ZOK2CharUserGetRec(&cursor, &info), 0);
    EXPECT_EQ(info.code, 0x8A00);
    ASSERT_EQ(ZOK2CharUserGetRec(&cursor, &info), 0);
    EXPECT_EQ(info.code, 0x8B00);
    cursor = 3;
    EXPECT_EQ(ZOK2CharUserGetRec(&cursor, &info), -1);
    cursor = -7;
    EXPECT_EQ(ZOK2CharUserGetRec(&cursor, &info), -1);

    cursor = 2;
    ASSERT_EQ(ZOK2CharUserGetRecDate(&cursor, &info), 0);
    EXPECT_EQ(info.code, 0x8B00);
    EXPECT_EQ(ZOK2CharUserGetRecDate(&cursor, &info), -1);
    cursor = 3;
    EXPECT_EQ(ZOK2CharUserGetRecDate(&cursor, &info), -1);
    EXPECT_EQ(ZOK2CharUserGetRec(nullptr, &info), udict::kBadArgument);

    // Edits do not reset the positions; the next step is checked afresh.
    cursor = 0;
    ASSERT_EQ(ZOK2CharUserGetRec(&cursor, &info), 0);
    ASSERT_EQ(ZOK2CharUserALLDEL(), 0);
    EXPECT_EQ(ZOK2CharUserGetRec(&cursor, &info), -1);
    EXPECT_EQ(ZOK2CharUserGetRecDate(&cursor, &info), -1);
}

struct ColourCall {
    int x = -1, y = -1, w = -1, h = -1, kind = -1, calls = 0;
};
ColourCall g_colour;
int RecordColour(int x, int y, int w, int h, int32_t* colour, int kind) {
    g_colour = ColourCall{x, y, w, h, kind, g_colour.calls + 1};
    *colour = 0x123456;
    return 0;
}

TEST_F(Register, TheFrontEndGivesTheGlyphsColour) {
    ASSERT_EQ(AddBox(0x88A4, 4, 4, 10, 10), 0);  // no callback: value 0
    hostCallbacks.getRectColor = RecordColour;
    g_colour = ColourCall{};
    ASSERT_EQ(AddBox(0x88A5, 6, 7, 9, 11), 0);
    EXPECT_EQ(g_colour.calls, 1);
    EXPECT_EQ(g_colour.x, 6);  // the shrunk rectangle
    EXPECT_EQ(g_colour.y, 7);
    EXPECT_EQ(g_colour.w, 9);
    EXPECT_EQ(g_colour.h, 11);
    EXPECT_EQ(g_colour.kind, 0);
    const std::vector<ZOK_UDICT_Info> all = ByDate();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].userValue, 0);
    EXPECT_EQ(all[1].userValue, 0x123456);
    // The mesh feature is the box's: a filled box is dark everywhere.
    for (uint8_t v : all[1].mesh) EXPECT_GT(v, 0);
}

TEST_F(Register, ThePlainWrappersForward) {
    testkit::Bitmap page(30, 30);
    page.FillRect(5, 6, 7, 8);
    ZOK_RECT rect{0, 0, 30, 30};
    int position = -1;
    ASSERT_EQ(WrapperAdd(&page.image(), &rect, 0x88A4, 1, &position), 0);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(rect.x, 5);
    ZOK_UDICT_Info info{};
    int cursor = 0;
    ASSERT_EQ(WrapperGetRec(&cursor, &info), 0);
    EXPECT_EQ(info.code, 0x88A4);
    cursor = 0;
    ASSERT_EQ(WrapperGetRecDate(&cursor, &info), 0);
    EXPECT_EQ(WrapperConvert((dir_ + "/none.rcg").c_str()), udict::kNoDictionary);
    EXPECT_EQ(WrapperDel(0), 0);
    EXPECT_EQ(WrapperDel(0), udict::kBadItem);
    EXPECT_EQ(WrapperAllDel(), 0);
}

TEST(CircumRect, ShrinksToTheInkInsideOnly) {
    testkit::Bitmap page(40, 20);
    page.FillRect(9, 3, 1, 1);    // just left of the rectangle, same byte
    page.FillRect(30, 5, 2, 1);   // just right, same byte as its last column
    page.FillRect(12, 7, 5, 4);   // the ink inside
    page.Set(20, 12);
    ZOK_RECT rect{10, 2, 20, 15};  // columns 10-29
    ASSERT_TRUE(GetCircumRect2(&page.image(), &rect));
    EXPECT_EQ(rect.x, 12);
    EXPECT_EQ(rect.y, 7);
    EXPECT_EQ(rect.width, 9);
    EXPECT_EQ(rect.height, 6);

    ZOK_RECT white{0, 14, 8, 6};
    const ZOK_RECT before = white;
    EXPECT_FALSE(GetCircumRect2(&page.image(), &white));
    EXPECT_EQ(std::memcmp(&white, &before, sizeof white), 0);
    // Within one byte: columns 1-5 of a byte whose columns 0 and 6 are black.
    testkit::Bitmap narrow(16, 4);
    narrow.Set(0, 1);
    narrow.Set(6, 1);
    ZOK_RECT inner{1, 0, 5, 4};
    EXPECT_FALSE(GetCircumRect2(&narrow.image(), &inner));
    narrow.Set(3, 2);
    ASSERT_TRUE(GetCircumRect2(&narrow.image(), &inner));
    EXPECT_EQ(inner.x, 3);
    EXPECT_EQ(inner.width, 1);
    // A rectangle reaching past the image is read only inside it.
    ZOK_RECT past{30, 0, 100, 100};
    ASSERT_TRUE(GetCircumRect2(&page.image(), &past));
    EXPECT_EQ(past.x, 30);
    EXPECT_EQ(past.width, 2);
    EXPECT_FALSE(GetCircumRect2(nullptr, &past));
}

// A table that cannot grow stays as it was: records and capacity.
TEST_F(Register, GrowthFailuresLeaveTheTables) {
    int failures = 0;
    for (int i = 0; i < 140; ++i) {
        const int n = udict::g_dict.patterns.count, k = udict::g_dict.items.count, m = udict::g_dict.index.count;
        const size_t pc = udict::g_dict.patterns.capacityBytes, ic = udict::g_dict.items.capacityBytes,
                     xc = udict::g_dict.index.capacityBytes;
        const int status = AddBox(static_cast<uint16_t>(0x889F + (i * 37) % 200), 4, 4, 8, 8, 1, nullptr, 1);
        if (status == udict::kNoMemory) {
            ++failures;
            EXPECT_EQ(udict::g_dict.patterns.count, n);
            EXPECT_EQ(udict::g_dict.items.count, k);
            EXPECT_EQ(udict::g_dict.index.count, m);
            // The first growth needed failed: no capacity changed.
            const size_t grown = (udict::g_dict.patterns.capacityBytes - pc) +
                                 (udict::g_dict.items.capacityBytes - ic) + (udict::g_dict.index.capacityBytes - xc);
            EXPECT_EQ(grown, 0u);
            ASSERT_EQ(AddBox(static_cast<uint16_t>(0x889F + (i * 37) % 200), 4, 4, 8, 8), 0);
        } else {
            ASSERT_EQ(status, 0);
        }
    }
    EXPECT_GE(failures, 3);  // patterns at 9, index entries at 85, items at 127
    EXPECT_EQ(udict::g_dict.index.count, 140);
    EXPECT_TRUE(udict::TablesConsistent());
    const std::vector<ZOK_UDICT_Info> all = ByCode();
    ASSERT_EQ(all.size(), 140u);
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].code, all[i].code);
}

}  // namespace
