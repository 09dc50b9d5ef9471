// The T.4 decoder on hand-made code streams: row widths and padding, the
// ends of pages, the retry-worthy failures and their diagnostic texts.
#include <gtest/gtest.h>

#include <string>

#include "kanji/imagelib/fax/fax_codes.h"
#include "kanji/imagelib/fax/fax_decode.h"
#include "kanji/imagelib/tiff/tiff_source.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A code stream written bit by bit, stored least significant bit first.
class BitString {
public:
    BitString& Code(fax::CodeWord w) {
        for (int i = w.length - 1; i >= 0; --i) bits_ += ((w.bits >> i) & 1) ? '1' : '0';
        return *this;
    }
    BitString& Eol() { return Code(fax::EolCode()); }
    BitString& Run(bool black, int n) {
        while (n >= 64) {
            const int m = std::min(n / 64 * 64, fax::kMaxMakeUp);
            Code(fax::RunCode(black, m));
            n -= m;
        }
        return Code(fax::RunCode(black, n));
    }
    BitString& Mode(int mode) { return Code(fax::ModeCode(mode)); }
    BitString& Raw(const std::string& bits) {
        bits_ += bits;
        return *this;
    }
    Bytes Lsb() const {
        Bytes out((bits_.size() + 7) / 8, 0);
        for (size_t i = 0; i < bits_.size(); ++i)
            if (bits_[i] == '1') out[i / 8] |= static_cast<uint8_t>(1 << (i % 8));
        return out;
    }

private:
    std::string bits_;
};

// Code words of T.4 spelt out as the standard prints them, so that the
// fixtures built from them do not lean on the decoder's own code tables.
const std::string kEol = "000000000001";
const std::string kWhite64 = "11011";  // make-up code
const std::string kWhite3 = "1000";
const std::string kWhite4 = "1011";
const std::string kWhite9 = "10100";
const std::string kBlack3 = "10";
const std::string kBlack12 = "0000111";
const std::string kBlack13 = "00000100";
const std::string kPass = "0001";
const std::string kV0 = "1";
const std::string kVL3 = "0000010";
const std::string kOneDimensional = "1";  // Modified READ tag bits
const std::string kTwoDimensional = "0";

struct Decoded {
    uint8_t* rows = nullptr;
    int16_t stride = 0;
    int error = -1;
    ~Decoded() { ZOK2MemFree(rows); }
    bool Dot(int x, int y) const { return (rows[y * stride + x / 8] >> (7 - x % 8)) & 1; }
};

void Decode(const Bytes& code, int width, int height, int type, Decoded* out) {
    MemoryTiffSource source(code.data(), code.size());
    const FaxStrip strip{0, code.size()};
    out->rows = DecodeFaxImage(source, &strip, 1, 0, static_cast<int16_t>(width), static_cast<int16_t>(height),
                               type, false, &out->stride, &out->error);
}

TEST(FaxDecode, RowsArePaddedTo32BitsAndWhitePastTheWidth) {
    for (int width : {1728, 1700}) {
        BitString s;
        for (int y = 0; y < 3; ++y) s.Eol().Run(false, 0).Run(true, width);  // all black rows
        Decoded d;
        Decode(s.Lsb(), width, 3, kFaxModifiedHuffman, &d);
        ASSERT_EQ(d.error, 0);
        EXPECT_EQ(d.stride, 216);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 1728; ++x) ASSERT_EQ(d.Dot(x, y), x < width) << x;
    }
}

TEST(FaxDecode, ModifiedReadEndsAtReturnToControl) {
    BitString s;
    s.Eol().Raw("1").Run(false, 10).Run(true, 6);          // row 0, one-dimensional
    s.Eol().Raw("0").Mode(fax::kModeVerticalBase).Mode(fax::kModeVerticalBase);  // row 1: same as row 0
    for (int i = 0; i < 6; ++i) s.Eol().Raw("1");           // return to control
    Decoded d;
    Decode(s.Lsb(), 16, 10, kFaxModifiedRead, &d);
    ASSERT_EQ(d.error, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(d.Dot(x, y), y < 2 && x >= 10);
}

TEST(FaxDecode, ModifiedHuffmanShortOfTheHeightFails) {
    BitString s;
    for (int y = 0; y < 3; ++y) s.Eol().Run(false, 16);
    for (int i = 0; i < 6; ++i) s.Eol();
    Decoded d;
    Decode(s.Lsb(), 16, 5, kFaxModifiedHuffman, &d);
    EXPECT_EQ(d.rows, nullptr);
    EXPECT_EQ(d.error, 2);
}

// An end-of-line inside a Modified Huffman row ends it; the rest stays white.
TEST(FaxDecode, EndOfLineEndsAModifiedHuffmanRowEarly) {
    BitString s;
    s.Eol().Run(false, 3).Run(true, 2).Run(false, 4);  // then end-of-line with the black run pending
    s.Eol().Run(false, 1).Run(true, 15);
    Decoded d;
    Decode(s.Lsb(), 16, 2, kFaxModifiedHuffman, &d);
    ASSERT_EQ(d.error, 0);
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(d.Dot(x, 0), x == 3 || x == 4) << x;
        EXPECT_EQ(d.Dot(x, 1), x >= 1) << x;
    }
}

struct Failure {
    const char* name;
    BitString code;
    int type;
    const char* message;
};

TEST(FaxDecode, FailuresAndTheirTexts) {
    const int modeV0 = fax::kModeVerticalBase;
    Failure cases[] = {
        {"mr_start_not_eol", BitString().Raw("1").Run(false, 16), kFaxModifiedRead, "Start is not EOL\n"},
        {"2d_dots_past_width", BitString().Eol().Raw("0").Mode(fax::kModeHorizontal).Run(false, 10).Run(true, 9),
         kFaxModifiedRead, "line dot count error\n"},
        {"1d_dots_past_width_in_mr", BitString().Eol().Raw("1").Run(false, 17), kFaxModifiedRead,
         "line dot count error\n"},
        {"2d_row_ended_short", BitString().Eol().Raw("1").Run(false, 4).Eol(), kFaxModifiedRead,
         "line dot count error\n"},
        {"vertical_past_row_end", BitString().Eol().Raw("0").Mode(modeV0 + 1), kFaxModifiedRead,
         "Error dimension code\n"},
        // Row 1: white 4, black 12. Row 2: horizontal white 3 black 0, then VL3 lands left of a0.
        {"vertical_left_of_a0",
         BitString().Eol().Raw("1").Run(false, 4).Run(true, 12).Eol().Raw("0").Mode(fax::kModeHorizontal)
             .Run(false, 3).Run(true, 0).Mode(modeV0 - 3),
         kFaxModifiedRead, "Error dimension code\n"},
        {"invalid_white", BitString().Eol().Raw("00000000100"), kFaxModifiedHuffman, "White Encode Error\n"},
        {"invalid_black", BitString().Eol().Run(false, 2).Raw("000000000010"), kFaxModifiedHuffman,
         "Black Encode Error\n"},
        {"unknown_type", BitString().Eol(), 7, "Invalid decode type\n"},
    };
    for (const Failure& c : cases) {
        Decoded d;
        Decode(c.code.Lsb(), 16, 2, c.type, &d);
        EXPECT_EQ(d.rows, nullptr) << c.name;
        EXPECT_EQ(d.error, 2) << c.name;
        EXPECT_STREQ(FaxDecodeMessage(), c.message) << c.name;
    }
}

// Modified READ pages of two rows, the second coded against the first.
// a1 must lie right of a0 (a0 = -1 at the start of a row, so a change at
// dot 0 is allowed there), and after a pass a1 must lie right of b2 within
// the row, so a pass to the row's end is broken.
TEST(FaxDecode, TwoDimensionalChangesMustMoveRight) {
    struct Case {
        const char* name;
        int width;
        std::string row0;  // after its end-of-line and tag bit
        std::string row1;
        bool valid;
        int black0[2];  // black dots [from, to) of each row when valid
        int black1[2];
    };
    const std::string ref68to71 = kWhite64 + kWhite4 + kBlack3 + kWhite9;  // black 68..70 of 80
    const Case cases[] = {
        {"pass_to_row_end", 80, kWhite64 + kWhite4 + kBlack12, kPass, false, {}, {}},
        // V0 puts a1 on 68, VL3 on 71 - 3 = 68 again: it would cancel the change and leave the row white.
        {"vertical_onto_a0", 80, ref68to71, kV0 + kVL3 + kV0, false, {}, {}},
        {"pass_inside_row", 80, ref68to71, kPass + kV0, true, {68, 71}, {0, 0}},
        {"vertical_to_dot_0_at_row_start", 16, kWhite3 + kBlack13, kVL3 + kV0, true, {3, 16}, {0, 16}},
    };
    for (const Case& c : cases) {
        const std::string bits = kEol + kOneDimensional + c.row0 + kEol + kTwoDimensional + c.row1;
        Decoded d;
        Decode(BitString().Raw(bits).Lsb(), c.width, 2, kFaxModifiedRead, &d);
        if (!c.valid) {
            EXPECT_EQ(d.rows, nullptr) << c.name;
            EXPECT_EQ(d.error, 2) << c.name;
            EXPECT_STREQ(FaxDecodeMessage(), "Error dimension code\n") << c.name;
            continue;
        }
        ASSERT_EQ(d.error, 0) << c.name;
        for (int x = 0; x < c.width; ++x) {
            EXPECT_EQ(d.Dot(x, 0), x >= c.black0[0] && x < c.black0[1]) << c.name << " x " << x;
            EXPECT_EQ(d.Dot(x, 1), x >= c.black1[0] && x < c.black1[1]) << c.name << " x " << x;
        }
    }
}

// Two-dimensional rows without tag bits: a single end-of-line is skipped, two end the page.
TEST(FaxDecode, TwoDimensionalWithoutTags) {
    const int modeV0 = fax::kModeVerticalBase;
    BitString s;
    s.Mode(fax::kModeHorizontal).Run(false, 5).Run(true, 3).Mode(modeV0);  // row 0: black 5..7
    s.Eol();                                                               // skipped
    s.Mode(modeV0).Mode(modeV0).Mode(modeV0);                              // row 1 = row 0
    s.Eol().Eol();
    Decoded d;
    Decode(s.Lsb(), 16, 4, kFaxTwoDimensional, &d);
    ASSERT_EQ(d.error, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(d.Dot(x, y), y < 2 && x >= 5 && x < 8) << x << "," << y;
}

TEST(FaxDecode, MemoryFailureIsCode13) {
    const Bytes code = BitString().Eol().Run(false, 16).Lsb();
    for (int n = 1; n <= 3; ++n) {
        ZOKBasisFailAllocation(n);
        Decoded d;
        Decode(code, 16, 1, kFaxModifiedHuffman, &d);
        ZOKBasisFailAllocation(0);
        EXPECT_EQ(d.rows, nullptr);
        EXPECT_EQ(d.error, 13);
    }
}

}  // namespace
