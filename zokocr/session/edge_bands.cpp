// A band is found from the ink profiles of the page's rows and columns.
// Whether it holds text is told from the white inside its mostly black
// core: the core is copied inverted and its components labelled; text
// shows as white shapes of character size (a twenty-fifth of an inch to an
// inch a side) drawn with solid strokes (runs of several dots on average)
// that lie in a line (at least four of them crossed by one line along or
// across the band), none of them open to the page past the band's inner
// edge. A copier's shadow holds only dots and small holes of paper, and
// the paper past its ragged inner edge is open to the page.
#include "zokocr/session/edge_bands.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "zokocr/session/run_components.h"

namespace {
constexpr int kBitsPerByte = 8;
constexpr double kBandBlackShare = 0.5;     // a band's rows or columns are mostly black
constexpr int kBandMarginPerInch = 20;      // a twentieth of an inch more is left out
constexpr int kLargestBandShare = 3;        // a band is at most a third of the page
constexpr double kFringeBlackShare = 0.02;  // a band's fringe: rows or columns with some ink
constexpr int kFringeShareOfBand = 3;       // the fringe is at most a third of the band
constexpr int kTextMinPerInch = 25;         // a text shape is at least a twenty-fifth of an inch
constexpr int kTextMaxPerInch = 1;          // and at most an inch a side
constexpr int kSolidRunPerInch = 100;       // its runs are a hundredth of an inch long on average
constexpr int kShapesInALine = 4;           // text shapes one line crosses

struct BandExtent {
    int core = 0;   // the mostly black run from the edge
    int depth = 0;  // with its fringe and the margin: what is left out
};

// The band from one edge: `share(i)` for i = 0, 1, ... from it. Its
// fringe (a fading, wandering inner edge) goes on while some ink remains,
// for at most a third of the band again, and a margin more is left out.
template <typename Share>
BandExtent BandFrom(int length, int margin, Share share) {
    const int largest = length / kLargestBandShare;
    int band = 0;
    while (band < largest && share(band) > kBandBlackShare) ++band;
    if (band == 0 || band >= largest) return {};  // no band, or a dark page
    const int fringeEnd = std::min(largest, band + band / kFringeShareOfBand);
    int inner = band;
    while (inner < fringeEnd && share(inner) > kFringeBlackShare) ++inner;
    return BandExtent{band, std::min(inner + margin, largest)};
}

bool Black(const ZOK_IMAGE& image, int x, int y) {
    const uint8_t* row = image.data + static_cast<size_t>(y) * image.bytesPerRow;
    return (row[x / kBitsPerByte] >> (kBitsPerByte - 1 - x % kBitsPerByte)) & 1;
}

// The part x, y, w, h of the image with black and white exchanged.
struct Inverted {
    std::vector<uint8_t> rows;
    ZOK_IMAGE image{};
    Inverted(const ZOK_IMAGE& source, int x, int y, int w, int h) {
        const int bytes = (w + 15) / 16 * 2;
        rows.assign(static_cast<size_t>(bytes) * h, 0);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (!Black(source, x + i, y + j))
                    rows[static_cast<size_t>(j) * bytes + i / kBitsPerByte] |=
                        static_cast<uint8_t>(0x80 >> (i % kBitsPerByte));
        image = ZOK_IMAGE{rows.data(), static_cast<int16_t>(w), static_cast<int16_t>(h), static_cast<int16_t>(bytes)};
    }
};

// At least kShapesInALine of the shapes are crossed by the line through
// the median of their centres, along x (vertical) or along y (horizontal).
bool InALine(const std::vector<RunComponent>& shapes, bool alongY) {
    if (static_cast<int>(shapes.size()) < kShapesInALine) return false;
    std::vector<int> centres;
    for (const RunComponent& s : shapes) centres.push_back(alongY ? (s.y1 + s.y2) / 2 : (s.x1 + s.x2) / 2);
    std::nth_element(centres.begin(), centres.begin() + centres.size() / 2, centres.end());
    const int median = centres[centres.size() / 2];
    int crossed = 0;
    for (const RunComponent& s : shapes)
        if (alongY ? s.y1 <= median && median <= s.y2 : s.x1 <= median && median <= s.x2) ++crossed;
    return crossed >= kShapesInALine;
}

// Whether the core of a band (x, y, w, h on the page, its inner edge on
// the side `edge` faces) holds white text.
bool HoldsText(const ZOK_IMAGE& page, int x, int y, int w, int h, PageEdge edge, int dpi) {
    if (w <= 0 || h <= 0) return false;
    const Inverted white(page, x, y, w, h);
    const int smallest = std::max(2, dpi / kTextMinPerInch), largest = dpi / kTextMaxPerInch;
    const double solidRun = std::max(2.0, static_cast<double>(dpi) / kSolidRunPerInch);
    std::vector<RunComponent> shapes;
    RunLabelling labelling;
    labelling.smallSide = largest;
    labelling.smallComponent = [&](const RunComponent& c) {
        const int side = std::max(c.x2 - c.x1, c.y2 - c.y1) + 1;
        if (side < smallest || c.runs == 0 || static_cast<double>(c.dots) / c.runs < solidRun) return;
        // Paper open past the inner edge is the page, not a shape.
        const bool open = (edge == PageEdge::kLeft && c.x2 == w - 1) || (edge == PageEdge::kRight && c.x1 == 0) ||
                          (edge == PageEdge::kTop && c.y2 == h - 1) || (edge == PageEdge::kBottom && c.y1 == 0);
        if (!open) shapes.push_back(c);
    };
    LabelRunComponents(white.image, labelling);
    return InALine(shapes, true) || InALine(shapes, false);
}

const char* EdgeName(PageEdge edge) {
    switch (edge) {
    case PageEdge::kLeft: return "left";
    case PageEdge::kRight: return "right";
    case PageEdge::kTop: return "top";
    case PageEdge::kBottom: return "bottom";
    }
    return "";
}

bool Usable(const ZOK_IMAGE& image) {
    return image.data != nullptr && image.width > 0 && image.height > 0 &&
           image.bytesPerRow * kBitsPerByte >= image.width;
}
}  // namespace

DarkBands FindDarkBands(const ZOK_IMAGE& image, int dpi) {
    DarkBands result;
    result.readable = ZOK_RECT{0, 0, image.width, image.height};
    if (!Usable(image) || dpi <= 0) return result;
    const InkProfiles ink = InkProfilesOf(image);
    const int margin = dpi / kBandMarginPerInch;
    const int w = image.width, h = image.height;
    auto column = [&](int x) { return static_cast<double>(ink.columns[x]) / h; };
    auto row = [&](int y) { return static_cast<double>(ink.rows[y]) / w; };
    const BandExtent extents[] = {
        BandFrom(w, margin, [&](int i) { return column(i); }),
        BandFrom(w, margin, [&](int i) { return column(w - 1 - i); }),
        BandFrom(h, margin, [&](int i) { return row(i); }),
        BandFrom(h, margin, [&](int i) { return row(h - 1 - i); }),
    };
    const PageEdge edges[] = {PageEdge::kLeft, PageEdge::kRight, PageEdge::kTop, PageEdge::kBottom};
    int out[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        const BandExtent& e = extents[k];
        if (e.depth == 0) continue;
        const int c = e.core;
        bool text = false;
        switch (edges[k]) {
        case PageEdge::kLeft: text = HoldsText(image, 0, 0, c, h, edges[k], dpi); break;
        case PageEdge::kRight: text = HoldsText(image, w - c, 0, c, h, edges[k], dpi); break;
        case PageEdge::kTop: text = HoldsText(image, 0, 0, w, c, edges[k], dpi); break;
        case PageEdge::kBottom: text = HoldsText(image, 0, h - c, w, c, edges[k], dpi); break;
        }
        result.bands.push_back(EdgeBand{edges[k], e.depth, text});
        if (!text) out[k] = e.depth;
    }
    result.readable = ZOK_RECT{static_cast<int16_t>(out[0]), static_cast<int16_t>(out[2]),
                               static_cast<int16_t>(w - out[0] - out[1]), static_cast<int16_t>(h - out[2] - out[3])};
    return result;
}

ZOK_RECT InsideDarkBands(const ZOK_IMAGE& image, int dpi) { return FindDarkBands(image, dpi).readable; }

std::vector<std::string> BandNotes(const std::string& where, const DarkBands& bands, int width, int height) {
    std::vector<std::string> notes;
    for (const EdgeBand& b : bands.bands) {
        const bool across = b.edge == PageEdge::kLeft || b.edge == PageEdge::kRight;
        const int from = b.edge == PageEdge::kRight ? width - b.depth : b.edge == PageEdge::kBottom ? height - b.depth : 0;
        const std::string span = std::string(across ? "columns " : "rows ") + std::to_string(from) + " to " +
                                 std::to_string(from + b.depth - 1);
        notes.push_back(where + ": a dark band along the " + EdgeName(b.edge) + " edge (" + span + ") " +
                        (b.holdsText ? "holds text: it is read as white on black" : "is left out as a copier's shadow"));
    }
    return notes;
}
