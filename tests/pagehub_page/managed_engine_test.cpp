// The managed-host family with the real engine: a line set from a Japanese
// font, handed over as a 24-bit and as a 32-bit DIB, laid out, read as a
// whole area through the 64-bit handles, and walked character by character;
// each candidate code comes back as iconv's UTF-16 of its Shift-JIS code.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "tests/kit/dib_builder.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace {
// Status by which both the layout iterator and the character walk report that nothing is left, as
// opposed to 0 for an item delivered.
constexpr int kEnd = -1;
constexpr const char* kText = "日本語の文字を読む";

// The code goes to iconv high byte first, as Shift-JIS stores a double-byte character. It suits
// only codes from 256 up: 0x41 would be sent as the bytes 00 41 and come back as 0, the same value
// that stands for a failed conversion.
uint16_t Cp932ToUtf16(uint16_t code) {
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    unsigned char out[4] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 2, outLeft = sizeof out;
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // UTF-16LE puts the low byte first and writes no byte order mark, so the first two bytes are
    // the whole unit.
    return done == static_cast<size_t>(-1) ? 0 : static_cast<uint16_t>(out[0] | (out[1] << 8));
}

// The 24-bit page as a 32-bit DIB (blue, green, red, unused).
std::vector<uint8_t> Widened(const testkit::DibBlock& page) {
    const BITMAPINFOHEADER& h = *page.header();
    // Four bytes a dot keep each row a multiple of four, so rows need no padding. The height must
    // be positive, as it is used as a size.
    std::vector<uint8_t> block(40 + static_cast<size_t>(h.biWidth) * h.biHeight * 4);
    auto* wide = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
    *wide = h;
    wide->biBitCount = 32;
    // The copied header may hold the size of the 24-bit rows; 0 is valid for an uncompressed DIB.
    wide->biSizeImage = 0;
    wide->biClrUsed = 0;
    for (int y = 0; y < h.biHeight; ++y)
        for (int x = 0; x < h.biWidth; ++x) {
            const testkit::Rgb c = page.GetPixel24(x, y);
            // Rows are stored bottom-up while y counts from the top: in a page 10 high, y 0 lands
            // in stored row 9.
            uint8_t* dot = block.data() + 40 + (static_cast<size_t>(h.biHeight - 1 - y) * h.biWidth + x) * 4;
            dot[0] = c.blue, dot[1] = c.green, dot[2] = c.red;
        }
    return block;
}

// The parameter is the bit depth of the host DIB the test hands over.
class ManagedEngine : public ::testing::TestWithParam<int> {};

TEST_P(ManagedEngine, ALineIsLaidOutReadAndWalkedThroughTheFamily) {
    if (zokglyphs::TrainingFonts().empty()) GTEST_SKIP() << "no Japanese font installed";
    zokglyphs::Renderer renderer;
    ASSERT_TRUE(renderer.Open(zokglyphs::TrainingFonts()[0]));
    zokglyphs::PageLayout layout;
    layout.dpi = 300;
    layout.pointSize = 12;
    const zokglyphs::SetPage set = zokglyphs::SetText(renderer, kText, layout);
    ASSERT_TRUE(set.ok) << set.error;
    testkit::Bitmap bits(set.Width(), set.Height());
    for (int y = 0; y < set.Height(); ++y)
        for (int x = 0; x < set.Width(); ++x) bits.Set(x, y, set.Ink(x, y));
    testkit::DibBlock colour = testkit::ColourDibOf(bits, testkit::Rgb{20, 20, 60}, testkit::Rgb{250, 245, 235});
    // The resolution must be in the header before Widened copies it, so that both depths carry the
    // same one.
    colour.header()->biXPelsPerMeter = colour.header()->biYPelsPerMeter = 11811;  // 300 dpi
    std::vector<uint8_t> wide = Widened(colour);

    ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
    ASSERT_EQ(ZOKInitKanjiRecogCS(1), 0);
    BITMAPINFOHEADER* host = GetParam() == 24 ? colour.header() : reinterpret_cast<BITMAPINFOHEADER*>(wide.data());
    ASSERT_EQ(ZOKSetImageCS(host), 0);
    ZOK_RECT whole{};
    ASSERT_EQ(ZOKGetImageRectCS(&whole), 0);
    EXPECT_EQ(whole.width, set.Width());
    ASSERT_EQ(ZOKColorLayoutRecogCS(&whole), 0);
    ZOK_RECT area{};
    int kind = 0, sub = 0;
    ASSERT_EQ(ZOKLayoutIteratorCS(&area, &kind, &sub), 0);
    EXPECT_EQ(kind, ZOK_CS_KIND_TEXT);
    EXPECT_EQ(sub, 0);
    ZOK_RECT rest{};
    // A second call at its end proves that the layout found one region for the single line.
    EXPECT_EQ(ZOKLayoutIteratorCS(&rest, &kind, &sub), kEnd);

    uint64_t chain = 0;
    const int status = ZOKColorPartCharRecogCS(&chain, &area, 0, 0);
    ASSERT_EQ(status, 0);
    ASSERT_NE(chain, 0U);
    // Fails if the handle was cut to its low 32 bits on the way out.
    EXPECT_NE(chain >> 32, 0U);
    std::u32string expected;
    ASSERT_TRUE(zokglyphs::DecodeUtf8(kText, &expected));
    CharRecordCS record{};
    ASSERT_EQ(ZOKCreateRecogCS(&record, chain), 0);
    int read = 0, right = 0;
    for (;;) {
        const uint64_t at = (uint64_t{record.candHigh} << 32) | record.candLow;
        const auto* cand = reinterpret_cast<const _ZOK_CandInf*>(static_cast<uintptr_t>(at));
        for (int n = 0; n < 10; ++n) {
            NomineeCS nominee{};
            ASSERT_EQ(ZOKGetnThNominieeCS(&nominee, at, n), 0);
            const uint16_t code = cand->nominee[n].code;
            // Codes below 256 are expected unchanged; the others go through the conversion.
            EXPECT_EQ(nominee.code, code >= 256 ? Cp932ToUtf16(code) : code);
            EXPECT_EQ(nominee.distance, cand->nominee[n].score);
        }
        NomineeCS first{};
        ZOKGetnThNominieeCS(&first, at, 0);
        // Line-end records are in the chain too but stand for no character, so they do not advance
        // the position in the text.
        if (cand->nominee[0].code != kLineEndCode) {
            // Characters are compared by position, so one dropped or inserted character also
            // shifts those after it.
            if (read < static_cast<int>(expected.size()) && first.code == expected[read]) ++right;
            ++read;
        }
        // The walk steps on from the handle of the current record and overwrites the flat record
        // with the following one.
        const int next = ZOKCreateRecogNextCS(&record, at);
        if (next == kEnd) break;
        ASSERT_EQ(next, 0);
    }
    // In whole numbers: the text has 9 characters, so 7 right give 70 against 63 and pass, while 6
    // give 60 and fail.
    EXPECT_GE(right * 10, static_cast<int>(expected.size()) * 7) << "fewer than 70% of the characters read";
    // The head handle is freed, not the one the walk ended on.
    EXPECT_EQ(ZOKFreeCandInfCS(chain), 0);
    ZOKTerminateCS();
}

INSTANTIATE_TEST_SUITE_P(Depths, ManagedEngine, ::testing::Values(24, 32));

}  // namespace
