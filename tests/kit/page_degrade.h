// Test kit: degradations of a set page by ImageMagick's convert, so that
// skewed, bolder, fainter and specked fixtures come from an independent
// tool. The page stays 1-bit: it is rotated on a white background, its ink
// grown or shrunk by morphology, specked by impulse noise with a fixed seed,
// and thresholded back at 50 %.
#pragma once
#include <string>

namespace testkit {

struct Degradation {
    double rotateDeg = 0.0;  // clockwise degrees; the page grows to hold the turn
    int grow = 0;            // passes of -morphology Erode Diamond:1 (ImageMagick
                             // erodes the white, so the black ink grows a dot)
    int shrink = 0;          // passes of -morphology Dilate Diamond:1 (ink shrinks)
    double specks = 0.0;     // -attenuate of +noise Impulse; 0 = none
    int seed = 1;            // -seed of the noise
};

// Writes the degraded copy of the PBM `in` to the PBM `out`; false when
// convert fails or is missing.
bool DegradePbm(const std::string& in, const std::string& out, const Degradation& degradation);

// The trim box of a PBM region as ImageMagick's "%@" finds it: the ink box
// inside the crop (width, height, left, top in crop dots). False when
// convert fails; an all-white crop gives width 0.
struct TrimBox {
    int width = 0, height = 0, left = 0, top = 0;
};
bool TrimOfCrop(const std::string& pbm, int x, int y, int width, int height, TrimBox* out);

}  // namespace testkit
