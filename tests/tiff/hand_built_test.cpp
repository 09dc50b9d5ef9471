// Hand-built TIFF files, hostile and unusual: each hostile one gives its
// status with no hang, no overrun and no large allocation; the unusual but
// valid ones load dot for dot.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kanji/imagelib/fax/fax_codes.h"
#include "kanji/imagelib/fax/mmr_codec.h"
#include "kanji/imagelib/tiff/tiff_api.h"
#include "tests/tiff/tiff_builder.h"
#include "tests/tiff/tiff_test_support.h"

namespace {

using tifftest::Entry;
using tifftest::TiffBuilder;
using Bytes = std::vector<uint8_t>;

// Builds small TIFF files in memory, writes them to a scratch directory and loads them back,
// checking the status and, where loading succeeds, the dots. Nearly all pages carry one computed
// dot pattern, so the expected image can be recomputed from coordinates instead of being stored. A
// page starts as a list of directory entries, which a test changes before the builder writes the
// directory; strip data is normally appended first, because the entries need its offset. The
// broken files sit in a table run by one parameterised test, while the unusual valid ones have
// tests of their own.
constexpr int kW = 37;
constexpr int kH = 9;
// 37 dots take 5 bytes, with 3 padding bits at the end of a row; the whole page is 45 bytes.
constexpr int kRowBytes = (kW + 7) / 8;

// Row 0 is black at dots 0, 2, 5 and 8, then repeats every 11 dots. Each following row is the one
// above moved two dots left, and rows repeat only after 11, so the 9 rows of the standard page all
// differ and a misplaced row shows up. No two black dots touch within a row.
bool Pattern(int x, int y) { return (x * 7 + y * 3) % 11 < 4; }

testkit::Bitmap PatternPage(int width, int height) {
    testkit::Bitmap page(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (Pattern(x, y)) page.Set(x, y);
    return page;
}

// An entry with the same tag is replaced where it stands, so the positions of the other entries
// stay put; tests that patch a field by entry index rely on this. A new tag goes to the end.
void SetEntry(std::vector<Entry>& entries, Entry e) {
    for (auto& old : entries)
        if (old.tag == e.tag) {
            old = e;
            return;
        }
    entries.push_back(e);
}

void RemoveEntry(std::vector<Entry>& entries, uint16_t tag) {
    std::erase_if(entries, [tag](const Entry& e) { return e.tag == tag; });
}

// An uncompressed page of kW x kH dots, changed by `tweak` before its directory is written.
Bytes Uncompressed(const std::function<void(std::vector<Entry>&, TiffBuilder&)>& tweak = {}) {
    // The strip is appended before tweak runs, so tweak can see it through the builder and append
    // arrays after it. An empty tweak tests false and is skipped.
    TiffBuilder b;
    const uint32_t strip = b.Append(tifftest::PackRows(kW, kH, Pattern));
    auto entries = tifftest::PageEntries(kW, kH, 1, strip, kRowBytes * kH);
    if (tweak) tweak(entries, b);
    b.AddDirectory(entries);
    return b.bytes();
}

// The MMR code of `rows` rows of the pattern, least significant bit first.
Bytes MmrCode(int width, int rows) {
    const int rowBytes = (width + 7) / 8;
    const Bytes raw = tifftest::PackRows(width, rows, Pattern);
    // Four times the raw size plus 64 bytes is room for the code: 5 * 9 * 4 + 64 = 244 bytes for
    // the standard page. The result is then cut to the length the encoder returns, and a failed
    // encoding gives an empty vector.
    Bytes code(static_cast<size_t>(rowBytes) * rows * 4 + 64);
    // The row pitch is passed in dots, not bytes: 40 for a width of 37.
    const int n = EncodeMMR(raw.data(), rowBytes * 8, 0, 0, width, rows, code.data(), code.size());
    code.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return code;
}

// declaredHeight goes into the directory only, so it may differ from the number of rows in the
// code.
Bytes T6Page(const Bytes& code, int declaredHeight) {
    TiffBuilder b;
    const uint32_t strip = b.Append(code);
    auto entries = tifftest::PageEntries(kW, declaredHeight, 4, strip, static_cast<uint32_t>(code.size()));
    // Tag 266 is the fill order; 2 says that the first code bit is the lowest bit of a byte, which
    // is how MmrCode and MhCode leave their bytes.
    entries.push_back({266, 3, 1, 2});
    b.AddDirectory(entries);
    return b.bytes();
}

// Modified Huffman rows of the pattern, each after an end-of-line, least significant bit first.
Bytes MhCode(int width, int fromRow, int toRow) {
    Bytes out;
    int bit = 0;
    // Code words go in from their highest bit down, while the bytes fill from bit 0 up; a new byte
    // is started whenever bit reaches a multiple of 8.
    auto put = [&](fax::CodeWord w) {
        for (int i = w.length - 1; i >= 0; --i) {
            if (bit % 8 == 0) out.push_back(0);
            if ((w.bits >> i) & 1) out.back() |= static_cast<uint8_t>(1 << (bit % 8));
            ++bit;
        }
    };
    // A run of 64 dots or more is written as make-up codes followed by a terminating code: 100
    // becomes 64 and 36. The terminating code is written even when 0 dots remain, since a run ends
    // only with one.
    auto run = [&](bool black, int n) {
        while (n >= 64) {
            const int m = std::min(n / 64 * 64, fax::kMaxMakeUp);
            put(fax::RunCode(black, m));
            n -= m;
        }
        put(fax::RunCode(black, n));
    };
    for (int y = fromRow; y < toRow; ++y) {
        put(fax::EolCode());
        // A coded row starts with a white run. Row 0 of the pattern begins with a black dot, so
        // the first pass through the loop writes a white run of 0.
        bool black = false;
        int x = 0;
        while (x < width) {
            int end = x;
            while (end < width && Pattern(end, y) == black) ++end;
            run(black, end - x);
            x = end;
            black = !black;
        }
    }
    return out;
}

struct BadCase {
    const char* name;
    // A function rather than finished bytes, so a file is built only when its own test runs.
    std::function<Bytes()> build;
    int page;
    int status;
    int pageCount;  // -1: not checked
};

// Status 1540 goes with too many entries, 1541 with a wrong field type, 1546 with a side over the
// limit, 1547 with the compression and 1548 with the sample format; 1538 covers damaged structure
// or data and pages that do not exist. The page count is expected even with most failures. In
// width_long_70000_no_wrap, 70000 cut to 16 bits would be 4464, which is below the limit, so the
// full value has to be compared.
const BadCase kCases[] = {
    {"entries_101",
     [] {
         // Filler entries with unused tags bring the directory to exactly 101; the next case stops
         // at 100 and loads, which fixes the limit between them.
         return Uncompressed([](std::vector<Entry>& e, TiffBuilder&) {
             for (uint16_t tag = 40000; e.size() < 101; ++tag) e.push_back({tag, 3, 1, 0});
         });
     },
     1, 1540, 1},
    {"entries_100_load",
     [] {
         return Uncompressed([](std::vector<Entry>& e, TiffBuilder&) {
             for (uint16_t tag = 40000; e.size() < 100; ++tag) e.push_back({tag, 3, 1, 0});
         });
     },
     1, 0, 1},
    {"width_7137", [] { return Uncompressed([](auto& e, auto&) { SetEntry(e, {256, 4, 1, 7137}); }); }, 1, 1546, 1},
    {"height_7137", [] { return Uncompressed([](auto& e, auto&) { SetEntry(e, {257, 3, 1, 7137}); }); }, 1, 1546, 1},
    {"width_short_40000", [] { return Uncompressed([](auto& e, auto&) { SetEntry(e, {256, 3, 1, 40000}); }); }, 1,
     1546, 1},
    {"width_long_70000_no_wrap", [] { return Uncompressed([](auto& e, auto&) { SetEntry(e, {256, 4, 1, 70000}); }); },
     1, 1546, 1},
    {"width_0", [] { return Uncompressed([](auto& e, auto&) { SetEntry(e, {256, 4, 1, 0}); }); }, 1, 1538, 1},
    {"height_missing", [] { return Uncompressed([](auto& e, auto&) { RemoveEntry(e, 257); }); }, 1, 1538, 1},
    {"compression_5", [] { return Uncompressed([](auto& e, auto&) { SetEntry(e, {259, 3, 1, 5}); }); }, 1, 1547, 1},
    {"bits_per_sample_2", [] { return Uncompressed([](auto& e, auto&) { SetEntry(e, {258, 3, 1, 2}); }); }, 1, 1548,
     1},
    {"photometric_2", [] { return Uncompressed([](auto& e, auto&) { SetEntry(e, {262, 3, 1, 2}); }); }, 1, 1548, 1},
    {"width_of_type_byte", [] { return Uncompressed([](auto& e, auto&) { SetEntry(e, {256, 1, 1, kW}); }); }, 1,
     1541, 1},
    {"page_3_of_2",
     [] {
         TiffBuilder b;
         const uint32_t strip = b.Append(tifftest::PackRows(kW, kH, Pattern));
         const uint32_t first = b.AddDirectory(tifftest::PageEntries(kW, kH, 1, strip, kRowBytes * kH));
         const uint32_t second = b.AddDirectory(tifftest::PageEntries(kW, kH, 1, strip, kRowBytes * kH));
         // The first directory was written before the second one's offset was known, so its link
         // is filled in afterwards.
         b.PutU32(b.LinkPosition(first), second);
         return b.bytes();
     },
     3, 1538, 2},
    {"loop_of_two",
     [] {
         TiffBuilder b;
         const uint32_t strip = b.Append(tifftest::PackRows(kW, kH, Pattern));
         const uint32_t first = b.AddDirectory(tifftest::PageEntries(kW, kH, 1, strip, kRowBytes * kH));
         // The second directory links back to the first, and the patch below closes the ring.
         // Following links blindly would find a page 3; the expected count is 2 and the request
         // fails.
         const uint32_t second = b.AddDirectory(tifftest::PageEntries(kW, kH, 1, strip, kRowBytes * kH), first);
         b.PutU32(b.LinkPosition(first), second);
         return b.bytes();
     },
     3, 1538, 2},
    {"loop_to_itself",
     [] {
         TiffBuilder b;
         const uint32_t strip = b.Append(tifftest::PackRows(kW, kH, Pattern));
         const uint32_t first = b.AddDirectory(tifftest::PageEntries(kW, kH, 1, strip, kRowBytes * kH));
         // Here the page asked for does exist, yet the loop in its own link is enough to refuse
         // the file.
         b.PutU32(b.LinkPosition(first), first);
         return b.bytes();
     },
     1, 1538, 1},
    {"strip_bytes_beyond_image",
     [] {
         TiffBuilder b;
         Bytes rows = tifftest::PackRows(kW, kH, Pattern);
         // 500 extra bytes are 100 more rows of 5 bytes, all black. The page must still match the
         // pattern, so the surplus is ignored and not written below the image.
         rows.resize(rows.size() + 500, 0xFF);  // more rows than the image has
         const uint32_t strip = b.Append(rows);
         b.AddDirectory(tifftest::PageEntries(kW, kH, 1, strip, static_cast<uint32_t>(rows.size())));
         return b.bytes();
     },
     1, 0, 1},
    {"t6_no_eofb_rows_reach_limit",
     [] {
         // The code of kH + 5 rows cut right after row kH: no end-of-facsimile-block.
         const Bytes head = MmrCode(kW, kH);
         Bytes code = MmrCode(kW, kH + 5);
         // The end-of-facsimile-block is 24 bits, so the code of kH rows less 3 bytes is just long
         // enough to hold the last bit of row kH.
         code.resize(head.size() - 3);
         return T6Page(code, kH);
     },
     1, 0, 1},
    {"t6_no_eofb_rows_short",
     [] {
         // The code stops after 9 rows while the directory promises 14, and no end code says that
         // the page is over, so this fails. With the end code in place a short page is accepted,
         // as RowsTheDataDoesNotReachAreWhite shows.
         Bytes code = MmrCode(kW, kH);
         code.resize(code.size() - 3);
         return T6Page(code, kH + 5);
     },
     1, 1538, 1},
    {"t6_broken_first_row", [] { return T6Page(Bytes{0x00, 0x00, 0x00, 0x00, 0x10}, kH); }, 1, 1538, 1},
    {"t6_no_rows_per_strip",
     [] {
         TiffBuilder b;
         const Bytes code = MmrCode(kW, kH);
         const uint32_t strip = b.Append(code);
         auto e = tifftest::PageEntries(kW, kH, 4, strip, static_cast<uint32_t>(code.size()));
         // Without tag 278, rows per strip, the single strip stands for the whole page.
         RemoveEntry(e, 278);
         e.push_back({266, 3, 1, 2});
         b.AddDirectory(e);
         return b.bytes();
     },
     1, 0, 1},
    {"strip_past_end_of_file",
     [] {
         // The directory is appended after this size is taken, so the 1000 bytes leave room for it
         // and the offset still lies past the end.
         return Uncompressed([](auto& e, TiffBuilder& b) { SetEntry(e, {273, 4, 1, static_cast<uint32_t>(b.bytes().size() + 1000)}); });
     },
     1, 1538, 1},
    {"byte_count_ffffffff",
     [] { return Uncompressed([](auto& e, auto&) { SetEntry(e, {279, 4, 1, 0xFFFFFFFFu}); }); }, 1, 1538, 1},
    {"strip_count_0x40000000",
     [] {
         return Uncompressed([](auto& e, auto&) {
             // At 4 bytes a value the array would take 0x100000000 bytes, which is 0 in 32-bit
             // arithmetic; a size check done in 32 bits would let it through.
             SetEntry(e, {273, 4, 0x40000000u, 8});
             SetEntry(e, {279, 4, 0x40000000u, 8});
         });
     },
     1, 1538, 1},
    {"more_strips_than_rows",
     [] {
         return Uncompressed([](auto& e, TiffBuilder& b) {
             // Ten strips for nine rows. Each one points at 5 bytes that are in the file, so it is
             // the number of strips that makes the page fail.
             std::vector<uint32_t> offsets(kH + 1, 8), counts(kH + 1, kRowBytes);
             SetEntry(e, {273, 4, kH + 1, b.AppendU32s(offsets)});
             SetEntry(e, {279, 4, kH + 1, b.AppendU32s(counts)});
         });
     },
     1, 1538, 1},
    {"strip_arrays_of_different_counts",
     [] {
         return Uncompressed([](auto& e, TiffBuilder& b) {
             // The three offsets, 8, 23 and 38, split the page into strips of three rows, but only
             // two byte counts follow.
             SetEntry(e, {273, 4, 3, b.AppendU32s({8, 8 + kRowBytes * 3, 8 + kRowBytes * 6})});
             SetEntry(e, {279, 4, 2, b.AppendU32s({kRowBytes * 3, kRowBytes * 3})});
         });
     },
     1, 1538, 1},
    {"no_byte_counts", [] { return Uncompressed([](auto& e, auto&) { RemoveEntry(e, 279); }); }, 1, 1538, 1},
    {"header_only_4_bytes", [] { return Bytes{'I', 'I', 42, 0}; }, 1, 1538, -1},
    {"first_directory_past_end",
     [] {
         Bytes f = Uncompressed();
         // Bytes 4 to 7 of the header hold the offset of the first directory, low byte first. It
         // becomes 0xFFF0, or 65520, far beyond this small file; the page count is still expected
         // to be 1.
         f[4] = 0xF0;
         f[5] = 0xFF;
         return f;
     },
     1, 1538, 1},
};

class BadFiles : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadFiles, GiveTheirStatus) {
    const BadCase& c = GetParam();
    const std::string dir = testkit::ScratchDir(std::string("tiff-bad-") + c.name);
    const std::string path = dir + "/f.tif";
    ASSERT_TRUE(tifftest::WriteBytes(path, c.build()));
    tifftest::Loaded loaded = tifftest::Load(path, c.page);
    EXPECT_EQ(loaded.status, c.status);
    if (c.pageCount >= 0) {
        EXPECT_EQ(loaded.extra.pageCount, c.pageCount);
    }
    // A case with status 0 must therefore describe the standard kW by kH pattern page, whatever
    // else is odd about it.
    if (c.status == 0) {
        EXPECT_TRUE(tifftest::SameDots(PatternPage(kW, kH), loaded.image));
    }
}

// The prefix names this suite Table/BadFiles, apart from the plain BadFiles tests below, which do
// not use the fixture class. The case names become part of the test names, so they must be unique
// and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, BadFiles, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// A strip that the file ends inside: the directory comes first, the strip last.
TEST(BadFiles, StripCutShortByTheEndOfTheFile) {
    TiffBuilder b;
    const Bytes rows = tifftest::PackRows(kW, kH, Pattern);
    auto e = tifftest::PageEntries(kW, kH, 1, 0, kRowBytes * kH);
    const uint32_t dir = b.AddDirectory(e);
    const uint32_t strip = b.Append(rows);
    // A directory starts with a 2-byte entry count, each entry has 12 bytes, and the value follows
    // 8 bytes of tag, type and count: dir + 2 + 60 + 8 = dir + 70.
    b.PutU32(dir + 2 + 12 * 5 + 8, strip);  // entry 5 is the strip offset
    Bytes f = b.bytes();
    // Cuts off exactly the last row of the strip.
    f.resize(f.size() - kRowBytes);
    const std::string path = testkit::ScratchDir("tiff-cut") + "/f.tif";
    ASSERT_TRUE(tifftest::WriteBytes(path, f));
    EXPECT_EQ(tifftest::Load(path).status, 1538);
    // resize adds zero bytes, not the row that was cut, so only the status is checked here and not
    // the dots.
    f.resize(f.size() + kRowBytes);  // whole again: loads
    ASSERT_TRUE(tifftest::WriteBytes(path, f));
    EXPECT_EQ(tifftest::Load(path).status, 0);
}

TEST(BadFiles, MissingFileCannotBeOpened) {
    const std::string dir = testkit::ScratchDir("tiff-missing");
    EXPECT_EQ(tifftest::Load(dir + "/none.tif").status, 1537);
    EXPECT_EQ(tifftest::Load(dir).status, 1537);  // a directory is no file
    ZOK_IMAGE image{};
    // Nonzero start values show that the failing call itself sets both resolutions to 0.
    int16_t x = 5, y = 5;
    EXPECT_EQ(ZOK2LoadTiff(&image, (dir + "/none.tif").c_str(), &x, &y), 1537);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(image.data, nullptr);
    // A null image or path gives 2, a status apart from the 1537 of a file that cannot be opened.
    EXPECT_EQ(ZOK2LoadTiff(nullptr, "x", &x, &y), 2);
    EXPECT_EQ(ZOK2LoadTiffEX(&image, nullptr, nullptr), 2);
}

// Mirrors the bits of each byte, 0x01 to 0x80, which turns code stored lowest bit first into
// highest bit first. Pages made this way leave out tag 266, whose default is that order.
Bytes WithFillOrder1(Bytes code) {
    for (auto& b : code) b = fax::kReverseBits[b];
    return code;
}

std::string SaveBytes(const std::string& name, const Bytes& bytes) {
    const std::string path = testkit::ScratchDir("tiff-hand-" + name) + "/f.tif";
    // EXPECT is used because ASSERT cannot return from a function with a result; after a failed
    // write the path is still returned.
    EXPECT_TRUE(tifftest::WriteBytes(path, bytes));
    return path;
}

void ExpectPattern(const std::string& name, const Bytes& bytes, int width = kW, int height = kH) {
    tifftest::Loaded loaded = tifftest::Load(SaveBytes(name, bytes));
    // ASSERT leaves only this helper, so the calling test goes on to its next file.
    ASSERT_EQ(loaded.status, 0) << name;
    EXPECT_TRUE(tifftest::SameDots(PatternPage(width, height), loaded.image)) << name;
}

// The largest page accepted: the cases with a side of 7137 give 1546. Both sides are at the limit
// at once.
TEST(UnusualFiles, WidthAndHeight7136Load) {
    TiffBuilder b;
    const int w = 7136, h = 7136;
    const Bytes code = MmrCode(w, h);
    const uint32_t strip = b.Append(code);
    auto e = tifftest::PageEntries(w, h, 4, strip, static_cast<uint32_t>(code.size()));
    e.push_back({266, 3, 1, 2});
    b.AddDirectory(e);
    ExpectPattern("7136", b.bytes(), w, h);
}

// Strip arrays of SHORT values, stored in the entry itself and elsewhere, in both byte orders.
TEST(UnusualFiles, ShortStripArrays) {
    for (bool big : {false, true}) {
        TiffBuilder b(big);
        const Bytes rows = tifftest::PackRows(kW, kH, Pattern);
        const uint32_t strip = b.Append(rows);
        auto e = tifftest::PageEntries(kW, kH, 1, strip, 0);
        SetEntry(e, {278, 3, 1, 5});
        // Two strips: both SHORT values fit the field.
        SetEntry(e, {273, 3, 2, 0});
        SetEntry(e, {279, 3, 2, 0});
        const uint32_t dir = b.AddDirectory(e);
        auto fieldOf = [&](int index) { return dir + 2 + 12 * index + 8; };
        // Writes a into the first two bytes and c into the last two, each in the file's byte
        // order. For a = 0x0123 the bytes are 23 01 in a little-endian file and 01 23 in a
        // big-endian one.
        auto put16s = [&](uint32_t at, uint16_t a, uint16_t c) {
            auto& bytes = b.bytes();
            bytes[at + (big ? 1 : 0)] = static_cast<uint8_t>(a);
            bytes[at + (big ? 0 : 1)] = static_cast<uint8_t>(a >> 8);
            bytes[at + (big ? 3 : 2)] = static_cast<uint8_t>(c);
            bytes[at + (big ? 2 : 3)] = static_cast<uint8_t>(c >> 8);
        };
        // Entries 5 and 7 are the strip offsets and byte counts. The first strip has 5 rows, 25
        // bytes, and the second the remaining 4 rows, 20 bytes.
        put16s(fieldOf(5), static_cast<uint16_t>(strip), static_cast<uint16_t>(strip + 5 * kRowBytes));
        put16s(fieldOf(7), 5 * kRowBytes, 4 * kRowBytes);
        ExpectPattern(big ? "short-inline-big" : "short-inline", b.bytes());

        // Three strips: the arrays are elsewhere.
        TiffBuilder c(big);
        const uint32_t s = c.Append(rows);
        auto e3 = tifftest::PageEntries(kW, kH, 1, s, 0);
        SetEntry(e3, {278, 3, 1, 3});
        // Three SHORT values need 6 bytes and no longer fit the field, so the entry holds the
        // offset of an array instead. The strips are 15 bytes each, at s, s + 15 and s + 30.
        SetEntry(e3, {273, 3, 3, c.AppendU16s({static_cast<uint16_t>(s), static_cast<uint16_t>(s + 3 * kRowBytes),
                                                static_cast<uint16_t>(s + 6 * kRowBytes)})});
        SetEntry(e3, {279, 3, 3, c.AppendU16s({3 * kRowBytes, 3 * kRowBytes, 3 * kRowBytes})});
        c.AddDirectory(e3);
        ExpectPattern(big ? "short-array-big" : "short-array", c.bytes());
    }
}

// T.4 strips need not follow each other: each is read from its own offset.
TEST(UnusualFiles, FaxStripsInAnyOrder) {
    for (bool fillOrder1 : {false, true}) {
        TiffBuilder b;
        const int rps = 4;
        std::vector<uint32_t> offsets, counts;
        std::vector<Bytes> strips;
        // Gives strips of rows 0-3, 4-7 and 8 alone.
        for (int first = 0; first < kH; first += rps) {
            Bytes code = MhCode(kW, first, std::min(first + rps, kH));
            strips.push_back(fillOrder1 ? WithFillOrder1(code) : code);
        }
        offsets.resize(strips.size());
        // k-- in the condition makes the body run from the last index down to 0 without the
        // unsigned k wrapping inside it. offsets[k] keeps the strip's place in the page, so only
        // the order in the file is reversed.
        for (size_t k = strips.size(); k-- > 0;) {  // last strip first in the file
            b.Append({0x55, 0xAA});                  // unrelated bytes between strips
            offsets[k] = b.Append(strips[k]);
        }
        for (const auto& s : strips) counts.push_back(static_cast<uint32_t>(s.size()));
        auto e = tifftest::PageEntries(kW, kH, 3, 0, 0);
        SetEntry(e, {273, 4, static_cast<uint32_t>(strips.size()), b.AppendU32s(offsets)});
        SetEntry(e, {279, 4, static_cast<uint32_t>(strips.size()), b.AppendU32s(counts)});
        SetEntry(e, {278, 3, 1, rps});
        if (!fillOrder1) e.push_back({266, 3, 1, 2});
        b.AddDirectory(e);
        ExpectPattern(fillOrder1 ? "t4-order-fill1" : "t4-order", b.bytes());
    }
}

// A Modified Huffman page whose first row is not preceded by an end-of-line keeps that row's first run.
TEST(UnusualFiles, FaxPageWithoutLeadingEndOfLine) {
    Bytes code = MhCode(kW, 0, kH);
    // Drop the first end-of-line: 12 bits, so shift the whole code down by 12 bits.
    Bytes shifted((code.size() * 8 - 12 + 7) / 8, 0);
    // Bit 12, which is bit 4 of byte 1, moves to bit 0 of byte 0. The row's first run is a white
    // run of 0; if the decoder dropped it while looking for an end-of-line, the black dot at the
    // left edge would be read with the wrong colour.
    for (size_t bit = 12; bit < code.size() * 8; ++bit)
        if ((code[bit / 8] >> (bit % 8)) & 1) shifted[(bit - 12) / 8] |= static_cast<uint8_t>(1 << ((bit - 12) % 8));
    TiffBuilder b;
    const uint32_t strip = b.Append(shifted);
    auto e = tifftest::PageEntries(kW, kH, 3, strip, static_cast<uint32_t>(shifted.size()));
    e.push_back({266, 3, 1, 2});
    b.AddDirectory(e);
    ExpectPattern("t4-no-eol", b.bytes());
}

TEST(UnusualFiles, MissingCompressionAndPhotometricMeanNoneAndWhiteIsZero) {
    ExpectPattern("no-compression", Uncompressed([](auto& e, auto&) {
                      RemoveEntry(e, 259);
                      RemoveEntry(e, 262);
                  }));
}

// Photometric 1 inverts uncompressed rows whole, padding included, before a
// last byte that lies wholly past the width is cleared.
TEST(UnusualFiles, PhotometricOneInvertsUncompressedRows) {
    const int w = 1700, h = 3;
    TiffBuilder b;
    const uint32_t strip = b.Append(tifftest::PackRows(w, h, Pattern));
    auto e = tifftest::PageEntries(w, h, 1, strip, (w + 7) / 8 * h);
    SetEntry(e, {262, 3, 1, 1});
    b.AddDirectory(e);
    tifftest::Loaded loaded = tifftest::Load(SaveBytes("photometric1", b.bytes()));
    ASSERT_EQ(loaded.status, 0);
    const ZOK_IMAGE& im = loaded.image.image();
    // 1700 dots need 213 bytes, which is also the row size in the file; the loaded rows have 214,
    // so byte 213 has no counterpart in the file.
    ASSERT_EQ(im.bytesPerRow, 214);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) ASSERT_EQ(loaded.image.Get(x, y), !Pattern(x, y)) << x << "," << y;
        // Dots 1700 to 1703 are padding inside byte 212; they were 0 in the file and come out
        // inverted, unlike the extra byte 213.
        for (int x = 1700; x < 1704; ++x) EXPECT_TRUE((im.data[y * 214 + x / 8] >> (7 - x % 8)) & 1);
        EXPECT_EQ(im.data[y * 214 + 213], 0);
    }
}

// Photometric 1 has no effect on fax pages.
TEST(UnusualFiles, PhotometricOneLeavesFaxPages) {
    const Bytes code = MmrCode(kW, kH);
    Bytes f = T6Page(code, kH);
    TiffBuilder b;
    const uint32_t strip = b.Append(code);
    auto e = tifftest::PageEntries(kW, kH, 4, strip, static_cast<uint32_t>(code.size()));
    SetEntry(e, {262, 3, 1, 1});
    e.push_back({266, 3, 1, 2});
    b.AddDirectory(e);
    ExpectPattern("photometric1-t6", b.bytes());
}

// T.6 strips each start at their own row; a strip starting below the page is not read.
TEST(UnusualFiles, MmrStripsAtTheirRows) {
    for (bool fillOrder1 : {false, true}) {
        TiffBuilder b;
        const int rps = 3;
        const Bytes raw = tifftest::PackRows(kW, kH, Pattern);
        std::vector<uint32_t> offsets, counts;
        for (int first = 0; first < kH; first += rps) {
            Bytes code(400);
            // Each strip is coded on its own from its first row, at byte 0, 15 or 30 of the raw
            // page, so its first row does not refer to the strip before it.
            const int n = EncodeMMR(raw.data() + first * kRowBytes, kRowBytes * 8, 0, 0, kW, rps, code.data(), code.size());
            ASSERT_GT(n, 0);
            code.resize(static_cast<size_t>(n));
            offsets.push_back(b.Append(fillOrder1 ? WithFillOrder1(code) : code));
            counts.push_back(static_cast<uint32_t>(n));
        }
        // Three strips of 3 rows fill the page, so this one would start at row 9. Its zero bytes
        // are no valid code, and the load succeeds only if they are left alone. Four strips are
        // still fewer than the nine rows, unlike in more_strips_than_rows.
        offsets.push_back(b.Append(Bytes(16, 0x00)));  // a fourth strip below the page: garbage, never read
        counts.push_back(16);
        auto e = tifftest::PageEntries(kW, kH, 4, 0, 0);
        SetEntry(e, {273, 4, 4, b.AppendU32s(offsets)});
        SetEntry(e, {279, 4, 4, b.AppendU32s(counts)});
        SetEntry(e, {278, 4, 1, rps});
        if (!fillOrder1) e.push_back({266, 3, 1, 2});
        b.AddDirectory(e);
        ExpectPattern(fillOrder1 ? "t6-strips-fill1" : "t6-strips", b.bytes());
    }
}

// Resolutions: integer division of the rational, the numerator alone when
// the denominator is 0, hostile values without overflow.
TEST(UnusualFiles, Resolutions) {
    struct R {
        uint32_t xNum, xDen, yNum, yDen;
        // With 204 by 98 the rows are doubled and the vertical resolution is reported as 196; with
        // 100 by 200 the columns are doubled and the horizontal one becomes 200. The two huge
        // values both end at INT32_MAX, so they are equal and nothing is doubled.
        int x, y, height;
    } cases[] = {
        {400, 2, 200, 1, 200, 200, kH},
        {204, 0, 98, 1, 204, 196, 2 * kH},
        {0xFFFFFFFFu, 1, 0x80000000u, 1, INT32_MAX, INT32_MAX, kH},
        {100, 1, 200, 1, 200, 200, kH},  // columns doubled
    };
    for (const R& r : cases) {
        Bytes f = Uncompressed([&](auto& e, TiffBuilder& b) {
            e.push_back({282, 5, 1, b.AppendU32s({r.xNum, r.xDen})});
            e.push_back({283, 5, 1, b.AppendU32s({r.yNum, r.yDen})});
            e.push_back({296, 3, 1, 3});
        });
        tifftest::Loaded loaded = tifftest::Load(SaveBytes("resolution", f));
        ASSERT_EQ(loaded.status, 0);
        EXPECT_EQ(loaded.extra.xResolution, r.x);
        EXPECT_EQ(loaded.extra.yResolution, r.y);
        EXPECT_EQ(loaded.extra.resolutionUnit, 3);
        EXPECT_EQ(loaded.image.height(), r.height);
    }
    // Column doubling: every dot twice across.
    Bytes f = Uncompressed([&](auto& e, TiffBuilder& b) {
        e.push_back({282, 5, 1, b.AppendU32s({100, 1})});
        e.push_back({283, 5, 1, b.AppendU32s({200, 1})});
    });
    tifftest::Loaded loaded = tifftest::Load(SaveBytes("resolution-x", f));
    ASSERT_EQ(loaded.status, 0);
    ASSERT_EQ(loaded.image.width(), 2 * kW);
    // Dots 0 and 1 both come from column 0 of the pattern, dots 2 and 3 from column 1, and so on.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < 2 * kW; ++x) ASSERT_EQ(loaded.image.Get(x, y), Pattern(x / 2, y));
}

// Rows that the coded data does not reach are white: image buffers are
// cleared when they are allocated (here an MMR page whose code ends early).
TEST(UnusualFiles, RowsTheDataDoesNotReachAreWhite) {
    // Five coded rows with their end code on a page declared as nine: the load succeeds and rows 5
    // to 8 stay white.
    tifftest::Loaded loaded = tifftest::Load(SaveBytes("t6-short", T6Page(MmrCode(kW, 5), kH)));
    ASSERT_EQ(loaded.status, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) ASSERT_EQ(loaded.image.Get(x, y), y < 5 && Pattern(x, y)) << x << "," << y;
}

}  // namespace
