// Text for XML and HTML: escaped character data and attribute values.
#pragma once
#include <string>

// &, <, >, " and ' as entities; control characters other than tab and
// newline (which XML 1.0 forbids) as U+FFFD.
std::string XmlEscaped(const std::string& text);
