// The compact PDF of one page, written with libqpdf by the PDF module: the page's background
// as its JPEG bytes (a DCTDecode image) under single-colour 1-bit layers,
// each an /ImageMask image (Flate-coded, /Decode [1 0] so that a 1 dot is
// ink) painted in its colour at its rectangle, and over them the page's
// recognised text as an invisible text layer (pdf_text_layer.h). The page
// measures width x 72 / xdpi by height x 72 / ydpi points.
#pragma once
#include <string>
#include <vector>

#include "pagehub/include/pagehub.h"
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

// Writes the PDF to `path`; false with the reason in *error. The writing is
// done by the PDF module, loaded on the first call (pdf_loader.cpp); a
// module that cannot be loaded is such a reason.
bool WriteCompactPdf(const std::string& path, const CompactPdfPage& page, std::string* error);

// The PDF module: its file, which lies beside the front end's library, and
// its entry point (pdf_writer.cpp), which writes as WriteCompactPdf says.
inline constexpr const char* kPdfModuleFile = "libzokpdf.so";
inline constexpr const char* kPdfModuleEntry = "ZokpdfWriteCompactPdf";
extern "C" bool ZokpdfWriteCompactPdf(const std::string& path, const CompactPdfPage& page, std::string* error);
using PdfModuleEntry = decltype(&ZokpdfWriteCompactPdf);
