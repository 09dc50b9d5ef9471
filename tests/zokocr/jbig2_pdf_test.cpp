// A scanned PDF page coded in JBIG2, made in the test: Debian ships no
// JBIG2 encoder, but a JBIG2 generic region may be MMR-coded, which is the
// Group 4 code of a TIFF strip. The sample page's Group 4 strip (libtiff's
// tiffcp writes it in one strip, first bit high) becomes an embedded JBIG2
// stream (a page information segment, one immediate lossless generic region
// with MMR on, an end of page) in a PDF made with libqpdf; the page reads as
// the TIFF does, through jbig2dec.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <tiffio.h>

#include <cstdint>
#include <string>

#include "tests/kit/page_builder.h"
#include "tests/zokocr/program_run.h"

namespace {

constexpr int kSampleDpi = 400;

std::string Sample(const std::string& name) { return std::string(ZOK_SAMPLE_DIR) + "/" + name; }

void Put32(std::string* out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>((v >> shift) & 0xFF));
}

// A segment header: number, type, no referred segments, page 1, data length.
void Segment(std::string* out, uint32_t number, int type, const std::string& data) {
    Put32(out, number);
    out->push_back(static_cast<char>(type));  // page association in one byte
    out->push_back(0);                         // no referred-to segments
    out->push_back(1);                         // page 1
    Put32(out, static_cast<uint32_t>(data.size()));
    *out += data;
}

std::string Jbig2OfG4(uint32_t width, uint32_t height, const std::string& g4) {
    std::string info;
    Put32(&info, width), Put32(&info, height);
    Put32(&info, static_cast<uint32_t>(kSampleDpi / 0.0254 + 0.5)), Put32(&info, static_cast<uint32_t>(kSampleDpi / 0.0254 + 0.5));
    info.push_back(0);                 // flags: default pixel 0, OR
    info.push_back(0), info.push_back(0);  // no striping
    std::string region;
    Put32(&region, width), Put32(&region, height), Put32(&region, 0), Put32(&region, 0);
    region.push_back(0);  // combination: OR
    region.push_back(1);  // generic region flags: MMR
    region += g4;
    std::string out;
    Segment(&out, 0, 48, info);    // page information
    Segment(&out, 1, 39, region);  // immediate lossless generic region
    Segment(&out, 2, 49, "");      // end of page
    return out;
}

TEST(Jbig2Pdf, AnMmrCodedPageReadsAsItsTiff) {
    if (!testkit::HaveProgram("tiffcp")) GTEST_SKIP() << "libtiff's tiffcp is not installed";
    const std::string dir = ScratchDir("pdf-jbig2");
    const std::string tiff = dir + "/one.tif", pdf = dir + "/page.pdf";
    ASSERT_TRUE(Shell("tiffcp -f msb2lsb -c g4 -r 1000000 " + Sample("horizontal.tif") + " " + tiff));
    TIFF* t = TIFFOpen(tiff.c_str(), "r");
    ASSERT_NE(t, nullptr);
    uint32_t width = 0, height = 0;
    uint16_t photometric = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    ASSERT_EQ(TIFFNumberOfStrips(t), 1u);
    ASSERT_EQ(photometric, PHOTOMETRIC_MINISWHITE) << "white runs first, as in JBIG2's MMR";
    std::string g4(static_cast<size_t>(TIFFRawStripSize(t, 0)), '\0');
    ASSERT_GT(TIFFReadRawStrip(t, 0, g4.data(), static_cast<tmsize_t>(g4.size())), 0);
    TIFFClose(t);

    QPDF doc;
    doc.emptyPDF();
    QPDFObjectHandle image = QPDFObjectHandle::newStream(&doc);
    image.replaceStreamData(Jbig2OfG4(width, height, g4), QPDFObjectHandle::newName("/JBIG2Decode"),
                            QPDFObjectHandle::newNull());
    QPDFObjectHandle dict = image.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
    dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceGray"));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(1));
    const double w = width * 72.0 / kSampleDpi, h = height * 72.0 / kSampleDpi;
    QPDFObjectHandle content =
        QPDFObjectHandle::newStream(&doc, "q " + std::to_string(w) + " 0 0 " + std::to_string(h) + " 0 0 cm /Im0 Do Q\n");
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 " + std::to_string(w) + " " +
                                                    std::to_string(h) + "] >>");
    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    xobjects.replaceKey("/Im0", image);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", content);
    QPDFPageDocumentHelper(doc).addPage(QPDFPageObjectHelper(doc.makeIndirectObject(page)), false);
    QPDFWriter writer(doc, pdf.c_str());
    writer.setDecodeLevel(qpdf_dl_none);
    writer.write();

    const ProgramRun direct = RunZokocr({"--quiet", tiff});
    ASSERT_EQ(direct.exitCode, 0) << direct.err;
    const ProgramRun read = RunZokocr({"--quiet", pdf});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, direct.out);
    EXPECT_GT(read.out.size(), 100u);
    ASSERT_TRUE(Shell("qpdf --empty --pages " + pdf + " " + pdf + " -- " + dir + "/two.pdf"));
    const ProgramRun two = RunZokocr({dir + "/two.pdf"});
    EXPECT_NE(two.err.find("two.pdf: page 2 of 2 (a JBIG2 image)"), std::string::npos) << two.err;
}

}  // namespace
