// The JSON output, written by hand in a fixed key order, one page at a time:
// {"file", "pages": [{"page", "width", "height", "dpi", "dpi_from",
// "file_dpi", "skew", "areas":
// [{"kind", "direction", "rect", "status", "text", "chars": [CHAR],
// and for a table read cell by cell "table": {"rows", "columns", "cells":
// [{"row", "column", "rows", "columns", "rect", "status", "text",
// "chars": [CHAR]}]}}]}]}, where CHAR is {"text", "code", "width", "rect",
// "line", "settled", "candidates": [{"text", "code", "distance"}]}.
#include <cstdio>

#include "zokocr/output/output.h"
#include "zokocr/output/page_writer.h"
#include "zokocr/reading/page_resolution.h"

namespace {
std::string RectJson(const ZOK_RECT& r) {
    // Appended piece by piece: gcc 12 warns falsely (-Wrestrict) on a literal + temporary chain at -O3.
    std::string json = "[";
    json += std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", ";
    json += std::to_string(r.height) + "]";
    return json;
}

const char* WidthJson(WidthClass width) {
    switch (width) {
    case WidthClass::kHalf: return "\"half\"";
    case WidthClass::kFull: return "\"full\"";
    case WidthClass::kWide: return "\"wide\"";
    default: return "null";
    }
}

std::string CharsJson(const std::vector<CharResult>& chars, const std::string& indent) {
    std::string j = "[";
    for (size_t c = 0; c < chars.size(); ++c) {
        const CharResult& ch = chars[c];
        if (c) j += ", ";
        j += "\n" + indent + "{\"text\": " + JsonString(ch.text) + ", \"code\": " + std::to_string(ch.code) +
             ", \"width\": " + WidthJson(ch.width) + ", \"rect\": " + RectJson(ch.rect) +
             ", \"line\": " + std::to_string(ch.line) + ", \"settled\": " + (ch.settled ? "true" : "false") +
             ", \"candidates\": [";
        for (size_t k = 0; k < ch.candidates.size(); ++k) {
            if (k) j += ", ";
            j += "{\"text\": " + JsonString(ch.candidates[k].text) +
                 ", \"code\": " + std::to_string(ch.candidates[k].code) +
                 ", \"distance\": " + std::to_string(ch.candidates[k].distance) + "}";
        }
        j += "]}";
    }
    return j + "]";
}

std::string SkewJson(double degrees) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", degrees);
    return buffer;
}

std::string TableJson(const TableResult& table) {
    std::string j = "{\"rows\": " + std::to_string(table.rows) + ", \"columns\": " + std::to_string(table.columns) +
                    ", \"cells\": [";
    for (size_t i = 0; i < table.cells.size(); ++i) {
        const CellResult& cell = table.cells[i];
        if (i) j += ", ";
        j += "\n   {\"row\": " + std::to_string(cell.row) + ", \"column\": " + std::to_string(cell.column) +
             ", \"rows\": " + std::to_string(cell.rowSpan) + ", \"columns\": " + std::to_string(cell.columnSpan) +
             ", \"rect\": " + RectJson(cell.rect) + ", \"status\": " + std::to_string(cell.status) +
             ", \"text\": " + JsonString(cell.Text()) + ", \"chars\": " + CharsJson(cell.chars, "    ") + "}";
    }
    return j + "]}";
}

class Json : public TextFormat {
public:
    std::string Head(const DocumentHead& head) override { return "{\"file\": " + JsonString(head.file) + ", \"pages\": ["; }
    std::string Page(const PageResult& page, const DocumentHead&) override {
        std::string j = first_ ? "" : ", ";
        first_ = false;
        j += "\n {\"page\": " + std::to_string(page.page) + ", \"width\": " + std::to_string(page.width) +
             ", \"height\": " + std::to_string(page.height) + ", \"dpi\": [" + std::to_string(page.xdpi) + ", " +
             std::to_string(page.ydpi) + "], \"dpi_from\": \"" + ResolutionSourceName(page.dpiSource) +
             "\", \"file_dpi\": [" + std::to_string(page.fileXdpi) + ", " + std::to_string(page.fileYdpi) +
             "], \"skew\": " + SkewJson(page.skew) + ", \"areas\": [";
        for (size_t a = 0; a < page.areas.size(); ++a) {
            const AreaResult& area = page.areas[a];
            if (a) j += ", ";
            j += "\n  {\"kind\": " + std::to_string(area.kind) + ", \"direction\": " + std::to_string(area.direction) +
                 ", \"rect\": " + RectJson(area.rect) + ", \"status\": " + std::to_string(area.status) +
                 ", \"text\": " + JsonString(area.Text()) + ", \"chars\": " + CharsJson(area.chars, "   ");
            if (area.isTable) j += ", \"table\": " + TableJson(area.table);
            j += "}";
        }
        j += "]}";
        return j;
    }
    std::string Tail() override { return "]}\n"; }

private:
    bool first_ = true;
};
}  // namespace

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::unique_ptr<TextFormat> MakeJsonFormat() { return std::make_unique<Json>(); }
