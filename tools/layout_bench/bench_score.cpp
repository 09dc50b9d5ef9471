// Scores of a region tree against a page's truth (see bench_score.h).
#include "tools/layout_bench/bench_score.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <set>

namespace layoutbench {
namespace {

// Measures how well a tree of layout regions matches a page whose true lines, paragraphs and
// tables are known. The tree is first flattened into a list, and a region's index in that list
// stands for its place in the reading order through all the later steps. ScorePage then tests each
// glyph centre against the text regions, gathers the hits per line and per paragraph, and picks
// one main region for each paragraph. Order, headings, figures and columns are judged from those
// gathered results, so the passes must keep their sequence. Tables are compared with their grids
// by geometry alone, and HoldsParagraph answers a single yes or no without filling a Score.
constexpr int16_t kKindHorizontal = 0, kKindVertical = 1, kKindTable = 3, kKindSparse = 4;
// The mark is a bit on top of the kind, so it has to be masked off before kinds are compared: a
// type of 0x81 is kind 1, vertical text, with the mark set.
constexpr int16_t kReverseMark = 0x80;      // added by the white-on-black pass
constexpr double kTableCover = 0.9;         // share of the grid a table region covers
constexpr int kGlyphsShown = 3;             // glyphs described per missed line
// On a page 2480 dots wide this allows 24.8 dots, so a side that is off by 24 passes and one off
// by 25 fails.
constexpr double kTableFitShare = 0.01;     // of the page width, per side
constexpr double kFigureTextCover = 0.25;   // share of a figure's box in text regions

// Points into the caller's tree and owns nothing, so the tree must outlive the list.
struct FlatRegion {
    const _ZOK_REGN* region;
    int16_t kind;  // without the white-on-black mark
};

// Walks siblings in a loop and children by recursion, putting a parent before its children and
// those before its next sibling. A null tree adds nothing, which leaves every later search without
// a hit.
void Flatten(const _ZOK_REGN* r, std::vector<FlatRegion>* out) {
    for (; r; r = r->next) {
        out->push_back({r, static_cast<int16_t>(r->type & ~kReverseMark)});
        Flatten(r->child, out);
    }
}

bool IsText(const FlatRegion& r) { return r.kind == kKindHorizontal || r.kind == kKindVertical; }

// The right and bottom edges are exclusive: a rectangle at x 10 with width 5 holds 14.9 but not
// 15. A region without rectangles holds no point.
bool Holds(const _ZOK_REGN* r, const Point& p) {
    for (int i = 0; r->rects && i < r->rectCount; ++i) {
        const ZOK_RECT& q = r->rects[i];
        if (p.x >= q.x && p.x < q.x + q.width && p.y >= q.y && p.y < q.y + q.height) return true;
    }
    return false;
}

// Text regions (indices in reading order) holding the point.
std::vector<int> TextRegionsAt(const std::vector<FlatRegion>& flat, const Point& p) {
    std::vector<int> out;
    // Going upwards keeps the result sorted, and ScorePage relies on that twice: front() is the
    // earliest region in reading order, and pairs come out with the smaller index first.
    for (size_t i = 0; i < flat.size(); ++i)
        if (IsText(flat[i]) && Holds(flat[i].region, p)) out.push_back(static_cast<int>(i));
    return out;
}

// A single rectangle must cover the share by itself; several partial ones are not added up. For a
// grid of 100 by 100 dots, a rectangle 95 wide and 100 high inside it covers 0.95 and passes.
bool TableFound(const std::vector<FlatRegion>& flat, const zokglyphs::PageBox& grid) {
    const Point centre{(grid.x1 + grid.x2) / 2.0, (grid.y1 + grid.y2) / 2.0};
    // Grid corners are inclusive, hence the + 1; the cast comes first so that the product is taken
    // in double and cannot overflow an int.
    const double area = static_cast<double>(grid.x2 - grid.x1 + 1) * (grid.y2 - grid.y1 + 1);
    for (const FlatRegion& f : flat) {
        if (f.kind != kKindTable) continue;
        for (int i = 0; f.region->rects && i < f.region->rectCount; ++i) {
            const ZOK_RECT& q = f.region->rects[i];
            const int x1 = std::max<int>(q.x, grid.x1), y1 = std::max<int>(q.y, grid.y1);
            const int x2 = std::min<int>(q.x + q.width - 1, grid.x2), y2 = std::min<int>(q.y + q.height - 1, grid.y2);
            const double cover = x2 < x1 || y2 < y1 ? 0.0 : static_cast<double>(x2 - x1 + 1) * (y2 - y1 + 1) / area;
            if (Holds(f.region, centre) && cover >= kTableCover) return true;
        }
    }
    return false;
}

long long Area(const zokglyphs::PageBox& b) {
    return b.Empty() ? 0 : static_cast<long long>(b.x2 - b.x1 + 1) * (b.y2 - b.y1 + 1);
}

// Dots of the box covered by the region's rectangles (they do not overlap
// one another by much; overlaps count twice).
long long Cover(const _ZOK_REGN* r, const zokglyphs::PageBox& b) {
    long long dots = 0;
    for (int i = 0; r->rects && i < r->rectCount; ++i) {
        const ZOK_RECT& q = r->rects[i];
        const int x1 = std::max<int>(q.x, b.x1), y1 = std::max<int>(q.y, b.y1);
        const int x2 = std::min<int>(q.x + q.width - 1, b.x2), y2 = std::min<int>(q.y + q.height - 1, b.y2);
        // Both tests are needed: with a negative extent on each axis the product would be positive
        // and count dots that are not there.
        if (x2 >= x1 && y2 >= y1) dots += static_cast<long long>(x2 - x1 + 1) * (y2 - y1 + 1);
    }
    return dots;
}

bool Near(int a, int b, double slack) { return std::abs(a - b) <= slack; }

// Each side is compared separately on inclusive corners, so a region that is too large fails just
// as one that is too small does.
bool Fits(const ZOK_RECT& r, const zokglyphs::PageBox& g, double slack) {
    return Near(r.x, g.x1, slack) && Near(r.y, g.y1, slack) && Near(r.x + r.width - 1, g.x2, slack) &&
           Near(r.y + r.height - 1, g.y2, slack);
}

// The table region holding the grid's centre fits the grid.
bool TableFits(const std::vector<FlatRegion>& flat, const zokglyphs::PageBox& grid, int pageWidth) {
    const Point centre{(grid.x1 + grid.x2) / 2.0, (grid.y1 + grid.y2) / 2.0};
    const double slack = kTableFitShare * pageWidth;
    for (const FlatRegion& f : flat) {
        // The first table region in reading order that holds the centre settles the answer; later
        // ones are not tried even if they would fit better.
        if (f.kind != kKindTable || !Holds(f.region, centre) || !f.region->rects || f.region->rectCount < 1) continue;
        // The rectangles are merged into their bounding box, so a table region made of several
        // pieces is judged by its outer frame.
        int x1 = f.region->rects[0].x, y1 = f.region->rects[0].y;
        int x2 = x1 + f.region->rects[0].width - 1, y2 = y1 + f.region->rects[0].height - 1;
        for (int i = 1; i < f.region->rectCount; ++i) {
            const ZOK_RECT& q = f.region->rects[i];
            x1 = std::min<int>(x1, q.x), y1 = std::min<int>(y1, q.y);
            x2 = std::max<int>(x2, q.x + q.width - 1), y2 = std::max<int>(y2, q.y + q.height - 1);
        }
        const ZOK_RECT all{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2 - x1 + 1),
                           static_cast<int16_t>(y2 - y1 + 1)};
        // When the region also carries a bound of its own, that must fit the grid as well; a null
        // bound is passed over.
        return Fits(all, grid, slack) && (!f.region->bound || Fits(*f.region->bound, grid, slack));
    }
    return false;
}

// "what N at x1,y1-x2,y2".
std::string Describe(const char* what, size_t n, const zokglyphs::PageBox& b) {
    char text[128];
    std::snprintf(text, sizeof text, "%s %zu at %d,%d-%d,%d", what, n, b.x1, b.y1, b.x2, b.y2);
    return text;
}

// A region's kind as a suffix: h, v (text), f, t, s, r (separator), with
// "w" for the white-on-black pass.
std::string Kind(const FlatRegion& r) {
    // The order follows the kind numbers, so type 0x81 reads "(vw)"; a kind outside 0 to 5 is
    // printed as its number.
    static const char* const kNames[] = {"h", "v", "f", "t", "s", "r"};
    std::string k = r.kind >= 0 && r.kind <= 5 ? kNames[r.kind] : std::to_string(r.kind);
    if (r.region->type & kReverseMark) k += "w";
    return "(" + k + ")";
}

}  // namespace

// Adds plain counts and times, so shares must be worked out from the totals afterwards. A counter
// added to Score has to be added here too, or it drops out of the sums.
void Score::Add(const Score& o) {
    pages += o.pages;
    lines += o.lines, linesInOne += o.linesInOne, linesLost += o.linesLost;
    paragraphs += o.paragraphs, paragraphsFound += o.paragraphsFound, paragraphRegions += o.paragraphRegions;
    heads += o.heads, headsAlone += o.headsAlone;
    pairs += o.pairs, orderErrors += o.orderErrors;
    bands += o.bands, bandsFound += o.bandsFound;
    bandCalls += o.bandCalls, bandCallsFound += o.bandCallsFound;
    tables += o.tables, tablesFound += o.tablesFound, tablesFit += o.tablesFit;
    figures += o.figures, figuresAsText += o.figuresAsText;
    overlaps += o.overlaps, glyphsTwice += o.glyphsTwice;
    regions += o.regions, textRegions += o.textRegions, mixedRegions += o.mixedRegions;
    seconds += o.seconds;
}

// Misses may be null, in which case only the counts are made. Cell and in-figure lines still feed
// the per-paragraph hits and the sharing counts, though they are left out of the line and
// paragraph totals.
Score ScorePage(const BenchPage& page, const _ZOK_REGN* tree, double seconds, std::vector<std::string>* misses) {
    Score s;
    s.pages = 1;
    s.seconds = seconds;
    std::vector<FlatRegion> flat;
    Flatten(tree, &flat);
    s.regions = static_cast<int>(flat.size());
    s.textRegions = static_cast<int>(std::count_if(flat.begin(), flat.end(), IsText));

    // Per line: does one region of its direction hold every glyph; is it lost.
    std::vector<bool> lineInOne(page.lines.size(), false);
    // Per paragraph: glyphs per region.
    std::vector<std::map<int, int>> held(page.paragraphs.size());
    std::set<std::pair<int, int>> sharing;  // pairs of text regions holding one glyph
    for (size_t l = 0; l < page.lines.size(); ++l) {
        const TruthLine& line = page.lines[l];
        const int16_t kind = line.vertical ? kKindVertical : kKindHorizontal;
        std::map<int, int> count;
        int inAny = 0;
        for (const Point& p : line.centres) {
            const std::vector<int> at = TextRegionsAt(flat, p);
            // Counts a glyph once whatever the direction of the region, so a line read in the
            // wrong direction is not lost, only missing from linesInOne.
            inAny += !at.empty();
            // One per glyph, even when three regions hold it, whereas the sharing set then
            // receives three pairs.
            s.glyphsTwice += at.size() > 1;
            for (size_t a = 0; a < at.size(); ++a)
                for (size_t b = a + 1; b < at.size(); ++b) sharing.insert({at[a], at[b]});
            for (int r : at) ++count[r];
            // Only the earliest region is credited, so each glyph counts at most once for its
            // paragraph; count above credits all regions holding it.
            if (!at.empty()) ++held[line.paragraph][at.front()];
        }
        // A line without glyphs leaves count empty and so is not in one region.
        for (const auto& [r, n] : count)
            if (n == static_cast<int>(line.centres.size()) && flat[r].kind == kind) lineInOne[l] = true;
        const Role role = page.paragraphs[line.paragraph].role;
        if (role == Role::kCell || role == Role::kInFigure) continue;
        ++s.lines;
        s.linesInOne += lineInOne[l];
        // Lost means that fewer than half of the glyphs are in text regions: of 5 glyphs, 2 give 4
        // < 5 and the line is lost, 3 give 6 and it is not. Exactly half is not lost.
        s.linesLost += 2 * inAny < static_cast<int>(line.centres.size());
        if (misses && !lineInOne[l]) {
            std::string text = Describe("line", l, line.ink) + " (" + RoleName(page.paragraphs[line.paragraph].role) +
                               ", " + std::to_string(line.centres.size()) + " glyphs): text regions";
            for (const auto& [r, n] : count) text += " #" + std::to_string(r) + Kind(flat[r]) + "x" + std::to_string(n);
            // The glyphs outside the region holding most of them.
            int best = -1, most = 0;
            // The map runs in index order and the test is strict, so a tie goes to the earlier
            // region.
            for (const auto& [r, n] : count)
                if (n > most) most = n, best = r;
            if (best >= 0)
                for (int i = 0; flat[best].region->rects && i < flat[best].region->rectCount; ++i) {
                    const ZOK_RECT& q = flat[best].region->rects[i];
                    char rect[80];
                    std::snprintf(rect, sizeof rect, "; #%d rect %d,%d-%d,%d", best, q.x, q.y, q.x + q.width - 1,
                                  q.y + q.height - 1);
                    text += rect;
                }
            int shown = 0;
            for (size_t g = 0; g < line.centres.size() && shown < kGlyphsShown; ++g) {
                const Point& p = line.centres[g];
                if (best >= 0 && Holds(flat[best].region, p)) continue;
                char at[64];
                std::snprintf(at, sizeof at, "; glyph %zu at %.0f,%.0f in", g, p.x, p.y);
                text += at;
                // Looks through regions of every kind, to show when a stray glyph landed in a
                // table or a figure instead of text.
                for (size_t r = 0; r < flat.size(); ++r)
                    if (Holds(flat[r].region, p)) text += " #" + std::to_string(r) + Kind(flat[r]);
                ++shown;
            }
            misses->push_back(text);
        }
    }

    s.overlaps = static_cast<int>(sharing.size());
    if (misses)
        for (const auto& [a, b] : sharing)
            misses->push_back("text regions #" + std::to_string(a) + " and #" + std::to_string(b) + " share glyphs");
    // Filled for all paragraphs before the next loop, because the order check there looks ahead to
    // later paragraphs. -1 means that no region was found.
    std::vector<int> mainRegion(page.paragraphs.size(), -1);
    for (size_t p = 0; p < page.paragraphs.size(); ++p) {
        const Role role = page.paragraphs[p].role;
        // Figures and tables have no lines and thus no glyph hits, so their main region is the one
        // covering most dots of the frame.
        if (role == Role::kFigure || role == Role::kTable) {
            long long best = 0;
            for (size_t r = 0; r < flat.size(); ++r) {
                // Separators, kind 5, are left out, so that a rule crossing the frame cannot
                // become its main region.
                if (flat[r].kind < kKindHorizontal || flat[r].kind > kKindSparse) continue;
                const long long c = Cover(flat[r].region, page.paragraphs[p].box);
                if (c > best) best = c, mainRegion[p] = static_cast<int>(r);
            }
            continue;
        }
        int best = 0;
        for (const auto& [r, n] : held[p])
            if (n > best) best = n, mainRegion[p] = r;
    }
    for (size_t p = 0; p < page.paragraphs.size(); ++p) {
        const TruthParagraph& para = page.paragraphs[p];
        if (para.role == Role::kFigure) {
            ++s.figures;
            long long covered = 0;
            // Summed over regions, so dots under two overlapping text regions count twice.
            for (const FlatRegion& f : flat)
                if (IsText(f)) covered += Cover(f.region, para.box);
            int inside = 0, inText = 0;
            // Words are matched to the figure by position, since a line has no link to the figure
            // around it.
            for (const TruthLine& line : page.lines) {
                if (page.paragraphs[line.paragraph].role != Role::kInFigure) continue;
                for (const Point& g : line.centres) {
                    // The box's last dot is x2 and its far edge x2 + 1, so a centre at 99.5 is
                    // still inside a box ending at 99.
                    if (g.x < para.box.x1 || g.x > para.box.x2 + 1 || g.y < para.box.y1 || g.y > para.box.y2 + 1)
                        continue;
                    ++inside;
                    inText += !TextRegionsAt(flat, g).empty();
                }
            }
            // Either sign is enough. A frame of 400 by 200 dots needs more than 20000 of them
            // covered, or 3 of 6 glyphs in text regions. Without the inside > 0 test, a figure
            // with no words would satisfy 0 >= 0 and always count as text.
            const bool asText = covered > kFigureTextCover * Area(para.box) || (inside > 0 && 2 * inText >= inside);
            s.figuresAsText += asText;
            if (misses && asText)
                misses->push_back(Describe("figure", p, para.box) + " read as text: " + std::to_string(inText) + " of " +
                                  std::to_string(inside) + " words' glyphs in text regions");
        }
        if (para.role == Role::kCell || para.role == Role::kInFigure) continue;
        const bool frame = para.role == Role::kFigure || para.role == Role::kTable;
        s.paragraphs += !frame;
        // A single glyph in a text region makes the paragraph found; paragraphRegions tells how
        // far it was split, equalling paragraphsFound when no found paragraph is in pieces.
        if (mainRegion[p] >= 0 && !frame) {
            ++s.paragraphsFound;
            s.paragraphRegions += static_cast<int>(held[p].size());
        }
        if (para.role == Role::kTitle || para.role == Role::kHeading || para.role == Role::kBand ||
            para.role == Role::kMargin) {
            ++s.heads;
            bool alone = mainRegion[p] >= 0;
            // Any other paragraph with a glyph credited to the main region spoils it, cells and
            // figure words included. A heading split over two regions still passes if its main
            // region is its own.
            for (size_t q = 0; alone && q < page.paragraphs.size(); ++q)
                if (q != p && held[q].count(mainRegion[p])) alone = false;
            s.headsAlone += alone;
        }
        if (para.role == Role::kBand) {
            ++s.bands;
            bool all = true;
            for (int l : para.lines) all = all && lineInOne[l];
            // The size test makes the lines share one region; each line could otherwise be whole
            // in a region of its own. It also rejects a band without hits.
            s.bandsFound += all && held[p].size() == 1;
        }
        bool next = true;  // q is the next paragraph found after p
        for (size_t q = p + 1; q < page.paragraphs.size(); ++q) {
            const Role qRole = page.paragraphs[q].role;
            if (qRole == Role::kCell || qRole == Role::kInFigure || mainRegion[p] < 0 || mainRegion[q] < 0) continue;
            ++s.pairs;
            // Every pair is compared, not just neighbours: main regions 2, 0, 1 give three pairs
            // and two errors. Two paragraphs in the same region are not an error.
            s.orderErrors += mainRegion[p] > mainRegion[q];
            if (misses && next && mainRegion[p] > mainRegion[q])
                misses->push_back(Describe("paragraph", p, para.box) + " " + RoleName(para.role) + " in #" +
                                  std::to_string(mainRegion[p]) + " comes after the next one, " +
                                  Describe("paragraph", q, page.paragraphs[q].box) + " in #" +
                                  std::to_string(mainRegion[q]));
            // Reached only for pairs that were compared, so paragraphs skipped above do not use up
            // the one message per p.
            next = false;
        }
    }
    std::map<int, std::set<int>> columnsOf;  // region -> columns of the glyphs it holds
    // Paragraphs above the columns have column -1 and are left out, so a region joining a title to
    // one column is not counted as mixed.
    for (size_t p = 0; p < page.paragraphs.size(); ++p)
        if (page.paragraphs[p].column >= 0 && page.paragraphs[p].role != Role::kCell)
            for (const auto& [r, n] : held[p]) columnsOf[r].insert(page.paragraphs[p].column);
    for (const auto& [r, columns] : columnsOf) s.mixedRegions += columns.size() > 1;
    for (const zokglyphs::PageBox& grid : page.tables) {
        ++s.tables;
        s.tablesFound += TableFound(flat, grid);
        const bool fits = TableFits(flat, grid, page.page.width());
        s.tablesFit += fits;
        // The counter has already been raised, so tables - 1 is this grid's index in page.tables.
        if (misses && !fits) misses->push_back(Describe("table", s.tables - 1, grid) + " has no table region that fits it");
    }
    return s;
}

// Stricter than a line by line check, as one region of the paragraph's direction must hold the
// glyphs of all its lines. An index out of range gives false.
bool HoldsParagraph(const BenchPage& page, int paragraph, const _ZOK_REGN* tree) {
    if (paragraph < 0 || paragraph >= static_cast<int>(page.paragraphs.size())) return false;
    std::vector<FlatRegion> flat;
    Flatten(tree, &flat);
    const TruthParagraph& para = page.paragraphs[paragraph];
    const int16_t kind = para.vertical ? kKindVertical : kKindHorizontal;
    for (const FlatRegion& f : flat) {
        if (f.kind != kind) continue;
        // Stays true for a paragraph without glyphs, which is therefore held by the first region
        // of its direction.
        bool all = true;
        for (int l : para.lines)
            for (const Point& p : page.lines[l].centres) all = all && Holds(f.region, p);
        if (all) return true;
    }
    return false;
}

}  // namespace layoutbench
