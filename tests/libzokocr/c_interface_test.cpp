// libzokocr through its public header: every output of the sample page
// equals the program's own output of the same format (the program run as a
// child); the page read from its bytes and from its grey and RGB pixels
// (ImageMagick's raw dump of the PNG) gives the program's text; the text-only
// PDF gives the text to poppler's pdftotext and has the page's size; the
// engine starts once a process; damaged bytes, bad arguments and call order
// get their statuses and messages; and a crash of the engine inside the
// front end's guard (the recording double told to crash in layout) is
// reported as ZOKOCR_E_CRASH with the crash status, and the process reads on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/pagehub/double_control.h"
#include "tests/zokocr/program_run.h"
#include "zokocr/api/libzokocr.h"

namespace {

const std::string kSamples = ZOK_SAMPLE_DIR;
// Built from kSamples, so it must stay below it: objects at namespace scope in one file are
// initialized in order of definition.
const std::string kPage = kSamples + "/horizontal.png";
// Raw pixels carry no resolution of their own, so the pixel test passes this one along with them.
constexpr int kSampleDpi = 400;

// Gets the document in one format as a string and gives the library's buffer back at once,
// whatever the status. Page 0 asks for the whole document, and single pages count from 1. A
// refused call yields an empty string, so a test that must tell refusal from empty output passes
// status.
std::string Output(zokocr_document* document, int page, const char* format, int* status = nullptr) {
    char* bytes = nullptr;
    size_t size = 0;
    const int s = zokocr_document_output(document, page, format, &bytes, &size);
    if (status) *status = s;
    // Copied by size, not up to a zero byte, because a PDF may hold zero bytes.
    std::string out = bytes ? std::string(bytes, size) : "";
    zokocr_free_output(bytes);
    return out;
}

// Starts the engine before each test and stops it afterwards, since a second start while it runs
// is refused. Documents handed to Kept are freed in TearDown even when an ASSERT leaves the test
// body early.
class CInterface : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(zokocr_start(nullptr, nullptr), ZOKOCR_OK) << zokocr_last_message(); }
    void TearDown() override {
        for (zokocr_document* d : documents_) zokocr_document_free(d);
        zokocr_stop();
    }
    zokocr_document* Kept(zokocr_document* d) {
        documents_.push_back(d);
        return d;
    }
    // gtest's ASSERT macros need a function that returns void, so here a failed read is recorded
    // with EXPECT and the test goes on.
    std::string TextOfFile(const std::string& path) {
        zokocr_document* d = nullptr;
        EXPECT_EQ(zokocr_read_file(path.c_str(), nullptr, &d), ZOKOCR_OK) << zokocr_last_message();
        return Output(Kept(d), 0, "txt");
    }
    std::vector<zokocr_document*> documents_;
};

// The file extension is kept apart from the format's name because the two differ for alto, which
// the program writes as .xml.
struct FormatCase {
    const char* format;
    const char* extension;
};

// gtest finds this by argument-dependent lookup and prints the format's name for a failed case
// instead of the struct's raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.format; }

class CInterfaceFormat : public CInterface, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(CInterfaceFormat, WholeDocumentIsTheProgramsOutput) {
    const std::string dir = ScratchDir("formats");
    // The output name is given without an extension; the program adds the one that the comparison
    // below reads.
    const ProgramRun run = RunZokocr({"--format", GetParam().format, kPage, dir + "/out"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    zokocr_document* d = nullptr;
    ASSERT_EQ(zokocr_read_file(kPage.c_str(), nullptr, &d), ZOKOCR_OK) << zokocr_last_message();
    Kept(d);
    ASSERT_EQ(zokocr_document_page_count(d), 1);
    const std::string expected = FileText(dir + "/out." + GetParam().extension);
    // Two empty strings would compare equal, so an empty reference must fail before the
    // comparison.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Output(d, 0, GetParam().format), expected);
    // A document of one page: its one page alone is the same.
    EXPECT_EQ(Output(d, 1, GetParam().format), expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, CInterfaceFormat,
                         ::testing::Values(FormatCase{"txt", "txt"}, FormatCase{"json", "json"},
                                           FormatCase{"hocr", "hocr"}, FormatCase{"alto", "xml"},
                                           FormatCase{"tsv", "tsv"}),
                         [](const auto& info) { return std::string(info.param.format); });

TEST_F(CInterface, BytesGiveTheFilesText) {
    const std::string bytes = FileText(kPage);
    zokocr_document* d = nullptr;
    ASSERT_EQ(zokocr_read_memory(bytes.data(), bytes.size(), nullptr, &d), ZOKOCR_OK) << zokocr_last_message();
    Kept(d);
    const std::string text = TextOfFile(kPage);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(Output(d, 0, "txt"), text);
}

struct PixelCase {
    const char* name;
    const char* map;  // ImageMagick's raw pixel format
    // Also the bytes per pixel, as the dump has 8 bits a sample; the size check and the stride
    // both rest on this.
    int channels;
};

void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

class CInterfacePixels : public CInterface, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(CInterfacePixels, GiveTheFilesText) {
    const std::string dir = ScratchDir("pixels");
    const std::string raw = dir + "/page.raw";
    // The prefix before the colon, gray or rgb, fixes ImageMagick's output format whatever the
    // file's extension. The dump has no header, so the width and height have to come from
    // identify.
    ASSERT_TRUE(Shell("convert '" + kPage + "' -depth 8 " + GetParam().map + ":'" + raw + "'"));
    const std::string identify = dir + "/size";
    ASSERT_TRUE(Shell("identify -format '%w %h' '" + kPage + "' > '" + identify + "'"));
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(FileText(identify).c_str(), "%d %d", &width, &height), 2);
    const std::string pixels = FileText(raw);
    std::remove(raw.c_str());  // tens of megabytes a page
    // Rows are not padded, so a page of 3308 x 4676 dots gives 15,468,208 bytes in grey and
    // 46,404,624 in RGB. The check comes before the read because zokocr_read_pixels is given no
    // buffer length and has only the dimensions and the stride to go by.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height * GetParam().channels);
    zokocr_document* d = nullptr;
    ASSERT_EQ(zokocr_read_pixels(pixels.data(), width, height, width * GetParam().channels, GetParam().channels,
                                 kSampleDpi, nullptr, &d),
              ZOKOCR_OK)
        << zokocr_last_message();
    Kept(d);
    EXPECT_EQ(Output(d, 0, "txt"), TextOfFile(kPage));
}

INSTANTIATE_TEST_SUITE_P(Kinds, CInterfacePixels,
                         ::testing::Values(PixelCase{"grey", "gray", 1}, PixelCase{"rgb", "rgb", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CInterface, TextOnlyPdfGivesTheTextAtThePagesSize) {
    zokocr_document* d = nullptr;
    ASSERT_EQ(zokocr_read_file(kPage.c_str(), nullptr, &d), ZOKOCR_OK);
    Kept(d);
    const std::string dir = ScratchDir("textpdf");
    int status = -1;
    const std::string pdf = Output(d, 1, "textpdf", &status);
    ASSERT_EQ(status, ZOKOCR_OK) << zokocr_last_message();
    {
        // The file is closed before the poppler tools run, since bytes still in stdio's buffer
        // would be missing from what they read.
        FILE* f = std::fopen((dir + "/page.pdf").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(pdf.data(), 1, pdf.size(), f);
        std::fclose(f);
    }
    ASSERT_TRUE(Shell("pdftotext -layout '" + dir + "/page.pdf' '" + dir + "/page.txt'"));
    ASSERT_TRUE(Shell("pdfinfo '" + dir + "/page.pdf' > '" + dir + "/info'"));
    ASSERT_TRUE(Shell("pdfimages -list '" + dir + "/page.pdf' > '" + dir + "/images'"));
    // Blanks (and pdftotext's layout) aside.
    auto squeezed = [](std::string s) {
        // The ideographic space is three bytes in UTF-8, so it is erased as a whole here; the loop
        // below compares single bytes and could not match it.
        for (size_t at = s.find("\u3000"); at != std::string::npos; at = s.find("\u3000")) s.erase(at, 3);
        std::string out;
        // Dropping single bytes cannot split a Japanese character: in UTF-8 the bytes of a
        // multibyte character are all 0x80 or above. The form feed is what pdftotext puts at the
        // end of a page.
        for (char c : s)
            if (c != ' ' && c != '\n' && c != '\f') out += c;
        return out;
    };
    EXPECT_EQ(squeezed(FileText(dir + "/page.txt")), squeezed(Output(d, 1, "txt")));
    // 3308 x 4676 dots at 400 dpi.
    EXPECT_NE(FileText(dir + "/info").find("595.44 x 841.68 pts"), std::string::npos) << FileText(dir + "/info");
    // pdfimages lists a header of two lines and no image.
    const std::string images = FileText(dir + "/images");
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;
}

// ImageMagick turns the page clockwise by `turned`; the turn back is found.
TEST_F(CInterface, OrientationIsTheTurnThatMakesThePageUpright) {
    const std::string dir = ScratchDir("orientation");
    // The two angles add up to a full turn or to nothing: a page turned by 90 needs 270 more, and
    // one turned by 180 needs another 180.
    const struct {
        int turned, upright;
    } cases[] = {{0, 0}, {90, 270}, {180, 180}, {270, 90}};
    for (const auto& c : cases) {
        const std::string page = dir + "/turned" + std::to_string(c.turned) + ".png";
        ASSERT_TRUE(Shell("convert '" + kPage + "' -rotate " + std::to_string(c.turned) + " '" + page + "'"));
        // No case expects -2, so a call that leaves the angle unwritten fails the comparison.
        int degrees = -2;
        EXPECT_EQ(zokocr_find_orientation(page.c_str(), 1, &degrees), ZOKOCR_OK) << zokocr_last_message();
        EXPECT_EQ(degrees, c.upright) << "turned " << c.turned;
    }
    int degrees = 0;
    EXPECT_EQ(zokocr_find_orientation("/nonexistent/page.png", 1, &degrees), ZOKOCR_E_READ);
    // Page 0, which means the whole document to zokocr_document_output, names no page here and is
    // refused as an argument.
    EXPECT_EQ(zokocr_find_orientation(kPage.c_str(), 0, &degrees), ZOKOCR_E_ARGUMENT);
}

TEST_F(CInterface, EngineStartsOnceAProcess) {
    // SetUp has already started the engine, so this start is the second one.
    EXPECT_EQ(zokocr_start(nullptr, nullptr), ZOKOCR_E_STATE);
    EXPECT_NE(std::string(zokocr_last_message()).find("already started"), std::string::npos);
    // An ASSERT, because the second stop and the read after it are meant to meet a stopped engine.
    ASSERT_EQ(zokocr_stop(), ZOKOCR_OK);
    EXPECT_EQ(zokocr_stop(), ZOKOCR_E_STATE);
    zokocr_document* d = nullptr;
    EXPECT_EQ(zokocr_read_file(kPage.c_str(), nullptr, &d), ZOKOCR_E_STATE);
    EXPECT_EQ(d, nullptr);
    // Started again after a stop.
    ASSERT_EQ(zokocr_start(nullptr, nullptr), ZOKOCR_OK);
    EXPECT_FALSE(TextOfFile(kPage).empty());
}

struct DamageCase {
    const char* name;
    // Eight bytes are just the PNG signature; 300 keep it and the start of what follows.
    size_t keep;  // bytes of the sample PNG kept
    const char* said;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class CInterfaceDamage : public CInterface, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(CInterfaceDamage, IsAReadErrorWithItsReason) {
    // With keep at 0 the string is empty but data() is still not null, so only the size tells the
    // library that there are no bytes.
    const std::string bytes = FileText(kPage).substr(0, GetParam().keep);
    zokocr_document* d = nullptr;
    EXPECT_EQ(zokocr_read_memory(bytes.data(), bytes.size(), nullptr, &d), ZOKOCR_E_READ);
    EXPECT_EQ(d, nullptr);
    const std::string said = zokocr_last_message();
    // rfind from position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(said.rfind("(bytes)", 0), 0u) << said;
    EXPECT_NE(said.find(GetParam().said), std::string::npos) << said;
    // The caller passed bytes and no path, so the message must not name a descriptor's path in
    // their place.
    EXPECT_EQ(said.find("/proc/self/fd"), std::string::npos) << said;
    // The engine reads on.
    EXPECT_FALSE(TextOfFile(kPage).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CInterfaceDamage,
                         ::testing::Values(DamageCase{"truncated", 300, "cannot be read"},
                                           DamageCase{"signature_only", 8, "cannot be read"},
                                           DamageCase{"empty", 0, "no bytes"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CInterface, MissingFileIsAReadError) {
    zokocr_document* d = nullptr;
    EXPECT_EQ(zokocr_read_file("/nonexistent/page.png", nullptr, &d), ZOKOCR_E_READ);
    EXPECT_NE(std::string(zokocr_last_message()).find("/nonexistent/page.png: cannot be read"), std::string::npos)
        << zokocr_last_message();
}

TEST_F(CInterface, BadArgumentsAreRefused) {
    const std::vector<unsigned char> pixels(16 * 16, 255);
    zokocr_document* d = nullptr;
    struct Case {
        int width, height, stride, channels, dpi;
        const char* said;
    };
    // The first row's stride of 16 is also too short for two channels, which need 32, yet the
    // message must speak of the channels. In the fourth, 15 is one byte short of a row of 16 grey
    // pixels.
    const Case cases[] = {{16, 16, 16, 2, 300, "channels"}, {16, 16, 16, 1, 0, "dpi"},
                          {0, 16, 16, 1, 300, "width and height"}, {16, 16, 15, 1, 300, "stride"},
                          {16, 16, 48, 3, 300, ""} /* the buffer is too short: not read here */};
    for (const Case& c : cases) {
        // Passes over the last row: 16 rows of 48 bytes are 768, the buffer holds 256, and the
        // call takes no length by which it could notice.
        if (!*c.said) continue;
        EXPECT_EQ(zokocr_read_pixels(pixels.data(), c.width, c.height, c.stride, c.channels, c.dpi, nullptr, &d),
                  ZOKOCR_E_ARGUMENT)
            << c.said;
        EXPECT_NE(std::string(zokocr_last_message()).find(c.said), std::string::npos) << zokocr_last_message();
    }
    zokocr_read_options options;
    // The defaults come first so that direction is the one field with a bad value.
    zokocr_default_options(&options);
    options.direction = 7;
    EXPECT_EQ(zokocr_read_file(kPage.c_str(), &options, &d), ZOKOCR_E_ARGUMENT);
    EXPECT_EQ(zokocr_read_file(nullptr, nullptr, &d), ZOKOCR_E_ARGUMENT);
    EXPECT_EQ(zokocr_read_file(kPage.c_str(), nullptr, nullptr), ZOKOCR_E_ARGUMENT);

    ASSERT_EQ(zokocr_read_file(kPage.c_str(), nullptr, &d), ZOKOCR_OK);
    Kept(d);
    int status = 0;
    EXPECT_EQ(Output(d, 0, "docx", &status), "");
    EXPECT_EQ(status, ZOKOCR_E_ARGUMENT);
    EXPECT_EQ(Output(d, 2, "txt", &status), "");
    EXPECT_EQ(status, ZOKOCR_E_ARGUMENT);
    // The message is that of the page 2 call just above, so this check must stay ahead of the next
    // refused call.
    EXPECT_NE(std::string(zokocr_last_message()).find("no page 2"), std::string::npos);
    EXPECT_EQ(zokocr_document_output(d, 0, "txt", nullptr, nullptr), ZOKOCR_E_ARGUMENT);
    EXPECT_EQ(zokocr_document_page_count(nullptr), 0);
}

// Stands outside the CInterface fixture, whose SetUp names no engine directory, while this test
// needs the engine under ZOK_DOUBLE_DIR. Without that TearDown it must free its document and stop
// the engine itself, or the next start in the process would be refused.
TEST(CInterfaceCrash, CaughtCrashIsAnErrorAndTheProcessReadsOn) {
    const std::string engineDir = std::string(ZOK_DOUBLE_DIR) + "/full";
    ASSERT_EQ(zokocr_start(nullptr, engineDir.c_str()), ZOKOCR_OK) << zokocr_last_message();
    DoubleControls controls;
    ASSERT_TRUE(controls.Load(engineDir + "/libkanji.so"));
    controls.reset();
    // Armed only after the engine has started, so that the crash strikes during the read.
    controls.crashOn("ZOK2LayoutRecog", kDoubleNullStore);
    const std::vector<unsigned char> white(64 * 64, 255);
    zokocr_document* d = nullptr;
    EXPECT_EQ(zokocr_read_pixels(white.data(), 64, 64, 64, 1, 300, nullptr, &d), ZOKOCR_E_CRASH)
        << zokocr_last_message();
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(zokocr_last_engine_status(), ZOKOCR_ENGINE_CRASH);
    EXPECT_NE(std::string(zokocr_last_message()).find("(pixels)"), std::string::npos) << zokocr_last_message();
    // The same pixels are read again with the crash switched off and no restart in between, so
    // success shows that the engine still works after the caught crash.
    controls.crashOn("ZOK2LayoutRecog", kDoubleNoCrash);
    EXPECT_EQ(zokocr_read_pixels(white.data(), 64, 64, 64, 1, 300, nullptr, &d), ZOKOCR_OK) << zokocr_last_message();
    zokocr_document_free(d);
    EXPECT_EQ(zokocr_stop(), ZOKOCR_OK);
}

}  // namespace
