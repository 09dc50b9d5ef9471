// The MMR codec against libtiff: our code decodes in libtiff to the same
// dots (and equals libtiff's own bytes), libtiff's raw G4 strips decode in
// ZOKMmrExpansion, plus the codec's own edge cases.
#include <gtest/gtest.h>

#include <string>

#include "kanji/imagelib/fax/fax_codes.h"
#include "kanji/imagelib/fax/mmr_codec.h"
#include "kanji/imagelib/tiff/tiff_api.h"
#include "kanji/imagelib/tiff/tiff_directory.h"
#include "kanji/imagelib/tiff/tiff_source.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/tiff/tiff_test_support.h"

namespace {

using tifftest::Q;
using Bytes = std::vector<uint8_t>;

// Encodes the columns from x to x + width over the full height of the page. The row stride is
// passed in bits, hence bytesPerRow * 8. The result is cut to the bytes written, or is empty when
// the encoder reports an error.
Bytes Encode(const testkit::Bitmap& page, int x, int width) {
    const ZOK_IMAGE& im = page.image();
    // Code can be longer than the dots it stands for, so the buffer is eight times the raw page,
    // plus 64 bytes for very small pages.
    Bytes out(static_cast<size_t>(im.bytesPerRow) * im.height * 8 + 64);
    const int n = EncodeMMR(im.data, im.bytesPerRow * 8, x, 0, width, im.height, out.data(), out.size());
    EXPECT_GT(n, 0);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// The one strip of a one-page TIFF file.
Bytes StripOf(const std::string& path) {
    FileTiffSource file;
    if (!file.Open(path.c_str())) return {};
    TiffByteOrder order;
    uint32_t dir = 0;
    if (!ReadTiffHeader(file, &order, &dir)) return {};
    uint8_t two[2];
    file.ReadAt(dir, two, 2);
    uint64_t offset = 0, count = 0;
    for (int i = 0; i < order.U16(two); ++i) {
        uint8_t raw[12];
        file.ReadAt(dir + 2 + 12 * i, raw, 12);
        const TiffEntry e = ParseTiffEntry(raw, order);
        if (e.tag == 273) offset = TiffEntryValue(e, order);
        if (e.tag == 279) count = TiffEntryValue(e, order);
    }
    Bytes strip(count);
    if (!file.ReadAt(offset, strip.data(), count)) return {};
    return strip;
}

// A page padded to whole bytes per row, as the writer stores it.
testkit::Bitmap Padded(const testkit::Bitmap& page) {
    // The added columns stay white. The padding matters for comparing bytes, because the row width
    // decides where the last code of a row ends: both coders must see the same width.
    testkit::Bitmap out(page.image().bytesPerRow * 8, page.height());
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.Get(x, y)) out.Set(x, y);
    return out;
}

// Checks the encoder in two ways: libtiff must read back the dots from a file of our writer, and
// the bare code must equal libtiff's strip byte for byte.
TEST(MmrCodec, LibtiffDecodesOurCodeAndWritesTheSameBytes) {
    if (!tifftest::HaveTools({"tiffcp", "tifftopnm", "ppm2tiff"})) GTEST_SKIP();
    const std::string dir = testkit::ScratchDir("tiff-mmr-libtiff");
    for (auto [width, height] : {std::pair{1701, 120}, std::pair{3001, 30}}) {
        const testkit::Bitmap page = Padded(width == 3001 ? tifftest::MakeWidePage(width, height)
                                                          : tifftest::MakeRunsPage(width, height, 5));
        const std::string name = dir + "/p" + std::to_string(width);
        // Our code in a file of our writer, decoded by libtiff.
        ASSERT_EQ(ZOK2SaveTiff(&page.image(), (name + "-ours.tif").c_str(), 1, 0, 0), 0);
        ASSERT_EQ(tifftest::Run("tifftopnm " + Q(name + "-ours.tif") + " > " + Q(name + "-ours.pbm")), 0);
        testkit::Bitmap decoded;
        ASSERT_TRUE(testkit::ReadPbm(name + "-ours.pbm", &decoded));
        EXPECT_TRUE(tifftest::SameDots(page, decoded));

        // libtiff's own coding of the same padded page, fill order 2, one strip.
        testkit::WritePbm(name + ".pbm", page);
        ASSERT_EQ(tifftest::Run("ppm2tiff -c none " + Q(name + ".pbm") + " " + Q(name + ".tif") +
                                " && tiffcp -c g4 -f lsb2msb -r " + std::to_string(height) + " " + Q(name + ".tif") +
                                " " + Q(name + "-g4.tif")),
                  0);
        // Equal bytes need the same bit order and a single strip. Encode puts the first code bit
        // into the lowest bit, which is what lsb2msb asks of tiffcp, and a second strip would
        // restart the reference row and add another end of block.
        EXPECT_EQ(Encode(page, 0, page.width()), StripOf(name + "-g4.tif")) << width;
    }
}

TEST(MmrCodec, ExpansionDecodesARawLibtiffStrip) {
    if (!tifftest::HaveTools({"tiffcp", "ppm2tiff"})) GTEST_SKIP();
    const std::string dir = testkit::ScratchDir("tiff-mmr-expansion");
    const testkit::Bitmap page = tifftest::MakeRunsPage(1701, 80, 11);
    testkit::WritePbm(dir + "/p.pbm", page);
    ASSERT_EQ(tifftest::Run("ppm2tiff -c none " + Q(dir + "/p.pbm") + " " + Q(dir + "/p.tif") + " && tiffcp -c g4 -r 80 " +
                            Q(dir + "/p.tif") + " " + Q(dir + "/g4.tif")),
              0);
    // Not const, because ZOKMmrExpansion reverses the bits of the buffer it is given.
    Bytes strip = StripOf(dir + "/g4.tif");
    ASSERT_FALSE(strip.empty());
    testkit::Bitmap out(1701, 80);
    EXPECT_EQ(ZOKMmrExpansion(strip.data(), &out.image(), static_cast<int>(strip.size())), 80);
    EXPECT_TRUE(tifftest::SameDots(page, out));
}

TEST(MmrCodec, AllWhitePageIsOneBitPerRowAndTheEndOfBlock) {
    testkit::Bitmap white(100, 20);
    // The row above the first counts as white, so every row is a single vertical-0 code. That
    // makes 20 + 24 = 44 bits, or 6 bytes with 4 zero bits of fill. The ones ending the two
    // end-of-line codes are bits 31 and 43: 0x80 in byte 3 and 0x08 in byte 5.
    const Bytes code = Encode(white, 0, 100);
    // 20 vertical-0 codes ('1'), then two end-of-line codes, least significant bit first.
    EXPECT_EQ(code, (Bytes{0xFF, 0xFF, 0x0F, 0x80, 0x00, 0x08}));
    testkit::Bitmap out(100, 20);
    out.FillRect(0, 0, 100, 20);  // the decoder clears white dots itself
    EXPECT_EQ(DecodeMMR(code.data(), code.size(), 100, out.image().data, out.image().bytesPerRow * 8, 20, 0, 0), 20);
    EXPECT_TRUE(tifftest::SameDots(white, out));
}

TEST(MmrCodec, RectangleRoundTripAtAnOddOffset) {
    const testkit::Bitmap page = tifftest::MakeRunsPage(300, 40, 3);
    // Both the source column 13 and the target column 29 lie inside a byte, so neither side can
    // work on whole bytes only.
    const int x = 13, width = 250;
    const Bytes code = Encode(page, x, width);
    testkit::Bitmap out(300, 45);
    MmrStatus status;
    EXPECT_EQ(DecodeMMR(code.data(), code.size(), width, out.image().data, out.image().bytesPerRow * 8, 40, 29, 5,
                        &status),
              40);
    EXPECT_EQ(status, MmrStatus::kOk);
    for (int y = 0; y < 45; ++y)
        for (int i = 0; i < 300; ++i) {
            // Source dot (13, 0) lands on (29, 5). Everything outside the 250 x 40 target
            // rectangle must stay white, including the dots that share a byte with its edges.
            const bool want = y >= 5 && i >= 29 && i < 29 + width && page.Get(i - 29 + x, y - 5);
            ASSERT_EQ(out.Get(i, y), want) << i << "," << y;
        }
}

TEST(MmrCodec, LongRunsUseSeveralMakeUpCodes) {
    // By the T.6 rules the second row first passes the black run above it, which leaves white 100
    // and black 600 to code. The blank third row lies under black from 5400 to the row end, so it
    // takes a horizontal white run of 6000 = 2560 + 2560 + 832 + 48.
    testkit::Bitmap page(6000, 3);
    page.FillRect(0, 0, 5300, 1);    // black 5300 = 2560 + 2560 + 128 + 52
    page.FillRect(5400, 1, 600, 1);  // white 5400
    const Bytes code = Encode(page, 0, 6000);
    testkit::Bitmap out(6000, 3);
    EXPECT_EQ(DecodeMMR(code.data(), code.size(), 6000, out.image().data, out.image().bytesPerRow * 8, 3, 0, 0), 3);
    EXPECT_TRUE(tifftest::SameDots(page, out));
}

TEST(MmrCodec, DecodingStopsAtTheRowLimit) {
    const testkit::Bitmap page = tifftest::MakeRunsPage(64, 30, 8);
    const Bytes code = Encode(page, 0, 64);
    // The bitmap has two rows more than the limit of 10, so a decoder that ran on into the
    // remaining 20 coded rows would leave dots there.
    testkit::Bitmap out(64, 12);
    EXPECT_EQ(DecodeMMR(code.data(), code.size(), 64, out.image().data, out.image().bytesPerRow * 8, 10, 0, 0), 10);
    for (int y = 10; y < 12; ++y)
        for (int x = 0; x < 64; ++x) EXPECT_FALSE(out.Get(x, y));
}

// The export takes its code most significant bit first: our encoder's bytes only after reversal.
TEST(MmrCodec, ExpansionNeedsMostSignificantBitFirst) {
    const testkit::Bitmap page = tifftest::MakeRunsPage(200, 20, 4);
    Bytes code = Encode(page, 0, 200);
    // A separate copy takes the first call, since the export changes its buffer and the second
    // call needs the original bytes.
    Bytes asWritten = code;
    testkit::Bitmap out(200, 20);
    EXPECT_LE(ZOKMmrExpansion(asWritten.data(), &out.image(), static_cast<int>(asWritten.size())), 0);
    for (auto& b : code) b = fax::kReverseBits[b];
    // Kept to compare with after the call, when the buffer itself has changed.
    const Bytes reversed = code;
    EXPECT_EQ(ZOKMmrExpansion(code.data(), &out.image(), static_cast<int>(code.size())), 20);
    EXPECT_TRUE(tifftest::SameDots(page, out));
    EXPECT_NE(code, reversed);  // the caller's buffer is reversed in place
}

// Hand-made codes: changing elements left of a0 or beyond the row end are broken codes.
Bytes Bits(const std::string& bits) {
    Bytes out((bits.size() + 7) / 8, 0);
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1') out[i / 8] |= static_cast<uint8_t>(1 << (i % 8));
    return out;
}

// Each code is decoded as a page 16 dots wide with room for 8 rows. A broken code returns minus
// the number of rows finished before the break, so a break in the first row gives 0 and only the
// status tells more.
TEST(MmrCodec, BrokenCodes) {
    // Two end-of-line codes, each eleven zeros and a one, form the end of block.
    const std::string eofb = "000000000001000000000001";
    struct C {
        const char* name;
        std::string bits;
        int result;
        MmrStatus status;
    } cases[] = {
        {"vertical_right_past_row_end", "011", 0, MmrStatus::kBroken},
        // Row 1: horizontal white 4 black 12. Row 2: horizontal white 3 black 0, then VL3 to b1 - 3 = 1 < a0.
        {"vertical_left_of_a0", "001" "1011" "0000111" "001" "1000" "0000110111" "0000010", -1, MmrStatus::kBroken},
        // Against the all-white row above, b2 of a pass is the row's end: nothing can follow it.
        {"pass_to_row_end", "0001" + eofb, 0, MmrStatus::kBroken},
        // Row 1: horizontal white 4 black 3, V0. Row 2: V0 to 4, then VL3 to 7 - 3 = 4, onto a0.
        {"vertical_onto_a0", "001" "1011" "10" "1" "1" "0000010" "1" + eofb, -1, MmrStatus::kBroken},
        {"end_of_block_after_row_1", "001" "1011" "0000111" + eofb, 1, MmrStatus::kOk},
        {"end_of_line_not_doubled", "001" "1011" "0000111" "000000000001" "1", -1, MmrStatus::kBroken},
        {"fill_before_end_of_line", "0000000000000001" "000000000001", 0, MmrStatus::kBroken},
        {"runs_past_the_width", "001" "1011" "0000110", 0, MmrStatus::kBroken},
        {"out_of_bytes", "1111", -4, MmrStatus::kBroken},
        {"empty", "", 0, MmrStatus::kBroken},
    };
    // Two cases depend on the zero fill bits. In runs_past_the_width they complete the code
    // 000011000 for black 15, and 4 + 15 = 19 is more than 16. In out_of_bytes the four ones are
    // four white rows, the four zeros after them start no complete code, and the result is -4.
    for (const C& c : cases) {
        const Bytes code = Bits(c.bits);
        testkit::Bitmap out(16, 8);
        MmrStatus status;
        EXPECT_EQ(DecodeMMR(code.data(), code.size(), 16, out.image().data, 16, 8, 0, 0, &status), c.result) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
    }
}

// One byte too little must give kMmrNoRoom without touching the guard, and a buffer of exactly the
// code's length must be enough.
TEST(MmrCodec, OutputCapacityIsNeverPassed) {
    const testkit::Bitmap page = tifftest::MakeRunsPage(400, 30, 6);
    const Bytes full = Encode(page, 0, 400);
    Bytes small(full.size() - 1, 0xEE);
    small.push_back(0x77);  // a guard byte just past the capacity
    EXPECT_EQ(EncodeMMR(page.image().data, page.image().bytesPerRow * 8, 0, 0, 400, 30, small.data(), full.size() - 1),
              kMmrNoRoom);
    EXPECT_EQ(small.back(), 0x77);
    Bytes exact(full.size());
    EXPECT_EQ(EncodeMMR(page.image().data, page.image().bytesPerRow * 8, 0, 0, 400, 30, exact.data(), exact.size()),
              static_cast<int>(full.size()));
}

// The failure armed with 1 strikes once: the Encode call after the first check expects success
// without disarming it.
TEST(MmrCodec, MemoryFailures) {
    const testkit::Bitmap page = tifftest::MakeRunsPage(64, 4, 1);
    Bytes out(256);
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(EncodeMMR(page.image().data, 64, 0, 0, 64, 4, out.data(), out.size()), kMmrNoMemory);
    const Bytes code = Encode(page, 0, 64);
    testkit::Bitmap dest(64, 4);
    MmrStatus status;
    ZOKBasisFailAllocation(1);
    // A failed allocation returns 0, just like a code broken in its first row, so the status is
    // what tells the two apart.
    EXPECT_EQ(DecodeMMR(code.data(), code.size(), 64, dest.image().data, 64, 4, 0, 0, &status), 0);
    EXPECT_EQ(status, MmrStatus::kNoMemory);
    // Disarms the failure so that it cannot reach a later test in the same process.
    ZOKBasisFailAllocation(0);
}

// Each call spoils one argument and keeps the others usable, so every check is reached on its own.
TEST(MmrCodec, ExpansionRejectsBadArguments) {
    testkit::Bitmap out(16, 4);
    uint8_t code[4] = {};
    EXPECT_EQ(ZOKMmrExpansion(nullptr, &out.image(), 4), 0);
    EXPECT_EQ(ZOKMmrExpansion(code, nullptr, 4), 0);
    EXPECT_EQ(ZOKMmrExpansion(code, &out.image(), -1), 0);
}

}  // namespace
