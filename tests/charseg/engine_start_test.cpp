// Engine start-up sets the segmentation limits from the paper kind, and
// shut-down releases what an unfinished area left behind.
#include <gtest/gtest.h>

#include "kanji/engine/engine_start.h"
#include "kanji/imagelib/image/label.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/env_scope.h"
#include "tests/kit/page_builder.h"

namespace {

TEST(EngineStart, LimitsFollowThePaperKindAndShutDownFreesWork) {
    if (!testkit::DictionaryFilesPresent({"jocr1.dic", "jocr2.dic", "jocr3.dic", "jocr4.dic"}))
        GTEST_SKIP() << "dictionaries not generated";
    _ZOK_MODE mode{};
    mode.value[1] = 7;
    ASSERT_EQ(ZOK2InitKanjiRecog(&mode), 0);
    EXPECT_EQ(ZOKCs_LINE_BOX_MAX, 480);
    EXPECT_EQ(ZOKCs_CHAR_MAX, 40000);
    EXPECT_EQ(ZOKCs_SEPA_HIST_MAX, 98);
    EXPECT_EQ(csMem512K, nullptr);
    EXPECT_EQ(ZOKCs_linePtrCnt, -1);

    // An area that never ended: work memory and labelled boxes remain.
    ASSERT_EQ(CsInitWorkMemory(), 0);
    testkit::Bitmap b = testkit::FromAscii({"#.#"});
    _OUTBOX* list = nullptr;
    ASSERT_EQ(Ocr2GetRect(b.image().data, 1, 0, 0, 3, 1, &list), 1);
    EXPECT_EQ(ZOK2TerminateKanjiRecog(), 0);
    EXPECT_EQ(csMem512K, nullptr);
    EXPECT_EQ(csMem8K, nullptr);
    EXPECT_EQ(charBox, nullptr);
    EXPECT_EQ(LabelPoolBlocks(), 0);

    mode.value[1] = 1;
    ASSERT_EQ(ZOK2InitKanjiRecog(&mode), 0);
    EXPECT_EQ(ZOKCs_LINE_BOX_MAX, 120);
    EXPECT_EQ(ZOKCs_REVISE_MAX, 4802);
    EXPECT_EQ(ZOK2TerminateKanjiRecog(), 0);
}

}  // namespace
