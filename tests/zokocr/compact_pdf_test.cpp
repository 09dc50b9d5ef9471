// zokocr --pdf against poppler: a rendered 24-bit page of black, red and
// blue lines goes through the program's own PDF steps (real front end and
// engine), pdftoppm renders the PDF without anti-aliasing, and every layer
// must show in its colour while the dots away from all layer ink show the
// background as djpeg decodes the saved JPEG. A 1-bit page comes back as
// its own black dots on white, with no background picture. The page's text
// layer leaves pdftoppm's rendering as it is without it, to the byte, while
// pdftotext reads the page's text from it. The program itself is run on the
// colour page as a PNG, and pdfimages lists what it wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// The engine's records (the test kit's pages) before the program's headers,
// which include the public header: one definition of each record.
#include "pagehub/include/pagehub.h"
#include "tests/kit/coverage_page.h"
#include "tests/kit/page_builder.h"
#include "tests/zokocr/program_run.h"
#include "zokocr/output/pdf/compact_pdf.h"
#include "zokocr/session/engine_session.h"
#include "zokocr/cli/error_rate.h"
#include "zokocr/output/pdf/glyphless_font.h"
#include "zokocr/output/output.h"
#include "zokocr/reading/page_reading.h"
#include "zokocr/output/pdf/pdf_writer.h"

namespace {

using testkit::Rgb;

constexpr int kDpi = 300;
constexpr int kPageWidth = 1100;
constexpr int kPageHeight = 420;
constexpr int kEmDots = 50;  // 12 points at 300 dpi
constexpr int kLineLeft = 80;
// The tops are 110 dots apart and the letters 50 high, so about 60 dots of paper separate the
// lines and their inks do not touch.
constexpr int kLineTops[] = {60, 170, 280};
constexpr Rgb kLineInks[] = {{0, 0, 0}, {220, 0, 0}, {0, 0, 200}};
constexpr Rgb kPaper{250, 248, 240};
constexpr int kLayerTolerance = 8;       // levels a channel
constexpr int kBackgroundTolerance = 4;  // levels a channel
// The share of a layer's dots that must show its colour; the rest allows for small differences in
// how the renderer places a mask.
constexpr double kLayerShare = 0.995;
constexpr double kTextLayerErrorBound = 0.005;  // pdftotext against the page's text output

// A decoded picture, rows from the top down, three bytes to a dot and no padding between rows.
struct Ppm {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    // There is no range check: x and y must lie inside width and height.
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// A binary PPM with a maximum of 255.
bool ReadPpm(const std::string& bytes, Ppm* out) {
    // Room for the two characters that %2s may store and the closing zero.
    char magic[3] = {};
    int maxval = 0, used = 0;
    // %n stores how many bytes the header took and is not counted in sscanf's result, so four
    // fields make a full match.
    if (std::sscanf(bytes.c_str(), "%2s %d %d %d%n", magic, &out->width, &out->height, &maxval, &used) != 4 ||
        std::string(magic) != "P6" || maxval != 255)
        return false;
    // Exactly one whitespace byte follows the maximum value. Skipping more would be wrong, since a
    // first sample of 10 or 32 looks like whitespace too.
    const size_t start = static_cast<size_t>(used) + 1;
    const size_t count = static_cast<size_t>(out->width) * out->height * 3;
    // A file cut short is refused here, before the copy could run past its end; extra bytes after
    // the samples are ignored.
    if (bytes.size() < start + count) return false;
    out->rgb.assign(bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(start + count));
    return true;
}

// Each channel is compared on its own and the tolerance is inclusive, so 0 asks for the exact
// colour.
bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

bool LayerDot(const PdfLayer& layer, int x, int y) {
    // The leftmost dot is the highest bit of its byte: x = 10 is in byte 1, shifted right by 5.
    return (layer.rows[static_cast<size_t>(y) * layer.bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
}

// A layer copied out of ZOKPdfPreProc's records, in page dots.
struct SeenLayer {
    Rgb colour{};
    std::vector<std::pair<int, int>> dots;
};

// Three lines of Japanese text, each in its own ink, on tinted paper.
bool ComposeTestPage(testkit::DibBlock* out) {
    const char* lines[] = {"日本語の文字を読む", "赤い文字の行です", "青い文字の行です"};
    testkit::CoveragePage page;
    page.width = kPageWidth, page.height = kPageHeight;
    page.cover.assign(static_cast<size_t>(kPageWidth) * kPageHeight, 0);
    // Which line inked each dot, with -1 for bare paper; the ink callback below looks the colour
    // up here.
    std::vector<int> lineOf(page.cover.size(), -1);
    for (int i = 0; i < 3; ++i) {
        testkit::CoveragePage line;
        if (!testkit::CoverageOfText(lines[i], kEmDots, kLineLeft, kLineTops[i], kPageWidth, kPageHeight, &line))
            return false;
        // Each line is drawn on a page of its own and merged by the stronger coverage. On a tie
        // the earlier line keeps the dot.
        for (size_t k = 0; k < line.cover.size(); ++k)
            if (line.cover[k] > page.cover[k]) page.cover[k] = line.cover[k], lineOf[k] = i;
    }
    *out = testkit::ComposePage(
        page, [](int, int) { return kPaper; },
        [&](int x, int y) {
            const int line = lineOf[static_cast<size_t>(y) * kPageWidth + x];
            return line < 0 ? kPaper : kLineInks[line];
        },
        24);
    return true;
}

// Writes the page as a binary PPM for convert to turn into a PNG. GetPixel24 hides the bitmap's
// own row order and padding.
bool WritePpm(const std::string& path, testkit::DibBlock& dib) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", kPageWidth, kPageHeight);
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x) {
            const Rgb c = dib.GetPixel24(x, y);
            const uint8_t bytes[3] = {c.red, c.green, c.blue};
            std::fwrite(bytes, 1, 3, file);
        }
    // Closing writes out what is still buffered, so its result also tells whether the last bytes
    // reached the file.
    return std::fclose(file) == 0;
}

// Hooks that copy the layers and the background out before the PDF is written.
CompactPdfHooks Capture(std::vector<SeenLayer>* layers, std::string* jpeg) {
    CompactPdfHooks hooks;
    // The hook keeps the two pointers it was given, so the caller's vector and string must live
    // until WritePagePdf has returned.
    hooks.prepared = [layers, jpeg](const CompactPdfPage& seen) {
        *jpeg = seen.backgroundJpeg;
        for (const PdfLayer* layer : seen.layers) {
            SeenLayer copy;
            copy.colour = Rgb{uint8_t(layer->red), uint8_t(layer->green), uint8_t(layer->blue)};
            // Dots are stored with the layer's origin added: a dot at 3 in a layer that starts at
            // x = 80 is kept as 83, ready for comparison with the rendered page.
            for (int y = 0; y < layer->height; ++y)
                for (int x = 0; x < layer->width; ++x)
                    if (LayerDot(*layer, x, y)) copy.dots.push_back({layer->x + x, layer->y + y});
            layers->push_back(std::move(copy));
        }
    };
    return hooks;
}

bool HaveTools() {
    return testkit::HaveProgram("pdftoppm") && testkit::HaveProgram("djpeg") && testkit::HaveProgram("pdfimages");
}

class CompactPdf : public ::testing::Test {
protected:
    // GTEST_SKIP leaves SetUp at once, so the engine is started only when the tools and a Japanese
    // face are both there.
    void SetUp() override {
        if (!HaveTools()) GTEST_SKIP() << "poppler-utils or djpeg is not installed";
        if (!ComposeTestPage(&page_)) GTEST_SKIP() << "no Japanese face is installed";
        Options options;
        ASSERT_TRUE(engine_.Start(options));
        dir_ = ScratchDir("compact_pdf");
    }
    // googletest runs this even after a skip or a failure, so no page stays registered for the
    // next test.
    void TearDown() override { ZOKSetOriginalImage(nullptr, 0, 0); }

    // A one-dot placeholder that ComposeTestPage replaces in SetUp.
    testkit::DibBlock page_{1, 1, 24, 0};
    EngineSession engine_;
    std::string dir_;
};

TEST_F(CompactPdf, PopplerShowsEveryLayerInItsColourOverTheSavedBackground) {
    // The engine is given the page and its resolution before WritePagePdf is called with the same
    // header; the tests that follow keep this order.
    ASSERT_EQ(ZOKSetOriginalImage(page_.header(), kDpi, kDpi), 0);
    std::vector<SeenLayer> layers;
    std::string jpeg;
    const CompactPdfHooks hooks = Capture(&layers, &jpeg);
    const std::string pdf = dir_ + "/page.pdf";
    std::string error;
    // With nullptr in place of a page result there is no text to lay over the page; only the
    // picture is tested here.
    ASSERT_EQ(WritePagePdf(pdf, page_.header(), kDpi, kDpi, nullptr, hooks, &error), 0) << error;

    // One layer near each ink.
    for (const Rgb ink : kLineInks) {
        int found = 0;
        // The inks differ by at least 200 in some channel, so with a tolerance of 40 one layer
        // cannot count for two of them.
        for (const SeenLayer& layer : layers) found += Near(layer.colour, ink, 40) && !layer.dots.empty();
        EXPECT_GE(found, 1) << "no layer near (" << int(ink.red) << ", " << int(ink.green) << ", " << int(ink.blue)
                            << ")";
    }

    {
        std::FILE* file = std::fopen((dir_ + "/bg.jpg").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(jpeg.data(), 1, jpeg.size(), file);
        // The file has to be closed before djpeg starts, or its last bytes could still be in the
        // buffer.
        std::fclose(file);
    }
    // The rendering is compared with the decoded JPEG and not with the composed page, so the loss
    // of the compression is on both sides and does not count as a difference.
    ASSERT_TRUE(Shell("djpeg -pnm -outfile '" + dir_ + "/bg.ppm' '" + dir_ + "/bg.jpg'"));
    // At the page's own resolution one page dot becomes one rendered dot, and without
    // anti-aliasing no edge dot mixes layer and background.
    ASSERT_TRUE(Shell("pdftoppm -r " + std::to_string(kDpi) + " -aa no -aaVector no -singlefile '" + pdf + "' '" +
                      dir_ + "/shown'"));
    Ppm shown, background;
    ASSERT_TRUE(ReadPpm(FileText(dir_ + "/shown.ppm"), &shown));
    ASSERT_TRUE(ReadPpm(FileText(dir_ + "/bg.ppm"), &background));
    ASSERT_EQ(shown.width, kPageWidth);
    ASSERT_EQ(shown.height, kPageHeight);
    ASSERT_EQ(background.width, kPageWidth);
    ASSERT_EQ(background.height, kPageHeight);

    // One byte for each page dot, set for layer ink and its eight neighbours. These dots are left
    // out of the background check, since a mask edge may be drawn one dot off.
    std::vector<uint8_t> nearInk(static_cast<size_t>(kPageWidth) * kPageHeight, 0);
    for (size_t i = 0; i < layers.size(); ++i) {
        size_t inColour = 0;
        for (const auto& [x, y] : layers[i].dots) {
            inColour += Near(shown.At(x, y), layers[i].colour, kLayerTolerance);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && y + dy >= 0 && x + dx < kPageWidth && y + dy < kPageHeight)
                        nearInk[static_cast<size_t>(y + dy) * kPageWidth + x + dx] = 1;
        }
        // A layer of 2000 dots may have at most 10 that miss its colour.
        EXPECT_GE(inColour, kLayerShare * layers[i].dots.size()) << "layer " << i << " of " << layers[i].dots.size();
    }
    long away = 0, differing = 0;
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x) {
            if (nearInk[static_cast<size_t>(y) * kPageWidth + x]) continue;
            ++away;
            differing += !Near(shown.At(x, y), background.At(x, y), kBackgroundTolerance);
        }
    // More than 231000 dots must have been compared; otherwise finding no difference would prove
    // little.
    EXPECT_GT(away, kPageWidth * kPageHeight / 2);
    EXPECT_EQ(differing, 0) << "of " << away << " dots away from the layers";
}

// The same steps for a black and white page, where the result can be checked against the exact
// bits that went in.
TEST_F(CompactPdf, AOneBitPageIsOneBlackLayerOfThePageWithNoBackground) {
    testkit::CoveragePage cover;
    ASSERT_TRUE(testkit::CoverageOfText("一枚の白黒の頁", kEmDots, kLineLeft, kLineTops[1], kPageWidth, kPageHeight,
                                        &cover));
    testkit::Bitmap bits(kPageWidth, kPageHeight);
    // Counted while the bitmap is filled, so that the layer and the rendering can both be measured
    // against it.
    long ink = 0;
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x)
            if (cover.Ink(x, y)) bits.Set(x, y), ++ink;
    testkit::DibBlock dib = testkit::OneBitDib(bits);
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), kDpi, kDpi), 0);
    std::vector<SeenLayer> layers;
    std::string jpeg;
    const std::string pdf = dir_ + "/bits.pdf";
    std::string error;
    ASSERT_EQ(WritePagePdf(pdf, dib.header(), kDpi, kDpi, nullptr, Capture(&layers, &jpeg), &error), 0) << error;
    // An empty JPEG string is how the page says that it has no background picture.
    EXPECT_TRUE(jpeg.empty());
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_TRUE(Near(layers[0].colour, Rgb{0, 0, 0}, 0));
    // The layer must hold as many dots as the page has ink, so nothing was dropped as noise or
    // added by smoothing.
    EXPECT_EQ(static_cast<long>(layers[0].dots.size()), ink);

    ASSERT_TRUE(Shell("pdftoppm -r " + std::to_string(kDpi) + " -aa no -aaVector no -singlefile '" + pdf + "' '" +
                      dir_ + "/bits'"));
    Ppm shown;
    ASSERT_TRUE(ReadPpm(FileText(dir_ + "/bits.ppm"), &shown));
    ASSERT_EQ(shown.width, kPageWidth);
    ASSERT_EQ(shown.height, kPageHeight);
    long black = 0, strayAway = 0;
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x) {
            const bool dark = Near(shown.At(x, y), Rgb{0, 0, 0}, kLayerTolerance);
            // Ink dots are counted when they show dark, and paper must be pure white unless it
            // lies within one dot of ink; that rim is counted in neither total.
            if (bits.Get(x, y)) black += dark;
            else if (!cover.NearInk(x, y, 1)) strayAway += !Near(shown.At(x, y), Rgb{255, 255, 255}, 0);
        }
    EXPECT_GE(black, kLayerShare * ink);
    EXPECT_EQ(strayAway, 0);
}

TEST_F(CompactPdf, TheTextLayerChangesNoDotOfTheRenderingAndPdftotextReadsIt) {
    if (!testkit::HaveProgram("pdftotext") || !testkit::HaveProgram("pdffonts"))
        GTEST_SKIP() << "poppler-utils is not installed";
    ASSERT_EQ(ZOKSetOriginalImage(page_.header(), kDpi, kDpi), 0);
    PageResult result;
    // The size and resolution are filled in before ReadPage is called with the result.
    result.width = kPageWidth, result.height = kPageHeight, result.xdpi = kDpi, result.ydpi = kDpi;
    CodeText codes;
    ASSERT_TRUE(codes.Ready());
    ASSERT_EQ(ReadPage(Options{}, "page", codes, &result), PageOutcome::kRead);
    const std::string text = PageText(result, false);
    // Without this check an empty reading would leave the later comparison with pdftotext nothing
    // to measure.
    ASSERT_FALSE(text.empty());

    // The same page without its text layer, written from the same layers.
    const std::string pdf = dir_ + "/text.pdf", bare = dir_ + "/bare.pdf";
    std::string bareError;
    bool bareWritten = false, hadText = false;
    CompactPdfHooks hooks;
    // The second PDF is written from inside the hook, where the prepared page is at hand. Only the
    // text is taken out of the copy, so any difference between the two renderings must come from
    // the text layer.
    hooks.prepared = [&](const CompactPdfPage& seen) {
        hadText = !seen.text.Empty();
        CompactPdfPage without = seen;
        without.text = TextLayer{};
        bareWritten = WriteCompactPdf(bare, without, &bareError);
    };
    std::string error;
    ASSERT_EQ(WritePagePdf(pdf, page_.header(), kDpi, kDpi, &result, hooks, &error), 0) << error;
    // The flag starts as false, so this also fails when the hook was never called.
    ASSERT_TRUE(bareWritten) << bareError;
    EXPECT_TRUE(hadText);

    // Both modes are tried, because smoothing could let faint traces of text show at edges that a
    // plain rendering would hide.
    for (const char* options : {"-aa no -aaVector no", "-aa yes -aaVector yes"}) {
        for (const std::string& name : {std::string("text"), std::string("bare")})
            ASSERT_TRUE(Shell("pdftoppm -r " + std::to_string(kDpi) + " " + options + " -singlefile '" + dir_ + "/" +
                              name + ".pdf' '" + dir_ + "/" + name + "'"));
        const std::string shown = FileText(dir_ + "/text.ppm");
        Ppm check;
        // Parsing the picture first makes sure that two missing or empty files are not taken for
        // equal renderings.
        ASSERT_TRUE(ReadPpm(shown, &check));
        EXPECT_EQ(check.width, kPageWidth);
        // The strings are compared inside EXPECT_TRUE so that a failure prints the options and not
        // two pictures of over a million bytes each.
        EXPECT_TRUE(shown == FileText(dir_ + "/bare.ppm")) << options;
    }

    ASSERT_TRUE(Shell("pdftotext -enc UTF-8 '" + pdf + "' '" + dir_ + "/text.txt'"));
    const EditCount count = CountEdits(FileText(dir_ + "/text.txt"), text, false);
    // The bound of 0.005 allows one edit in 200 characters of the page's text.
    EXPECT_LE(count.Rate(), kTextLayerErrorBound) << count.edits << " edits over " << count.reference;
    ASSERT_TRUE(Shell("pdffonts '" + pdf + "' > '" + dir_ + "/fonts' && pdffonts '" + bare + "' > '" + dir_ +
                      "/bare-fonts'"));
    // The font of the text layer must be listed for the full PDF and be absent from the bare one,
    // which shows that the two files really differ in that layer.
    EXPECT_NE(FileText(dir_ + "/fonts").find(kGlyphlessFontName), std::string::npos);
    EXPECT_EQ(FileText(dir_ + "/bare-fonts").find(kGlyphlessFontName), std::string::npos);
}

TEST_F(CompactPdf, TheProgramWritesOneJpegUnderItsMasks) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    ASSERT_TRUE(WritePpm(dir_ + "/page.ppm", page_));
    const std::string png = dir_ + "/page.png";
    // PPM has no field for resolution, so the PNG is given 300 dpi here; the page size in points
    // checked at the end depends on it.
    ASSERT_TRUE(Shell("convert '" + dir_ + "/page.ppm' -units PixelsPerInch -density " + std::to_string(kDpi) + " '" +
                      png + "'"));
    const std::string pdf = dir_ + "/out.pdf";
    const ProgramRun run = RunZokocr({"--quiet", "--pdf", pdf, png});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(Shell("pdfimages -list '" + pdf + "' > '" + dir_ + "/list'"));
    // pdfimages -list: page num type width height color comp bpc enc ...
    std::istringstream list(FileText(dir_ + "/list"));
    std::string line;
    int jpegs = 0, masks = 0;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string page, num, type, width, height, colour, comp, bpc, enc;
        // The heading of the list fails the test for page 1, and the line of dashes does not yield
        // nine fields, so both are passed over.
        if (!(fields >> page >> num >> type >> width >> height >> colour >> comp >> bpc >> enc) || page != "1")
            continue;
        if (type == "image" && enc == "jpeg") {
            ++jpegs;
            EXPECT_EQ(width, std::to_string(kPageWidth));
            EXPECT_EQ(height, std::to_string(kPageHeight));
        }
        if (type == "stencil" && bpc == "1") ++masks;
    }
    EXPECT_EQ(jpegs, 1);
    // At least one mask for each of the three inks; the engine may split the text into more.
    EXPECT_GE(masks, 3);
    // The page measures the image at its resolution: 1100 x 420 dots at 300 dpi is 264 x 100.8 points.
    ASSERT_TRUE(Shell("pdfinfo '" + pdf + "' | grep -q 'Page size: *264 x 100.8 pts'"));
}

TEST_F(CompactPdf, APdfThatCannotBeWrittenEndsTheRunWithCode3AfterTheText) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    ASSERT_TRUE(WritePpm(dir_ + "/page.ppm", page_));
    const std::string png = dir_ + "/page.png";
    ASSERT_TRUE(Shell("convert '" + dir_ + "/page.ppm' -units PixelsPerInch -density " + std::to_string(kDpi) + " '" +
                      png + "'"));
    const std::string pdf = dir_ + "/no-such-folder/out.pdf";
    // The last argument is the base name of the text output, which ends up in text.txt.
    const ProgramRun run = RunZokocr({"--quiet", "--pdf", pdf, png, dir_ + "/text"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("no-such-folder/out.pdf: cannot be written: No such file or directory"), std::string::npos)
        << run.err;
    // The text must be there although the PDF failed. These two characters occur in the first two
    // lines of the page, so a misread character elsewhere does not matter.
    EXPECT_NE(FileText(dir_ + "/text.txt").find("文字"), std::string::npos);
}

// The frame the writer reads from a JPEG, against cjpeg's own settings.
struct FrameCase {
    const char* name;
    // Passed to cjpeg as they stand; components is what the frame must then report.
    const char* cjpegArgs;
    int components;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class JpegFrameOf : public ::testing::TestWithParam<FrameCase> {};

// Needs neither the engine nor a page: cjpeg encodes a small picture of known size and the reader
// must report that size back.
TEST_P(JpegFrameOf, IsTheSizeAndComponentsCjpegWrote) {
    if (!testkit::HaveProgram("cjpeg")) GTEST_SKIP() << "cjpeg is not installed";
    constexpr int kW = 37, kH = 23;  // odd sizes, not multiples of a block
    const std::string dir = ScratchDir(std::string("jpeg_frame_") + GetParam().name);
    std::string ppm = "P6\n" + std::to_string(kW) + " " + std::to_string(kH) + "\n255\n";
    // The product wraps at 256, so i = 40 gives 280 and is stored as 24; the picture is varied but
    // the same on every run.
    for (int i = 0; i < kW * kH * 3; ++i) ppm += static_cast<char>(i * 7);
    {
        std::FILE* file = std::fopen((dir + "/in.ppm").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(ppm.data(), 1, ppm.size(), file);
        std::fclose(file);
    }
    ASSERT_TRUE(Shell(std::string("cjpeg ") + GetParam().cjpegArgs + " -outfile '" + dir + "/out.jpg' '" + dir +
                      "/in.ppm'"));
    const std::string jpeg = FileText(dir + "/out.jpg");
    JpegFrame frame;
    ASSERT_TRUE(ReadJpegFrame(jpeg, &frame));
    EXPECT_EQ(frame.width, kW);
    // Width and height differ, so a reader that took them in the wrong order would fail.
    EXPECT_EQ(frame.height, kH);
    EXPECT_EQ(frame.components, GetParam().components);
    // Cut after its JFIF header, before the frame, or not a JPEG at all, it gives none.
    constexpr size_t kJfifEnd = 20;
    // A two-byte start marker and an 18-byte JFIF segment make the 20 bytes kept, so the cut falls
    // between segments and no frame follows.
    EXPECT_FALSE(ReadJpegFrame(jpeg.substr(0, kJfifEnd), &frame));
    EXPECT_FALSE(ReadJpegFrame(ppm, &frame));
}

// A progressive JPEG announces its frame with a different marker from a baseline one, and a grey
// one has a single component, so the reader must handle each.
INSTANTIATE_TEST_SUITE_P(Cjpeg, JpegFrameOf,
                         ::testing::Values(FrameCase{"Baseline", "-baseline", 3}, FrameCase{"Grey", "-grayscale", 1},
                                           FrameCase{"Progressive", "-progressive", 3},
                                           FrameCase{"Optimised", "-optimize -restart 1", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
