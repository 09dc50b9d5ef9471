// A jpost.dic assembled byte by byte from the file layout, independently of
// the generator's writer: seven big-endian section sizes, the class-join
// table, 256 connection lists, the matrix, one join word and two class
// words with their indexes. It must load and answer the lookups.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "post/post_dict.h"
#include "post/post_status.h"
#include "tests/post/post_fixture.h"

using namespace posttest;
using namespace post;

namespace {

// Shift-JIS codes of the words, spelled out.
constexpr uint16_t kGaku = 0x8A77;  // 学
constexpr uint16_t kSei = 0x90B6;   // 生
constexpr uint16_t kSen = 0x90E6;   // 先
constexpr uint16_t kWa = 0x82CD;    // は

void Be16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
}
void Be32(std::vector<uint8_t>& out, uint32_t v) {
    Be16(out, static_cast<uint16_t>(v >> 16));
    Be16(out, static_cast<uint16_t>(v & 0xFFFF));
}

std::vector<uint8_t> HandAssembledDictionary() {
    std::vector<uint8_t> s[7];
    // Section 0: 12 x 12 bytes '0' / '1'; only class 0 followed by class 1 may join.
    s[0].assign(144, '0');
    s[0][0 * 12 + 1] = '1';
    // Section 1: 256 lists; class 105 has the one pair {row 7, unused 0}.
    for (int cls = 0; cls < 256; ++cls) {
        Be16(s[1], cls == 105 ? 1 : 0);
        if (cls == 105) {
            Be16(s[1], 7);
            Be16(s[1], 0);
        }
    }
    // Section 2: 231 x 181 bytes; row 7 may be followed by column 20.
    s[2].assign(41811, '0');
    s[2][7 * 181 + 20] = '1';
    // Section 3: the join word は: length 1, right class 7, left class 20, attribute cell 0x3300.
    Be16(s[3], 0x0100);
    Be16(s[3], 0x0714);
    Be16(s[3], 0x3300);
    // Section 4: its bucket, then the closing entry at the end of the list (3 cells).
    Be16(s[4], kWa), Be16(s[4], 1), Be32(s[4], 0);
    Be16(s[4], 0xFFFF), Be16(s[4], 0), Be32(s[4], 3);
    // Section 5: 学生 and 先生 in the bucket of 生 (class 105, attribute 0x41),
    // each storing only its first character.
    Be16(s[5], 0x0200), Be16(s[5], 0x6941), Be16(s[5], kGaku);
    Be16(s[5], 0x0200), Be16(s[5], 0x6941), Be16(s[5], kSen);
    // Section 6: the bucket of 生 and the closing entry (6 cells).
    Be16(s[6], kSei), Be16(s[6], 2), Be32(s[6], 0);
    Be16(s[6], 0xFFFF), Be16(s[6], 0), Be32(s[6], 6);

    std::vector<uint8_t> file;
    for (const auto& section : s) Be32(file, static_cast<uint32_t>(section.size()));
    for (const auto& section : s) file.insert(file.end(), section.begin(), section.end());
    return file;
}

TEST(HandAssembledDict, LoadsAndAnswersLookups) {
    const std::vector<uint8_t> file = HandAssembledDictionary();
    ASSERT_EQ(file.size(), 28u + 144 + 516 + 41811 + 6 + 16 + 12 + 16);
    WorkScope scope;
    const std::string path = TestDir() + "/hand-jpost.dic";
    WriteFile(path, file);
    ASSERT_EQ(LoadDictFile(path), kOk);
    ASSERT_TRUE(PostDictLoaded());

    EXPECT_EQ(g_postDict.classJoin[1], '1');
    EXPECT_EQ(g_postDict.classJoin[12], '0');
    ASSERT_EQ(g_postDict.connLists[105].count, 1);
    EXPECT_EQ(g_postDict.connLists[105].pairs[0], 7);
    EXPECT_TRUE(MatrixAllows(7, 20));
    EXPECT_FALSE(MatrixAllows(7, 21));

    EXPECT_EQ(FindJoinWordKey(kWa), 0);
    EXPECT_EQ(FindJoinWordKey(kSei), -1);
    EXPECT_EQ(g_postDict.join.cells[2], 0x3300);  // the attribute cell, in machine order
    EXPECT_EQ(FindClassWordKey(kSei), 0);
    EXPECT_EQ(FindClassWordKey(kGaku), -1);
    EXPECT_EQ(FindClassWordKey(0xFFFE), -1);  // above every real key

    const uint16_t gakusei[] = {kGaku, kSei};
    const uint16_t sensei[] = {kSen, kSei};
    const uint16_t wrongFirst[] = {kWa, kSei};
    EXPECT_EQ(ClassWordExists(gakusei, 2, 105), 1);
    EXPECT_EQ(ClassWordExists(sensei, 2, 105), 1);
    EXPECT_EQ(ClassWordExists(gakusei, 2, 106), 0);  // right characters, other class
    EXPECT_EQ(ClassWordExists(wrongFirst, 2, 105), 0);
    EXPECT_EQ(ClassWordExists(gakusei + 1, 1, 105), 0);  // 生 alone is not stored
}

}  // namespace
