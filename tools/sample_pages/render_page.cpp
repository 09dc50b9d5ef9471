// render_page: sets UTF-8 text on an A4 page with the page setter of
// tools/glyphs and writes it as a 1-bit Group 4 TIFF (the engine's own
// writer, ZOK2SaveTiff with MMR coding), optionally as an 8-bit grey PNG of
// the renderer's anti-aliased coverage, and the renderer's truth beside them.
//
//   render_page --text FILE --out BASE [--settings FILE] [--direction h|v]
//               [--dpi N] [--points P] [--design TAG | --font PATH] [--png]
//               [--latin-font PATH] [--title [--band]]
//
// A settings file holds the same options as "name value" lines (# starts a
// comment); options on the command line come after it and win. Written:
// BASE.tif, BASE.png (with --png), BASE.gt.txt (the characters set, one
// line of the page per line). The text is set one inch from the top and
// right or left edge and wrapped to the page; the same inputs give the same
// bytes. With --title (horizontal pages only) the text's first line is a
// title, set one and a half times the size and centred one inch from the
// top in a box of half its em around it across the text's width; the body
// follows one em below the box. With --band the box is filled black and the
// title drawn white in it. The truth holds the title line first. With
// --latin-font (horizontal pages) the ASCII characters are set in that
// Latin typeface on the Japanese face's baseline (SetMixedText).
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"
#include "tools/sample_pages/page_tiff.h"

namespace {

constexpr double kA4WidthInches = 8.27;
constexpr double kA4HeightInches = 11.69;
constexpr double kTitleScale = 1.5;
constexpr double kMetresPerInch = 0.0254;
constexpr int kFullCoverage = 255;

struct Settings {
    std::string textPath, out, direction = "h", design = "ipa-gothic", fontPath, latinFontPath;
    int dpi = 400;
    double points = 10.5;
    bool png = false;
    bool title = false;  // the first line is a title
    bool band = false;   // the title white on a black band
};

bool Apply(Settings* s, const std::string& key, const std::string& value) {
    if (key == "text") s->textPath = value;
    else if (key == "out") s->out = value;
    else if (key == "direction" && (value == "h" || value == "v")) s->direction = value;
    else if (key == "dpi") s->dpi = std::atoi(value.c_str());
    else if (key == "points") s->points = std::atof(value.c_str());
    else if (key == "design") s->design = value;
    else if (key == "font") s->fontPath = value;
    else if (key == "latin-font") s->latinFontPath = value;
    else if (key == "png") s->png = value != "0";
    else if (key == "title") s->title = value != "0";
    else if (key == "band") s->band = value != "0";
    else return false;
    return true;
}

bool ReadSettings(const std::string& path, Settings* s) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string key, value;
        fields >> key >> value;
        if (!Apply(s, key, value)) return false;
    }
    return true;
}

bool ReadFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    *out = text.str();
    return true;
}

// The page's coverage (0 paper .. 255 ink): each glyph drawn again
// anti-aliased at its place; a glyph whose binarised drawing does not
// match its box on the 1-bit page dot for dot (a turned half-width glyph,
// or a full-width one that the vertical drawing turns because it has no
// vertical form, though the setter set it upright) takes the page's own
// dots. A page set with a Latin face (`latin` not null) has its glyphs
// looked for in both faces.
std::vector<uint8_t> CoverageOf(zokglyphs::Renderer& renderer, zokglyphs::Renderer* latin,
                                const zokglyphs::SetPage& page, bool vertical, int width, int height) {
    std::vector<uint8_t> cover(static_cast<size_t>(width) * height, 0);
    zokglyphs::RenderOptions finish;
    finish.pixelSize = page.emDots;
    for (const zokglyphs::GlyphTruth& g : page.glyphs) {
        if (g.box.Empty()) continue;
        const int boxW = g.box.x2 - g.box.x1 + 1, boxH = g.box.y2 - g.box.y1 + 1;
        bool placed = false;
        for (int attempt = 0; attempt < 4 && !placed; ++attempt) {
            const bool form = attempt % 2 == 0 ? vertical : false;
            zokglyphs::Renderer* face = attempt < 2 ? &renderer : latin;
            if (face == nullptr) break;
            const zokglyphs::GlyphCoverage c = face->Draw(g.codePoint, page.emDots, form);
            if (!c.ok) continue;
            const zokglyphs::Glyph ink = zokglyphs::Renderer::Finish(c, finish);
            if (!ink.hasInk || ink.width != boxW || ink.height != boxH) continue;
            bool same = true;
            for (int y = 0; same && y < boxH; ++y)
                for (int x = 0; same && x < boxW; ++x)
                    same = (ink.At(x, y) != 0) == page.Ink(g.box.x1 + x, g.box.y1 + y);
            if (!same) continue;
            const int dx = g.box.x1 - ink.left - c.emLeft, dy = g.box.y1 - ink.top - c.emTop;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    const int px = x + dx, py = y + dy;
                    if (px < 0 || py < 0 || px >= width || py >= height) continue;
                    const int v = static_cast<int>(c.v[static_cast<size_t>(y) * c.width + x] + 0.5f);
                    uint8_t& d = cover[static_cast<size_t>(py) * width + px];
                    if (v > d) d = static_cast<uint8_t>(v > kFullCoverage ? kFullCoverage : v);
                }
            placed = true;
        }
        if (placed) continue;
        for (int y = g.box.y1; y <= g.box.y2; ++y)
            for (int x = g.box.x1; x <= g.box.x2; ++x)
                if (page.Ink(x, y)) cover[static_cast<size_t>(y) * width + x] = kFullCoverage;
    }
    return cover;
}

bool WriteGreyPng(const std::string& path, const std::vector<uint8_t>& cover, int width, int height, int dpi) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    std::vector<uint8_t> row(width);
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        const auto ppm = static_cast<png_uint_32>(dpi / kMetresPerInch + 0.5);
        png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                row[x] = static_cast<uint8_t>(kFullCoverage - cover[static_cast<size_t>(y) * width + x]);
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return std::fclose(file) == 0 && ok;
}

// The characters set, one line of the page per line.
std::string TruthOf(const zokglyphs::SetPage& page) {
    std::string text;
    int line = 0;
    for (const zokglyphs::GlyphTruth& g : page.glyphs) {
        for (; line < g.line; ++line) text += '\n';
        text += zokglyphs::Utf8Of(g.codePoint);
    }
    return text + '\n';
}

int Fail(const std::string& text) {
    std::fprintf(stderr, "render_page: %s\n", text.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--png" || arg == "--title" || arg == "--band") {
            Apply(&s, arg.substr(2), "1");
        } else if (arg.rfind("--", 0) == 0 && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--settings" ? !ReadSettings(value, &s) : !Apply(&s, arg.substr(2), value))
                return Fail("bad option " + arg + " " + value);
        } else {
            return Fail("bad argument " + arg);
        }
    }
    if (s.textPath.empty() || s.out.empty() || s.dpi <= 0 || s.points <= 0) return Fail("--text and --out are needed");
    if (s.band && !s.title) return Fail("--band needs --title");
    if (s.title && (s.direction != "h" || s.png)) return Fail("--title is for horizontal TIFF pages (no --png)");
    if (!s.latinFontPath.empty() && (s.direction != "h" || s.title))
        return Fail("--latin-font is for horizontal pages without a title");
    std::string text;
    if (!ReadFile(s.textPath, &text)) return Fail("cannot read " + s.textPath);
    zokglyphs::FontFace face;
    if (!s.fontPath.empty()) {
        face.path = s.fontPath;
    } else {
        const std::vector<zokglyphs::FontFace> faces = zokglyphs::FontsOf({s.design});
        if (faces.empty()) return Fail("no face of design " + s.design);
        face = faces[0];
    }
    zokglyphs::Renderer renderer;
    if (!renderer.Open(face)) return Fail("cannot open " + face.path + ": " + renderer.Error());
    zokglyphs::Renderer latinRenderer;
    zokglyphs::Renderer* latin = nullptr;
    if (!s.latinFontPath.empty()) {
        zokglyphs::FontFace latinFace;
        latinFace.path = s.latinFontPath;
        if (!latinRenderer.Open(latinFace)) return Fail("cannot open " + s.latinFontPath + ": " + latinRenderer.Error());
        latin = &latinRenderer;
    }

    const int width = static_cast<int>(kA4WidthInches * s.dpi);
    const int height = static_cast<int>(kA4HeightInches * s.dpi);
    zokglyphs::PageLayout layout;
    layout.vertical = s.direction == "v";
    layout.dpi = s.dpi;
    layout.pointSize = s.points;
    layout.margin = s.dpi;  // one inch
    layout.lineLength = (layout.vertical ? height : width) - 2 * layout.margin;
    std::vector<uint8_t> sheet(static_cast<size_t>(width) * height, 0);
    std::string truth;
    int bodyTop = 0;  // where the body's set page (with its margin) starts
    if (s.title) {
        const size_t end = text.find('\n');
        zokglyphs::PageLayout titleLayout = layout;
        titleLayout.pointSize = s.points * kTitleScale;
        titleLayout.margin = 0;
        titleLayout.lineLength = 0;
        const zokglyphs::SetPage title = zokglyphs::SetText(renderer, text.substr(0, end), titleLayout);
        text = end == std::string::npos ? "" : text.substr(end + 1);
        if (!title.ok) return Fail("cannot set the title: " + title.error);
        if (title.Width() > layout.lineLength) return Fail("the title is longer than a line");
        const int pad = zokglyphs::EmDots(titleLayout) / 2;
        const int x1 = layout.margin - pad, x2 = width - layout.margin + pad;  // the box, end exclusive
        const int y1 = layout.margin, y2 = layout.margin + title.Height() + 2 * pad;
        for (int y = y1; s.band && y < y2; ++y)
            for (int x = x1; x < x2; ++x) sheet[static_cast<size_t>(y) * width + x] = 1;
        const int left = (width - title.Width()) / 2, top = y1 + pad;
        for (int y = 0; y < title.Height(); ++y)
            for (int x = 0; x < title.Width(); ++x)
                if (title.Ink(x, y)) sheet[static_cast<size_t>(top + y) * width + left + x] = s.band ? 0 : 1;
        truth = TruthOf(title);
        bodyTop = y2 + zokglyphs::EmDots(layout) - layout.margin;
    }
    zokglyphs::SetPage set = latin != nullptr ? zokglyphs::SetMixedText(renderer, *latin, text, layout)
                                              : zokglyphs::SetText(renderer, text, layout);
    if (!set.ok) return Fail("cannot set the text: " + set.error);
    if (set.Width() > width || bodyTop + set.Height() > height) return Fail("the text does not fit on the page");

    // The set page on an A4 sheet: vertical columns keep to the right edge.
    const int left = layout.vertical ? width - set.Width() : 0;
    for (int y = 0; y < set.Height(); ++y)
        for (int x = 0; x < set.Width(); ++x)
            if (set.Ink(x, y)) sheet[static_cast<size_t>(bodyTop + y) * width + x + left] = 1;
    std::string error;
    if (!zoksamples::WritePageTiff(s.out + ".tif", width, height, sheet, s.dpi, &error)) return Fail(error);
    sheet.clear();
    if (s.png) {
        std::vector<uint8_t> cover = CoverageOf(renderer, latin, set, layout.vertical, set.Width(), set.Height());
        std::vector<uint8_t> grey(static_cast<size_t>(width) * height, 0);
        for (int y = 0; y < set.Height(); ++y)
            for (int x = 0; x < set.Width(); ++x)
                grey[static_cast<size_t>(y) * width + x + left] = cover[static_cast<size_t>(y) * set.Width() + x];
        if (!WriteGreyPng(s.out + ".png", grey, width, height, s.dpi)) return Fail("cannot write " + s.out + ".png");
    }
    std::ofstream out(s.out + ".gt.txt", std::ios::binary | std::ios::trunc);
    out << truth << TruthOf(set);
    out.close();
    if (!out) return Fail("cannot write " + s.out + ".gt.txt");
    return 0;
}
