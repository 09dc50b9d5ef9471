// The invisible text layer of the compact PDF, as libqpdf objects: a Type0
// font (Identity-H, two-byte CIDs) over a CIDFontType2 font whose
// CIDToGIDMap sends every CID to the one empty glyph of the embedded
// glyph-less TrueType font (glyphless_font.h), with a ToUnicode CMap from
// each CID to its character's UTF-16; and the content that shows the text
// layer's runs (text_layer.h) in text render mode 3 (neither filled nor
// stroked), so that readers find, select and copy the text while the page
// looks as it does without it.
//
// Each run is one text object line: the font at the band's size in points,
// the text matrix at the run's start on its baseline (the band's bottom; a
// vertical run is turned a quarter clockwise, its baseline the band's left
// edge), then each glyph with the horizontal scaling that makes its one-em
// advance its span.
#pragma once
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <functional>
#include <string>

#include "zokocr/output/pdf/text_layer.h"

// Points per dot across and down, and the page height in points.
struct PointScale {
    double x = 0;
    double y = 0;
    double pageHeight = 0;
};

// The resource name the content shows the font by; a layer of Unicode CIDs
// uses the name ocrmypdf looks for when it takes the font of a text-only
// PDF over to the pages it lays the text on.
inline constexpr const char* kTextFontResource = "/Tx";
inline constexpr const char* kUnicodeTextFontResource = "/F1";
const char* TextFontResource(const TextLayer& layer);

// Makes a stream object of `pdf` holding these bytes (the PDF module codes
// and spools them, pdf_writer.h).
using StreamMaker = std::function<QPDFObjectHandle(const std::string& bytes)>;

// The font descriptor of the glyph-less font with the font file embedded:
// one per document, shared by the pages' fonts.
QPDFObjectHandle GlyphlessFontDescriptor(QPDF& pdf, const StreamMaker& make);
// The Type0 font (an indirect object of `pdf`) for the layer's CIDs.
QPDFObjectHandle TextLayerFont(QPDF& pdf, const TextLayer& layer, QPDFObjectHandle descriptor,
                               const StreamMaker& make);
// The content operators of the layer, inside q ... Q.
std::string TextLayerContent(const TextLayer& layer, const PointScale& scale);
// The ToUnicode CMap of the layer's CIDs.
std::string ToUnicodeCMap(const TextLayer& layer);
