// The writers of zokocr's results: plain UTF-8 text, and one JSON document
// with boxes and candidates (keys in a fixed order).
#pragma once
#include <string>
#include <vector>

#include "zokocr/reading/page_result.h"

// The text of one page: each area's characters, the area ending with a
// newline, a blank line between areas; a form feed after the page when the
// file has more than one.
std::string PageText(const PageResult& page, bool multiPage);

// The JSON document of one file's pages.
std::string JsonDocument(const std::string& file, const std::vector<PageResult>& pages);

// A JSON string literal of UTF-8 text.
std::string JsonString(const std::string& text);
