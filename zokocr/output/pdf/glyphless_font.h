// The font of the compact PDF's invisible text layer: a TrueType font of two
// empty glyphs (.notdef and the one glyph every character is drawn with),
// each one em (1000 units) wide, built table by table in code. It has the
// tables PDF readers and font loaders look for (OS/2, cmap, glyf, head,
// hhea, hmtx, loca, maxp, name, post) with no outline at all, so the text
// drawn with it paints nothing in any mode, and its cmap maps no character:
// the PDF reaches the glyph through a CIDToGIDMap.
#pragma once
#include <string>

// The PostScript name of the font, also its family and full name.
inline constexpr const char* kGlyphlessFontName = "ZokocrGlyphless";
// The glyph every character is drawn with, and its advance in font units.
inline constexpr int kGlyphlessGlyph = 1;
inline constexpr int kGlyphlessUnitsPerEm = 1000;

// The bytes of the font file, the same on every call.
const std::string& GlyphlessTrueType();
