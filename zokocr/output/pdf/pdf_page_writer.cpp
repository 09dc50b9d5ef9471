// The PDF output: one document per input file, each page added when it is
// read (its layers prepared from the page bitmap while the front end holds
// it, its streams spooled, pdf_writer.h), the whole written into the sink
// at the end and committed. A page that cannot be added spoils the PDF: it
// is not written at all, rather than written without that page.
//
// The pages of a PDF input make the searchable PDF instead: the input
// itself with our text layer over each page read (pdf_overlay.cpp). The
// writer keeps the input open from its first page (standard input's copy
// is removed when the file is read) and lays the layers at the end.
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "zokocr/output/page_writer.h"
#include "zokocr/output/pdf/compact_pdf.h"
#include "zokocr/output/pdf/pdf_writer.h"
#include "zokocr/output/pdf/text_layer.h"

namespace {

class PdfWriter : public PageWriter {
public:
    PdfWriter(std::unique_ptr<OutputSink> sink, std::string spoolFolder)
        : sink_(std::move(sink)), spoolFolder_(std::move(spoolFolder)) {}

    bool Begin(const DocumentHead&) override {
        std::string reason;
        return document_.Start(spoolFolder_, &reason) || Fail(NotWritten(reason));
    }

    bool Page(const PageView& view) override {
        if (!failure_.empty()) return false;
        if (view.page && view.page->pdf.placed) return Overlay(*view.page);  // no bitmap needed
        if (!view.page || !view.shown) return Fail(NotWritten("no page for the PDF"));
        if (input_ >= 0) return Fail(NotWritten("a page of a PDF mixed with other pages"));
        overlaid_ = false;
        std::string reason;
        const int code = AddPagePdf(document_, view.shown, view.page->xdpi, view.page->ydpi, view.page, {}, &reason);
        return code == 0 || Fail(NotWritten(reason), code);
    }

    bool End() override {
        if (!failure_.empty()) return false;
        std::string reason;
        if (input_ >= 0) {
            if (!WriteOverlaidPdf("/proc/self/fd/" + std::to_string(input_), overlays_, *sink_, &reason))
                return Fail(sink_->Failure().empty() ? NotWritten(reason) : reason);
            return sink_->Commit() || Fail(sink_->Failure());
        }
        if (!document_.Write(*sink_, &reason)) return Fail(sink_->Failure().empty() ? NotWritten(reason) : reason);
        return sink_->Commit() || Fail(sink_->Failure());
    }

    void Abandon() override { sink_->Abandon(); }

    ~PdfWriter() override {
        if (input_ >= 0) close(input_);
    }

private:
    bool Overlay(const PageResult& page) {
        if (!overlaid_) return Fail(NotWritten("a page of a PDF mixed with other pages"));
        if (input_ < 0) {
            input_ = open(page.pdf.source.c_str(), O_RDONLY | O_CLOEXEC);
            if (input_ < 0) return Fail(NotWritten("the input PDF cannot be opened again"));
        }
        OverlayPage overlay;
        overlay.page = page.page;
        overlay.height = page.height;
        for (int i = 0; i < 6; ++i) overlay.dotToUser[i] = page.pdf.dotToUser[i];
        if (page.pdf.addText) overlay.text = TextLayerOf(page);
        overlays_.push_back(std::move(overlay));
        return true;
    }

    std::string NotWritten(const std::string& reason) const {
        return sink_->Name() + ": the PDF is not written: " + reason;
    }

    std::unique_ptr<OutputSink> sink_;
    std::string spoolFolder_;
    PdfDocument document_;
    int input_ = -1;        // the PDF input, open from its first page
    bool overlaid_ = true;  // no page other than a PDF input's yet
    std::vector<OverlayPage> overlays_;
};

}  // namespace

std::unique_ptr<PageWriter> MakePdfWriter(std::unique_ptr<OutputSink> sink, const std::string& spoolFolder) {
    return std::make_unique<PdfWriter>(std::move(sink), spoolFolder);
}
