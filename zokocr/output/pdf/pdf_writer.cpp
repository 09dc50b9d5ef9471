// The compact PDF writer (see pdf_writer.h). libqpdf builds the objects:
// the JPEG bytes go into a stream as they stand with /Filter /DCTDecode
// (the writer never decodes or re-codes them), each layer's rows go in raw
// and QPDFWriter codes every unfiltered stream with Flate (zlib). The page
// content draws the background over the whole media box, then for each
// layer sets the fill colour and draws its mask, which paints that colour
// where the mask's dots are 1; the text layer comes last, under the font
// resource of pdf_text_layer.h. Object numbering and the file identifier
// come from the content alone, so the same page gives the same bytes.
//
// This file and the text layer's are the PDF module, libzokpdf.so, which
// zokocr loads only when a page is to be written as PDF (pdf_loader.cpp):
// libqpdf and the libraries it needs cost a process about as much to load
// as a small page costs to read.
#include "zokocr/output/pdf/pdf_writer.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <exception>

#include "zokocr/output/pdf/pdf_text_layer.h"

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kFullChannel = 255.0;
constexpr int kBitsPerByte = 8;
constexpr int kGreyComponents = 1;
constexpr int kRgbComponents = 3;
constexpr int kCmykComponents = 4;

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

const char* ColourSpaceOf(int components) {
    if (components == kGreyComponents) return "/DeviceGray";
    if (components == kCmykComponents) return "/DeviceCMYK";
    return "/DeviceRGB";
}

// The mask's rows packed to whole bytes per row, as an image stream wants.
std::string PackedRows(const PdfLayer& layer) {
    const size_t rowBytes = (static_cast<size_t>(layer.width) + kBitsPerByte - 1) / kBitsPerByte;
    std::string rows;
    rows.reserve(rowBytes * static_cast<size_t>(layer.height));
    for (int y = 0; y < layer.height; ++y)
        rows.append(reinterpret_cast<const char*>(layer.rows) + static_cast<size_t>(y) * layer.bytesPerRow, rowBytes);
    return rows;
}

bool LayerUsable(const PdfLayer* layer) {
    return layer && layer->rows && layer->width > 0 && layer->height > 0 &&
           layer->bytesPerRow >= (layer->width + kBitsPerByte - 1) / kBitsPerByte;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool ZokpdfWriteCompactPdf(const std::string& path,
                                                                             const CompactPdfPage& page,
                                                                             std::string* error) {
    if (!error) return false;
    if (path.empty() || page.width <= 0 || page.height <= 0 || page.xdpi <= 0 || page.ydpi <= 0) {
        *error = "no page to write";
        return false;
    }
    JpegFrame frame;
    if (!page.backgroundJpeg.empty() && (!ReadJpegFrame(page.backgroundJpeg, &frame) ||
                                         (frame.components != kGreyComponents && frame.components != kRgbComponents &&
                                          frame.components != kCmykComponents))) {
        *error = "the background is not a JPEG image";
        return false;
    }
    for (const PdfLayer* layer : page.layers)
        if (!LayerUsable(layer)) {
            *error = "a layer has no image";
            return false;
        }
    const double xScale = kPointsPerInch / page.xdpi;
    const double yScale = kPointsPerInch / page.ydpi;
    const double pageWidth = page.width * xScale;
    const double pageHeight = page.height * yScale;
    try {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        std::string content;
        if (!page.backgroundJpeg.empty()) {
            QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf);
            image.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Image /Width " +
                                                      std::to_string(frame.width) + " /Height " +
                                                      std::to_string(frame.height) + " /ColorSpace " +
                                                      ColourSpaceOf(frame.components) + " /BitsPerComponent 8 >>"));
            image.replaceStreamData(page.backgroundJpeg, QPDFObjectHandle::newName("/DCTDecode"),
                                    QPDFObjectHandle::newNull());
            xobjects.replaceKey("/Bg", image);
            content += "q " + Number(pageWidth) + " 0 0 " + Number(pageHeight) + " 0 0 cm /Bg Do Q\n";
        }
        for (size_t i = 0; i < page.layers.size(); ++i) {
            const PdfLayer& layer = *page.layers[i];
            QPDFObjectHandle mask = QPDFObjectHandle::newStream(&pdf);
            mask.replaceDict(QPDFObjectHandle::parse(
                "<< /Type /XObject /Subtype /Image /Width " + std::to_string(layer.width) + " /Height " +
                std::to_string(layer.height) + " /ImageMask true /BitsPerComponent 1 /Decode [1 0] >>"));
            mask.replaceStreamData(PackedRows(layer), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
            const std::string name = "/L" + std::to_string(i);
            xobjects.replaceKey(name, mask);
            const double bottom = pageHeight - (layer.y + layer.height) * yScale;
            content += "q " + Number(layer.red / kFullChannel) + " " + Number(layer.green / kFullChannel) + " " +
                       Number(layer.blue / kFullChannel) + " rg " + Number(layer.width * xScale) + " 0 0 " +
                       Number(layer.height * yScale) + " " + Number(layer.x * xScale) + " " + Number(bottom) +
                       " cm " + name + " Do Q\n";
        }
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        if (!page.text.Empty()) {
            QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
            fonts.replaceKey(kTextFontResource, TextLayerFont(pdf, page.text));
            resources.replaceKey("/Font", fonts);
            content += TextLayerContent(page.text, PointScale{xScale, yScale, pageHeight});
        }
        QPDFObjectHandle pageObject = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 " + Number(pageWidth) +
                                                              " " + Number(pageHeight) + "] >>");
        pageObject.replaceKey("/Resources", resources);
        pageObject.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
        QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(pageObject)), false);
        QPDFWriter writer(pdf, path.c_str());
        writer.setCompressStreams(true);
        writer.setDeterministicID(true);
        writer.write();
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
    return true;
}
