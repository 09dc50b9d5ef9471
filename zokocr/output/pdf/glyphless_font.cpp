// The glyph-less TrueType font (see glyphless_font.h). Every table is
// written big-endian field by field in the layout of the TrueType and
// OpenType table formats; the font file is the offset table, the table
// directory sorted by tag, then the tables, each padded to four bytes. The
// checksums are the sums of each table's 32-bit words, and head's
// checkSumAdjustment makes the whole file sum to 0xB1B0AFBA.
#include "zokocr/output/pdf/glyphless_font.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kTrueTypeVersion = 0x00010000;
constexpr uint32_t kVersionOne = 0x00010000;
constexpr uint32_t kPostVersionThree = 0x00030000;  // no glyph names
constexpr uint32_t kHeadMagic = 0x5F0F3CF5;
constexpr uint32_t kFontChecksumTarget = 0xB1B0AFBA;
constexpr uint16_t kGlyphCount = 2;
constexpr int16_t kAscent = kGlyphlessUnitsPerEm;
constexpr uint16_t kHeadFlags = 0x0003;  // baseline at y 0, left side bearing at x 0
constexpr uint16_t kLowestReadablePixels = 8;
constexpr int16_t kStrongLeftToRight = 2;
constexpr uint16_t kShortOffsets = 0;
constexpr uint16_t kMaxZones = 2;
constexpr uint16_t kOs2Version = 4;
constexpr uint16_t kWeightNormal = 400;
constexpr uint16_t kWidthNormal = 5;
constexpr uint16_t kInstallable = 0;
constexpr uint16_t kRegular = 0x0040;
constexpr uint16_t kNoCharacter = 0xFFFF;
constexpr uint16_t kSpace = 0x20;
constexpr int16_t kUnderlinePosition = -100;
constexpr int16_t kUnderlineThickness = 50;
constexpr uint16_t kWindowsPlatform = 3;
constexpr uint16_t kUnicodeBmpEncoding = 1;
constexpr uint16_t kEnglishUs = 0x0409;
constexpr size_t kTableRecordBytes = 16;
constexpr size_t kOffsetTableBytes = 12;
constexpr size_t kNameRecordBytes = 12;
constexpr size_t kNameHeaderBytes = 6;
constexpr size_t kHeadChecksumAt = 8;  // checkSumAdjustment inside head

class Bytes {
public:
    void U8(uint8_t v) { data_.push_back(static_cast<char>(v)); }
    void U16(uint16_t v) { U8(static_cast<uint8_t>(v >> 8)), U8(static_cast<uint8_t>(v)); }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v) { U16(static_cast<uint16_t>(v >> 16)), U16(static_cast<uint16_t>(v)); }
    void Zeros(size_t count) { data_.append(count, '\0'); }
    void Text(const std::string& s) { data_ += s; }
    std::string& data() { return data_; }

private:
    std::string data_;
};

uint32_t Checksum(const std::string& bytes) {
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

std::string Head() {
    Bytes b;
    b.U32(kVersionOne);
    b.U32(kVersionOne);  // font revision 1.0
    b.U32(0);            // checkSumAdjustment, set once the file is whole
    b.U32(kHeadMagic);
    b.U16(kHeadFlags);
    b.U16(kGlyphlessUnitsPerEm);
    b.Zeros(16);  // created and modified: none, so the bytes never change
    b.I16(0), b.I16(0), b.I16(kGlyphlessUnitsPerEm), b.I16(kAscent);  // bounding box
    b.U16(0);  // macStyle
    b.U16(kLowestReadablePixels);
    b.I16(kStrongLeftToRight);
    b.U16(kShortOffsets);
    b.U16(0);  // glyph data format
    return std::move(b.data());
}

std::string HorizontalHeader() {
    Bytes b;
    b.U32(kVersionOne);
    b.I16(kAscent), b.I16(0), b.I16(0);  // ascender, descender, line gap
    b.U16(kGlyphlessUnitsPerEm);          // widest advance
    b.I16(0), b.I16(0), b.I16(0);         // side bearings and extent: no outlines
    b.I16(1), b.I16(0), b.I16(0);         // caret upright
    b.Zeros(8);                           // reserved
    b.I16(0);                             // metric data format
    b.U16(kGlyphCount);                   // every glyph has its own metrics
    return std::move(b.data());
}

std::string MaximumProfile() {
    Bytes b;
    b.U32(kVersionOne);
    b.U16(kGlyphCount);
    b.Zeros(8);  // points and contours, simple and composite
    b.U16(kMaxZones);
    b.Zeros(16);  // twilight points to component depth
    return std::move(b.data());
}

std::string HorizontalMetrics() {
    Bytes b;
    for (int g = 0; g < kGlyphCount; ++g) b.U16(kGlyphlessUnitsPerEm), b.I16(0);
    return std::move(b.data());
}

// Short offsets, all 0: every glyph is empty, and glyf holds no byte.
std::string Locations() {
    Bytes b;
    for (int g = 0; g <= kGlyphCount; ++g) b.U16(0);
    return std::move(b.data());
}

// One Windows Unicode subtable of format 4 with the closing segment only.
std::string CharacterMap() {
    constexpr uint16_t kSegments = 1;
    constexpr uint16_t kFormat4 = 4;
    constexpr uint16_t kSubtableBytes = 16 + 8 * kSegments;
    constexpr uint32_t kSubtableAt = 12;
    Bytes b;
    b.U16(0), b.U16(1);  // version, one subtable
    b.U16(kWindowsPlatform), b.U16(kUnicodeBmpEncoding), b.U32(kSubtableAt);
    b.U16(kFormat4), b.U16(kSubtableBytes), b.U16(0);
    b.U16(2 * kSegments), b.U16(2), b.U16(0), b.U16(0);  // segments x 2, search range, selector, shift
    b.U16(kNoCharacter);                                 // end code
    b.U16(0);                                            // reserved pad
    b.U16(kNoCharacter);                                 // start code
    b.I16(1);                                            // delta: 0xFFFF goes to glyph 0
    b.U16(0);                                            // range offset
    return std::move(b.data());
}

std::string Utf16(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += '\0', out += c;
    return out;
}

std::string Names() {
    const std::string name = kGlyphlessFontName;
    const std::vector<std::pair<uint16_t, std::string>> names = {
        {1, name}, {2, "Regular"}, {3, name}, {4, name}, {5, "Version 1.0"}, {6, name}};
    Bytes b;
    b.U16(0);
    b.U16(static_cast<uint16_t>(names.size()));
    b.U16(static_cast<uint16_t>(kNameHeaderBytes + kNameRecordBytes * names.size()));
    std::string strings;
    for (const auto& [id, text] : names) {
        const std::string wide = Utf16(text);
        b.U16(kWindowsPlatform), b.U16(kUnicodeBmpEncoding), b.U16(kEnglishUs), b.U16(id);
        b.U16(static_cast<uint16_t>(wide.size())), b.U16(static_cast<uint16_t>(strings.size()));
        strings += wide;
    }
    b.Text(strings);
    return std::move(b.data());
}

std::string PostScript() {
    Bytes b;
    b.U32(kPostVersionThree);
    b.U32(0);  // italic angle
    b.I16(kUnderlinePosition), b.I16(kUnderlineThickness);
    b.U32(1);    // fixed pitch
    b.Zeros(16);  // memory needs unknown
    return std::move(b.data());
}

std::string Os2() {
    constexpr int16_t kScriptSize = 650, kScriptHeight = 600, kSubscriptDrop = 75, kSuperscriptRise = 350;
    constexpr int16_t kStrikeoutSize = 50, kStrikeoutPosition = 300, kXHeight = 500;
    Bytes b;
    b.U16(kOs2Version);
    b.I16(kGlyphlessUnitsPerEm);  // average width
    b.U16(kWeightNormal), b.U16(kWidthNormal), b.U16(kInstallable);
    b.I16(kScriptSize), b.I16(kScriptHeight), b.I16(0), b.I16(kSubscriptDrop);
    b.I16(kScriptSize), b.I16(kScriptHeight), b.I16(0), b.I16(kSuperscriptRise);
    b.I16(kStrikeoutSize), b.I16(kStrikeoutPosition);
    b.I16(0);     // family class
    b.Zeros(10);  // PANOSE
    b.Zeros(16);  // Unicode ranges: none
    b.Text("ZOK ");
    b.U16(kRegular);
    b.U16(kNoCharacter), b.U16(kNoCharacter);       // first and last character
    b.I16(kAscent), b.I16(0), b.I16(0);             // typographic ascender, descender, gap
    b.U16(kAscent), b.U16(0);                       // Windows ascent and descent
    b.Zeros(8);                                     // code page ranges
    b.I16(kXHeight), b.I16(kAscent);                // x height, capital height
    b.U16(0), b.U16(kSpace), b.U16(0);              // default and break characters, context
    return std::move(b.data());
}

std::string BuildFont() {
    // Sorted by tag, as the table directory must be.
    const std::vector<std::pair<const char*, std::string>> tables = {
        {"OS/2", Os2()},           {"cmap", CharacterMap()},     {"glyf", std::string()},
        {"head", Head()},          {"hhea", HorizontalHeader()}, {"hmtx", HorizontalMetrics()},
        {"loca", Locations()},     {"maxp", MaximumProfile()},   {"name", Names()},
        {"post", PostScript()}};
    uint16_t power = 1, selector = 0;
    while (power * 2 <= tables.size()) power *= 2, ++selector;
    Bytes b;
    b.U32(kTrueTypeVersion);
    b.U16(static_cast<uint16_t>(tables.size()));
    b.U16(static_cast<uint16_t>(power * kTableRecordBytes));
    b.U16(selector);
    b.U16(static_cast<uint16_t>((tables.size() - power) * kTableRecordBytes));
    size_t offset = kOffsetTableBytes + kTableRecordBytes * tables.size();
    size_t headAt = 0;
    std::string body;
    for (const auto& [tag, table] : tables) {
        b.Text(tag);
        b.U32(Checksum(table));
        b.U32(static_cast<uint32_t>(offset));
        b.U32(static_cast<uint32_t>(table.size()));
        if (std::string(tag) == "head") headAt = offset;
        std::string padded = table;
        padded.append((4 - padded.size() % 4) % 4, '\0');
        body += padded;
        offset += padded.size();
    }
    std::string font = std::move(b.data()) + body;
    const uint32_t adjustment = kFontChecksumTarget - Checksum(font);
    for (int k = 0; k < 4; ++k)
        font[headAt + kHeadChecksumAt + k] = static_cast<char>(adjustment >> (24 - 8 * k));
    return font;
}

}  // namespace

const std::string& GlyphlessTrueType() {
    static const std::string font = BuildFont();
    return font;
}
