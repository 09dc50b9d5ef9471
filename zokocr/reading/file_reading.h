// Reading every page of one file (or the page of --page): load, let the
// engine take the page's paper, hand to the front end, layout and areas,
// hand the page's records to the caller, free; the worst exit code of its
// pages. Pages are streamed: nothing of a page is kept once it is handed
// on, so memory does not grow with the file.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "zokocr/reading/code_text.h"
#include "zokocr/cli/options.h"
#include "zokocr/reading/page_result.h"

struct FileReading {
    int pageCount = 0;  // pages in the file
    int pagesRead = 0;  // pages handed to the caller
    int exitCode = 0;
    bool stop = false;  // the engine is not bound: the run ends
};

// Called after each page is read, while the front end still holds it:
// `shown` is its bitmap as read (turned upright, straightened), for the
// PDF. It returns 0, or an exit code that ends the file's reading (an
// output that cannot be written).
using PageDone = std::function<int(const PageResult& page, BITMAPINFOHEADER* shown, int pageCount)>;

class EngineSession;

// A part of a file that a worker process of --jobs reads: the file as the
// parent copied it (standard input, a pipe) or as it lies, and a run of
// its pages, whose messages are those of the same pages in a whole reading.
struct FilePart {
    std::string path;  // the file to open
    int first = 1;     // pages first..last (from 1)
    int last = 1;
};

// engine (may be NULL) is asked to hold each page before it is set. `part`
// (may be NULL: every page, or --page) reads only some pages of an IMAGE
// already taken in.
FileReading ReadFile(const Options& options, const std::string& image, CodeText& codes, const PageDone& done,
                     EngineSession* engine, const FilePart* part = nullptr);
