// Choosing the layer colours of a region and finding a component's layer.
//
// The component pass fills a histogram of 2 x 16³ cells (chromatic colours
// in the first half, achromatic ones in the second) with the mean colours of
// the region's larger components. The cells are taken by count, largest
// first (equal counts keep the cell order, so that a region always gives
// the same colours), and a cell's mean colour is chosen unless it is within
// the merge distance of a colour of its own class already chosen.
#include <algorithm>
#include <array>
#include <cstdint>

#include "pagehub/src/pdf/pdf_layer_work.h"
#include "pagehub/src/pdf/pdf_parameters.h"
#include "platform/basis/process/memory.h"

LayerColour g_layerColours[kMaxLayerColours];

namespace {
int SquaredDistance(int r1, int g1, int b1, int r2, int g2, int b2) {
    return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

// The candidate is one of the chosen colours: same class and within that
// class's merge distance.
bool SameAsChosen(int red, int green, int blue, bool achromatic, int chosen) {
    const int chromaticLimit = g_pdfParameters.chromaticMergeDistance * g_pdfParameters.chromaticMergeDistance;
    for (int k = 0; k < chosen; ++k) {
        const LayerColour& c = g_layerColours[k];
        if (IsAchromaticChroma(c.chroma) != achromatic) continue;
        const int d = SquaredDistance(red, green, blue, c.red, c.green, c.blue);
        if (d <= (achromatic ? g_pdfParameters.achromaticMergeDistanceSquared : chromaticLimit)) return true;
    }
    return false;
}
}  // namespace

int ColourChroma(int red, int green, int blue) {
    const int m = (red + green + blue) / 3;
    return (m - red) * (m - red) + (m - green) * (m - green) + (m - blue) * (m - blue);
}

bool IsAchromaticChroma(int chroma) { return chroma <= g_pdfParameters.greyLimit; }

int NearestLayerColour(const PixelRgb& colour, LayerColour* table, int count, const int* chroma) {
    if (table == nullptr || chroma == nullptr || count <= 0) return -1;
    const bool achromatic = IsAchromaticChroma(ColourChroma(colour.red, colour.green, colour.blue));
    int best = -1;
    int bestDistance = 0;
    for (int k = 0; k < count; ++k) {
        if (IsAchromaticChroma(chroma[k]) != achromatic) continue;
        const int d = SquaredDistance(colour.red, colour.green, colour.blue, table[k].red, table[k].green, table[k].blue);
        if (best < 0 || d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    if (best < 0) return -1;
    if (!achromatic && bestDistance > g_pdfParameters.layerDistanceLimitSquared) return -1;
    table[best].sumRed += colour.red;
    table[best].sumGreen += colour.green;
    table[best].sumBlue += colour.blue;
    table[best].count += 1;
    return best;
}

int SelectRegionColors(const ZOK_IMAGE* image, bool lightInk, const RegionCorners& box) {
    if (image == nullptr) return 0;
    auto* cells = static_cast<HistogramCell*>(ZOK2MemCalloc(kHistogramCells, sizeof(HistogramCell)));
    if (cells == nullptr) return kSelectMemoryFailure;
    if (ProcessRegionComponents(image, lightInk, box, cells, nullptr, 0, kPassHistogram) != 0) {
        ZOK2MemFree(cells);
        return kSelectMemoryFailure;
    }
    std::array<int16_t, kHistogramCells> order{};
    for (int i = 0; i < kHistogramCells; ++i) order[i] = static_cast<int16_t>(i);
    std::stable_sort(order.begin(), order.end(), [cells](int16_t a, int16_t b) { return cells[a].count > cells[b].count; });
    int chosen = 0;
    for (int i = 0; i < kHistogramCells && chosen < kMaxLayerColours; ++i) {
        const HistogramCell& cell = cells[order[i]];
        if (cell.count == 0) break;
        const int red = cell.sumRed / cell.count;
        const int green = cell.sumGreen / cell.count;
        const int blue = cell.sumBlue / cell.count;
        const int chroma = ColourChroma(red, green, blue);
        if (SameAsChosen(red, green, blue, IsAchromaticChroma(chroma), chosen)) continue;
        g_layerColours[chosen] = LayerColour{red, green, blue, chroma, 0, 0, 0, 0, ZOK_IMAGE{}};
        ++chosen;
    }
    ZOK2MemFree(cells);
    return chosen;
}
