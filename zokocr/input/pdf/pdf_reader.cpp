// The PDF input module's page reader. qpdf opens the document and parses
// the page's content stream: a page whose content paints exactly one image
// XObject, upright (a scale and a shift, no turn or flip) over at least half
// of its crop box, and nothing else (no text, no path painted, no shading,
// no inline image, no form), is a scanned page: its image is decoded at its
// own resolution (the image's dots over the size it is painted at) and
// turned by the page's /Rotate. Every other page, and a scanned page whose
// image the module does not decode, is rendered by Poppler in grey at the
// resolution asked for (Poppler applies /Rotate). A blank result is a page
// with nothing to read. The last document opened stays open for the next
// page of the same file.
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "zokocr/input/page_dib.h"
#include "zokocr/input/pdf/pdf_image.h"
#include "zokocr/input/pdf/pdf_input.h"

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kLeastCover = 0.5;  // of the crop box an image must cover to be the page
constexpr int kQuarter = 90;         // degrees

using Matrix = std::array<double, 6>;  // a b c d e f
constexpr Matrix kIdentity{1, 0, 0, 1, 0, 0};

Matrix Times(const Matrix& m, const Matrix& n) {  // m then n
    return {m[0] * n[0] + m[1] * n[2],        m[0] * n[1] + m[1] * n[3],
            m[2] * n[0] + m[3] * n[2],        m[2] * n[1] + m[3] * n[3],
            m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
}

// What a page's content does, as far as the choice of road needs.
class ContentScan : public QPDFObjectHandle::ParserCallbacks {
public:
    void handleObject(QPDFObjectHandle object) override {
        if (!object.isOperator()) {
            operands_.push_back(object);
            return;
        }
        const std::string op = object.getOperatorValue();
        if (op == "q") {
            stack_.push_back(ctm_);
        } else if (op == "Q") {
            if (!stack_.empty()) ctm_ = stack_.back(), stack_.pop_back();
        } else if (op == "cm" && operands_.size() == 6) {
            Matrix m{};
            for (size_t i = 0; i < 6; ++i) m[i] = operands_[i].isNumber() ? operands_[i].getNumericValue() : 0;
            ctm_ = Times(m, ctm_);
        } else if (op == "Do" && operands_.size() == 1 && operands_[0].isName()) {
            drawn.push_back({operands_[0].getName(), ctm_});
        } else if (op == "BT" || op == "Tj" || op == "TJ" || op == "'" || op == "\"") {
            text = true;
        } else if (op == "f" || op == "F" || op == "f*" || op == "B" || op == "B*" || op == "b" || op == "b*" ||
                   op == "S" || op == "s" || op == "sh") {
            painted = true;
        } else if (op == "BI" || op == "ID" || op == "EI") {
            painted = true;  // an inline image
        }
        operands_.clear();
    }
    void handleEOF() override {}

    struct Drawn {
        std::string name;
        Matrix ctm;
    };
    std::vector<Drawn> drawn;
    bool text = false;
    bool painted = false;

private:
    std::vector<QPDFObjectHandle> operands_;
    std::vector<Matrix> stack_;
    Matrix ctm_ = kIdentity;
};

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double Width() const { return x1 - x0; }
    double Height() const { return y1 - y0; }
};

Box BoxOf(QPDFObjectHandle array) {
    Box box;
    if (!array.isArray() || array.getArrayNItems() != 4) return box;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        QPDFObjectHandle item = array.getArrayItem(i);
        v[i] = item.isNumber() ? item.getNumericValue() : 0;
    }
    box.x0 = std::min(v[0], v[2]);
    box.x1 = std::max(v[0], v[2]);
    box.y0 = std::min(v[1], v[3]);
    box.y1 = std::max(v[1], v[3]);
    return box;
}

// The page's /Rotate in quarter turns clockwise (0 to 3).
int QuarterTurnsOf(QPDFPageObjectHelper& page) {
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    const int degrees = rotate.isInteger() ? rotate.getIntValueAsInt() : 0;
    return (((degrees / kQuarter) % 4) + 4) % 4;
}

// One open document: qpdf's, and Poppler's once a page was rendered.
struct OpenDocument {
    std::string path;
    std::unique_ptr<QPDF> qpdf;
    std::vector<QPDFPageObjectHelper> pages;
    std::unique_ptr<poppler::document> poppler;
};

// Never destroyed: at the process's exit libqpdf's own state may be gone
// before a document of ours would be (the PDF module also uses libqpdf).
OpenDocument& Cache() {
    static OpenDocument* document = new OpenDocument;
    return *document;
}

void QuietPoppler(const std::string&, void*) {}

// Opens `path` with qpdf (or keeps it open); false with the reason.
bool OpenWithQpdf(const std::string& path, std::string* error) {
    OpenDocument& document = Cache();
    if (document.qpdf && document.path == path) return true;
    document = OpenDocument();
    auto qpdf = std::make_unique<QPDF>();
    qpdf->setSuppressWarnings(true);
    try {
        qpdf->processFile(path.c_str());
        document.pages = QPDFPageDocumentHelper(*qpdf).getAllPages();
    } catch (const QPDFExc& e) {
        if (e.getErrorCode() == qpdf_e_password)
            *error = "the PDF is encrypted and needs a password, which zokocr does not take";
        else
            *error = "the PDF is damaged (" + e.getMessageDetail() + ")";
        return false;
    } catch (const std::exception& e) {
        *error = std::string("the PDF is damaged (") + e.what() + ")";
        return false;
    }
    document.path = path;
    document.qpdf = std::move(qpdf);
    return true;
}

void SetPlacement(const Matrix& m, PdfPageImage* out) {
    for (size_t i = 0; i < m.size(); ++i) out->dotToUser[i] = m[i];
}

// The page's displayed box (its crop box turned by /Rotate, from its bottom
// left, in points) to its default user space.
Matrix DisplayToUser(const Box& crop, int turns) {
    switch (turns) {
    case 1: return {0, 1, -1, 0, crop.x1, crop.y0};
    case 2: return {-1, 0, 0, -1, crop.x1, crop.y1};
    case 3: return {0, -1, 1, 0, crop.x0, crop.y1};
    default: return {1, 0, 0, 1, crop.x0, crop.y0};
    }
}

// A dot of a W x H image turned by `turns` quarter turns clockwise to the
// dot of the image as it was.
Matrix UnturnDots(int turns, double w, double h) {
    switch (turns) {
    case 1: return {0, -1, 1, 0, 0, h};
    case 2: return {-1, 0, 0, -1, w, h};
    case 3: return {0, 1, -1, 0, w, 0};
    default: return kIdentity;
    }
}

// The page's one scanned image, decoded and upright; null (with the reason
// in *why) when the page is not one such image or it cannot be decoded.
BITMAPINFOHEADER* ScannedImage(QPDFPageObjectHelper& page, PdfPageImage* out, std::string* why) {
    ContentScan scan;
    page.parseContents(&scan);
    out->hasText = scan.text;
    if (scan.text || scan.painted || scan.drawn.size() != 1) {
        *why = "not one image";
        return nullptr;
    }
    const std::map<std::string, QPDFObjectHandle> images = page.getImages();
    const auto found = images.find(scan.drawn[0].name);
    if (found == images.end()) {
        *why = "not one image";
        return nullptr;
    }
    const Matrix& m = scan.drawn[0].ctm;
    const Box crop = BoxOf(page.getCropBox());  // the media box when the page has no crop box
    if (std::fabs(m[1]) > 1e-6 || std::fabs(m[2]) > 1e-6 || m[0] <= 0 || m[3] <= 0 || crop.Width() <= 0 ||
        crop.Height() <= 0 || m[0] * m[3] < kLeastCover * crop.Width() * crop.Height()) {
        *why = "an image turned or small on its page";
        return nullptr;
    }
    std::string kind, reason;
    BITMAPINFOHEADER* dib = DecodePdfImage(found->second, &kind, &reason);
    if (!dib) {
        *why = reason;
        return nullptr;
    }
    const double xdpi = dib->biWidth / (m[0] / kPointsPerInch);
    const double ydpi = dib->biHeight / (m[3] / kPointsPerInch);
    const int turns = QuarterTurnsOf(page);
    // The image's dots (from its top left) to user space through the matrix
    // it is painted with, which maps its unit square.
    const double w = dib->biWidth, h = std::abs(dib->biHeight);
    const Matrix imageToUser{m[0] / w, 0, 0, -m[3] / h, m[4], m[3] + m[5]};
    SetPlacement(Times(UnturnDots(turns, w, h), imageToUser), out);
    if (turns != 0) {
        BITMAPINFOHEADER* upright = TurnPageDib(dib, turns, &reason);
        ZOKMemFree(dib);
        if (!upright) {
            *why = reason;
            return nullptr;
        }
        dib = upright;
    }
    const bool sideways = turns % 2 == 1;
    out->xdpi = static_cast<int>(std::lround(sideways ? ydpi : xdpi));
    out->ydpi = static_cast<int>(std::lround(sideways ? xdpi : ydpi));
    out->how = kind;
    return dib;
}

// Poppler's grey rendering of page `index` (from 0).
BITMAPINFOHEADER* RenderedPage(QPDFPageObjectHelper& qpdfPage, const std::string& path, int index, int dpi,
                               PdfPageImage* out, std::string* error) {
    OpenDocument& document = Cache();
    if (!document.poppler) {
        poppler::set_debug_error_function(QuietPoppler, nullptr);
        document.poppler.reset(poppler::document::load_from_file(path));
        if (!document.poppler) {
            *error = "the PDF is damaged (Poppler cannot open it)";
            return nullptr;
        }
        if (document.poppler->is_locked()) {
            *error = "the PDF is encrypted and needs a password, which zokocr does not take";
            document.poppler.reset();
            return nullptr;
        }
    }
    std::unique_ptr<poppler::page> page(document.poppler->create_page(index));
    if (!page) {
        *error = "the page cannot be opened by Poppler";
        return nullptr;
    }
    // A page so large that the rendering would pass the front end's side
    // limit is rendered at the resolution that fits.
    const poppler::rectf size = page->page_rect(poppler::media_box);
    const double longest = std::max(size.width(), size.height());
    if (longest > 0) dpi = std::min(dpi, static_cast<int>(kMaxPageSide * kPointsPerInch / longest));
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    renderer.set_image_format(poppler::image::format_gray8);
    poppler::image image = renderer.render_page(page.get(), dpi, dpi);
    if (!image.is_valid() || image.width() <= 0 || image.height() <= 0) {
        *error = "Poppler cannot render the page";
        return nullptr;
    }
    std::string reason;
    BITMAPINFOHEADER* dib =
        NewPageDib(static_cast<uint32_t>(image.width()), static_cast<uint32_t>(image.height()), true, &reason);
    if (!dib) {
        *error = reason;
        return nullptr;
    }
    const char* pixels = image.const_data();
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(DibRowFromTop(dib, static_cast<uint32_t>(y)), pixels + static_cast<size_t>(y) * image.bytes_per_row(),
                    static_cast<size_t>(image.width()));
    out->xdpi = out->ydpi = dpi;
    out->rendered = true;
    // Poppler renders the crop box turned by /Rotate: a dot is 72 / dpi
    // points of the displayed box, from its top left.
    const Box crop = BoxOf(qpdfPage.getCropBox());
    const int turns = QuarterTurnsOf(qpdfPage);
    const double scale = kPointsPerInch / dpi;
    const Matrix dotsToDisplay{scale, 0, 0, -scale, 0, turns % 2 == 1 ? crop.Width() : crop.Height()};
    SetPlacement(Times(dotsToDisplay, DisplayToUser(crop, turns)), out);
    out->how = "rendered at " + std::to_string(dpi) + " dpi";
    return dib;
}

bool ReadPage(const std::string& path, int page, int renderDpi, PdfPageImage* out, std::string* error) {
    if (!out || !error || page < 1 || renderDpi <= 0) return false;
    *out = PdfPageImage();
    try {
        if (!OpenWithQpdf(path, error)) return false;
        OpenDocument& document = Cache();
        out->pageCount = static_cast<int>(document.pages.size());
        if (out->pageCount == 0) {
            *error = document.qpdf->anyWarnings() ? "the PDF is damaged (no page can be found in it)"
                                                  : "the PDF has no page";
            return false;
        }
        if (page > out->pageCount) {
            *error = "the file has no page " + std::to_string(page) + " (it has " + std::to_string(out->pageCount) + ")";
            return false;
        }
        std::string why;
        BITMAPINFOHEADER* dib = ScannedImage(document.pages[static_cast<size_t>(page - 1)], out, &why);
        if (!dib) dib = RenderedPage(document.pages[static_cast<size_t>(page - 1)], path, page - 1, renderDpi, out, error);
        if (!dib) return false;
        if (DibIsBlank(dib)) {
            ZOKMemFree(dib);
            *error = "the page has nothing to read (no image, no text)";
            return false;
        }
        dib->biXPelsPerMeter = PelsPerMetreOfDpi(out->xdpi);
        dib->biYPelsPerMeter = PelsPerMetreOfDpi(out->ydpi);
        out->dib = dib;
        return true;
    } catch (const std::exception& e) {
        *error = std::string("the page cannot be read (") + e.what() + ")";
        return false;
    }
}

int CountPages(const std::string& path, std::string* error) {
    if (!error) return 0;
    // A document of its own, closed at once: the worker processes of
    // --jobs are forked after the count, and must not share an open file.
    try {
        QPDF qpdf;
        qpdf.setSuppressWarnings(true);
        qpdf.processFile(path.c_str());
        return static_cast<int>(QPDFPageDocumentHelper(qpdf).getAllPages().size());
    } catch (const std::exception& e) {
        *error = e.what();
        return 0;
    }
}

constexpr PdfInputCalls kCalls{ReadPage, CountPages};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PdfInputCalls* ZokpdfinCalls() { return &kCalls; }
