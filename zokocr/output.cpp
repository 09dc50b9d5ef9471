// Text and JSON writing. The JSON is written by hand, in a fixed key order:
// {"file", "pages": [{"page", "width", "height", "dpi", "areas": [{"kind",
// "direction", "rect", "status", "text", "chars": [{"text", "code", "rect",
// "line", "settled", "candidates": [{"text", "code", "distance"}]}]}]}]}.
#include "zokocr/output.h"

#include <cstdio>

namespace {
// Ends each page of a multi-page text.
constexpr char kFormFeed = '\f';

std::string RectJson(const ZOK_RECT& r) {
    return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height) + "]";
}
}  // namespace

// Joins the characters with nothing between them, so a line break appears only where a character's
// own text holds one.
std::string AreaResult::Text() const {
    std::string text;
    for (const CharResult& c : chars) text += c.text;
    return text;
}

// Areas are parted by one blank line, and each ends in a line break, added only when its text
// lacks one. Areas without text are skipped and leave no gap: "AB", "" and "C\n" give "AB\n\nC\n".
std::string PageText(const PageResult& page, bool multiPage) {
    std::string out;
    bool first = true;
    for (const AreaResult& area : page.areas) {
        std::string text = area.Text();
        if (text.empty()) continue;
        if (!first) out += '\n';
        first = false;
        if (text.back() != '\n') text += '\n';
        out += text;
    }
    // Added even when the page has no text, so the number of form feeds still equals the number of
    // pages.
    if (multiPage) out += kFormFeed;
    return out;
}

// Puts the text in quotes and escapes what JSON forbids inside a string: the quote, the backslash
// and control characters. Other bytes are copied as they are, so multi-byte characters pass
// through whole and the result has the encoding of the input.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    // Taken as unsigned, since a signed char would make bytes from 0x80 up negative and send them
    // into the control character branch below.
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

// Nests one loop per level: pages, areas, characters, candidates. At each level the comma goes
// before every element but the first, so an empty list comes out as [] and no comma trails.
// Strings go through JsonString; numbers are written bare.
std::string JsonDocument(const std::string& file, const std::vector<PageResult>& pages) {
    std::string j = "{\"file\": " + JsonString(file) + ", \"pages\": [";
    for (size_t p = 0; p < pages.size(); ++p) {
        const PageResult& page = pages[p];
        if (p) j += ", ";
        j += "\n {\"page\": " + std::to_string(page.page) + ", \"width\": " + std::to_string(page.width) +
             ", \"height\": " + std::to_string(page.height) + ", \"dpi\": [" + std::to_string(page.xdpi) + ", " +
             std::to_string(page.ydpi) + "], \"areas\": [";
        for (size_t a = 0; a < page.areas.size(); ++a) {
            const AreaResult& area = page.areas[a];
            if (a) j += ", ";
            // The area's text is put together from the same characters that are listed after it,
            // so the two agree.
            j += "\n  {\"kind\": " + std::to_string(area.kind) + ", \"direction\": " + std::to_string(area.direction) +
                 ", \"rect\": " + RectJson(area.rect) + ", \"status\": " + std::to_string(area.status) +
                 ", \"text\": " + JsonString(area.Text()) + ", \"chars\": [";
            for (size_t c = 0; c < area.chars.size(); ++c) {
                const CharResult& ch = area.chars[c];
                if (c) j += ", ";
                j += "\n   {\"text\": " + JsonString(ch.text) + ", \"code\": " + std::to_string(ch.code) +
                     ", \"rect\": " + RectJson(ch.rect) + ", \"line\": " + std::to_string(ch.line) +
                     ", \"settled\": " + (ch.settled ? "true" : "false") + ", \"candidates\": [";
                for (size_t k = 0; k < ch.candidates.size(); ++k) {
                    if (k) j += ", ";
                    j += "{\"text\": " + JsonString(ch.candidates[k].text) +
                         ", \"code\": " + std::to_string(ch.candidates[k].code) +
                         ", \"distance\": " + std::to_string(ch.candidates[k].distance) + "}";
                }
                // Closes the candidates list and the character; the two lines like it further down
                // close the area and the page in the same way.
                j += "]}";
            }
            j += "]}";
        }
        j += "]}";
    }
    return j + "]}\n";
}
