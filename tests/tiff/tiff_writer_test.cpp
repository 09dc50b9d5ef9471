// Files we write: libtiff's tools read them without complaint and see the
// same dots, appended pages are found by both readers, and a failed or
// refused append leaves the user's file exactly as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <map>
#include <string>

#include "kanji/imagelib/tiff/tiff_api.h"
#include "kanji/imagelib/tiff/tiff_directory.h"
#include "kanji/imagelib/tiff/tiff_source.h"
#include "kanji/imagelib/tiff/tiff_writer.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/tiff/tiff_builder.h"
#include "tests/tiff/tiff_test_support.h"

// The asm labels bind these names to the exact exported symbols. With C linkage the linker matches
// the symbol alone, so the parameter lists here have to be kept equal to the definitions by hand.
extern "C" int ZOKSaveTiffWrapper(const ZOK_IMAGE*, const char*, int16_t, int16_t, int16_t) __asm__("_ZOKSaveTiff$20");
extern "C" int ZOKLoadTiffWrapper(ZOK_IMAGE*, const char*, int16_t*, int16_t*) __asm__("_ZOKLoadTiff$16");

namespace {

using tifftest::Q;

bool HaveTools() { return tifftest::HaveTools({"tiffdump", "tiffinfo", "tifftopnm", "tiffcp"}); }

// The page as libtiff sees it: the image with its padding, bytes per row x 8 wide.
testkit::Bitmap PaddedView(const testkit::Bitmap& page) {
    // SameDots compares sizes first, so a page has to be widened like this before it is compared
    // with a saved one: 1700 dots in rows of 214 bytes become 1712.
    const ZOK_IMAGE& im = page.image();
    testkit::Bitmap out(im.bytesPerRow * 8, im.height);
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.bytesPerRow * 8; ++x)
            if ((im.data[y * im.bytesPerRow + x / 8] >> (7 - x % 8)) & 1) out.Set(x, y);
    return out;
}

// Page `index` (from 0) of a file as decoded by libtiff.
testkit::Bitmap LibtiffPage(const std::string& path, int index) {
    // tiffcp takes "file,N" as directory N counted from 0, while Load counts pages from 1. The
    // comma and number are therefore quoted together with the path as one word.
    const std::string one = path + ".page" + std::to_string(index) + ".tif", pbm = one + ".pbm";
    EXPECT_EQ(tifftest::Run("tiffcp " + Q(path + "," + std::to_string(index)) + " " + Q(one) + " && tifftopnm " +
                            Q(one) + " > " + Q(pbm)),
              0);
    // After a failed command the test goes on with whatever ReadPbm left here, and the caller's
    // comparison reports the difference too.
    testkit::Bitmap b;
    EXPECT_TRUE(testkit::ReadPbm(pbm, &b));
    return b;
}

// libtiff reads the file without an error or a warning.
void ExpectCleanInLibtiff(const std::string& path) {
    const std::string log = path + ".check.log";
    // tiffdump checks the directories, and tiffinfo -D also decodes the image data. Run puts
    // standard error into the log, where libtiff writes its messages.
    EXPECT_EQ(tifftest::Run("tiffdump " + Q(path) + " && tiffinfo -D " + Q(path), log), 0);
    const std::string text = [&] {
        auto bytes = tifftest::ReadBytes(log);
        return std::string(bytes.begin(), bytes.end());
    }();
    // A warning can come with exit status 0, so the text is searched as well. Leaving out the
    // first letter finds both "Error" and "error".
    EXPECT_EQ(text.find("rror"), std::string::npos) << text;
    EXPECT_EQ(text.find("arning"), std::string::npos) << text;
}

TEST(TiffWriter, PagesPassLibtiffAndAppend) {
    if (!HaveTools()) GTEST_SKIP();
    const std::string dir = testkit::ScratchDir("tiff-writer");
    testkit::Bitmap first = tifftest::MakeRunsPage(1701, 90, 21);
    testkit::Bitmap second = tifftest::MakeWidePage(3001, 25);
    // Padding dots that a maker left black are stored as they stand.
    first.image().data[first.image().bytesPerRow - 1] = 0x81;
    for (int mmr : {0, 1}) {
        const std::string path = dir + "/pages" + std::to_string(mmr) + ".tif";
        ASSERT_EQ(ZOK2SaveTiff(&first.image(), path.c_str(), static_cast<int16_t>(mmr), 200, 200), 0);
        ExpectCleanInLibtiff(path);
        EXPECT_TRUE(tifftest::SameDots(PaddedView(first), LibtiffPage(path, 0)));

        // The path now exists, so the same call appends. Page 1 was saved with 200 x 200 dpi and
        // this one with 0, which the loop below tells apart.
        ASSERT_EQ(ZOK2SaveTiff(&second.image(), path.c_str(), static_cast<int16_t>(mmr), 0, 0), 0);
        ExpectCleanInLibtiff(path);
        EXPECT_TRUE(tifftest::SameDots(PaddedView(second), LibtiffPage(path, 1)));

        for (int page : {1, 2}) {
            tifftest::Loaded loaded = tifftest::Load(path, page);
            ASSERT_EQ(loaded.status, 0);
            EXPECT_EQ(loaded.extra.pageCount, 2);
            // The stored width takes in the padding, so the two black padding dots come back as
            // part of the picture.
            EXPECT_TRUE(tifftest::SameDots(PaddedView(page == 1 ? first : second), loaded.image));
            EXPECT_EQ(loaded.extra.xResolution, page == 1 ? 200 : 0);
        }
    }
}

// Layout of a new file: directory at 8, strip at 202, padded width, entries by options.
TEST(TiffWriter, DirectoryLayout) {
    const std::string dir = testkit::ScratchDir("tiff-writer-layout");
    testkit::Bitmap page(1700, 5);
    // 1700 dots need 213 bytes, but the row has 214. The width and size checks below rest on this
    // number.
    ASSERT_EQ(page.image().bytesPerRow, 214);
    // Seven entries are the base. MMR adds the fill order, and a resolution adds three more, but
    // just when x and y are both given: 200 x 0 still has 7, and 300 x 200 with MMR has 7 + 1 + 3
    // = 11.
    struct C {
        int mmr, x, y, entries;
        bool fillOrder;
    } cases[] = {{0, 200, 0, 7, false}, {1, 200, 0, 8, true}, {0, 200, 200, 10, false}, {1, 300, 200, 11, true}};
    for (const C& c : cases) {
        // The entry count makes the file name unique among the cases. A second case with the same
        // count would append to the first one's file instead of making a new one.
        const std::string path = dir + "/f" + std::to_string(c.entries) + ".tif";
        ASSERT_EQ(ZOK2SaveTiff(&page.image(), path.c_str(), static_cast<int16_t>(c.mmr), static_cast<int16_t>(c.x),
                               static_cast<int16_t>(c.y)),
                  0);
        FileTiffSource file;
        ASSERT_TRUE(file.Open(path.c_str()));
        TiffByteOrder order;
        uint32_t first = 0;
        uint8_t header[8];
        ASSERT_TRUE(ReadTiffHeader(file, &order, &first, header));
        // The length is passed because the mark ends in a zero byte, which would otherwise cut the
        // string short.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(header), 4), std::string("II*\0", 4));
        EXPECT_EQ(first, 8u);
        uint8_t two[2];
        ASSERT_TRUE(file.ReadAt(8, two, 2));
        EXPECT_EQ(order.U16(two), c.entries);
        std::map<int, uint32_t> values;
        for (int i = 0; i < order.U16(two); ++i) {
            uint8_t raw[12];
            ASSERT_TRUE(file.ReadAt(10 + 12 * i, raw, 12));
            // Entries of 12 bytes follow the two-byte count at offset 8, so entry i starts at 10 +
            // 12 * i.
            const TiffEntry e = ParseTiffEntry(raw, order);
            values[e.tag] = TiffEntryValue(e, order);
        }
        // The padded width, 214 bytes * 8 dots, not the 1700 dots of the page.
        EXPECT_EQ(values[256], 1712u);
        // The strip offset is the same for 7 and for 11 entries. Even 11 entries and the link end
        // at 8 + 2 + 132 + 4 = 146, before the resolutions at 170.
        EXPECT_EQ(values[273], 202u);
        EXPECT_EQ(values[259], c.mmr ? 4u : 1u);
        // Counted before values[266] is read, because indexing a map inserts a missing tag with
        // value 0.
        EXPECT_EQ(values.count(266), c.fillOrder ? 1u : 0u);
        if (c.fillOrder) {
            EXPECT_EQ(values[266], 2u);
        }
        if (c.entries >= 10) {
            // A rational takes 8 bytes and does not fit the four-byte value field, so the entry
            // holds its offset. The numbers at 170 are the resolution and a denominator of 1.
            EXPECT_EQ(values[282], 170u);
            EXPECT_EQ(values[283], 178u);
            EXPECT_EQ(values[296], 2u);
            uint8_t rational[8];
            ASSERT_TRUE(file.ReadAt(170, rational, 8));
            EXPECT_EQ(order.U32(rational), static_cast<uint32_t>(c.x));
            EXPECT_EQ(order.U32(rational + 4), 1u);
        }
        if (!c.mmr) {
            // Uncompressed, the strip is 214 * 5 = 1070 bytes and ends the file at 1272. The
            // length of MMR code depends on the coder, so it is not checked here.
            EXPECT_EQ(file.Size(), 202u + 214u * 5u);
        }
    }
}

// Appending to a big-endian file writes the page big-endian; both readers see both pages.
TEST(TiffWriter, AppendsToABigEndianFile) {
    if (!HaveTools()) GTEST_SKIP();
    const std::string dir = testkit::ScratchDir("tiff-writer-be");
    const testkit::Bitmap first = tifftest::MakeRunsPage(301, 40, 31);
    const testkit::Bitmap second = tifftest::MakeRunsPage(500, 30, 32);
    testkit::WritePbm(dir + "/a.pbm", first);
    const std::string path = dir + "/be.tif";
    // ppm2tiff makes an ordinary TIFF, and tiffcp -B -c g4 rewrites it big-endian with Group 4
    // code. The first page thus comes from libtiff and not from our writer.
    ASSERT_EQ(tifftest::Run("ppm2tiff -c none " + Q(dir + "/a.pbm") + " " + Q(dir + "/a.tif") + " && tiffcp -B -c g4 " +
                            Q(dir + "/a.tif") + " " + Q(path)),
              0);
    // Page 2 is appended as MMR and page 3 uncompressed, both after the big-endian page.
    for (int mmr : {1, 0}) ASSERT_EQ(ZOK2SaveTiff(&second.image(), path.c_str(), static_cast<int16_t>(mmr), 200, 100), 0);
    ExpectCleanInLibtiff(path);
    EXPECT_EQ(tifftest::ReadBytes(path)[0], 'M');
    // Compared without PaddedView: libtiff wrote this page with its true width of 301.
    EXPECT_TRUE(tifftest::SameDots(first, LibtiffPage(path, 0)));
    for (int page : {2, 3}) {
        EXPECT_TRUE(tifftest::SameDots(PaddedView(second), LibtiffPage(path, page - 1)));
        tifftest::Loaded loaded = tifftest::Load(path, page);
        ASSERT_EQ(loaded.status, 0);
        EXPECT_EQ(loaded.extra.pageCount, 3);
        EXPECT_EQ(loaded.image.height(), 60);  // 200 x 100 dpi: rows doubled
    }
}

// Files that cannot take a page are refused with 1544 and left byte for byte as they were.
TEST(TiffWriter, RefusedAppendsLeaveTheFile) {
    const std::string dir = testkit::ScratchDir("tiff-writer-refuse");
    const testkit::Bitmap page = tifftest::MakeRunsPage(64, 8, 1);
    // A chain without an end: d2 is written with d1 as its next directory, and then d1's link is
    // set to d2, whose offset was not known when d1 was written.
    auto loop = [] {
        tifftest::TiffBuilder b;
        const uint32_t d1 = b.AddDirectory(tifftest::PageEntries(8, 1, 1, 0, 1));
        const uint32_t d2 = b.AddDirectory(tifftest::PageEntries(8, 1, 1, 0, 1), d1);
        b.PutU32(b.LinkPosition(d1), d2);
        return b.bytes();
    };
    auto oversized = [] {
        tifftest::TiffBuilder b;
        const uint32_t d1 = b.AddDirectory(tifftest::PageEntries(8, 1, 1, 0, 1));
        std::vector<tifftest::Entry> many;
        // Tags 300 to 400, one SHORT each, make 101 entries. The first directory is an ordinary
        // one, so the oversized one is met while following the chain.
        for (uint16_t t = 300; many.size() < 101; ++t) many.push_back({t, 3, 1, 0});
        const uint32_t d2 = b.AddDirectory(many);
        b.PutU32(b.LinkPosition(d1), d2);
        return b.bytes();
    };
    auto brokenChain = [] {
        tifftest::TiffBuilder b;
        const uint32_t d1 = b.AddDirectory(tifftest::PageEntries(8, 1, 1, 0, 1));
        // The link points far beyond the few bytes of this file.
        b.PutU32(b.LinkPosition(d1), 100000);
        return b.bytes();
    };
    // Five of the eight header bytes, a magic number of 43 instead of 42, and chains that fail
    // after a valid header.
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
        {"not_tiff", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}},
        {"short_header", std::vector<uint8_t>{'I', 'I', 42, 0, 8}},
        {"bad_magic", std::vector<uint8_t>{'I', 'I', 43, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"loop", loop()},
        {"oversized_directory", oversized()},
        {"chain_past_end", brokenChain()},
    };
    for (const auto& [name, bytes] : files) {
        const std::string path = dir + "/" + name + ".tif";
        ASSERT_TRUE(tifftest::WriteBytes(path, bytes));
        EXPECT_EQ(ZOK2SaveTiff(&page.image(), path.c_str(), 1, 0, 0), 1544) << name;
        EXPECT_EQ(tifftest::ReadBytes(path), bytes) << name;
    }
    // A file that cannot be created gives the same status as one that cannot take a page.
    EXPECT_EQ(ZOK2SaveTiff(&page.image(), (dir + "/no/such/dir.tif").c_str(), 0, 0, 0), 1544);
}

// A write that fails half way (here: the file size limit) is rolled back;
// a file the call created is removed.
TEST(TiffWriter, FailedWriteIsRolledBack) {
    const std::string dir = testkit::ScratchDir("tiff-writer-rollback");
    const testkit::Bitmap page = tifftest::MakeRunsPage(800, 200, 9);
    const std::string path = dir + "/f.tif";
    ASSERT_EQ(ZOK2SaveTiff(&page.image(), path.c_str(), 1, 0, 0), 0);
    const std::vector<uint8_t> before = tifftest::ReadBytes(path);

    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets the
    // write fail with an error that the writer can handle.
    sigaction(SIGXFSZ, &ignore, &previous);
    struct rlimit limit = old;
    // Lowers the soft limit alone, so that it can be raised again below. The uncompressed strip
    // takes 100 bytes * 200 rows = 20000, far over the 1000 left.
    limit.rlim_cur = before.size() + 1000;  // room for the directory, not for the strip
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const int appended = ZOK2SaveTiff(&page.image(), path.c_str(), 0, 0, 0);
    // Enough for the 202 bytes before the strip of a new file, but not for the strip.
    limit.rlim_cur = 500;
    setrlimit(RLIMIT_FSIZE, &limit);
    const int created = ZOK2SaveTiff(&page.image(), (dir + "/new.tif").c_str(), 0, 0, 0);
    // The limit holds for the whole process and its children, so it is restored before the checks;
    // the two results wait in variables until then.
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(appended, 1544);
    EXPECT_EQ(tifftest::ReadBytes(path), before);
    EXPECT_EQ(created, 1544);
    EXPECT_FALSE(testkit::RunCommand("test -e " + Q(dir + "/new.tif")) == 0);
    // Beyond equal bytes, the file still loads as a single page.
    tifftest::Loaded loaded = tifftest::Load(path);
    EXPECT_EQ(loaded.status, 0);
    EXPECT_EQ(loaded.extra.pageCount, 1);
}

// Code that would not fit four times the raw page fails with status 1 and writes nothing.
TEST(TiffWriter, MmrCodeTooLargeForItsBuffer) {
    const std::string dir = testkit::ScratchDir("tiff-writer-capacity");
    // One row of single-dot stripes (white 1, black 1, ...): each pair of dots
    // costs a 12-bit horizontal code, and the end-of-block adds 3 bytes, so
    // 2 raw bytes become 15 coded ones: more than four times the raw page.
    testkit::Bitmap page(16, 1);
    // Blackens the odd dots: 8 pairs * 12 bits = 12 bytes, and 3 more make 15, against a limit of
    // 4 * 2 = 8.
    for (int x = 1; x < 16; x += 2) page.Set(x, 0);
    const std::string path = dir + "/f.tif";
    EXPECT_EQ(ZOK2SaveTiff(&page.image(), path.c_str(), 1, 0, 0), 1);
    EXPECT_FALSE(testkit::RunCommand("test -e " + Q(path)) == 0);
    EXPECT_EQ(ZOK2SaveTiff(&page.image(), path.c_str(), 0, 0, 0), 0);  // uncompressed fits
    const auto before = tifftest::ReadBytes(path);
    // The same failure again, now as an append: the existing file has to stay as it was.
    EXPECT_EQ(ZOK2SaveTiff(&page.image(), path.c_str(), 1, 0, 0), 1);
    EXPECT_EQ(tifftest::ReadBytes(path), before);
}

TEST(TiffWriter, MemoryFailureWritesNothing) {
    const std::string dir = testkit::ScratchDir("tiff-writer-memory");
    const testkit::Bitmap page = tifftest::MakeRunsPage(64, 8, 2);
    // Makes the next allocation fail. The 0 below turns this off again before the folder is
    // checked.
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(ZOK2SaveTiff(&page.image(), (dir + "/f.tif").c_str(), 1, 0, 0), 1);
    ZOKBasisFailAllocation(0);
    EXPECT_FALSE(testkit::RunCommand("test -e " + Q(dir + "/f.tif")) == 0);
}

TEST(TiffWriter, BadArguments) {
    const std::string path = testkit::ScratchDir("tiff-writer-args") + "/f.tif";
    testkit::Bitmap page(16, 4);
    EXPECT_EQ(ZOK2SaveTiff(nullptr, path.c_str(), 0, 0, 0), 2);
    EXPECT_EQ(ZOK2SaveTiff(&page.image(), nullptr, 0, 0, 0), 2);
    EXPECT_EQ(ZOK2SaveTiff(&page.image(), path.c_str(), 0, -1, 200), 2);
    ZOK_IMAGE bad = page.image();
    // Changes a copy of the descriptor, so page stays valid. One byte holds 8 dots, too few for
    // the width of 16.
    bad.bytesPerRow = 1;
    EXPECT_EQ(ZOK2SaveTiff(&bad, path.c_str(), 0, 0, 0), 2);
}

// The decorated wrappers forward unchanged.
TEST(TiffWriter, DecoratedWrappersForward) {
    const std::string path = testkit::ScratchDir("tiff-wrappers") + "/f.tif";
    const testkit::Bitmap page = tifftest::MakeRunsPage(100, 10, 3);
    ASSERT_EQ(ZOKSaveTiffWrapper(&page.image(), path.c_str(), 1, 300, 300), 0);
    ZOK_IMAGE image{};
    int16_t x = 0, y = 0;
    ASSERT_EQ(ZOKLoadTiffWrapper(&image, path.c_str(), &x, &y), 0);
    testkit::Bitmap loaded = testkit::Bitmap::Adopt(image);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 300);
    // The wrapper stores the padded width too, so the 100-dot page is widened for the comparison.
    EXPECT_TRUE(tifftest::SameDots(PaddedView(page), loaded));
}

}  // namespace
