// The PDF output: one document per input file, each page added when it is
// read (its layers prepared from the page bitmap while the front end holds
// it, its streams spooled, pdf_writer.h), the whole written into the sink
// at the end and committed. A page that cannot be added spoils the PDF: it
// is not written at all, rather than written without that page.
#include <memory>

#include "zokocr/output/page_writer.h"
#include "zokocr/output/pdf/compact_pdf.h"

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
        if (!view.page || !view.shown) return Fail(NotWritten("no page for the PDF"));
        std::string reason;
        const int code = AddPagePdf(document_, view.shown, view.page->xdpi, view.page->ydpi, view.page, {}, &reason);
        return code == 0 || Fail(NotWritten(reason), code);
    }

    bool End() override {
        if (!failure_.empty()) return false;
        std::string reason;
        if (!document_.Write(*sink_, &reason)) return Fail(sink_->Failure().empty() ? NotWritten(reason) : reason);
        return sink_->Commit() || Fail(sink_->Failure());
    }

    void Abandon() override { sink_->Abandon(); }

private:
    std::string NotWritten(const std::string& reason) const {
        return sink_->Name() + ": the PDF is not written: " + reason;
    }

    std::unique_ptr<OutputSink> sink_;
    std::string spoolFolder_;
    PdfDocument document_;
};

}  // namespace

std::unique_ptr<PageWriter> MakePdfWriter(std::unique_ptr<OutputSink> sink, const std::string& spoolFolder) {
    return std::make_unique<PdfWriter>(std::move(sink), spoolFolder);
}
