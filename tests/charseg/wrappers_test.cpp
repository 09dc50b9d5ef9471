// The plain exported wrappers of labelling, reached by name in the built
// library as a host finds them.
#include <gtest/gtest.h>

#include <string>

#include "kanji/common/outbox.h"
#include "platform/win/module.h"
#include "tests/kit/page_builder.h"

namespace {

using GetRectFn = int (*)(const uint8_t*, int16_t, int16_t, int16_t, int16_t, int16_t, _OUTBOX**);
using LabelFreeFn = void (*)();
using FreeOutBoxFn = void (*)(_OUTBOX*);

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

}  // namespace
