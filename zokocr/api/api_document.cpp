// The outputs of a kept document. A text format is one of the program's
// TextFormat objects fed as the program's writer feeds it (page_writer.h);
// the text-only PDF is a PDF document of the module (pdf_writer.h) whose
// pages have no background and no layers, only the text layer, written
// into a string.
#include "zokocr/api/api_document.h"

#include <cstdlib>
#include <memory>

#include "zokocr/output/page_writer.h"
#include "zokocr/output/pdf/pdf_writer.h"
#include "zokocr/output/pdf/text_layer.h"

namespace {

constexpr const char* kTextPdf = "textpdf";

// An output sink that keeps the bytes.
class StringSink : public OutputSink {
public:
    explicit StringSink(std::string* out) : out_(out) { out_->clear(); }
    bool Write(std::string_view bytes) override {
        out_->append(bytes);
        return true;
    }
    bool Commit() override { return true; }
    void Abandon() override { out_->clear(); }
    const std::string& Name() const override { return name_; }

private:
    std::string* out_;
    std::string name_ = "the text-only PDF";
};

std::unique_ptr<TextFormat> TextFormatNamed(const std::string& format) {
    if (format == "txt") return MakeTextFormat();
    if (format == "json") return MakeJsonFormat();
    if (format == "hocr") return MakeHocrFormat();
    if (format == "alto") return MakeAltoFormat();
    if (format == "tsv") return MakeTsvFormat();
    return nullptr;
}

std::string TemporaryFolder() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

bool TextPdf(const std::vector<const PageResult*>& pages, std::string* out, std::string* error) {
    PdfDocument pdf;
    if (!pdf.Start(TemporaryFolder(), error)) return false;
    for (const PageResult* page : pages) {
        CompactPdfPage blank;
        blank.width = page->width;
        blank.height = page->height;
        blank.xdpi = page->xdpi;
        blank.ydpi = page->ydpi;
        blank.text = UnicodeTextLayerOf(*page);  // one font for every page, as ocrmypdf wants
        if (!pdf.AddPage(blank, error)) return false;
    }
    StringSink sink(out);
    return pdf.Write(sink, error);
}

}  // namespace

bool DocumentOutput(const ApiDocument& document, int page, const std::string& format, std::string* out,
                    std::string* error, bool* badArgument) {
    if (!out || !error || !badArgument) return false;
    *badArgument = true;
    if (page < 0 || page > static_cast<int>(document.pages.size())) {
        *error = "no page " + std::to_string(page) + " (the document has " + std::to_string(document.pages.size()) +
                 ")";
        return false;
    }
    std::vector<const PageResult*> pages;
    if (page > 0) {
        pages.push_back(&document.pages[static_cast<size_t>(page - 1)]);
    } else {
        for (const PageResult& p : document.pages) pages.push_back(&p);
    }
    const bool known = format == kTextPdf || TextFormatNamed(format);
    if (!known) {
        *error = "no output format \"" + format + "\" (txt, json, hocr, alto, tsv, textpdf)";
        return false;
    }
    *badArgument = false;
    if (format == kTextPdf) return TextPdf(pages, out, error);
    std::unique_ptr<TextFormat> writer = TextFormatNamed(format);
    // One page alone is a document of one page, as a file of one page.
    const DocumentHead head{document.name, page > 0 ? 1 : document.pageCount};
    *out = writer->Head(head);
    for (const PageResult* p : pages) *out += writer->Page(*p, head);
    *out += writer->Tail();
    return true;
}
