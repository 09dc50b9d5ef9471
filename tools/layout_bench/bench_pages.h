// The layout bench's pages: Japanese prose set by the page setter on an A4
// page at a given resolution, with the truth of every line (its direction,
// its ink box and the centres of its glyphs), every paragraph (its box, its
// role and its place in the reading order) and every ruled table.
//
// Method. A page is composed paragraph by paragraph: each paragraph is set
// on its own by SetText (its size, direction and line length), pasted at the
// pen of its column or tier, and its glyph boxes moved by the same offset.
// Horizontal columns fill downwards, vertical columns leftwards from the
// right margin; a paragraph that does not fit ends the column. The
// paragraphs are kept in reading order. A band is the paragraph's em box
// grown by half an em, filled black, with the glyphs cleared to white. A
// turned page is the page turned by ImageMagick, and its truth the same
// turn applied to the glyph centres and boxes. The kinds of real documents
// add running heads and footers in the margins, figures (drawings, and
// screen shots with a little text in them) with captions, ruled tables and
// code blocks at fixed pitch, bulleted lists, three columns and a boxed
// note; a figure or table is a paragraph without lines (its box is its
// frame), and the text inside a figure is kept apart from the page's text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/kit/page_builder.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace layoutbench {

enum class PageKind {
    kOneColumn, kTwoColumns, kVertical, kVerticalTiers, kBands, kTable,
    // pages of real documents
    kRunningHead, kFooter, kFigureTop, kScreenshot, kTableTop, kCode, kList, kThreeColumns, kBoxedNote
};

enum class Role {
    kTitle, kHeading, kBody, kBand, kCell,
    kMargin,    // a running head, a page number or a footer
    kFigure,    // a picture: no lines, its box is its frame
    kInFigure,  // text inside a figure, not part of the page's text
    kTable,     // a ruled table's frame, no lines (its cells are kCell)
    kCaption, kCode, kItem, kNote
};

const char* PageKindName(PageKind kind);
const char* RoleName(Role role);

struct Point {
    double x = 0, y = 0;
};

struct TruthLine {
    int paragraph = 0;             // index in BenchPage::paragraphs
    bool vertical = false;
    zokglyphs::PageBox ink;        // on the page
    std::vector<Point> centres;    // of its glyphs' ink boxes
};

struct TruthParagraph {
    Role role = Role::kBody;
    bool vertical = false;
    int column = -1;               // column or tier (in filling order); -1 above the columns
    zokglyphs::PageBox box;        // union of its lines' ink
    zokglyphs::PageBox band;       // a band's black rectangle (empty for other roles)
    std::vector<int> lines;        // indices in BenchPage::lines
    std::string text;              // as set, line ends left out
};

struct BenchPage {
    testkit::Bitmap page;
    int dpi = 300;
    std::vector<TruthParagraph> paragraphs;  // in reading order
    std::vector<TruthLine> lines;
    std::vector<zokglyphs::PageBox> tables;  // the ruled grids
    std::string error;                       // why the page could not be set
};

// The page of `kind` in `face` at `dpi` (200 or 300 and so on); on failure
// the page is empty and `error` says why.
BenchPage MakePage(const zokglyphs::FontFace& face, PageKind kind, int dpi);
// True for the kinds of real documents (kRunningHead onwards).
bool IsDocumentKind(PageKind kind);
// The page's own text in reading order: its paragraphs and cells, one a
// line, without the text inside figures.
std::string PageText(const BenchPage& page);
// The page turned clockwise by each of `degrees` about its centre with
// ImageMagick (-distort SRT, then -threshold 50%: still 1-bit), two turns
// at a time, files in `dir`; the truth is turned alike. With a `cache`
// directory (may be empty) a turned page is kept there under the hash of
// the page's bits and the angle, and read back on the next run. A failed
// turn leaves an empty page in its place.
std::vector<BenchPage> TurnPage(const BenchPage& straight, const std::vector<double>& degrees, const std::string& dir,
                                const std::string& cache);

}  // namespace layoutbench
