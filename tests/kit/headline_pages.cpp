// Test kit: the headline kinds through convert (see headline_pages.h).
#include "tests/kit/headline_pages.h"

#include <algorithm>
#include <sstream>

#include "kanji/common/candidates/cand_inf.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"
#include "tools/glyphs/code_distance.h"

namespace testkit {
namespace {

// Sets a line of text as a page, measures the box around its glyphs, and has ImageMagick turn the
// page into the wanted headline kind. The data passes through two PBM files in the scratch folder:
// the page as set, and the converted one that is read back. The glyph codes gathered on the way
// are the truth that ChainErrors later compares with a recognized chain.
constexpr int kDpi = 300;
constexpr int kPadDivisor = 4;       // the box pad: a quarter em
constexpr int kOutlineDots = 2;      // width of the outline ring
constexpr double kScreenBlurSigma = 1.5;

// Keeps spaces and shell characters literal; the string itself must not contain a single quote.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

std::string KindCommand(HeadlineKind kind, const ZOK_RECT& box, const std::string& in, const std::string& out) {
    std::ostringstream cmd;
    cmd << "convert " << Quoted(in);
    switch (kind) {
        case HeadlineKind::kPlain: break;
        case HeadlineKind::kWhiteOnBlack:
            // The region confines the negation to the headline's box; +region returns to the whole
            // page.
            cmd << " -region " << box.width << "x" << box.height << "+" << box.x << "+" << box.y << " -negate +region";
            break;
        // EdgeOut leaves just the ring that growing the white adds, so the glyph's inside becomes
        // paper; the second negate turns the ring black.
        case HeadlineKind::kOutline:
            // ImageMagick's morphology grows the white: the ink is made white first.
            cmd << " -negate -morphology EdgeOut Diamond:" << kOutlineDots << " -negate";
            break;
        // The blur supplies the greys that the dither turns into dots; a pure black and white page
        // would pass through it unchanged.
        case HeadlineKind::kScreened: cmd << " -blur 0x" << kScreenBlurSigma << " -ordered-dither o4x4"; break;
    }
    cmd << " -threshold 50% " << Quoted("pbm:" + out) << " 2>/dev/null";
    return cmd.str();
}

}  // namespace

const char* HeadlineKindName(HeadlineKind kind) {
    switch (kind) {
        case HeadlineKind::kPlain: return "plain";
        case HeadlineKind::kWhiteOnBlack: return "white-on-black";
        case HeadlineKind::kOutline: return "outline";
        case HeadlineKind::kScreened: return "screened";
    }
    return "?";
}

bool MakeHeadline(const std::string& utf8, const std::string& design, double points, bool vertical,
                  HeadlineKind kind, const std::string& scratch, Headline* out, std::string* error) {
    const auto faces = zokglyphs::FontsOf({design});
    zokglyphs::Renderer renderer;
    if (faces.empty() || !renderer.Open(faces.front())) {
        *error = "no face of " + design;
        return false;
    }
    zokglyphs::PageLayout layout;
    layout.vertical = vertical;
    layout.pointSize = points;
    layout.dpi = kDpi;
    zokglyphs::SetPage set = zokglyphs::SetText(renderer, utf8, layout);
    if (!set.ok || set.glyphs.empty()) {
        *error = "setter: " + set.error;
        return false;
    }
    // Starts from a real glyph, which the check for an empty set above guarantees, and grows to
    // the union of the boxes.
    zokglyphs::PageBox ink = set.glyphs.front().box;
    out->codes.clear();
    for (const auto& g : set.glyphs) {
        ink.x1 = std::min(ink.x1, g.box.x1), ink.y1 = std::min(ink.y1, g.box.y1);
        ink.x2 = std::max(ink.x2, g.box.x2), ink.y2 = std::max(ink.y2, g.box.y2);
        // A glyph without a code still widens the box but is left out of the truth.
        if (g.code != 0) out->codes.push_back(g.code);
    }
    const int pad = set.emDots / kPadDivisor;
    // With an em of 100 dots the pad is 25, so ink starting at x = 10 would give -15 and is held
    // at 0.
    const int x1 = std::max(0, ink.x1 - pad), y1 = std::max(0, ink.y1 - pad);
    const int x2 = std::min(set.Width() - 1, ink.x2 + pad), y2 = std::min(set.Height() - 1, ink.y2 + pad);
    out->box = ZOK_RECT{int16_t(x1), int16_t(y1), int16_t(x2 - x1 + 1), int16_t(y2 - y1 + 1)};
    // The text is not part of the file names: a later call with the same direction, design, whole
    // points and kind overwrites them.
    const std::string tag = std::string(vertical ? "v" : "h") + "_" + design + "_" + std::to_string(int(points));
    const std::string plain = scratch + "/headline_" + tag + ".pbm";
    const std::string made = scratch + "/headline_" + tag + "_" + HeadlineKindName(kind) + ".pbm";
    // Each step needs the file of the one before. On failure the codes and box are already filled
    // in, so use *out only after true.
    if (!set.WritePbm(plain) || RunCommand(KindCommand(kind, out->box, plain, made)) != 0 ||
        !ReadPbm(made, &out->page)) {
        *error = "convert failed for " + made;
        return false;
    }
    return true;
}

int ChainErrors(const _ZOK_CandInf* chain, const std::vector<uint16_t>& truth) {
    std::vector<uint16_t> read;
    for (const _ZOK_CandInf* r = chain; r; r = r->next) {
        const uint16_t code = r->nominee[0].code;
        if (code != kLineEndCode && code != kSpaceCode && code != ' ') read.push_back(code);
    }
    return zokglyphs::CodeEditDistance(read, truth);
}

}  // namespace testkit
