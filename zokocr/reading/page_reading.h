// Layout and the area loop of one page that the front end holds
// (ZOKSetOriginalImage done): the regions of ZOKColorLayoutRecog walked in
// reading order, each text rectangle read step by step with
// ZOK2ColorPartCharRecog, each table cell by cell, and every chain copied
// into records.
#pragma once
#include <string>

#include "zokocr/reading/chain_chars.h"
#include "zokocr/cli/options.h"
#include "zokocr/reading/page_result.h"

enum class PageOutcome {
    kRead,      // every area read (a page without text too)
    kFailed,    // layout failed, or an area failed with no characters: the run exits 5
    kEngineNotBound,  // the front end has no engine to call: stop at once
};

// Reads the page of result->width x result->height; `where` names the file
// and page in messages.
PageOutcome ReadPage(const Options& options, const std::string& where, CodeText& codes, PageResult* result);
