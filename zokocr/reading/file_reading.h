// Reading every page of one file (or the page of --page): load, let the
// engine take the page's paper, hand to the front end, layout and areas,
// free; the worst exit code of its pages.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "zokocr/reading/code_text.h"
#include "zokocr/cli/options.h"
#include "zokocr/reading/page_result.h"

struct FileReading {
    std::vector<PageResult> pages;
    int pageCount = 0;  // pages in the file
    int exitCode = 0;
    bool stop = false;  // the engine is not bound: the run ends
};

// Called after each page is read, with the page loaded a moment before
// (for the bench's clock).
using PageDone = std::function<void(const PageResult&, int pageCount)>;

class EngineSession;

// engine (may be NULL) is asked to hold each page before it is set.
FileReading ReadFile(const Options& options, const std::string& path, CodeText& codes, const PageDone& done,
                     EngineSession* engine);
