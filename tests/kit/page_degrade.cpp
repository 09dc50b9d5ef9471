// Test kit: convert command lines for the degradations and the trim box
// (see page_degrade.h). Output of convert is captured in a file beside the
// input and parsed.
#include "tests/kit/page_degrade.h"

#include <cstdio>
#include <sstream>

#include "tests/kit/page_builder.h"

namespace testkit {
namespace {

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

bool DegradePbm(const std::string& in, const std::string& out, const Degradation& d) {
    if (in.empty() || out.empty() || d.grow < 0 || d.shrink < 0 || d.specks < 0.0) return false;
    std::ostringstream cmd;
    // convert applies its operations in the order written, so the sequence matters: the turn, ink
    // growth, ink shrinkage, specks, and the threshold last, which brings the grey edges left by
    // the turn back to black and white. Fields left at zero add nothing.
    cmd << "convert " << Quoted(in);
    if (d.rotateDeg != 0.0) cmd << " -background white -rotate " << d.rotateDeg;
    if (d.grow > 0) cmd << " -morphology Erode:" << d.grow << " Diamond:1";
    if (d.shrink > 0) cmd << " -morphology Dilate:" << d.shrink << " Diamond:1";
    if (d.specks > 0.0) cmd << " -seed " << d.seed << " -attenuate " << d.specks << " +noise Impulse";
    cmd << " -threshold 50% " << Quoted("pbm:" + out) << " 2>/dev/null";
    return RunCommand(cmd.str()) == 0;
}

bool TrimOfCrop(const std::string& pbm, int x, int y, int width, int height, TrimBox* out) {
    if (!out || width <= 0 || height <= 0 || x < 0 || y < 0) return false;
    const std::string result = pbm + ".trim.txt";
    std::ostringstream cmd;
    // +repage drops the crop's offset within the page, so that left and top are counted from the
    // crop's own corner.
    cmd << "convert " << Quoted(pbm) << " -crop " << width << "x" << height << "+" << x << "+" << y
        << " +repage -format '%@' info: > " << Quoted(result) << " 2>/dev/null";
    if (RunCommand(cmd.str()) != 0) return false;
    const std::string text = ReadFileText(result);
    std::remove(result.c_str());
    TrimBox box;
    // Text such as 40x12+3+5 fills width 40, height 12, left 3 and top 5; empty or other text
    // fails and leaves *out as it was.
    if (std::sscanf(text.c_str(), "%dx%d+%d+%d", &box.width, &box.height, &box.left, &box.top) != 4) return false;
    *out = box;
    return true;
}

}  // namespace testkit
