// SetGlyphs: places rendered glyphs on em bands (lines downwards, columns
// leftwards), draws the rules, and records every glyph's ink box; see
// page_setter.h for the layout. Positions are first taken along and across
// each band, then turned into page dots once the page size is known.
#include "tools/glyphs/page_setter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zokglyphs {
namespace {

constexpr int kMinEmDots = 4;
constexpr int kMaxEmDots = 1024;
constexpr int kMaxPageDots = 32767;  // the image's 16-bit sides
constexpr double kPointsPerInch = 72.0;

// The layout's defaults resolved against the em.
struct Metrics {
  int em = 0, gap = 0, margin = 0, ruleGap = 0, ruleThickness = 0;
};

// A negative gap, margin or rule gap asks for the default, while 0 is kept as a real zero; a
// thickness of 0 also takes the default. An em of 32 gives gap 16, margin 32, rule gap 4 and
// thickness 2.
Metrics Resolve(const PageLayout& layout) {
  Metrics m;
  m.em = EmDots(layout);
  m.gap = layout.lineGap < 0 ? m.em / 2 : layout.lineGap;
  m.margin = layout.margin < 0 ? m.em : layout.margin;
  m.ruleGap = layout.ruleGap < 0 ? m.em / 8 : layout.ruleGap;
  m.ruleThickness = layout.ruleThickness > 0 ? layout.ruleThickness : std::max(1, m.em / 16);
  return m;
}

// A glyph's place on its band: the em origin along the band.
struct Placed {
  // Points into the caller's lines, which must outlive the plan.
  const GlyphToSet* glyph = nullptr;
  int pen = 0;
};

struct BandPlan {
  std::vector<Placed> placed;
  int start = 0, end = 0;  // along the band: first dot and one past the pen end
};

BandPlan PlanBand(const LineToSet& line, const PageLayout& layout, int firstPen) {
  BandPlan plan;
  plan.start = plan.end = firstPen;
  int pen = firstPen;
  for (const GlyphToSet& g : line.glyphs) {
    plan.placed.push_back({&g, pen});
    const int advance = AdvanceOf(g, layout);
    // The end leaves out the spacing after the last glyph: two advances of 32 with spacing 4 put
    // the pens at 0 and 36 and the end at 68. Taking the maximum keeps the end from moving back
    // when spacing is negative.
    plan.end = std::max(plan.end, pen + advance);
    pen += advance + layout.spacing;
  }
  return plan;
}

// Empty boxes are handled apart so that their coordinates do not stretch the union.
void Include(PageBox& into, const PageBox& box) {
  if (box.Empty()) return;
  if (into.Empty()) {
    into = box;
    return;
  }
  into.x1 = std::min(into.x1, box.x1);
  into.y1 = std::min(into.y1, box.y1);
  into.x2 = std::max(into.x2, box.x2);
  into.y2 = std::max(into.y2, box.y2);
}

bool InsidePage(const PageBox& box, int width, int height) {
  // x2 and y2 name the last dot inside the box, hence the strict comparison with the page size.
  return box.Empty() || (box.x1 >= 0 && box.y1 >= 0 && box.x2 < width && box.y2 < height);
}

class Canvas {
 public:
  Canvas(SetPage& page, int width, int height) : page_(page) {
    // Rows are padded to whole 16-bit words: a width of 17 takes 4 bytes.
    const int bytesPerRow = ((width + 15) / 16) * 2;
    page_.bits.assign(static_cast<size_t>(bytesPerRow) * height, 0);
    // The image points into the page's own bits, so that vector must not be resized afterwards.
    // The narrowing casts hold because SetGlyphs caps both sides at kMaxPageDots first.
    page_.image = ZOK_IMAGE{page_.bits.data(), static_cast<int16_t>(width), static_cast<int16_t>(height),
                            static_cast<int16_t>(bytesPerRow)};
  }
  // The leftmost dot is the high bit: x = 10 sets 0x20 in byte 1. There is no bounds check, so
  // callers test the box with InsidePage before drawing.
  void Dot(int x, int y) {
    page_.bits[static_cast<size_t>(y) * page_.image.bytesPerRow + (x >> 3)] |=
        static_cast<uint8_t>(0x80 >> (x & 7));
  }
  void Blit(const Glyph& g, int x0, int y0) {
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        if (g.At(x, y)) Dot(x0 + x, y0 + y);
  }
  void Fill(const PageBox& box) {
    for (int y = box.y1; y <= box.y2; ++y)
      for (int x = box.x1; x <= box.x2; ++x) Dot(x, y);
  }

 private:
  SetPage& page_;
};

}  // namespace

// An explicit pixel size wins over points and dpi: 10.5 points at 300 dpi is 43.75, rounded to 44.
// The 0 for unusable settings falls below kMinEmDots, so SetGlyphs rejects it.
int EmDots(const PageLayout& layout) {
  if (layout.pixelSize > 0) return layout.pixelSize;
  if (layout.pointSize <= 0.0 || layout.dpi <= 0) return 0;
  return static_cast<int>(std::lround(layout.pointSize * layout.dpi / kPointsPerInch));
}

int AdvanceOf(const GlyphToSet& g, const PageLayout& layout) {
  const int em = EmDots(layout);
  if (g.sharesCell) return 0;
  if (layout.pitch > 0) return g.halfWidth ? layout.pitch / 2 : layout.pitch;
  const Glyph& r = g.glyph;
  // Across a line the glyph's advance, widened where its ink reaches past
  // it; down a column one em, a half-width (turned) glyph its advance.
  if (!layout.vertical) return r.hasInk ? std::max(r.advance, r.left + r.width) : r.advance;
  return g.halfWidth ? r.advance : em;
}

bool SetPage::Ink(int x, int y) const {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return false;
  return (bits[static_cast<size_t>(y) * image.bytesPerRow + (x >> 3)] >> (7 - (x & 7))) & 1;
}

// PBM rows end on a whole byte while the page's rows end on a 16-bit word, so each row is copied
// without its padding: at width 17, 3 of 4 bytes.
std::string SetPage::Pbm() const {
  std::string out = "P4\n" + std::to_string(Width()) + " " + std::to_string(Height()) + "\n";
  const size_t rowBytes = (static_cast<size_t>(Width()) + 7) / 8;
  for (int y = 0; y < Height(); ++y) {
    const char* row = reinterpret_cast<const char*>(bits.data()) + static_cast<size_t>(y) * image.bytesPerRow;
    out.append(row, rowBytes);
  }
  return out;
}

bool SetPage::WritePbm(const std::string& path) const {
  if (!ok) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const std::string data = Pbm();
  const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose comes first in the test so that the file is closed even after a short write, and a
  // failed final flush also counts as failure.
  return std::fclose(f) == 0 && written;
}

// Every band is planned before anything is drawn, because the page size depends on the longest
// one. A failure returns with the error set and ok not set, possibly after some glyphs are drawn.
SetPage SetGlyphs(const std::vector<LineToSet>& lines, const PageLayout& layout) {
  SetPage page;
  const Metrics m = Resolve(layout);
  if (m.em < kMinEmDots || m.em > kMaxEmDots) {
    page.error = "em size out of range";
    return page;
  }
  page.emDots = m.em;
  std::vector<BandPlan> plans;
  int longest = 0;
  for (const LineToSet& line : lines) {
    plans.push_back(PlanBand(line, layout, layout.indent + line.indent));
    longest = std::max(longest, plans.back().end);
  }
  const int n = static_cast<int>(lines.size());
  const int stack = n > 0 ? n * m.em + (n - 1) * m.gap : 0;
  const int along = 2 * m.margin + longest, across = 2 * m.margin + stack;
  const int width = layout.vertical ? across : along, height = layout.vertical ? along : across;
  if (width < 1 || height < 1 || width > kMaxPageDots || height > kMaxPageDots) {
    page.error = "page size out of range";
    return page;
  }

  // Band i in page dots: the first dot across it, and a point along it.
  auto bandAcross = [&](int i) {
    // Vertical bands count from the right edge: with em 32, gap 16, margin 32 and three lines the
    // width is 192, and the bands start at 128, 80 and 32.
    return layout.vertical ? width - m.margin - m.em - i * (m.em + m.gap) : m.margin + i * (m.em + m.gap);
  };
  auto toPage = [&](int alongDot, int acrossDot, int* x, int* y) {
    *x = layout.vertical ? acrossDot : m.margin + alongDot;
    *y = layout.vertical ? m.margin + alongDot : acrossDot;
  };

  Canvas canvas(page, width, height);
  for (int i = 0; i < n; ++i) {
    const BandPlan& plan = plans[i];
    const int a0 = bandAcross(i);
    LineTruth truth;
    // A line with no extent keeps its default band and so gets no rule.
    if (plan.end > plan.start) {
      toPage(plan.start, a0, &truth.band.x1, &truth.band.y1);
      toPage(plan.end - 1, a0 + m.em - 1, &truth.band.x2, &truth.band.y2);
    }
    int index = 0;
    for (const Placed& p : plan.placed) {
      const Glyph& g = p.glyph->glyph;
      // A glyph without ink has already moved the pen in PlanBand; here it gets no truth entry and
      // uses up no index.
      if (!g.hasInk) continue;
      int ex = 0, ey = 0;  // em-square origin on the page
      toPage(p.pen, a0, &ex, &ey);
      GlyphTruth t;
      t.code = p.glyph->code;
      t.codePoint = p.glyph->codePoint;
      t.tag = p.glyph->tag;
      t.box = PageBox{ex + g.left, ey + g.top, ex + g.left + g.width - 1, ey + g.top + g.height - 1};
      t.line = i;
      t.index = index++;
      // Ink may overhang the em square, so a small margin can push it off the page; this must be
      // caught before Blit writes.
      if (!InsidePage(t.box, width, height)) {
        page.error = "ink outside the page: raise the margin";
        return page;
      }
      canvas.Blit(g, t.box.x1, t.box.y1);
      Include(truth.ink, t.box);
      page.glyphs.push_back(t);
    }
    if (layout.rule != LineRule::kNone && !truth.band.Empty()) {
      PageBox& r = truth.rule;
      r = truth.band;
      if (layout.rule == LineRule::kUnder) {
        // With the band ending at row 63, gap 4 and thickness 2, rows 64 to 67 stay blank and the
        // rule fills 68 and 69.
        r.y1 = truth.band.y2 + m.ruleGap + 1;
        r.y2 = r.y1 + m.ruleThickness - 1;
      } else {
        r.x1 = truth.band.x2 + m.ruleGap + 1;
        r.x2 = r.x1 + m.ruleThickness - 1;
      }
      if (!InsidePage(r, width, height)) {
        page.error = "rule outside the page: raise the margin or the line gap";
        return page;
      }
      canvas.Fill(r);
    }
    // Lines without glyphs are recorded too, so that a glyph's line number indexes this list.
    page.lines.push_back(truth);
  }
  page.ok = true;
  return page;
}

}  // namespace zokglyphs
