// Pages written by libtiff's tools load dot for dot: every compression and
// strip layout that tiffcp writes for black-and-white pages, both byte
// orders, fill order 2, a second page, and the square-dot correction of
// 204 x 98 dpi fax pages. Pages are made from deterministic PBMs of odd
// width: 1701 dots with runs of many lengths, and 3001 dots with runs over
// 2560.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kanji/imagelib/tiff/tiff_directory.h"
#include "kanji/imagelib/tiff/tiff_source.h"
#include "tests/tiff/tiff_test_support.h"

namespace {

using tifftest::Q;

// Neither width fills its last byte: 1701 = 212 * 8 + 5 and 3001 = 375 * 8 + 1. Neither height is
// a multiple of 16, so the 16-row cases end in a short strip: 150 = 9 * 16 + 6 and 40 = 2 * 16 +
// 8.
constexpr int kRunsWidth = 1701;
constexpr int kRunsHeight = 150;
constexpr int kWideWidth = 3001;
constexpr int kWideHeight = 40;

struct Fixture {
    std::string dir;
    std::map<std::string, testkit::Bitmap> pages;  // "runs", "wide"
    std::map<std::string, std::string> base;       // uncompressed TIFFs made by ppm2tiff
};

// Builds the fixture on the first call and hands out the same object for the rest of the process.
// That first call must come from inside a running test, since the folder is named after it, and
// after the HaveLibtiffTools check, since building the base files runs ppm2tiff.
Fixture& Files() {
    static Fixture f = [] {
        Fixture fx;
        // One folder per test program run: ctest runs the cases as parallel processes.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        // Parameterized tests carry slashes in both names, as in Tools/LibtiffFiles and
        // LoadDotForDot/runs_g4_16_rows. Left in, they would turn the one folder name into a
        // nested path.
        for (char& ch : name)
            if (ch == '/') ch = '-';
        fx.dir = testkit::ScratchDir("tiff-libtiff-" + name);
        fx.pages["runs"] = tifftest::MakeRunsPage(kRunsWidth, kRunsHeight, 2024);
        fx.pages["wide"] = tifftest::MakeWidePage(kWideWidth, kWideHeight);
        // Both maps share their keys, so a page name leads from the dots in memory to the PBM and
        // to the base TIFF. The PBM has to be written before ppm2tiff reads it, and it stays on
        // disk for the {pbm} cases.
        for (auto& [name, page] : fx.pages) {
            const std::string pbm = fx.dir + "/" + name + ".pbm";
            testkit::WritePbm(pbm, page);
            fx.base[name] = fx.dir + "/" + name + ".tif";
            tifftest::Run("ppm2tiff -c none " + Q(pbm) + " " + Q(fx.base[name]));
        }
        return fx;
    }();
    return f;
}

bool HaveLibtiffTools() { return tifftest::HaveTools({"tiffcp", "ppm2tiff", "pnmtotiff", "tiffset"}); }

struct Case {
    const char* name;
    const char* command;  // {in} the base TIFF, {out} the file to load, {pbm} the source PBM, {h} its height
    int page;
    // Set when the loader is expected to return every row twice, so the image is compared with
    // DoubleRows of the source page.
    bool rowsDoubled;
};

// Replaces every {key} in the text by its value and leaves unknown marks as they are. With h =
// 150, "-r {h}" becomes "-r 150".
std::string Expand(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values) {
        const std::string mark = "{" + key + "}";
        // The search restarts at the beginning after each replacement, so a value must not contain
        // its own mark or the loop would not end.
        for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
    }
    return text;
}

// In the one-strip rows {h} makes the strip as tall as the page. The fax rows change only tags
// after the coding is done: 282 and 283 are the horizontal and vertical resolution, and 296 = 2
// means dots per inch. Names go into test names, so keep them unique and to letters, digits and
// underscores.
const Case kCases[] = {
    {"none_one_strip", "tiffcp -c none -r {h} {in} {out}", 1, false},
    {"none_16_rows", "tiffcp -c none -r 16 {in} {out}", 1, false},
    {"g3_one_strip", "tiffcp -c g3 -r {h} {in} {out}", 1, false},
    {"g3_16_rows", "tiffcp -c g3 -r 16 {in} {out}", 1, false},
    {"g3_fill_one_strip", "tiffcp -c g3:fill -r {h} {in} {out}", 1, false},
    {"g3_fill_16_rows", "tiffcp -c g3:fill -r 16 {in} {out}", 1, false},
    {"g3_2d_one_strip", "tiffcp -c g3:2d -r {h} {in} {out}", 1, false},
    {"g3_2d_16_rows", "tiffcp -c g3:2d -r 16 {in} {out}", 1, false},
    {"g3_2d_fill_one_strip", "tiffcp -c g3:2d:fill -r {h} {in} {out}", 1, false},
    {"g3_2d_fill_16_rows", "tiffcp -c g3:2d:fill -r 16 {in} {out}", 1, false},
    {"g4_one_strip", "tiffcp -c g4 -r {h} {in} {out}", 1, false},
    {"g4_16_rows", "tiffcp -c g4 -r 16 {in} {out}", 1, false},
    {"g4_lsb2msb_one_strip", "tiffcp -c g4 -f lsb2msb -r {h} {in} {out}", 1, false},
    {"g4_lsb2msb_16_rows", "tiffcp -c g4 -f lsb2msb -r 16 {in} {out}", 1, false},
    {"g3_lsb2msb_16_rows", "tiffcp -c g3:2d -f lsb2msb -r 16 {in} {out}", 1, false},
    {"big_endian_none_16_rows", "tiffcp -B -c none -r 16 {in} {out}", 1, false},
    {"big_endian_g3_16_rows", "tiffcp -B -c g3 -r 16 {in} {out}", 1, false},
    {"big_endian_g4", "tiffcp -B -c g4 -r {h} {in} {out}", 1, false},
    {"netpbm_miniswhite", "pnmtotiff -miniswhite {pbm} > {out}", 1, false},
    {"netpbm_miniswhite_g4", "pnmtotiff -miniswhite {pbm} > {out}.src && tiffcp -c g4 {out}.src {out}", 1, false},
    {"page_2_of_2", "tiffcp -c g4 -r 8 {in} {out}.first && tiffcp {out}.first -c g3:2d {in} {out}", 2, false},
    {"fax_204x98",
     "tiffcp -c g3 -r 16 {in} {out} && tiffset -s 282 204 {out} && tiffset -s 283 98 {out} && tiffset -s 296 2 {out}",
     1, true},
    {"fax_200x200",
     "tiffcp -c g4 {in} {out} && tiffset -s 282 200 {out} && tiffset -s 283 200 {out} && tiffset -s 296 2 {out}", 1,
     false},
};

// The parameter is a key of Fixture::pages plus one row of kCases. The plain TEST cases below can
// share the suite name because the parameterized ones are registered under the prefix Tools/.
class LibtiffFiles : public ::testing::TestWithParam<std::tuple<std::string, Case>> {};

TEST_P(LibtiffFiles, LoadDotForDot) {
    if (!HaveLibtiffTools()) GTEST_SKIP() << "libtiff tools or netpbm missing";
    const auto& [pageName, c] = GetParam();
    Fixture& fx = Files();
    const testkit::Bitmap& page = fx.pages.at(pageName);
    // Page name and case name together give each combination its own output, so cases run in one
    // process do not overwrite each other.
    const std::string out = fx.dir + "/" + pageName + "-" + c.name + ".tif";
    const std::string command = Expand(c.command, {{"in", Q(fx.base.at(pageName))},
                                                   {"out", Q(out)},
                                                   {"pbm", Q(fx.dir + "/" + pageName + ".pbm")},
                                                   {"h", std::to_string(page.height())}});
    // The steps of a command are joined by &&, so a failure in an early tool also shows up in the
    // status checked here.
    ASSERT_EQ(tifftest::Run(command, out + ".log"), 0) << command;

    tifftest::Loaded loaded = tifftest::Load(out, c.page);
    ASSERT_EQ(loaded.status, 0) << command;
    // Only the two-page case asks for page 2; the other commands write a single page.
    EXPECT_EQ(loaded.extra.pageCount, c.page == 2 ? 2 : 1);
    // At 98 dpi a row is about twice as tall as a dot is wide. Doubling the rows makes 150 rows
    // into 300 and the vertical resolution 2 * 98 = 196, while the horizontal 204 stays.
    if (c.rowsDoubled) {
        EXPECT_TRUE(tifftest::SameDots(tifftest::DoubleRows(page), loaded.image));
        EXPECT_EQ(loaded.extra.xResolution, 204);
        EXPECT_EQ(loaded.extra.yResolution, 196);
        EXPECT_EQ(loaded.extra.resolutionUnit, 2);
    } else {
        EXPECT_TRUE(tifftest::SameDots(page, loaded.image));
    }
}

// Gives names such as runs_g4_one_strip, which can be used in a test filter instead of a bare
// index.
std::string CaseName(const ::testing::TestParamInfo<LibtiffFiles::ParamType>& info) {
    return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Tools, LibtiffFiles,
                         ::testing::Combine(::testing::Values("runs", "wide"), ::testing::ValuesIn(kCases)),
                         CaseName);

TEST(LibtiffFiles, ResolutionTwoHundredSquareIsLeftAsItIs) {
    if (!HaveLibtiffTools()) GTEST_SKIP();
    Fixture& fx = Files();
    const std::string out = fx.dir + "/runs-fax_200x200.tif";
    tifftest::Run("tiffcp -c g4 " + Q(fx.base.at("runs")) + " " + Q(out) + " && tiffset -s 282 200 " + Q(out) +
                  " && tiffset -s 283 200 " + Q(out));
    tifftest::Loaded loaded = tifftest::Load(out);
    ASSERT_EQ(loaded.status, 0);
    EXPECT_EQ(loaded.extra.xResolution, 200);
    EXPECT_EQ(loaded.extra.yResolution, 200);
    // 200 x 200 is already square, so the height must still be 150 and not 300.
    EXPECT_EQ(loaded.image.height(), kRunsHeight);
}

// One T.4 strip of more than 32768 coded bytes is read across chunk boundaries.
TEST(LibtiffFiles, CodedStripLongerThanOneReadChunk) {
    if (!HaveLibtiffTools()) GTEST_SKIP();
    Fixture& fx = Files();
    // Has its own page because the fixture's 150 rows are too few; -r 1800 below equals the height
    // and so keeps all the code in one strip.
    const testkit::Bitmap tall = tifftest::MakeRunsPage(kRunsWidth, 1800, 99);
    const std::string pbm = fx.dir + "/tall.pbm", base = fx.dir + "/tall.tif", out = fx.dir + "/tall-g3.tif";
    testkit::WritePbm(pbm, tall);
    ASSERT_EQ(tifftest::Run("ppm2tiff -c none " + Q(pbm) + " " + Q(base) + " && tiffcp -c g3 -r 1800 " + Q(base) +
                            " " + Q(out)),
              0);
    // The coded strip really is longer than one chunk.
    FileTiffSource file;
    ASSERT_TRUE(file.Open(out.c_str()));
    // The size is that of the whole file, header and directory included. The bound of 40000 leaves
    // 7232 bytes for those above the 32768 of a chunk.
    EXPECT_GT(file.Size(), 40000u);
    tifftest::Loaded loaded = tifftest::Load(out);
    ASSERT_EQ(loaded.status, 0);
    EXPECT_TRUE(tifftest::SameDots(tall, loaded.image));
}

// A two-dimensional T.4 page that does not declare its coding loads
// through the retry as Modified READ after Modified Huffman fails.
TEST(LibtiffFiles, UndeclaredTwoDimensionalFaxLoadsThroughTheRetry) {
    if (!HaveLibtiffTools()) GTEST_SKIP();
    Fixture& fx = Files();
    const std::string out = fx.dir + "/runs-2d-undeclared.tif";
    ASSERT_EQ(tifftest::Run("tiffcp -c g3:2d -r 16 " + Q(fx.base.at("runs")) + " " + Q(out)), 0);
    std::vector<uint8_t> bytes = tifftest::ReadBytes(out);
    // Rename the T.4 options entry (tag 292) to a private tag in place.
    FileTiffSource file;
    ASSERT_TRUE(file.Open(out.c_str()));
    TiffByteOrder order;
    uint32_t dir = 0;
    ASSERT_TRUE(ReadTiffHeader(file, &order, &dir));
    // ReadTiffHeader has to come first: it sets both the byte order used for these reads and the
    // offset of the directory.
    const int count = order.U16(&bytes[dir]);
    bool renamed = false;
    for (int i = 0; i < count; ++i) {
        // A directory is a 16-bit entry count followed by entries of 12 bytes, each starting with
        // its 16-bit tag.
        uint8_t* entry = &bytes[dir + 2 + 12 * i];
        if (order.U16(entry) == 292) {
            // Overwriting just the tag keeps every offset in the file valid. Without tag 292 the
            // TIFF default applies, which is one-dimensional coding.
            order.Put16(entry, 65000);
            renamed = true;
        }
    }
    // If no entry was renamed, the page would still declare its coding and the load would prove
    // nothing about the retry.
    ASSERT_TRUE(renamed);
    ASSERT_TRUE(tifftest::WriteBytes(out, bytes));
    tifftest::Loaded loaded = tifftest::Load(out);
    ASSERT_EQ(loaded.status, 0);
    EXPECT_TRUE(tifftest::SameDots(fx.pages.at("runs"), loaded.image));
}

}  // namespace
