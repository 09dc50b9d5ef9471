// The command line of zokocr: the options in one table (name, argument,
// help line, and what the value sets), parsed into one record. New options
// are one more row of the table in options.cpp; the help text is made from
// the same rows.
#pragma once
#include <string>
#include <vector>

#include "zokocr/output/formats.h"

// Writing direction of text areas: from the region kinds, or forced.
enum class DirectionChoice { kAuto, kHorizontal, kVertical };

struct Options {
    DirectionChoice direction = DirectionChoice::kAuto;
    bool layout = true;       // false: the whole page is one text area
    int page = 0;             // 0: every page; else only this one (from 1)
    int dpi = 0;              // --dpi: read every page at this resolution (0: the file's, or the estimate)
    int paper = 0;            // paper kind of the engine: 1, 3 or 5; 0: the smallest that holds each page
    bool post = true;         // language post-processing
    bool recheck = true;      // the chain dictionary's second reading of unsure characters
    bool orient = false;      // turn each page upright before reading it
    bool deskew = true;       // straighten a skewed page before layout
    bool clean = true;        // remove specks and leave dark edge bands out before layout
    bool fullWidth = false;   // keep the engine's full-width codes for half-width characters
    std::string dictDir;      // empty: the default dictionaries
    std::string engineDir;    // empty: beside libpagehub.so
    bool quiet = false;
    bool bench = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> images;
    std::string outBase;      // empty: standard output (given as "-" or not at all)
    // The formats written, in the order given (--format, --json); each goes
    // to OUTBASE.<extension>, or the one format to standard output.
    std::vector<OutputFormat> formats{OutputFormat::kText};
    bool formatsChosen = false;  // --format or --json given: the default text is not added
    std::string pdfPath;      // --pdf OUT: the PDF goes to OUT ("-": standard output), not to OUTBASE.pdf
    int jobs = 0;             // --jobs N: worker processes (0: the processors this process may run on)
    std::string outputDir;    // --output-dir DIR: each IMAGE's outputs go to DIR/<name>.<ext>
    bool forceOcr = false;    // --force-ocr: a PDF page with text gets our text layer too
};

// True when the run writes a PDF (--format pdf or --pdf).
bool WritesPdf(const Options& options);

// OUTBASE of IMAGE under --output-dir: DIR/ and IMAGE's file name without
// its extension ("stdin" for standard input).
std::string OutputBaseIn(const std::string& dir, const std::string& image);

// Where each output of a reading run goes: the formats with their paths
// (empty: standard output), the PDF of --pdf OUT among them.
struct OutputPlan {
    OutputFormat format;
    std::string path;
};
std::vector<OutputPlan> PlannedOutputs(const Options& options);

// Parses argv; false with a reason in *error (no "zokocr: " prefix) for a
// usage error. --help and --version end the parse successfully.
bool ParseOptions(int argc, char** argv, Options* out, std::string* error);
// The usage text: synopsis, one line per option, the exit codes.
std::string UsageText();
