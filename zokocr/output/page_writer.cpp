// The writer of a text format: its head goes out with the first page, each
// page's bytes as the page is done, the tail at the end; nothing of a page
// is kept after it is written.
#include "zokocr/output/page_writer.h"

namespace {

class TextWriter : public PageWriter {
public:
    TextWriter(std::unique_ptr<TextFormat> format, std::unique_ptr<OutputSink> sink)
        : format_(std::move(format)), sink_(std::move(sink)) {}

    bool Begin(const DocumentHead& head) override {
        head_ = head;
        return Put(format_->Head(head_));
    }
    bool Page(const PageView& view) override {
        if (!view.page) return Fail(sink_->Name() + ": no page to write");
        return Put(format_->Page(*view.page, head_));
    }
    bool End() override {
        if (!Put(format_->Tail())) return false;
        return sink_->Commit() || Fail(sink_->Failure());
    }
    void Abandon() override { sink_->Abandon(); }

private:
    bool Put(const std::string& bytes) {
        if (!failure_.empty()) return false;
        return bytes.empty() || sink_->Write(bytes) || Fail(sink_->Failure());
    }

    std::unique_ptr<TextFormat> format_;
    std::unique_ptr<OutputSink> sink_;
    DocumentHead head_;
};

}  // namespace

std::unique_ptr<PageWriter> MakePageWriter(OutputFormat format, std::unique_ptr<OutputSink> sink,
                                           const std::string& spoolFolder) {
    if (!sink) return nullptr;
    switch (format) {
    case OutputFormat::kText: return std::make_unique<TextWriter>(MakeTextFormat(), std::move(sink));
    case OutputFormat::kJson: return std::make_unique<TextWriter>(MakeJsonFormat(), std::move(sink));
    case OutputFormat::kHocr: return std::make_unique<TextWriter>(MakeHocrFormat(), std::move(sink));
    case OutputFormat::kAlto: return std::make_unique<TextWriter>(MakeAltoFormat(), std::move(sink));
    case OutputFormat::kTsv: return std::make_unique<TextWriter>(MakeTsvFormat(), std::move(sink));
    case OutputFormat::kPdf: return MakePdfWriter(std::move(sink), spoolFolder);
    }
    return nullptr;
}
