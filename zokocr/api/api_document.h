// A document as the C interface keeps it: the name it was read under and
// the records of each page (page_result.h), copied when the page was read,
// and its outputs made by the program's own writers: a text format's head,
// the page or pages, and its tail, exactly as `zokocr --format F` writes
// them; and the text-only PDF (each page's invisible text layer on a page
// of its size, no image) through the program's PDF module.
#pragma once
#include <string>
#include <vector>

#include "zokocr/reading/page_result.h"

struct ApiDocument {
    std::string name;  // the path, or what stands for memory in messages
    int pageCount = 0;  // pages in the file
    std::vector<PageResult> pages;  // in page order
};

// The output of page `page` (from 1) as a document of that page alone, or
// of every page for 0, in `format` ("txt", "json", "hocr", "alto", "tsv",
// "textpdf"); false with the reason, and *badArgument set when the page or
// the format does not exist (else the writer failed).
bool DocumentOutput(const ApiDocument& document, int page, const std::string& format, std::string* out,
                    std::string* error, bool* badArgument);
