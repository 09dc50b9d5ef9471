// A page's records (page_result.h) as bytes and back, for the worker
// processes of --jobs: a worker reads a page and hands its records to the
// parent, whose writers then see the same records a reading in one
// process gives. Every field is written; a new field of the records needs
// its line in both functions (the --jobs tests compare every format).
#pragma once
#include <string>

#include "zokocr/reading/page_result.h"

std::string EncodePage(const PageResult& page);
// False when the bytes are not a whole page record.
bool DecodePage(const std::string& bytes, PageResult* page);
