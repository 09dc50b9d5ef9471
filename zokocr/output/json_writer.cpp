// The JSON output (docs/json.md, schema docs/json-schema.json), written by
// hand in a fixed key order, one page at a time:
// {"version", "file", "pages": [PAGE]}, where PAGE is {"page", "width",
// "height", "dpi", "dpi_from", "file_dpi", "skew", "areas": [AREA]}; AREA is {"kind",
// "kind_code", "direction", "direction_code", "rect", "status",
// "status_code", "text", "lines": [LINE], "chars": [CHAR]} and, for a
// table read cell by cell, "table": {"rows", "columns", "cells": [{"row",
// "column", "rows", "columns", "rect", "direction", "direction_code",
// "status", "status_code", "text", "lines", "chars"}]}; LINE is {"rect",
// "text", "words": [{"rect", "text", "confidence"}]}; CHAR is {"text",
// "sjis", "width", "rect", "line", "settled", "confidence", "candidates":
// [{"text", "sjis", "distance"}]}. Names stand for the engine's numbers,
// which are kept beside them ("..._code").
#include <cstdio>

#include "zokocr/output/confidence.h"
#include "zokocr/output/output.h"
#include "zokocr/output/page_writer.h"
#include "zokocr/output/text_units.h"
#include "zokocr/reading/page_resolution.h"

namespace {

// Builds the document as strings in three stages: Head opens the object and its pages array, Page
// adds one element, and Tail closes both, so they must run in that order. An area and a table cell
// go through the same helpers: LinesJson groups the flat characters into lines and words, while
// CharsJson lists those characters again with their candidates. The helpers return complete values
// without separators around them, which leaves commas to the caller. A Json object remembers
// whether a page has gone out, so each document needs its own.
constexpr int kJsonVersion = 2;
constexpr int kKindHorizontal = 0;
constexpr int kKindVertical = 1;
constexpr int kKindTable = 3;
constexpr int kStatusNotBound = 17;
constexpr int kStatusNothingToRead = 514;
constexpr int kVertical = 1;

// The order is x, y, width, height, not two corners: a box at 10, 20 that is 30 wide and 40 high
// gives [10, 20, 30, 40].
std::string RectJson(const ZOK_RECT& r) {
    // Appended piece by piece: gcc 12 warns falsely (-Wrestrict) on a literal + temporary chain at -O3.
    std::string json = "[";
    json += std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", ";
    json += std::to_string(r.height) + "]";
    return json;
}

// The names carry their own quotes because the fallback must go out as a bare null, not as the
// string "null".
const char* WidthJson(WidthClass width) {
    switch (width) {
    case WidthClass::kHalf: return "\"half\"";
    case WidthClass::kFull: return "\"full\"";
    case WidthClass::kWide: return "\"wide\"";
    default: return "null";
    }
}

// A kind without a constant here, such as 2, becomes "other"; the caller writes the number next to
// it, so nothing is lost.
const char* KindName(int kind) {
    switch (kind) {
    case kKindHorizontal: return "horizontal-text";
    case kKindVertical: return "vertical-text";
    case kKindTable: return "table";
    default: return "other";
    }
}

// Any value but 1 counts as horizontal.
const char* DirectionName(int direction) { return direction == kVertical ? "vertical" : "horizontal"; }

// Codes not listed here share the name "failed" and are told apart by the status_code that Named
// adds.
const char* StatusName(int status) {
    switch (status) {
    case 0: return "ok";
    case kStatusNothingToRead: return "nothing-to-read";
    case kStatusNotBound: return "engine-not-bound";
    default: return "failed";
    }
}

// "key": "name", "key_code": code; appended piece by piece for gcc's -Wrestrict.
std::string Named(const char* key, const char* name, int code) {
    // Key and name are not escaped, so they must be plain literals like those the name functions
    // return. Named("kind", "table", 3) gives "kind": "table", "kind_code": 3, without braces or a
    // closing comma.
    std::string json = "\"";
    json += key;
    json += "\": \"";
    json += name;
    json += "\", \"";
    json += key;
    json += "_code\": ";
    json += std::to_string(code);
    return json;
}

// The indent affects the layout only; an empty list gives [].
std::string CharsJson(const std::vector<CharResult>& chars, const std::string& indent) {
    std::string j = "[";
    for (size_t c = 0; c < chars.size(); ++c) {
        const CharResult& ch = chars[c];
        if (c) j += ", ";
        // The character code goes out in decimal, as JSON has no hexadecimal numbers: 0x82A0 would
        // read 33440.
        j += "\n" + indent + "{\"text\": " + JsonString(ch.text) + ", \"sjis\": " + std::to_string(ch.code) +
             ", \"width\": " + WidthJson(ch.width) + ", \"rect\": " + RectJson(ch.rect) +
             ", \"line\": " + std::to_string(ch.line) + ", \"settled\": " + (ch.settled ? "true" : "false") +
             ", \"confidence\": " + std::to_string(CharConfidence(ch)) + ", \"candidates\": [";
        // The order is kept, so the first entry is the one CharConfidence judged; a character
        // without candidates shows confidence 0 and an empty array.
        for (size_t k = 0; k < ch.candidates.size(); ++k) {
            if (k) j += ", ";
            j += "{\"text\": " + JsonString(ch.candidates[k].text) +
                 ", \"sjis\": " + std::to_string(ch.candidates[k].code) +
                 ", \"distance\": " + std::to_string(ch.candidates[k].distance) + "}";
        }
        j += "]}";
    }
    return j + "]";
}

// Lines and words are not stored with the characters but worked out here by LinesOf, so the text
// and confidence of a word come from that grouping.
std::string LinesJson(const std::vector<CharResult>& chars, const std::string& indent) {
    std::string j = "[";
    bool firstLine = true;
    for (const LineUnit& line : LinesOf(chars)) {
        j += std::string(firstLine ? "" : ", ") + "\n" + indent + "{\"rect\": " + RectJson(line.rect) +
             ", \"text\": " + JsonString(line.Text()) + ", \"words\": [";
        // The range loop has no index, so this flag decides whether a comma goes before a line.
        firstLine = false;
        for (size_t w = 0; w < line.words.size(); ++w) {
            const WordUnit& word = line.words[w];
            j += std::string(w ? ", " : "") + "{\"rect\": " + RectJson(word.rect) + ", \"text\": " +
                 JsonString(word.text) + ", \"confidence\": " + std::to_string(word.confidence) + "}";
        }
        j += "]}";
    }
    return j + "]";
}

// Three decimals are kept: 1.23456 becomes 1.235. The result is a bare number, so the caller adds
// no quotes.
std::string SkewJson(double degrees) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", degrees);
    return buffer;
}

// "rows" and "columns" mean two things: the grid's size on the table, but the number of rows and
// columns spanned on a cell, whose position is in "row" and "column".
std::string TableJson(const TableResult& table) {
    std::string j = "{\"rows\": " + std::to_string(table.rows) + ", \"columns\": " + std::to_string(table.columns) +
                    ", \"cells\": [";
    for (size_t i = 0; i < table.cells.size(); ++i) {
        const CellResult& cell = table.cells[i];
        if (i) j += ", ";
        j += "\n   {\"row\": " + std::to_string(cell.row) + ", \"column\": " + std::to_string(cell.column) +
             ", \"rows\": " + std::to_string(cell.rowSpan) + ", \"columns\": " + std::to_string(cell.columnSpan) +
             ", \"rect\": " + RectJson(cell.rect) + ", " + Named("direction", DirectionName(cell.direction), cell.direction) +
             ", " + Named("status", StatusName(cell.status), cell.status) + ", \"text\": " + JsonString(cell.Text()) +
             ", \"lines\": " + LinesJson(cell.chars, "    ") + ", \"chars\": " + CharsJson(cell.chars, "    ") + "}";
    }
    return j + "]}";
}

class Json : public TextFormat {
public:
    // The array stays open for the pages; if none follow, Tail still completes it as "pages": [].
    std::string Head(const DocumentHead& head) override {
        return "{\"version\": " + std::to_string(kJsonVersion) + ", \"file\": " + JsonString(head.file) +
               ", \"pages\": [";
    }

    std::string Page(const PageResult& page, const DocumentHead&) override {
        // The comma goes before a page, not after it, since Page cannot know whether another will
        // follow.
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
            j += "\n  {" + Named("kind", KindName(area.kind), area.kind) + ", " +
                 Named("direction", DirectionName(area.direction), area.direction) +
                 ", \"rect\": " + RectJson(area.rect) + ", " + Named("status", StatusName(area.status), area.status) +
                 ", \"text\": " + JsonString(area.Text()) + ", \"lines\": " + LinesJson(area.chars, "   ") +
                 ", \"chars\": " + CharsJson(area.chars, "   ");
            // For other areas the key is left out altogether, not written as null.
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

// Bytes are read as unsigned so that those of UTF-8 sequences, 0x80 and up, do not compare as
// negative and fall under the control character test; they pass unchanged.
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
