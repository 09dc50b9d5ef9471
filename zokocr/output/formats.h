// The output formats of zokocr: each one's name on the command line (also
// its file extension, but ALTO's, which is "xml") and the list parser of
// --format.
#pragma once
#include <string>
#include <vector>

enum class OutputFormat { kText, kHocr, kAlto, kTsv, kJson, kPdf };

// "txt", "hocr", "alto", "tsv", "json", "pdf".
const char* FormatName(OutputFormat format);
// The extension OUTBASE takes: "txt", "hocr", "xml", "tsv", "json", "pdf".
const char* FormatExtension(OutputFormat format);
// Parses a comma-separated list of names; each format once, in the order
// first given. False for an empty list or an unknown name.
bool ParseFormatList(const std::string& list, std::vector<OutputFormat>* out);
