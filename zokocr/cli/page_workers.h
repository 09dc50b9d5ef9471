// --jobs: the pages of one file, or of all the files of a run, read in
// worker processes. The engine holds
// process-wide state, so each worker is a process of its own, forked from
// the program once its engine has started (the dictionaries are shared
// until written). The parent hands out page numbers one at a time as
// workers come free, and takes back each page's records (page_record_io.h),
// messages and exit code; it prints the messages and hands the records to
// the writers in page order, so that every output and standard error are
// those of a reading in one process. A worker that dies fails its page
// (exit 5, a message naming the page) and a new worker takes the pages left.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "zokocr/cli/options.h"
#include "zokocr/reading/file_reading.h"

class EngineSession;

// The worker processes a run may use: --jobs, else the processors this
// process may run on.
int JobsFor(const Options& options);

// Reads IMAGE as ReadFile does, its pages in up to `jobs` workers (never
// more than the file's pages; one file of one page is read here).
FileReading ReadFileInWorkers(const Options& options, const std::string& image, CodeText& codes, const PageDone& done,
                              EngineSession* engine, int jobs);

// Reads the pages of every IMAGE (in file and page order) in up to `jobs`
// workers: begin(f) when the first page of IMAGE f comes back in order (it
// gives the page callback, which may be empty), end(f, reading) after its
// last. The engine must have started.
void ReadFilesInWorkers(const Options& options, const std::vector<std::string>& images, CodeText& codes,
                        EngineSession* engine, int jobs, const std::function<PageDone(size_t)>& begin,
                        const std::function<void(size_t, const FileReading&)>& end);
