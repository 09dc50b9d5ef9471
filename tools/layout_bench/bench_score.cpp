// Scores of a region tree against a page's truth (see bench_score.h).
#include "tools/layout_bench/bench_score.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace layoutbench {
namespace {

constexpr int16_t kKindHorizontal = 0, kKindVertical = 1, kKindTable = 3;
constexpr int16_t kReverseMark = 0x80;      // added by the white-on-black pass
constexpr double kTableCover = 0.9;         // share of the grid a table region covers
constexpr int kGlyphsShown = 3;             // glyphs described per missed line

struct FlatRegion {
    const _ZOK_REGN* region;
    int16_t kind;  // without the white-on-black mark
};

void Flatten(const _ZOK_REGN* r, std::vector<FlatRegion>* out) {
    for (; r; r = r->next) {
        out->push_back({r, static_cast<int16_t>(r->type & ~kReverseMark)});
        Flatten(r->child, out);
    }
}

bool IsText(const FlatRegion& r) { return r.kind == kKindHorizontal || r.kind == kKindVertical; }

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
    for (size_t i = 0; i < flat.size(); ++i)
        if (IsText(flat[i]) && Holds(flat[i].region, p)) out.push_back(static_cast<int>(i));
    return out;
}

bool TableFound(const std::vector<FlatRegion>& flat, const zokglyphs::PageBox& grid) {
    const Point centre{(grid.x1 + grid.x2) / 2.0, (grid.y1 + grid.y2) / 2.0};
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

// "what N at x1,y1-x2,y2".
std::string Describe(const char* what, size_t n, const zokglyphs::PageBox& b) {
    char text[128];
    std::snprintf(text, sizeof text, "%s %zu at %d,%d-%d,%d", what, n, b.x1, b.y1, b.x2, b.y2);
    return text;
}

// A region's kind as a suffix: h, v (text), f, t, s, r (separator), with
// "w" for the white-on-black pass.
std::string Kind(const FlatRegion& r) {
    static const char* const kNames[] = {"h", "v", "f", "t", "s", "r"};
    std::string k = r.kind >= 0 && r.kind <= 5 ? kNames[r.kind] : std::to_string(r.kind);
    if (r.region->type & kReverseMark) k += "w";
    return "(" + k + ")";
}

}  // namespace

void Score::Add(const Score& o) {
    pages += o.pages;
    lines += o.lines, linesInOne += o.linesInOne, linesLost += o.linesLost;
    paragraphs += o.paragraphs, paragraphsFound += o.paragraphsFound, paragraphRegions += o.paragraphRegions;
    heads += o.heads, headsAlone += o.headsAlone;
    pairs += o.pairs, orderErrors += o.orderErrors;
    bands += o.bands, bandsFound += o.bandsFound;
    bandCalls += o.bandCalls, bandCallsFound += o.bandCallsFound;
    tables += o.tables, tablesFound += o.tablesFound;
    regions += o.regions, textRegions += o.textRegions, mixedRegions += o.mixedRegions;
    seconds += o.seconds;
}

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
    for (size_t l = 0; l < page.lines.size(); ++l) {
        const TruthLine& line = page.lines[l];
        const int16_t kind = line.vertical ? kKindVertical : kKindHorizontal;
        std::map<int, int> count;
        int inAny = 0;
        for (const Point& p : line.centres) {
            const std::vector<int> at = TextRegionsAt(flat, p);
            inAny += !at.empty();
            for (int r : at) ++count[r];
            if (!at.empty()) ++held[line.paragraph][at.front()];
        }
        for (const auto& [r, n] : count)
            if (n == static_cast<int>(line.centres.size()) && flat[r].kind == kind) lineInOne[l] = true;
        if (page.paragraphs[line.paragraph].role == Role::kCell) continue;
        ++s.lines;
        s.linesInOne += lineInOne[l];
        s.linesLost += 2 * inAny < static_cast<int>(line.centres.size());
        if (misses && !lineInOne[l]) {
            std::string text = Describe("line", l, line.ink) + " (" + RoleName(page.paragraphs[line.paragraph].role) +
                               ", " + std::to_string(line.centres.size()) + " glyphs): text regions";
            for (const auto& [r, n] : count) text += " #" + std::to_string(r) + Kind(flat[r]) + "x" + std::to_string(n);
            // The glyphs outside the region holding most of them.
            int best = -1, most = 0;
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
                for (size_t r = 0; r < flat.size(); ++r)
                    if (Holds(flat[r].region, p)) text += " #" + std::to_string(r) + Kind(flat[r]);
                ++shown;
            }
            misses->push_back(text);
        }
    }

    std::vector<int> mainRegion(page.paragraphs.size(), -1);
    for (size_t p = 0; p < page.paragraphs.size(); ++p) {
        int best = 0;
        for (const auto& [r, n] : held[p])
            if (n > best) best = n, mainRegion[p] = r;
    }
    for (size_t p = 0; p < page.paragraphs.size(); ++p) {
        const TruthParagraph& para = page.paragraphs[p];
        if (para.role == Role::kCell) continue;
        ++s.paragraphs;
        if (mainRegion[p] >= 0) {
            ++s.paragraphsFound;
            s.paragraphRegions += static_cast<int>(held[p].size());
        }
        if (para.role == Role::kTitle || para.role == Role::kHeading || para.role == Role::kBand) {
            ++s.heads;
            bool alone = mainRegion[p] >= 0;
            for (size_t q = 0; alone && q < page.paragraphs.size(); ++q)
                if (q != p && held[q].count(mainRegion[p])) alone = false;
            s.headsAlone += alone;
        }
        if (para.role == Role::kBand) {
            ++s.bands;
            bool all = true;
            for (int l : para.lines) all = all && lineInOne[l];
            s.bandsFound += all && held[p].size() == 1;
        }
        bool next = true;  // q is the next paragraph found after p
        for (size_t q = p + 1; q < page.paragraphs.size(); ++q) {
            if (page.paragraphs[q].role == Role::kCell || mainRegion[p] < 0 || mainRegion[q] < 0) continue;
            ++s.pairs;
            s.orderErrors += mainRegion[p] > mainRegion[q];
            if (misses && next && mainRegion[p] > mainRegion[q])
                misses->push_back(Describe("paragraph", p, para.box) + " " + RoleName(para.role) + " in #" +
                                  std::to_string(mainRegion[p]) + " comes after the next one, " +
                                  Describe("paragraph", q, page.paragraphs[q].box) + " in #" +
                                  std::to_string(mainRegion[q]));
            next = false;
        }
    }
    std::map<int, std::set<int>> columnsOf;  // region -> columns of the glyphs it holds
    for (size_t p = 0; p < page.paragraphs.size(); ++p)
        if (page.paragraphs[p].column >= 0 && page.paragraphs[p].role != Role::kCell)
            for (const auto& [r, n] : held[p]) columnsOf[r].insert(page.paragraphs[p].column);
    for (const auto& [r, columns] : columnsOf) s.mixedRegions += columns.size() > 1;
    for (const zokglyphs::PageBox& grid : page.tables) {
        ++s.tables;
        s.tablesFound += TableFound(flat, grid);
    }
    return s;
}

bool HoldsParagraph(const BenchPage& page, int paragraph, const _ZOK_REGN* tree) {
    if (paragraph < 0 || paragraph >= static_cast<int>(page.paragraphs.size())) return false;
    std::vector<FlatRegion> flat;
    Flatten(tree, &flat);
    const TruthParagraph& para = page.paragraphs[paragraph];
    const int16_t kind = para.vertical ? kKindVertical : kKindHorizontal;
    for (const FlatRegion& f : flat) {
        if (f.kind != kind) continue;
        bool all = true;
        for (int l : para.lines)
            for (const Point& p : page.lines[l].centres) all = all && Holds(f.region, p);
        if (all) return true;
    }
    return false;
}

}  // namespace layoutbench
