// The plain exported wrappers of labelling and area recognition, reached by
// name in the built library as a host finds them.
#include <gtest/gtest.h>

#include <string>

#include "kanji/common/candidates/cand_inf.h"
#include "kanji/common/records/outbox.h"
#include "platform/win/module.h"
#include "tests/kit/page_builder.h"

namespace {

using GetRectFn = int (*)(const uint8_t*, int16_t, int16_t, int16_t, int16_t, int16_t, _OUTBOX**);
using LabelFreeFn = void (*)();
using FreeOutBoxFn = void (*)(_OUTBOX*);
using PartCharRecogFn = int (*)(const ZOK_IMAGE*, int16_t, ZOK_RECT*, int16_t, int16_t*, _ZOK_CandInf**);

TEST(LabelWrappers, ForwardToTheLabeller) {
    const std::string path = std::string(ZOK_TEST_LIB_DIR) + "/kanji.dll";
    ZokModule* module = ZokLoadLibrary(path.c_str());
    ASSERT_NE(module, nullptr) << ZokModuleError();
    auto getRect = reinterpret_cast<GetRectFn>(ZokGetProcAddress(module, "_OcrGetRect@28"));
    auto labelFree = reinterpret_cast<LabelFreeFn>(ZokGetProcAddress(module, "_ZOK_CsLabelFree@0"));
    auto freeOne = reinterpret_cast<FreeOutBoxFn>(ZokGetProcAddress(module, "OcrFreeOutBox"));
    ASSERT_TRUE(getRect && labelFree && freeOne);

    testkit::Bitmap b = testkit::FromAscii({"##..#", "....#"});
    _OUTBOX* list = nullptr;
    ASSERT_EQ(getRect(b.image().data, static_cast<int16_t>(b.image().bytesPerRow / 2), 0, 0, 5, 2, &list), 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->x1, 0);
    EXPECT_EQ(list->x2, 1);
    ASSERT_NE(list->next, nullptr);
    EXPECT_EQ(list->next->x1, 4);
    EXPECT_EQ(list->next->y2, 1);
    EXPECT_EQ(list->next->next, nullptr);
    freeOne(list);
    EXPECT_EQ(list->x2, 1);
    labelFree();
    ZokFreeLibrary(module);
}

// The stepping wrapper takes a 16-bit cursor: refusals leave it alone, the
// abort cursor comes back as -1 in 16 bits, and a too small area is refused
// before any cursor is written.
TEST(AreaWrappers, SixteenBitCursorGoesThroughTheEngine) {
    const std::string path = std::string(ZOK_TEST_LIB_DIR) + "/kanji.dll";
    ZokModule* module = ZokLoadLibrary(path.c_str());
    ASSERT_NE(module, nullptr) << ZokModuleError();
    auto step = reinterpret_cast<PartCharRecogFn>(ZokGetProcAddress(module, "_ZOKPartCharRecog@24"));
    ASSERT_NE(step, nullptr);

    testkit::Bitmap page = testkit::FromAscii({"................", "................", "................"});
    ZOK_IMAGE image = page.image();
    struct Case {
        int16_t cursor;
        int16_t width, height;
        int expectedResult;
        int16_t expectedCursor;
    };
    const Case cases[] = {
        {-5, 10, 2, 2, -5},     // a negative cursor other than the abort
        {-99, 10, 2, 0, -1},    // the abort with no area under way
        {0, 13, 3, 514, 0},     // both sides under 14 dots
    };
    for (const Case& c : cases) {
        ZOK_RECT rect{0, 0, c.width, c.height};
        int16_t cursor = c.cursor;
        _ZOK_CandInf* chain = reinterpret_cast<_ZOK_CandInf*>(&rect);  // must be cleared or left alone
        EXPECT_EQ(step(&image, 0, &rect, 0, &cursor, &chain), c.expectedResult) << c.cursor;
        EXPECT_EQ(cursor, c.expectedCursor) << c.cursor;
        if (c.expectedResult != 2) {
            EXPECT_EQ(chain, nullptr) << c.cursor;
        }
    }
    ZokFreeLibrary(module);
}

}  // namespace
