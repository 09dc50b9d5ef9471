// The compact PDF's page of the page the front end holds. Layout on
// the whole page, its top-level regions as a PdfRegionInfo list in the
// host's numbering, ZOKPdfPreProc (which paints the text out of the page
// bitmap), the painted page saved with ZOKSaveImage type 5 into a temporary
// file as the background (a 1-bit page has none: its one layer is the whole
// page), the PDF written by pdf_writer.h with the text layer of the page's
// recognised characters (text_layer.h), and ZOKFreeRegionImage.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "pagehub/include/zokocr/pagehub.h"
#include "zokocr/reading/page_result.h"
#include "zokocr/output/pdf/pdf_writer.h"

// The host kind of a layout region kind: 0 → 0, 1 → 1, 3 (table) → 2,
// 2 (figure) → 3, anything else → 4.
uint16_t HostKindOf(int16_t layoutKind);

// The top-level regions of a layout tree as host records, linked in list
// order, with the resolutions in the first. An empty tree gives one record
// of kind 4 over the whole page, which carries the resolutions.
std::vector<PdfRegionInfo> HostRegionList(const _ZOK_REGN* tree, int width, int height, int xdpi, int ydpi);

// Points where a caller looks in: around the pre-processing call (the
// bench's clock and memory; after it, the status, the host list and the
// records handed out), and at the page just before it is written (the
// layers are ZOKPdfPreProc's and are freed after the call).
struct CompactPdfHooks {
    std::function<void()> beforePreProc;
    std::function<void(int status, const PdfRegionInfo* regions, const PdfRegionLayers* records)> afterPreProc;
    std::function<void(const CompactPdfPage&)> prepared;
};

// Adds the compact page of `dib`, the page the front end holds (set by
// ZOKSetOriginalImage with these resolutions), to `document`, with the
// characters of `text` (none: no text layer) as its invisible text. 0 when
// added, else a zokocr exit code with the reason in *error.
int AddPagePdf(PdfDocument& document, BITMAPINFOHEADER* dib, int xdpi, int ydpi, const PageResult* text,
               const CompactPdfHooks& hooks, std::string* error);

// Writes the one-page compact PDF of `dib`, the page the front end holds (set by
// ZOKSetOriginalImage with these resolutions), to `path`, with the
// characters of `text` (the page as read; none: no text layer) as its
// invisible text. 0 when written, else a zokocr exit code (exit_codes.h)
// with the reason in *error.
int WritePagePdf(const std::string& path, BITMAPINFOHEADER* dib, int xdpi, int ydpi, const PageResult* text,
                 const CompactPdfHooks& hooks, std::string* error);
