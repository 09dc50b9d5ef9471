// The exported byte tables: worked values, and a property check that decodes
// every entry back into the dots of its byte (independently of how the
// tables are generated).
#include <gtest/gtest.h>

#include <cstdint>

#include "kanji/imagelib/image/byte_tables.h"

namespace {

// Dots first..last of b (bit 0 = most significant), others cleared.
int Window(int b, int first, int last) {
    // One mask bit for each dot of the window: first = 2 and last = 4 give 0x20 | 0x10 | 0x08 =
    // 0x38.
    int mask = 0;
    for (int bit = first; bit <= last; ++bit) mask |= 0x80 >> bit;
    return b & mask;
}

// Decodes a start/length entry; fails the test when it is not a list of
// separated, ordered runs inside first..last with zeros after it.
int DecodeBlackRuns(const uint8_t* entry, int first, int last) {
    // Runs need a white dot between them, so eight dots hold four at most.
    const int count = entry[0];
    EXPECT_LE(count, 4);
    // Starting at -2 lets the first run begin at dot 0, as the check below asks for start >
    // previousEnd + 1.
    int value = 0, previousEnd = -2;
    for (int r = 0; r < count; ++r) {
        const int start = entry[1 + 2 * r], length = entry[2 + 2 * r];
        EXPECT_GE(length, 1);
        EXPECT_GE(start, first);
        EXPECT_LE(start + length - 1, last);
        EXPECT_GT(start, previousEnd + 1) << "runs must be separated by white";
        // EXPECT carries on after a failure, so the loop has its own stop at the end of the byte.
        for (int bit = start; bit < start + length && bit < 8; ++bit) value |= 0x80 >> bit;
        previousEnd = start + length - 1;
    }
    for (int k = 1 + 2 * count; k < kRunEntryBytes; ++k) EXPECT_EQ(entry[k], 0);
    return value;
}

// Decodes a signed run-length entry that covers bits first..last.
int DecodeSignedRuns(const int8_t* entry, int first, int last) {
    // A window of n dots has at least one run, white or black, and at most n.
    const int count = entry[0];
    EXPECT_GE(count, 1);
    EXPECT_LE(count, last - first + 1);
    // A previous sign of 0 equals neither colour, so the first run may have either.
    int value = 0, bit = first, previousSign = 0;
    for (int r = 0; r < count; ++r) {
        const int length = entry[1 + r];
        EXPECT_NE(length, 0);
        const int sign = length > 0 ? 1 : -1;
        EXPECT_NE(sign, previousSign) << "colours must alternate";
        previousSign = sign;
        // White runs set nothing but still move bit on; a run's place comes only from the lengths
        // before it.
        for (int k = 0; k < (length > 0 ? length : -length) && bit < 8; ++k, ++bit)
            if (length > 0) value |= 0x80 >> bit;
    }
    EXPECT_EQ(bit, last + 1) << "lengths must add up to the window";
    for (int k = 1 + count; k < kRunEntryBytes; ++k) EXPECT_EQ(entry[k], 0);
    return value;
}

TEST(ByteTables, RunTablesDecodeToTheirBytes) {
    // The tables indexed by w cover dots w to 7 in the F forms and 0 to w in the L forms, so each
    // byte is decoded in both windows for each w. The trace names the failing pair.
    for (int w = 0; w < 8; ++w)
        for (int b = 0; b < 256; ++b) {
            SCOPED_TRACE(testing::Message() << "w " << w << " byte " << b);
            EXPECT_EQ(DecodeBlackRuns(ZOK_ftbl[w][b], w, 7), Window(b, w, 7));
            EXPECT_EQ(DecodeBlackRuns(ZOK_ltbl[w][b], 0, w), Window(b, 0, w));
            EXPECT_EQ(DecodeSignedRuns(ZOKFtable[w][b], w, 7), Window(b, w, 7));
            EXPECT_EQ(DecodeSignedRuns(ZOKLtable[w][b], 0, w), Window(b, 0, w));
        }
    for (int b = 0; b < 256; ++b) EXPECT_EQ(DecodeSignedRuns(ZOKTable[b], 0, 7), b) << b;
}

TEST(ByteTables, WorkedValues) {
    EXPECT_EQ(ZOKTable[0x00][0], 1);
    EXPECT_EQ(ZOKTable[0x00][1], -8);
    // 0x05 is 00000101: five white, one black, one white and one black, so a count of 4 and then
    // -5, 1, -1, 1.
    const int8_t five[] = {4, -5, 1, -1, 1, 0, 0, 0, 0};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(ZOKTable[0x05][k], five[k]);
    EXPECT_EQ(ZOKTable[0xFF][0], 1);
    EXPECT_EQ(ZOKTable[0xFF][1], 8);
    // Dots 3 to 7 of 0xFF are five black ones; dots 0 to 3 of 0x0F, checked next, are four white
    // ones.
    EXPECT_EQ(ZOKFtable[3][0xFF][0], 1);
    EXPECT_EQ(ZOKFtable[3][0xFF][1], 5);
    EXPECT_EQ(ZOKLtable[3][0x0F][0], 1);
    EXPECT_EQ(ZOKLtable[3][0x0F][1], -4);
    // 0xC3 is 11000011. From dot 2 on, the only run starts at 6 with length 2; up to dot 2 it
    // starts at 0 with length 2.
    EXPECT_EQ(ZOK_ftbl[2][0xC3][0], 1);
    EXPECT_EQ(ZOK_ftbl[2][0xC3][1], 6);
    EXPECT_EQ(ZOK_ftbl[2][0xC3][2], 2);
    EXPECT_EQ(ZOK_ltbl[2][0xC3][0], 1);
    EXPECT_EQ(ZOK_ltbl[2][0xC3][1], 0);
    EXPECT_EQ(ZOK_ltbl[2][0xC3][2], 2);
    // Points at the entry for difference 0, so negative differences index backwards from it.
    const int32_t* middle = &ZOKSqr_table[kSquareTableMiddle];
    EXPECT_EQ(middle[-255], 65025);
    EXPECT_EQ(middle[255], 65025);
    for (int d = -255; d <= 255; ++d) EXPECT_EQ(middle[d], d * d);
}

TEST(ByteTables, MasksAndCounts) {
    // The start mask keeps dots i to 7 and the end mask dots 0 to i: for i = 2 they are 0x3F and
    // 0xE0.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ZOKStMask[i], 0xFF >> i);
        EXPECT_EQ(ZOKEdMask[i], Window(0xFF, 0, i));
        EXPECT_EQ(ZOKBlackBit[i], 0x80 >> i);
    }
    for (int b = 0; b < 256; ++b) EXPECT_EQ(ZOKBitCntTbl[b], __builtin_popcount(b)) << b;
}

}  // namespace
