// The text layer's PDF objects and content (see pdf_text_layer.h). The
// CIDToGIDMap is a stream of one big-endian glyph index per CID from 0
// (CID 0 stays on .notdef); the ToUnicode CMap lists the CIDs in bfchar
// blocks of at most 100 entries, each character's text as UTF-16BE (code
// points above U+FFFF as surrogate pairs). Consecutive glyphs of a run
// with the same scaling go in one string. A layer of Unicode CIDs maps CID
// n to U+n in one bfrange, and every CID up to U+FFFF to the one glyph.
#include "zokocr/output/pdf/pdf_text_layer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "zokocr/output/pdf/glyphless_font.h"
#include "zokocr/output/utf8_text.h"

namespace {

constexpr double kPercent = 100.0;
constexpr size_t kBfcharBlock = 100;         // entries a bfchar block may hold
constexpr size_t kMaxUtf16Units = 256;       // a destination string holds at most 512 bytes
constexpr char32_t kLastBmp = 0xFFFF;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kSupplementaryStart = 0x10000;
constexpr char32_t kHighSurrogate = 0xD800;
constexpr char32_t kLowSurrogate = 0xDC00;
constexpr char32_t kSurrogateLast = 0xDFFF;
constexpr int kSurrogateBits = 10;
constexpr size_t kUnicodeCids = 0xFFFF;  // CIDs 1 to U+FFFF of a layer of Unicode CIDs
constexpr char32_t kSurrogateMask = 0x3FF;

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
    return text;
}

std::string Utf16Hex(const std::string& utf8) {
    std::string hex;
    size_t units = 0;
    for (char32_t c : CodePointsOf(utf8)) {
        if (c > kLastCodePoint || (c >= kHighSurrogate && c <= kSurrogateLast)) c = kReplacementCharacter;
        const size_t need = c > kLastBmp ? 2 : 1;
        if (units + need > kMaxUtf16Units) break;
        units += need;
        if (c <= kLastBmp) {
            hex += Hex4(c);
        } else {
            const char32_t v = c - kSupplementaryStart;
            hex += Hex4(kHighSurrogate + (v >> kSurrogateBits));
            hex += Hex4(kLowSurrogate + (v & kSurrogateMask));
        }
    }
    return hex.empty() ? Hex4(kReplacementCharacter) : hex;
}

std::string GlyphMap(size_t cids) {
    std::string map;
    map.reserve(2 * (cids + 1));
    map += '\0', map += '\0';
    for (size_t cid = 1; cid <= cids; ++cid)
        map += static_cast<char>(kGlyphlessGlyph >> 8), map += static_cast<char>(kGlyphlessGlyph & 0xFF);
    return map;
}

void AppendRun(const TextRun& run, const PointScale& scale, const char* resource, std::string* out) {
    // Font size across the run, spans along it, in points.
    const double across = run.vertical ? scale.x : scale.y;
    const double along = run.vertical ? scale.y : scale.x;
    const double size = run.bandSize * across;
    if (size <= 0 || run.glyphs.empty()) return;
    *out += std::string(resource) + " " + Number(size) + " Tf\n";
    if (run.vertical)
        *out += "0 -1 1 0 " + Number(run.bandStart * scale.x) + " " + Number(scale.pageHeight - run.start * scale.y) +
                " Tm\n";
    else
        *out += "1 0 0 1 " + Number(run.start * scale.x) + " " +
                Number(scale.pageHeight - (run.bandStart + run.bandSize) * scale.y) + " Tm\n";
    std::string scaling, glyphs;
    auto show = [&] {
        if (!glyphs.empty()) *out += scaling + " Tz <" + glyphs + "> Tj\n";
        glyphs.clear();
    };
    for (const TextGlyph& g : run.glyphs) {
        const std::string tz = Number(kPercent * g.span * along / size);
        if (tz != scaling) show(), scaling = tz;
        glyphs += Hex4(g.cid);
    }
    show();
}

}  // namespace

const char* TextFontResource(const TextLayer& layer) {
    return layer.unicodeCids ? kUnicodeTextFontResource : kTextFontResource;
}

std::string ToUnicodeCMap(const TextLayer& layer) {
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    if (layer.unicodeCids) {
        // Each CID its own code point, in the one range over the whole code
        // space that the common engine's text-only PDF uses: Ghostscript
        // (ocrmypdf's PDF/A step) reads the text of that form back, while
        // it mangles ranges of 256 split by their high byte.
        cmap += "1 beginbfrange\n<0000> <FFFF> <0000>\nendbfrange\n";
        return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    }
    const size_t count = std::min(layer.texts.size(), kTextLayerMaxCids);
    for (size_t from = 0; from < count; from += kBfcharBlock) {
        const size_t to = std::min(count, from + kBfcharBlock);
        cmap += std::to_string(to - from) + " beginbfchar\n";
        for (size_t i = from; i < to; ++i) {
            cmap += '<';
            cmap += Hex4(static_cast<unsigned>(i + 1)) + "> <" + Utf16Hex(layer.texts[i]) + ">\n";
        }
        cmap += "endbfchar\n";
    }
    return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

QPDFObjectHandle GlyphlessFontDescriptor(QPDF& pdf, const StreamMaker& make) {
    const std::string name = std::string("/") + kGlyphlessFontName;
    const std::string& font = GlyphlessTrueType();
    QPDFObjectHandle file = make(font);
    file.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(static_cast<long long>(font.size())));
    QPDFObjectHandle descriptor = QPDFObjectHandle::parse(
        "<< /Type /FontDescriptor /FontName " + name +
        " /Flags 4 /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 1000 /Descent -1 /CapHeight 1000 /StemV 80 >>");
    descriptor.replaceKey("/FontFile2", file);
    return pdf.makeIndirectObject(descriptor);
}

QPDFObjectHandle TextLayerFont(QPDF& pdf, const TextLayer& layer, QPDFObjectHandle descriptor,
                               const StreamMaker& make) {
    const std::string name = std::string("/") + kGlyphlessFontName;
    QPDFObjectHandle cidFont = QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW " +
        std::to_string(kGlyphlessUnitsPerEm) + " >>");
    cidFont.replaceKey("/FontDescriptor", descriptor);
    const size_t cids = layer.unicodeCids ? kUnicodeCids : std::min(layer.texts.size(), kTextLayerMaxCids);
    cidFont.replaceKey("/CIDToGIDMap", make(GlyphMap(cids)));
    QPDFObjectHandle type0 =
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type0 /BaseFont " + name + " /Encoding /Identity-H >>");
    type0.replaceKey("/DescendantFonts", QPDFObjectHandle::newArray({pdf.makeIndirectObject(cidFont)}));
    type0.replaceKey("/ToUnicode", make(ToUnicodeCMap(layer)));
    return pdf.makeIndirectObject(type0);
}

std::string TextLayerContent(const TextLayer& layer, const PointScale& scale) {
    if (layer.Empty() || scale.x <= 0 || scale.y <= 0) return {};
    std::string content = "q\nBT\n3 Tr\n";
    for (const TextRun& run : layer.runs) AppendRun(run, scale, TextFontResource(layer), &content);
    return content + "ET\nQ\n";
}
