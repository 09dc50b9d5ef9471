// PdfDocument and the one-page WriteCompactPdf (pdf_writer.h) over the PDF
// module's calls, whichever way they are reached (pdf_loader.cpp loads the
// module; a bench links the writer in).
#include <memory>
#include <string>

#include "zokocr/output/output_sink.h"
#include "zokocr/output/pdf/pdf_writer.h"

// Either pointer is null when Start was not called or failed, and then there is nothing to close.
PdfDocument::~PdfDocument() {
    if (calls_ && document_) calls_->close(document_);
}

// Succeeds at most once per object: a second call after success returns false and leaves *error
// untouched. After a failure document_ is still null, so Start may be called again.
bool PdfDocument::Start(const std::string& spoolFolder, std::string* error) {
    if (error == nullptr || document_ != nullptr) return false;
    calls_ = PdfModuleCallsOrWhy(error);
    if (calls_ == nullptr) return false;
    document_ = calls_->open(spoolFolder, error);
    return document_ != nullptr;
}

bool PdfDocument::AddPage(const CompactPdfPage& page, std::string* error) {
    if (error == nullptr) return false;
    if (document_ == nullptr) {
        *error = "the PDF is not started";
        return false;
    }
    if (!calls_->addPage(document_, page, error)) return false;
    // Counts only the pages the module accepted, since a failed addPage returns before this.
    ++pages_;
    return true;
}

bool PdfDocument::Write(OutputSink& sink, std::string* error) {
    if (error == nullptr) return false;
    if (document_ == nullptr) {
        *error = "the PDF is not started";
        return false;
    }
    return calls_->write(document_, sink, error);
}

bool WriteCompactPdf(const std::string& path, const CompactPdfPage& page, std::string* error) {
    if (error == nullptr) return false;
    if (path.empty()) {
        *error = "no page to write";
        return false;
    }
    std::unique_ptr<OutputSink> sink = OpenOutput(path, error);
    if (!sink) return false;
    const size_t slash = path.rfind('/');
    PdfDocument document;
    // The spool folder is the output's own folder: "a/b.pdf" gives "a", a bare "b.pdf" gives ".",
    // and "/b.pdf" gives "/", because slash == 0 adds one to keep the root from becoming an empty
    // string.
    if (!document.Start(slash == std::string::npos ? "." : path.substr(0, slash + (slash == 0)), error) ||
        !document.AddPage(page, error) || !document.Write(*sink, error))
        return false;
    // Commit comes last, so a failed Start, AddPage or Write returns with the sink uncommitted.
    if (!sink->Commit()) {
        *error = sink->Failure();
        return false;
    }
    return true;
}

// Needs no PdfDocument or Start, and leaves Commit to the caller.
bool WriteOverlaidPdf(const std::string& input, const std::vector<OverlayPage>& pages, OutputSink& sink,
                      std::string* error) {
    if (error == nullptr) return false;
    const PdfModuleCalls* calls = PdfModuleCallsOrWhy(error);
    return calls != nullptr && calls->overlay(input, pages, sink, error);
}
