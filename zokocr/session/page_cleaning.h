// Cleaning of a scanned or copied page before layout: specks of uniform
// scanner or toner noise are removed with the system's noise removal, the
// engine's faint-print test is kept from taking the remaining speckle for
// faint print, and dark bands along the page's edges (a copier's lid, a
// book's gutter) are left out of the rectangle that layout reads.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "pagehub/include/zokocr/pagehub.h"
#include "zokocr/session/edge_bands.h"

struct PageCleaning {
    bool speckled = false;
    int specksRemoved = 0;  // isolated specks counted before the removal
    ZOK_RECT readable{};    // the page without its dark edge bands
    std::vector<std::string> notes;  // what was found and done, for standard error
};

// A speck of the page: its box (inclusive corners) and its larger side.
struct Speck {
    int x1, y1, x2, y2;
    int Size() const { return std::max(x2 - x1, y2 - y1) + 1; }
};

// What the census of a binary page finds.
struct SpeckCensus {
    long specks = 0;            // components of one or two dots
    long specksOnPaper = 0;     // those of them far from any other ink
    long paperDots = 0;         // dots of the page far from any other ink
    long blobsOnPaper = 0;      // components of three dots up to a fortieth of an inch, on paper
    std::vector<Speck> isolated;  // the components up to a fortieth of an inch with no ink near them
    double PerMillionOnPaper() const;
    double BlobsPerMillionOnPaper() const;
};

// Counts the specks of a binary image (rows top-down, black set) at the
// given resolution.
SpeckCensus CountSpecks(const ZOK_IMAGE& image, int dpi);

// Cleans the page that the front end holds (width x height at xdpi); with
// `clean` false only the page rectangle is given back and the faint-print
// threshold is the engine's default. What it found (bands, speckle) is in
// the notes, for the caller to say; a failure is said at once.
PageCleaning CleanPage(const std::string& where, int width, int height, int dpi, bool clean);
