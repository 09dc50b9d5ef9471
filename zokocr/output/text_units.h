// The blocks, lines and words that hOCR, ALTO, TSV and JSON give of a page.
// A block is a text area of the layout in reading order, or one cell of a
// table read cell by cell (its row and column kept); a line is one of the
// engine's lines (the characters up to a line end); a word is a run of
// Latin letters, digits and Latin marks between blanks, or a single
// character of any other script (kana, kanji, Japanese marks): search and
// selection in a PDF reader and in the other formats' readers then land on
// the character, as Japanese text has no blanks between its words. Blanks
// (half- and full-width spaces, and the boxless blanks segmentation puts in)
// part words and are no words themselves.
#pragma once
#include <string>
#include <vector>

#include "zokocr/reading/page_result.h"

struct WordUnit {
    std::vector<const CharResult*> chars;
    ZOK_RECT rect{};             // the union of its characters' boxes (width 0: none has a box)
    std::string text;
    int confidence = 0;          // 0-100: that every character is right (confidence.h)
    bool blankBefore = false;    // a blank parts it from the word before it in the line
};

struct LineUnit {
    ZOK_RECT rect{};  // the union of its words' boxes
    std::vector<WordUnit> words;
    std::string Text() const;  // the words, a blank where one was read
};

struct BlockUnit {
    ZOK_RECT rect{};        // the area's (or cell's) rectangle
    bool vertical = false;  // lines run top to bottom
    const AreaResult* area = nullptr;
    const CellResult* cell = nullptr;  // a table's cell, else null
    std::vector<LineUnit> lines;       // lines with at least one word
};

// The lines (with words) of a run of characters: an area's or a cell's.
std::vector<LineUnit> LinesOf(const std::vector<CharResult>& chars);

// The blocks of the page in reading order (a table's cells by row, then
// column); blocks without words are left out.
std::vector<BlockUnit> BlocksOf(const PageResult& page);

// True for a blank: a space, U+3000, or a character read as nothing.
bool IsBlank(const CharResult& c);
// The union of two rectangles (an empty one, width or height 0, is none).
ZOK_RECT UnionOf(const ZOK_RECT& a, const ZOK_RECT& b);
