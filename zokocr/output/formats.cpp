// The format table: one row per format, name and extension.
#include "zokocr/output/formats.h"

#include <algorithm>
#include <iterator>

namespace {
// One static table serves both directions: RowOf finds a row by enum value for the name and
// extension lookups, and the list parser searches the same rows by name, so a row added here is
// known to both.
struct FormatRow {
    OutputFormat format;
    const char* name;
    const char* extension;
};
constexpr FormatRow kFormats[] = {
    {OutputFormat::kText, "txt", "txt"},   {OutputFormat::kHocr, "hocr", "hocr"},
    {OutputFormat::kAlto, "alto", "xml"},  {OutputFormat::kTsv, "tsv", "tsv"},
    {OutputFormat::kJson, "json", "json"}, {OutputFormat::kPdf, "pdf", "pdf"},
};

const FormatRow& RowOf(OutputFormat format) {
    for (const FormatRow& row : kFormats)
        if (row.format == format) return row;
    // A value without a row falls back to the txt row.
    return kFormats[0];
}
}  // namespace

const char* FormatName(OutputFormat format) { return RowOf(format).name; }
const char* FormatExtension(OutputFormat format) { return RowOf(format).extension; }

bool ParseFormatList(const std::string& list, std::vector<OutputFormat>* out) {
    if (!out || list.empty()) return false;
    std::vector<OutputFormat> formats;
    size_t from = 0;
    // The bound is inclusive so that a trailing comma is seen: "txt," leaves from at 4, equal to
    // the size, and the empty name found there refuses the list.
    while (from <= list.size()) {
        const size_t comma = std::min(list.find(',', from), list.size());
        const std::string name = list.substr(from, comma - from);
        const auto row = std::find_if(std::begin(kFormats), std::end(kFormats),
                                      [&](const FormatRow& r) { return name == r.name; });
        if (row == std::end(kFormats)) return false;
        if (std::find(formats.begin(), formats.end(), row->format) == formats.end()) formats.push_back(row->format);
        from = comma + 1;
    }
    *out = formats;
    // *out is replaced just before this, so a refused list leaves it untouched.
    return true;
}
