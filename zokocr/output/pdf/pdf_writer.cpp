// The compact PDF writer (see pdf_writer.h). libqpdf builds the objects;
// every stream's bytes are coded as they are added (JPEG bytes stay as they
// stand under /DCTDecode, everything else is Flate-coded here) and
// appended to the document's spool file, an unlinked temporary file; a
// stream data provider reads them back when QPDFWriter writes the document,
// which it does with neither decoding nor coding streams again. A page's
// content draws the background over the whole media box, then for each
// layer sets the fill colour and draws its mask, which paints that colour
// where the mask's dots are 1; the text layer comes last, under the font
// resource of pdf_text_layer.h. Object numbering and the file identifier
// come from the content alone, so the same pages give the same bytes.
//
// This file and the text layer's are the PDF module, libzokpdf.so, which
// zokocr loads only when a page is to be written as PDF (pdf_loader.cpp):
// libqpdf and the libraries it needs cost a process about as much to load
// as a small page costs to read.
#include "zokocr/output/pdf/pdf_writer.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <stdexcept>

#include "zokocr/output/output_sink.h"
#include "zokocr/output/pdf/pdf_text_layer.h"
#include "zokocr/output/pdf/qpdf_output.h"

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kFullChannel = 255.0;
constexpr int kBitsPerByte = 8;
constexpr int kGreyComponents = 1;
constexpr int kRgbComponents = 3;
constexpr int kCmykComponents = 4;
constexpr size_t kReadBackChunk = 1 << 16;  // bytes read from the spool at a time
constexpr const char* kSpoolName = "/.zokocr-pdf-spool-XXXXXX";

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

// The spool: stream bytes appended to an unlinked file, and given back to
// QPDFWriter by object.
class Spool : public QPDFObjectHandle::StreamDataProvider {
public:
    explicit Spool(int fd) : fd_(fd) {}
    ~Spool() override { close(fd_); }

    void Add(QPDFObjGen object, const std::string& bytes) {
        const off_t at = end_;
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = pwrite(fd_, bytes.data() + done, bytes.size() - done, end_);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw std::runtime_error(std::string("the PDF's spool file cannot be written: ") +
                                                 std::strerror(n == 0 ? EIO : errno));
            done += static_cast<size_t>(n);
            end_ += n;
        }
        pieces_[object] = {at, bytes.size()};
    }

    void provideStreamData(QPDFObjGen const& object, Pipeline* pipeline) override {
        const auto found = pieces_.find(object);
        if (found == pieces_.end()) throw std::runtime_error("a stream of the PDF is not in its spool");
        std::string chunk(kReadBackChunk, '\0');
        off_t at = found->second.first;
        size_t left = found->second.second;
        while (left > 0) {
            const ssize_t n = pread(fd_, chunk.data(), std::min(left, chunk.size()), at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw std::runtime_error(std::string("the PDF's spool file cannot be read: ") +
                                                 std::strerror(n == 0 ? EIO : errno));
            pipeline->write(reinterpret_cast<const unsigned char*>(chunk.data()), static_cast<size_t>(n));
            at += n;
            left -= static_cast<size_t>(n);
        }
        pipeline->finish();
    }

private:
    int fd_;
    off_t end_ = 0;
    std::map<QPDFObjGen, std::pair<off_t, size_t>> pieces_;
};

struct Document {
    QPDF pdf;
    std::shared_ptr<Spool> spool;
    QPDFObjectHandle fontDescriptor;  // made with the first text layer
    bool spoilt = false;

    // A stream of these bytes, coded with `filter` already ("/DCTDecode"),
    // or Flate-coded here when filter is null.
    QPDFObjectHandle Stream(const std::string& bytes, const char* filter = nullptr) {
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
        spool->Add(stream.getObjGen(), filter ? bytes : Deflated(bytes));
        stream.replaceStreamData(spool, QPDFObjectHandle::newName(filter ? filter : "/FlateDecode"),
                                 QPDFObjectHandle::newNull());
        return stream;
    }
};

void* OpenDocument(const std::string& spoolFolder, std::string* error) {
    if (!error) return nullptr;
    std::string path = (spoolFolder.empty() ? std::string(".") : spoolFolder) + kSpoolName;
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        *error = "no spool file for the PDF in " + spoolFolder + ": " + std::strerror(errno);
        return nullptr;
    }
    unlink(path.c_str());
    try {
        auto document = std::make_unique<Document>();
        document->spool = std::make_shared<Spool>(fd);
        document->pdf.emptyPDF();
        return document.release();
    } catch (const std::exception& e) {
        close(fd);
        *error = e.what();
        return nullptr;
    }
}

bool CheckPage(const CompactPdfPage& page, JpegFrame* frame, std::string* error) {
    if (page.width <= 0 || page.height <= 0 || page.xdpi <= 0 || page.ydpi <= 0) {
        *error = "no page to write";
        return false;
    }
    if (!page.backgroundJpeg.empty() && (!ReadJpegFrame(page.backgroundJpeg, frame) ||
                                         (frame->components != kGreyComponents && frame->components != kRgbComponents &&
                                          frame->components != kCmykComponents))) {
        *error = "the background is not a JPEG image";
        return false;
    }
    for (const PdfLayer* layer : page.layers)
        if (!LayerUsable(layer)) {
            *error = "a layer has no image";
            return false;
        }
    return true;
}

bool AddPage(void* opaque, const CompactPdfPage& page, std::string* error) {
    if (!opaque || !error) return false;
    Document& d = *static_cast<Document*>(opaque);
    if (d.spoilt) {
        *error = "the PDF was spoilt by an earlier page";
        return false;
    }
    JpegFrame frame;
    if (!CheckPage(page, &frame, error)) return false;
    const double xScale = kPointsPerInch / page.xdpi;
    const double yScale = kPointsPerInch / page.ydpi;
    const double pageWidth = page.width * xScale;
    const double pageHeight = page.height * yScale;
    try {
        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        std::string content;
        if (!page.backgroundJpeg.empty()) {
            QPDFObjectHandle image = d.Stream(page.backgroundJpeg, "/DCTDecode");
            image.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
            image.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
            image.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(frame.width));
            image.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(frame.height));
            image.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName(ColourSpaceOf(frame.components)));
            image.getDict().replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
            xobjects.replaceKey("/Bg", image);
            content += "q " + Number(pageWidth) + " 0 0 " + Number(pageHeight) + " 0 0 cm /Bg Do Q\n";
        }
        for (size_t i = 0; i < page.layers.size(); ++i) {
            const PdfLayer& layer = *page.layers[i];
            QPDFObjectHandle mask = d.Stream(PackedRows(layer));
            QPDFObjectHandle dict = mask.getDict();
            dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
            dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
            dict.replaceKey("/Width", QPDFObjectHandle::newInteger(layer.width));
            dict.replaceKey("/Height", QPDFObjectHandle::newInteger(layer.height));
            dict.replaceKey("/ImageMask", QPDFObjectHandle::newBool(true));
            dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(1));
            dict.replaceKey("/Decode", QPDFObjectHandle::parse("[1 0]"));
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
            const StreamMaker make = [&d](const std::string& bytes) { return d.Stream(bytes); };
            if (d.fontDescriptor.isNull() || !d.fontDescriptor.isInitialized())
                d.fontDescriptor = GlyphlessFontDescriptor(d.pdf, make);
            QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
            fonts.replaceKey(TextFontResource(page.text), TextLayerFont(d.pdf, page.text, d.fontDescriptor, make));
            resources.replaceKey("/Font", fonts);
            content += TextLayerContent(page.text, PointScale{xScale, yScale, pageHeight});
        }
        QPDFObjectHandle pageObject = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 " + Number(pageWidth) +
                                                              " " + Number(pageHeight) + "] >>");
        pageObject.replaceKey("/Resources", resources);
        pageObject.replaceKey("/Contents", d.Stream(content));
        QPDFPageDocumentHelper(d.pdf).addPage(QPDFPageObjectHelper(d.pdf.makeIndirectObject(pageObject)), false);
    } catch (const std::exception& e) {
        d.spoilt = true;
        *error = e.what();
        return false;
    }
    return true;
}

bool WriteDocument(void* opaque, OutputSink& sink, std::string* error) {
    if (!opaque || !error) return false;
    Document& d = *static_cast<Document*>(opaque);
    if (d.spoilt) {
        *error = "the PDF was spoilt by an earlier page";
        return false;
    }
    try {
        SinkPipeline out(sink);
        QPDFWriter writer(d.pdf);
        writer.setOutputPipeline(&out);
        writer.setCompressStreams(false);  // coded already, as they were spooled
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setDeterministicID(true);
        writer.write();
    } catch (const std::exception& e) {
        *error = sink.Failure().empty() ? e.what() : sink.Failure();
        return false;
    }
    return true;
}

void CloseDocument(void* opaque) { delete static_cast<Document*>(opaque); }

const PdfModuleCalls kCalls = {OpenDocument, AddPage, WriteDocument, CloseDocument, OverlayPdf};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PdfModuleCalls* ZokpdfModuleCalls() { return &kCalls; }
