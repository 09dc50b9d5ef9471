// Pages of the skew tests: prose from a fixed text, repeated until the page
// is full, set line by line with the page setter and copied onto the page
// (each column of a two-column page is set on its own). Turning and the
// figure page shell out to ImageMagick's convert.
#include "tests/kit/turned_pages.h"

#include <algorithm>
#include <cstdio>

#include "tools/glyphs/page_setter.h"

namespace testkit {
namespace {

const char* const kProse =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で"
    "ニャーニャー泣いていた事だけは記憶している。吾輩はここで始めて人間というものを見た。しかもあとで"
    "聞くとそれは書生という人間中で一番獰悪な種族であったそうだ。この書生というのは時々我々を捕えて"
    "煮て食うという話である。しかしその当時は何という考もなかったから別段恐しいとも思わなかった。";

constexpr int kColumnGapDots = 120;  // between the two columns of a two-column page

// The prose repeated often enough to fill more than `characters`.
std::string ProseOf(int characters) {
    std::string out;
    const int per = 150;  // characters of one copy of kProse, about
    for (int n = 0; n <= characters / per; ++n) out += kProse;
    return out;
}

// Copies the set text (less its own margin) onto the page at (x, y),
// cropped to w x h.
void Paste(const zokglyphs::SetPage& set, int x, int y, int w, int h, Bitmap* page) {
    for (int sy = 0; sy < set.Height() && sy < h; ++sy)
        for (int sx = 0; sx < set.Width() && sx < w; ++sx)
            if (set.Ink(sx, sy)) page->Set(x + sx, y + sy);
}

bool SetBlock(zokglyphs::Renderer& renderer, const TextPageLayout& pageLayout, bool vertical, int w, int h, int x, int y,
              Bitmap* page, std::vector<uint16_t>* truth) {
    zokglyphs::PageLayout layout;
    layout.vertical = vertical;
    layout.pointSize = pageLayout.pointSize;
    layout.margin = 0;
    layout.lineLength = vertical ? h : w;
    const int em = zokglyphs::EmDots(layout);
    const int lines = (vertical ? w : h) / (em + em / 2);
    const int perLine = layout.lineLength / em;
    // The prose is all full-width (three bytes each in UTF-8): cut it to
    // whole lines so that the block fits.
    const std::string text = ProseOf(lines * perLine).substr(0, static_cast<size_t>(std::max(lines, 1)) * perLine * 3);
    std::u32string scalars;
    if (!zokglyphs::DecodeUtf8(text, &scalars) || scalars.size() * 3 != text.size()) return false;
    const std::string& utf8 = text;
    zokglyphs::SetPage set = zokglyphs::SetText(renderer, utf8, layout);
    if (!set.ok) return false;
    // Vertical columns run right to left: align the set block's right edge.
    const int px = vertical ? x + w - set.Width() : x;
    Paste(set, px, y, w, h, page);
    if (truth)
        for (const zokglyphs::GlyphTruth& g : set.glyphs) truth->push_back(g.code);
    return true;
}

}  // namespace

Bitmap TextPage(const zokglyphs::FontFace& face, const TextPageLayout& pageLayout, std::vector<uint16_t>* truth) {
    zokglyphs::Renderer renderer;
    if (!renderer.Open(face)) return Bitmap();
    Bitmap page(pageLayout.width, pageLayout.height);
    const int w = pageLayout.width - 2 * pageLayout.margin, h = pageLayout.height - 2 * pageLayout.margin;
    bool ok;
    switch (pageLayout.kind) {
        case TextPageKind::kOneColumn:
            ok = SetBlock(renderer, pageLayout, false, w, h, pageLayout.margin, pageLayout.margin, &page, truth);
            break;
        case TextPageKind::kTwoColumns: {
            const int cw = (w - kColumnGapDots) / 2;
            ok = SetBlock(renderer, pageLayout, false, cw, h, pageLayout.margin, pageLayout.margin, &page, truth) &&
                 SetBlock(renderer, pageLayout, false, cw, h, pageLayout.margin + cw + kColumnGapDots, pageLayout.margin, &page, truth);
            break;
        }
        case TextPageKind::kVertical:
        default:
            ok = SetBlock(renderer, pageLayout, true, w, h, pageLayout.margin, pageLayout.margin, &page, truth);
            break;
    }
    return ok ? std::move(page) : Bitmap();
}

Bitmap FigurePage(int width, int height, const std::string& dir) {
    const std::string out = dir + "/figure.pbm";
    char command[1024];
    std::snprintf(command, sizeof command,
                  "convert -size %dx%d xc:white -fill black -draw 'circle %d,%d %d,%d' -draw 'circle %d,%d %d,%d' "
                  "-fill none -stroke black -strokewidth 6 -draw 'rectangle %d,%d %d,%d' -draw 'line %d,%d %d,%d' "
                  "-threshold 50%% '%s'",
                  width, height, width / 3, height / 3, width / 3 + width / 6, height / 3, 2 * width / 3,
                  2 * height / 3, 2 * width / 3 + width / 10, 2 * height / 3, width / 8, height / 8, 7 * width / 8,
                  7 * height / 8, width / 8, 7 * height / 8, 7 * width / 8, height / 8, out.c_str());
    Bitmap page;
    if (RunCommand(command) != 0 || !ReadPbm(out, &page)) return Bitmap();
    return page;
}

bool TurnWithMagick(const Bitmap& page, double degrees, const std::string& dir, Bitmap* out) {
    if (!out || !HaveProgram("convert")) return false;
    const std::string in = dir + "/straight.pbm", turned = dir + "/turned.pbm";
    if (!WritePbm(in, page)) return false;
    char command[1024];
    std::snprintf(command, sizeof command,
                  "convert '%s' -background white -virtual-pixel white -distort SRT %.4f -threshold 50%% '%s'",
                  in.c_str(), degrees, turned.c_str());
    return RunCommand(command) == 0 && ReadPbm(turned, out);
}

}  // namespace testkit
