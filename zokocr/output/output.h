// Pieces of the text and JSON outputs that others use too: a page's plain
// text (text_writer.cpp) and JSON string literals (json_writer.cpp).
#pragma once
#include <string>
#include <vector>

#include "zokocr/reading/page_result.h"

// The text of one page: each area's characters, the area ending with a
// newline, a blank line between areas; a form feed after the page when the
// file has more than one.
std::string PageText(const PageResult& page, bool multiPage);

// A JSON string literal of UTF-8 text.
std::string JsonString(const std::string& text);
