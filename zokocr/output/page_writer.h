// The writers of a reading run's outputs, one per format, each fed page by
// page as the pages are read: Begin when the first page is known (the
// file's name and page count), Page for each page while the front end
// still holds it (the PDF prepares its page from the page bitmap), End
// when the file is done, which puts the output in place (output_sink.h).
// A writer whose output failed refuses further pages; its failure is the
// message to give (path and reason) and exit 3.
#pragma once
#include <memory>
#include <string>

#include "pagehub/include/zokocr/pagehub.h"
#include "zokocr/output/formats.h"
#include "zokocr/output/output_sink.h"
#include "zokocr/reading/page_result.h"

struct DocumentHead {
    std::string file;   // the input file as given
    int pageCount = 1;  // pages in the file
};

// A page as the writers see it: its records and, for the PDF, the page
// bitmap the front end holds with its resolutions.
struct PageView {
    const PageResult* page = nullptr;
    BITMAPINFOHEADER* shown = nullptr;
};

class PageWriter {
public:
    virtual ~PageWriter() = default;
    virtual bool Begin(const DocumentHead& head) = 0;
    virtual bool Page(const PageView& view) = 0;
    virtual bool End() = 0;
    // Gives the output up (the target as it was).
    virtual void Abandon() = 0;
    const std::string& Failure() const { return failure_; }
    // The exit code of the failure: 3 (written), or the PDF's page code.
    int FailureCode() const { return failureCode_; }

protected:
    static constexpr int kWriteFailed = 3;  // zokocr's exit code for a file that cannot be written
    bool Fail(const std::string& message, int code = kWriteFailed) {
        if (failure_.empty()) failure_ = message, failureCode_ = code;
        return false;
    }
    std::string failure_;
    int failureCode_ = 0;
};

// A text format: the bytes of the document's head, of each page and of its
// tail (txt, hOCR, ALTO, TSV, JSON).
class TextFormat {
public:
    virtual ~TextFormat() = default;
    virtual std::string Head(const DocumentHead&) { return {}; }
    virtual std::string Page(const PageResult& page, const DocumentHead& head) = 0;
    virtual std::string Tail() { return {}; }
};

// The writer of `format` into `sink`. The PDF's spool file goes into
// `spoolFolder` (the target's folder, or the temporary folder for standard
// output).
std::unique_ptr<PageWriter> MakePageWriter(OutputFormat format, std::unique_ptr<OutputSink> sink,
                                           const std::string& spoolFolder);

// The text formats, one file each.
std::unique_ptr<TextFormat> MakeTextFormat();
std::unique_ptr<TextFormat> MakeJsonFormat();
std::unique_ptr<TextFormat> MakeHocrFormat();
std::unique_ptr<TextFormat> MakeAltoFormat();
std::unique_ptr<TextFormat> MakeTsvFormat();
// The PDF's writer (output/pdf/pdf_page_writer.cpp).
std::unique_ptr<PageWriter> MakePdfWriter(std::unique_ptr<OutputSink> sink, const std::string& spoolFolder);
