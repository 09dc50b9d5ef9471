// The runs of the invisible text (see text_layer.h). Each area's characters
// (a table's, cell by cell) are walked once; a run collects its entries until a line end, a box that
// breaks it or the area's end, and is then laid out from its first box.
#include "zokocr/output/pdf/text_layer.h"

#include <algorithm>
#include <map>

#include "zokocr/output/utf8_text.h"

namespace {

// The widest span of a character without a box, in bands: a wider gap
// before the next box goes to the box before it, since a reader takes a
// gap near an em wide for a break between columns.
constexpr double kBlankBands = 0.25;
constexpr double kMinSpanDots = 0.25;
constexpr int kVertical = 1;
const char* const kLineEnd = "\n";

struct Entry {
    uint16_t cid = 0;
    bool boxed = false;
    int alongStart = 0, alongEnd = 0;    // dots along the line
    int acrossStart = 0, acrossEnd = 0;  // dots across it
};

class Builder {
public:
    explicit Builder(TextLayer* layer) : layer_(layer) {}

    // An area's characters, or a table's cells in row order.
    void Area(const AreaResult& area) {
        if (!area.isTable) {
            Chars(area.chars, area.direction == kVertical);
            return;
        }
        for (const CellResult& cell : area.table.cells) Chars(cell.chars, cell.direction == kVertical);
    }

    void Chars(const std::vector<CharResult>& chars, bool vertical) {
        vertical_ = vertical;
        for (const CharResult& c : chars) {
            if (c.text == kLineEnd) {
                Flush();
                continue;
            }
            Entry e;
            if (!CidOf(c.text, &e.cid)) continue;
            e.boxed = c.rect.width > 0 && c.rect.height > 0;
            if (e.boxed) {
                const int x0 = c.rect.x, x1 = c.rect.x + c.rect.width;
                const int y0 = c.rect.y, y1 = c.rect.y + c.rect.height;
                e.alongStart = vertical_ ? y0 : x0, e.alongEnd = vertical_ ? y1 : x1;
                e.acrossStart = vertical_ ? x0 : y0, e.acrossEnd = vertical_ ? x1 : y1;
                if (Breaks(e)) Flush();
                Widen(e);
            }
            entries_.push_back(e);
        }
        Flush();
    }

private:
    // A new text gets the next CID while there is one; an empty text none.
    bool CidOf(const std::string& text, uint16_t* cid) {
        if (text.empty()) return false;
        const auto found = cids_.find(text);
        if (found != cids_.end()) return *cid = found->second, true;
        if (layer_->texts.size() >= kTextLayerMaxCids) return false;
        layer_->texts.push_back(text);
        *cid = static_cast<uint16_t>(layer_->texts.size());
        cids_.emplace(text, *cid);
        return true;
    }

    bool Breaks(const Entry& e) const {
        if (!haveBox_) return false;
        return e.alongStart < lastStart_ || e.acrossEnd <= bandStart_ || e.acrossStart >= bandEnd_;
    }

    void Widen(const Entry& e) {
        bandStart_ = haveBox_ ? std::min(bandStart_, e.acrossStart) : e.acrossStart;
        bandEnd_ = haveBox_ ? std::max(bandEnd_, e.acrossEnd) : e.acrossEnd;
        lastStart_ = e.alongStart;
        haveBox_ = true;
    }

    void Flush() {
        if (haveBox_) Lay();
        entries_.clear();
        haveBox_ = false;
    }

    void Lay() {
        const size_t n = entries_.size();
        // nextBox[i]: the first boxed entry after i, or n.
        std::vector<size_t> nextBox(n + 1, n);
        for (size_t i = n; i-- > 0;) nextBox[i] = i + 1 < n && entries_[i + 1].boxed ? i + 1 : nextBox[i + 1];
        const size_t first = entries_[0].boxed ? 0 : nextBox[0];
        TextRun run;
        run.vertical = vertical_;
        run.bandStart = bandStart_;
        run.bandSize = std::max(1, bandEnd_ - bandStart_);
        const double blank = kBlankBands * run.bandSize;
        const double firstStart = entries_[first].alongStart;
        const double lead = first ? std::min(blank, firstStart / static_cast<double>(first)) : 0;
        run.start = firstStart - lead * static_cast<double>(first);
        double pen = run.start;
        for (size_t i = 0; i < n; ++i) {
            const Entry& e = entries_[i];
            const size_t next = nextBox[i];
            double span = 0;
            if (e.boxed && i + 1 < n && entries_[i + 1].boxed) {
                span = entries_[i + 1].alongStart - pen;
            } else if (e.boxed && next < n) {
                const double blanks = static_cast<double>(next - i - 1);
                const double gap = std::max(0, entries_[next].alongStart - e.alongEnd);
                span = entries_[next].alongStart - blanks * std::min(blank, gap / blanks) - pen;
            } else if (e.boxed) {
                span = e.alongEnd - pen;
            } else if (i < first) {
                span = lead;
            } else if (next < n) {
                span = (entries_[next].alongStart - pen) / static_cast<double>(next - i);
            } else {
                span = blank;
            }
            span = std::max(span, kMinSpanDots);
            run.glyphs.push_back({e.cid, span});
            pen += span;
        }
        layer_->runs.push_back(std::move(run));
    }

    TextLayer* layer_;
    std::map<std::string, uint16_t> cids_;
    bool vertical_ = false;
    std::vector<Entry> entries_;
    bool haveBox_ = false;
    int bandStart_ = 0, bandEnd_ = 0;
    int lastStart_ = 0;
};

}  // namespace

TextLayer TextLayerOf(const PageResult& page) {
    TextLayer layer;
    Builder builder(&layer);
    for (const AreaResult& area : page.areas) builder.Area(area);
    return layer;
}

TextLayer UnicodeTextLayerOf(const PageResult& page) {
    constexpr char32_t kLastBmp = 0xFFFF;
    constexpr char32_t kSurrogateFirst = 0xD800, kSurrogateLast = 0xDFFF;
    const TextLayer byText = TextLayerOf(page);
    TextLayer layer;
    layer.unicodeCids = true;
    for (const TextRun& run : byText.runs) {
        TextRun unicode = run;
        unicode.glyphs.clear();
        for (const TextGlyph& glyph : run.glyphs) {
            const std::u32string points =
                glyph.cid >= 1 && glyph.cid <= byText.texts.size() ? CodePointsOf(byText.texts[glyph.cid - 1])
                                                                     : std::u32string();
            if (points.empty()) {
                unicode.glyphs.push_back({static_cast<uint16_t>(kReplacementCharacter), glyph.span});
                continue;
            }
            for (char32_t c : points) {
                const bool mapped = c != 0 && c <= kLastBmp && (c < kSurrogateFirst || c > kSurrogateLast);
                unicode.glyphs.push_back({static_cast<uint16_t>(mapped ? c : kReplacementCharacter),
                                          glyph.span / static_cast<double>(points.size())});
            }
        }
        layer.runs.push_back(std::move(unicode));
    }
    return layer;
}
