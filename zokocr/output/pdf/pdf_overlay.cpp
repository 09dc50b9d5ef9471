// The searchable PDF of a PDF input (pdf_writer.h), in the PDF module: qpdf
// opens the input again and each page read gets our invisible text layer
// (pdf_text_layer.h) after its own content, which is wrapped in q ... Q so
// that the layer starts from the page's default user space. The layer is
// drawn in the page's dots and placed by the page's dot-to-user-space
// matrix, so the page's media box, crop box and /Rotate all stay as they
// were. The page's resources dictionary and its font dictionary are copied
// (they may be shared with other pages) with the layer's font added under a
// name they do not use; every other object (images, fonts, vectors,
// metadata) is written as it was read: streams are neither decoded nor
// re-coded (decode level none, no compression), and our new streams are
// Flate-coded as they are made.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "zokocr/output/output_sink.h"
#include "zokocr/output/pdf/pdf_text_layer.h"
#include "zokocr/output/pdf/pdf_writer.h"
#include "zokocr/output/pdf/qpdf_output.h"

namespace {

// A new stream of `pdf` holding the bytes Flate-coded.
QPDFObjectHandle FlateStream(QPDF& pdf, const std::string& bytes) {
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
    stream.replaceStreamData(Deflated(bytes), QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
    return stream;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// A copy of the dictionary (a new one when it is none).
QPDFObjectHandle CopiedDictionary(QPDFObjectHandle object) {
    return object.isDictionary() ? object.shallowCopy() : QPDFObjectHandle::newDictionary();
}

// A resource name the font dictionary does not use yet.
std::string FreeFontName(QPDFObjectHandle fonts, const std::string& wanted) {
    std::string name = wanted;
    for (int n = 1; fonts.hasKey(name); ++n) name = wanted + std::to_string(n);
    return name;
}

void AddLayer(QPDF& pdf, QPDFPageObjectHelper& page, const OverlayPage& overlay, QPDFObjectHandle& descriptor) {
    const StreamMaker make = [&pdf](const std::string& bytes) { return FlateStream(pdf, bytes); };
    if (!descriptor.isInitialized() || descriptor.isNull()) descriptor = GlyphlessFontDescriptor(pdf, make);
    QPDFObjectHandle object = page.getObjectHandle();
    QPDFObjectHandle resources = CopiedDictionary(page.getAttribute("/Resources", false));
    QPDFObjectHandle fonts = CopiedDictionary(resources.getKey("/Font"));
    const std::string name = FreeFontName(fonts, TextFontResource(overlay.text));
    fonts.replaceKey(name, TextLayerFont(pdf, overlay.text, descriptor, make));
    resources.replaceKey("/Font", fonts);
    object.replaceKey("/Resources", resources);

    // The layer's content is drawn with y up from the page's bottom in dots
    // (PointScale of one point a dot): (x, height - y). The matrix maps that
    // to user space: dot (x, y) = (px, height - py).
    const double* m = overlay.dotToUser;
    const double h = overlay.height;
    std::string layer = TextLayerContent(overlay.text, PointScale{1, 1, h});
    const std::string own = TextFontResource(overlay.text);
    if (name != own) {
        // The content names the font by its usual name: rename it.
        for (size_t at = layer.find(own + " "); at != std::string::npos; at = layer.find(own + " ", at + name.size()))
            layer.replace(at, own.size(), name);
    }
    const std::string cm = Number(m[0]) + " " + Number(m[1]) + " " + Number(-m[2]) + " " + Number(-m[3]) + " " +
                           Number(m[2] * h + m[4]) + " " + Number(m[3] * h + m[5]) + " cm\n";
    page.addPageContents(FlateStream(pdf, "q\n"), true);
    page.addPageContents(FlateStream(pdf, "\nQ\nq\n" + cm + layer + "Q\n"), false);
}

}  // namespace

bool OverlayPdf(const std::string& input, const std::vector<OverlayPage>& pages, OutputSink& sink,
                std::string* error) {
    if (!error) return false;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(input.c_str());
        std::vector<QPDFPageObjectHelper> all = QPDFPageDocumentHelper(pdf).getAllPages();
        QPDFObjectHandle descriptor;
        for (const OverlayPage& overlay : pages) {
            if (overlay.page < 1 || overlay.page > static_cast<int>(all.size())) {
                *error = "the input has no page " + std::to_string(overlay.page) + " now";
                return false;
            }
            if (overlay.text.Empty()) continue;
            AddLayer(pdf, all[static_cast<size_t>(overlay.page - 1)], overlay, descriptor);
        }
        SinkPipeline out(sink);
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&out);
        writer.setDecodeLevel(qpdf_dl_none);  // the input's streams as they are
        writer.setCompressStreams(false);     // ours are Flate-coded already
        writer.setDeterministicID(true);
        writer.write();
    } catch (const std::exception& e) {
        *error = sink.Failure().empty() ? std::string(e.what()) : sink.Failure();
        return false;
    }
    return true;
}
