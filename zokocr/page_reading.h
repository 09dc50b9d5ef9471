// Layout and the area loop of one page that the front end holds
// (ZOKSetOriginalImage done): the regions of ZOKColorLayoutRecog walked in
// reading order, each text rectangle read step by step with
// ZOK2ColorPartCharRecog, and every area's chain copied into records.
#pragma once
#include <string>

#include "zokocr/code_text.h"
#include "zokocr/options.h"
#include "zokocr/page_result.h"

enum class PageOutcome {
    kRead,      // every area read (a page without text too)
    kFailed,    // layout or some area failed: the run exits 5
    kEngineNotBound,  // the front end has no engine to call: stop at once
};

// Copies a chain into character records (line ends as "\n" characters).
std::vector<CharResult> CharsOfChain(const _ZOK_CandInf* chain, CodeText& codes);

// Reads the page of result->width x result->height; `where` names the file
// and page in messages.
PageOutcome ReadPage(const Options& options, const std::string& where, CodeText& codes, PageResult* result);
