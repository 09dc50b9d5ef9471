// Statistics and the exception class: the worked examples, the two raising
// cases with their message boxes, and printing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kanji/common/records/statistics.h"
#include "kanji/common/objects/zok_exception.h"
#include "platform/win/message_box.h"

namespace {

// Checks the integer mean and variance routines on hand-worked arrays, then the exception class
// that reports their bad arguments. The fixture installs CaptureBox as the message box hook before
// each of its tests and restores the former hook afterwards. The captured texts collect in
// g_boxes, which is emptied first so that every such test counts its own boxes.
std::vector<std::string> g_boxes;
void CaptureBox(const char* text, const char* caption) { g_boxes.push_back(std::string(caption) + "|" + text); }

class MessageCapture : public ::testing::Test {
protected:
    void SetUp() override {
        g_boxes.clear();
        previous_ = ZokSetMessageBoxHook(CaptureBox);
    }
    void TearDown() override { ZokSetMessageBoxHook(previous_); }
    ZokMessageBoxHook previous_ = nullptr;
};

TEST(Statistics, MeanAndSampleVariance) {
    const int values[] = {2, 4, 4, 4, 5, 5, 7, 9};
    int variance = -1;
    EXPECT_EQ(CalcMeanVariance(values, 8, &variance), 5);
    // The squared deviations sum to 32, and 32 / 7 = 4.57 is cut to 4.
    EXPECT_EQ(variance, 4);
    const int one[] = {7};
    EXPECT_EQ(CalcMeanVariance(one, 1, &variance), 7);
    EXPECT_EQ(variance, 0);
    const int negative[] = {-7, -2};  // S = -9 truncates toward zero
    EXPECT_EQ(CalcMeanVariance(negative, 2, &variance), -4);
    // w = 810/4 = 202, t = 530/2 = 265, (265 - 202) * 2 / 10 = 12
    EXPECT_EQ(variance, 12);
}

TEST(Statistics, LargeValuesDoNotOverflow) {
    std::vector<int> values(1000, 40000);
    values[0] = 30000;
    int variance = -1;
    // The sum 39990000 fits in a 32-bit int, but the squares add up to about 1.6e12 and need a
    // wider type.
    EXPECT_EQ(CalcMeanVariance(values.data(), static_cast<int>(values.size()), &variance), 39990);
}

TEST(Statistics, RobustMean) {
    const int values[] = {10, 10, 10, 40};
    int variance = -1;
    // The plain mean is 17 with variance 225, so the window (2, 32) drops 40 and leaves the three
    // 10s.
    EXPECT_EQ(CalcRobustMean(values, 4, &variance), 10);
    EXPECT_EQ(variance, 0);
    const int flat[] = {6, 6, 6};
    // With variance 0 nothing lies strictly within the window, yet 6 must still come back.
    EXPECT_EQ(CalcRobustMean(flat, 3, &variance), 6);
    EXPECT_EQ(variance, 0);
    // m = 5, v = 4, a = 2: the values 4, 4, 4, 5, 5 lie strictly within (3, 7).
    const int spread[] = {2, 4, 4, 4, 5, 5, 7, 9};
    // 22 / 5 is cut to 4, while the plain mean is 5.
    EXPECT_EQ(CalcRobustMean(spread, 8, &variance), 4);
}

TEST(Statistics, MaxShort) {
    const int16_t values[] = {3, -1, 8, 2};
    EXPECT_EQ(GetMaxShort(values, 3), 8);
    // A count of 0 still yields the first element, so a non-null array must hold at least one.
    EXPECT_EQ(GetMaxShort(values, 0), 3);
    EXPECT_EQ(GetMaxShort(nullptr, 3), 0);
}

TEST_F(MessageCapture, BadArgumentsRaiseWithMessageBox) {
    const int values[] = {1};
    int variance = 0;
    try {
        CalcMeanVariance(values, 0, &variance);
        FAIL() << "no exception";
    } catch (const ZOKException& e) {
        EXPECT_EQ(e.Code(), 3);
        EXPECT_EQ(std::u16string(e.Message()), u"Count must be greater than 0.");
    }
    try {
        CalcMeanVariance(values, 1, nullptr);
        FAIL() << "no exception";
    } catch (const ZOKException& e) {
        EXPECT_EQ(std::u16string(e.Message()), u"Pointer is NULL.");
    }
    EXPECT_THROW(CalcRobustMean(values, -2, &variance), ZOKException);
    // Asserted rather than expected because the lines below index g_boxes.
    ASSERT_EQ(g_boxes.size(), 3u);
    EXPECT_EQ(g_boxes[0], "ZOKException|Count must be greater than 0.");
    EXPECT_EQ(g_boxes[1], "ZOKException|Pointer is NULL.");
}

TEST_F(MessageCapture, NegativeCodeAndCopiesShowNoBox) {
    ZOKException quiet(-1, u"quiet");
    ZOKException copy(quiet);
    EXPECT_TRUE(g_boxes.empty());
    ZOKException loud(0x10000, u"not supported IObject::Clone.");
    ZOKException loudCopy(loud);
    EXPECT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(loudCopy.Code(), 0x10000);
    EXPECT_NE(loudCopy.Message(), loud.Message());  // its own copy
    EXPECT_EQ(std::u16string(loudCopy.Message()), u"not supported IObject::Clone.");
}

TEST_F(MessageCapture, PrintWritesCodeAndNarrowMessage) {
    ZOKException e(3, u"Pointer is NULL.");
    char buffer[128] = {};
    FILE* f = fmemopen(buffer, sizeof buffer, "w");
    ASSERT_NE(f, nullptr);
    e.Print(f);
    // Closing flushes the stream into buffer, so it must come before the comparison.
    std::fclose(f);
    EXPECT_STREQ(buffer, "Error(3) : Pointer is NULL.\n");
    EXPECT_EQ(NarrowMessage(u"\u3042"), "\xE3\x81\x82");
}

}  // namespace
