// The compact PDF, written with libqpdf by the PDF module, one page after
// another: each page's background
// as its JPEG bytes (a DCTDecode image) under single-colour 1-bit layers,
// each an /ImageMask image (Flate-coded, /Decode [1 0] so that a 1 dot is
// ink) painted in its colour at its rectangle, and over them the page's
// recognised text as an invisible text layer (pdf_text_layer.h). A page
// measures width x 72 / xdpi by height x 72 / ydpi points, each its own.
//
// A document holds only its small objects in memory: the bytes of each
// page's streams (background, layers, text content, ToUnicode map) are
// Flate-coded (the background stays JPEG) and put in a spool file as the
// page is added, and read back from there when the document is written at
// the end, so that memory does not grow with the pages.
#pragma once
#include <string>
#include <vector>

#include "pagehub/include/zokocr/pagehub.h"
#include "zokocr/output/pdf/text_layer.h"

// One page as the writer takes it. The layers are borrowed (ZOKPdfPreProc's
// records); an empty background gives a page of layers only (a 1-bit page).
struct CompactPdfPage {
    int width = 0;  // page dots
    int height = 0;
    int xdpi = 0;
    int ydpi = 0;
    std::string backgroundJpeg;
    std::vector<const PdfLayer*> layers;
    TextLayer text;  // none: a page without a text layer
};

// The frame of a baseline or progressive JPEG stream: size and components.
struct JpegFrame {
    int width = 0;
    int height = 0;
    int components = 0;
};
// Reads the first start-of-frame marker; false when the bytes hold none.
bool ReadJpegFrame(const std::string& jpeg, JpegFrame* out);

class OutputSink;

// A page of the searchable PDF laid over a PDF input (pdf_overlay.cpp): our
// text layer in the page's dots, placed on page `page` (from 1) of the input
// through the page's dot-to-user-space matrix (PdfPlacement, page_result.h).
struct OverlayPage {
    int page = 0;
    int height = 0;  // page dots down
    double dotToUser[6] = {0, 0, 0, 0, 0, 0};
    TextLayer text;
};

// The entry points of the PDF module (pdf_writer.cpp) on an opaque document.
struct PdfModuleCalls {
    // A new document whose spool file is made in `spoolFolder`; null with
    // the reason in *error.
    void* (*open)(const std::string& spoolFolder, std::string* error);
    // Adds a page; false with the reason (the document is then spoilt).
    bool (*addPage)(void* document, const CompactPdfPage& page, std::string* error);
    // Writes the whole document into the sink (not committed); false with
    // the reason: the sink's failure, or the writer's.
    bool (*write)(void* document, OutputSink& sink, std::string* error);
    void (*close)(void* document);
    // The input PDF at `input` again, every object as it was (streams not
    // decoded nor re-coded), with each page's text layer added over its
    // content; written into the sink (not committed); false with the reason.
    bool (*overlay)(const std::string& input, const std::vector<OverlayPage>& pages, OutputSink& sink,
                    std::string* error);
};

// The searchable PDF of a PDF input through the PDF module.
bool WriteOverlaidPdf(const std::string& input, const std::vector<OverlayPage>& pages, OutputSink& sink,
                      std::string* error);
// In the module (pdf_overlay.cpp).
bool OverlayPdf(const std::string& input, const std::vector<OverlayPage>& pages, OutputSink& sink,
                std::string* error);

// One PDF document through the PDF module, loaded on first use
// (pdf_loader.cpp); a module that cannot be loaded makes Start fail with
// that reason.
class PdfDocument {
public:
    PdfDocument() = default;
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;
    bool Start(const std::string& spoolFolder, std::string* error);
    bool AddPage(const CompactPdfPage& page, std::string* error);
    // Writes the document into the sink; the caller commits it.
    bool Write(OutputSink& sink, std::string* error);
    int Pages() const { return pages_; }

private:
    const PdfModuleCalls* calls_ = nullptr;
    void* document_ = nullptr;
    int pages_ = 0;
};

// Writes the one-page PDF to `path` (safely, output_sink.h); false with the
// reason in *error.
bool WriteCompactPdf(const std::string& path, const CompactPdfPage& page, std::string* error);

// The PDF module: its file, which lies beside the front end's library, and
// its entry point (pdf_writer.cpp), which gives its calls.
inline constexpr const char* kPdfModuleFile = "libzokpdf.so";
inline constexpr const char* kPdfModuleEntry = "ZokpdfModuleCalls";
extern "C" const PdfModuleCalls* ZokpdfModuleCalls();
using PdfModuleEntry = decltype(&ZokpdfModuleCalls);
// The module's calls (loaded on the first call), or null with the reason
// it cannot be loaded in *failure.
const PdfModuleCalls* PdfModuleCallsOrWhy(std::string* failure);
