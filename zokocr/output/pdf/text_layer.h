// Where the compact PDF's invisible text goes: the recognised characters of
// a page (its PageResult, areas and characters in reading order) as runs of
// glyphs, each run one stretch of a line on one baseline, in page dots.
//
// A run is the characters of a line (up to its "\n") while each box starts
// no earlier than the one before it along the line and overlaps the run's
// band across it; a box that goes back or leaves the band starts a new run.
// The band (the union of the run's boxes across the line) is the glyphs'
// height, so the run shares one baseline and one font size. Along the line
// each glyph spans from its box's start to the next box's start, and the
// last to its box's end, so the glyphs of a word touch; characters without
// a box (the blanks segmentation inserts) share the gap between the boxes
// around them, a quarter band each at most (the box before them takes the
// rest: readers take a gap near an em wide for a break between columns),
// and after the last box or before the first take a quarter band each. A
// line of characters without any box has no place and is left out.
//
// Every distinct character text is one CID, from 1 in order of first use.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "zokocr/reading/page_result.h"

struct TextGlyph {
    uint16_t cid = 0;
    double span = 0;  // dots along the run
};

struct TextRun {
    bool vertical = false;  // top to bottom (a vertical area), else left to right
    double start = 0;       // dots along the run (x across, y down) where its first glyph begins
    double bandStart = 0;   // dots across the run: the band's top (across) or left (down)
    double bandSize = 0;    // dots: the band's height (across) or width (down)
    std::vector<TextGlyph> glyphs;
};

struct TextLayer {
    std::vector<std::string> texts;  // the UTF-8 text of CID 1, 2, ...
    std::vector<TextRun> runs;
    // Each CID is the character's Unicode code point (texts unused), so that
    // one font serves every page: the text-only PDF whose font ocrmypdf
    // takes from the first page for all.
    bool unicodeCids = false;
    bool Empty() const { return runs.empty(); }
};

// The largest CID; characters of further distinct texts are left out.
inline constexpr size_t kTextLayerMaxCids = 0xFFFF;

TextLayer TextLayerOf(const PageResult& page);
// The same runs with Unicode CIDs: a character of several code points
// becomes that many glyphs sharing its span, and a code point beyond U+FFFF
// (none comes from CP932) is U+FFFD.
TextLayer UnicodeTextLayerOf(const PageResult& page);
