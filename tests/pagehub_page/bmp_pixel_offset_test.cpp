// BMP files whose rows start after a gap: the file header's pixel offset
// lies past the colour table, as some writers leave it. Files written by
// ImageMagick get a gap spliced in before their rows (offset and file size
// moved with it), and a small writer here makes files with a gap of its
// own; each is read dot for dot as bmptopnm and ImageMagick read it. A
// pixel offset inside the headers or the table, or at or past the end of
// the file, makes the file unusable.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <unistd.h>

#include "pagehub/include/pagehub.h"
#include "tests/kit/page_builder.h"
#include "tests/pagehub_page/image_tools.h"

namespace {
using imagetest::Picture;

constexpr size_t kFileSizeAt = 2;
constexpr size_t kPixelOffsetAt = 10;

uint32_t Get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
    return v;
}
void Set32(std::string* s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*s)[at + i] = static_cast<char>(v >> (8 * i));
}

// The file with `gap` bytes of `fill` put in before its rows.
std::string WithGap(const std::string& file, uint32_t gap, char fill) {
    const uint32_t offset = Get32(file, kPixelOffsetAt);
    std::string out = file.substr(0, offset) + std::string(gap, fill) + file.substr(offset);
    Set32(&out, kPixelOffsetAt, offset + gap);
    Set32(&out, kFileSizeAt, static_cast<uint32_t>(out.size()));
    return out;
}

std::string WithOffset(std::string file, uint32_t offset) {
    Set32(&file, kPixelOffsetAt, offset);
    return file;
}

class BmpPixelOffset : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"convert", "bmptopnm", "ppmtoppm"}) {
            if (!testkit::HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        dir_ = testkit::ScratchDir(std::string("bmp_offset-") +
                                   testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                                   std::to_string(getpid()));
        ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
        ASSERT_EQ(ZOKInitKanjiRecog(1), 0);  // the run-length reader makes its DIB through the engine
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // A tool's reading of the file, as a picture.
    Picture Reading(const std::string& command) {
        const std::string out = Path("reading.pnm");
        EXPECT_EQ(testkit::RunCommand(command + " > " + out + " 2>/dev/null"), 0) << command;
        Picture p;
        EXPECT_TRUE(imagetest::ReadPnm(out, &p)) << command;
        return p;
    }
    // bmptopnm warns (on its error output) that the rows do not follow the
    // headers: the gap.
    Picture Bmptopnm(const std::string& path) { return Reading("bmptopnm " + path + " 2>/dev/null | ppmtoppm"); }
    Picture Magick(const std::string& path) { return Reading("convert " + path + " -depth 8 ppm:-"); }
    BITMAPINFOHEADER* Load(const std::string& bytes, const std::string& name) {
        const std::string path = Path(name);
        EXPECT_TRUE(imagetest::WriteBytes(path, bytes));
        BITMAPINFOHEADER* dib = nullptr;
        if (ZOKLoadImage(path.c_str(), 1, &dib) != 1) return nullptr;
        return dib;
    }
    std::string dir_;
};

TEST_F(BmpPixelOffset, ImageMagickFilesWithAGapAreReadAsTheToolsReadThem) {
    const struct {
        const char* name;
        int width, height, colours;
        const char* make;  // %s: the source PPM, then the output file
        bool bmptopnm;     // bmptopnm reads this kind (not ImageMagick's odd-width run-length rows)
    } files[] = {
        {"bmp3-8", 400, 300, 200, "convert %s -type Palette -compress None BMP3:%s", true},
        {"bmp3-1", 37, 21, 2, "convert %s -type Palette -compress None BMP3:%s", true},
        {"bmp3-4", 37, 21, 12, "convert %s -type Palette -compress None BMP3:%s", true},
        {"bmp3-24", 37, 21, 0, "convert %s -type TrueColor BMP3:%s", true},
        {"long-8", 37, 21, 200, "convert %s -type Palette -compress None %s", true},
        {"long-24", 37, 21, 0, "convert %s -type TrueColor %s", true},
        {"argb", 37, 21, 0, "convert %s -alpha on -define bmp:subtype=ARGB8888 %s", true},
        {"rle8", 32, 9, 40, "convert %s -type Palette -compress RLE BMP3:%s", true},
        {"rle8-odd", 29, 9, 40, "convert %s -type Palette -compress RLE BMP3:%s", false},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        std::mt19937 rng(17);
        const std::string ppm = Path(std::string(f.name) + ".ppm");
        ASSERT_TRUE(imagetest::WritePpm(ppm, imagetest::RandomPicture(f.width, f.height, f.colours, rng)));
        const std::string made = Path(std::string(f.name) + ".bmp");
        char command[512];
        std::snprintf(command, sizeof command, f.make, ppm.c_str(), made.c_str());
        ASSERT_EQ(testkit::RunCommand(command), 0);
        const std::string file = imagetest::ReadBytes(made);
        for (uint32_t gap : {1u, 3u, 84u, 1024u}) {
            SCOPED_TRACE(gap);
            const std::string gapped = WithGap(file, gap, static_cast<char>(0xA5));
            const std::string name = std::string(f.name) + "-gap.bmp";
            BITMAPINFOHEADER* dib = Load(gapped, name);
            ASSERT_NE(dib, nullptr);
            const Picture magick = Magick(Path(name));
            EXPECT_EQ(imagetest::Differences(dib, magick), 0);
            if (f.bmptopnm) {
                EXPECT_EQ(imagetest::Differences(dib, Bmptopnm(Path(name))), 0);
            }
            // The tools read the rows of the file as it was before the gap.
            EXPECT_EQ(magick.rgb, Magick(made).rgb);
            EXPECT_EQ(ZOKSetOriginalImage(dib, 300, 300), 0);
            ZOKSetOriginalImage(nullptr, 0, 0);
            ZOKFreeImage(dib);
        }
    }
}

// A small writer: an 8- or 24-bit file (40-byte header) with the table it
// is given, `gap` bytes, then rows of random dots.
std::string GappedFile(int width, int height, int bits, uint32_t tableEntries, uint32_t gap, std::mt19937& rng) {
    std::string s = "BM";
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * bits + 31) / 32 * 4;
    const uint32_t offset = 14 + 40 + 4 * tableEntries + gap;
    auto put32 = [&s](uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto put16 = [&s](uint16_t v) { s.push_back(static_cast<char>(v)), s.push_back(static_cast<char>(v >> 8)); };
    put32(offset + rowBytes * height), put32(0), put32(offset);
    put32(40), put32(static_cast<uint32_t>(width)), put32(static_cast<uint32_t>(height));
    put16(1), put16(static_cast<uint16_t>(bits));
    put32(0), put32(rowBytes * height), put32(11811), put32(11811), put32(tableEntries), put32(0);
    for (uint32_t i = 0; i < tableEntries; ++i) put32(rng() & 0xFFFFFF);
    s.append(gap, '\x5A');
    for (uint32_t i = 0; i < rowBytes * height; ++i) {
        const uint32_t column = (i % rowBytes) * 8 / bits;
        const bool padding = column >= static_cast<uint32_t>(width);
        s.push_back(padding ? '\0' : static_cast<char>(bits == 8 ? rng() % tableEntries : rng() & 0xFF));
    }
    return s;
}

TEST_F(BmpPixelOffset, FilesOfASmallWriterWithAGap) {
    std::mt19937 rng(23);
    const struct {
        const char* name;
        int width, height, bits;
        uint32_t tableEntries, gap;
    } files[] = {
        {"short table", 23, 7, 8, 5, 1020},  // the gap where a full table would stand
        {"full table", 23, 7, 8, 256, 2},
        {"24 bits", 23, 7, 24, 0, 99},
        {"24 bits with a table", 23, 7, 24, 4, 12},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string name = "small.bmp";
        BITMAPINFOHEADER* dib = Load(GappedFile(f.width, f.height, f.bits, f.tableEntries, f.gap, rng), name);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(dib->biWidth, f.width);
        EXPECT_EQ(dib->biHeight, f.height);
        EXPECT_EQ(imagetest::Differences(dib, Bmptopnm(Path(name))), 0);
        EXPECT_EQ(imagetest::Differences(dib, Magick(Path(name))), 0);
        ZOKFreeImage(dib);
    }
}

TEST_F(BmpPixelOffset, AnOffsetOutsideTheRowsGivesNothing) {
    std::mt19937 rng(29);
    const std::string file = GappedFile(16, 4, 8, 16, 0, rng);  // rows at 14 + 40 + 64 = 118
    const uint32_t length = static_cast<uint32_t>(file.size());
    const struct {
        const char* what;
        uint32_t offset;
    } cases[] = {
        {"0", 0},
        {"inside the file header", 13},
        {"inside the info header", 14 + 20},
        {"at the colour table", 14 + 40},
        {"inside the colour table", 118 - 4},
        {"at the end of the file", length},
        {"past the end of the file", length + 1},
        {"far past the end", 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Load(WithOffset(file, c.offset), "bad.bmp"), nullptr);
    }
    // The same file at its own offset, and one row before the end, loads.
    BITMAPINFOHEADER* whole = Load(file, "good.bmp");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->biHeight, 4);
    ZOKFreeImage(whole);
    BITMAPINFOHEADER* lastRow = Load(WithOffset(file, length - 16), "late.bmp");
    ASSERT_NE(lastRow, nullptr);
    EXPECT_EQ(lastRow->biHeight, 1);  // a cut file keeps the whole rows it has
    ZOKFreeImage(lastRow);
}
}  // namespace
