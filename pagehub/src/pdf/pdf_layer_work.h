// The working data of the colour layers of one region: the colour table of
// the chosen layer colours, the colour histogram of the region's components
// and the cache of the components' own part images, with the two component
// passes and the colour choice that use them (pdf_colour_layers.cpp ties
// them together per region).
#pragma once
#include <cstdint>

#include "pagehub/src/colours/colour_pixels.h"
#include "platform/basis/records/zok_records.h"

inline constexpr int kMaxLayerColours = 12;
inline constexpr int kHistogramCells = 8192;         // 2 x 16³: chromatic cells, then achromatic ones
inline constexpr int kAchromaticCellOffset = 4096;   // first cell of the achromatic half
inline constexpr int kSelectMemoryFailure = -1;      // SelectRegionColors could not get memory
inline constexpr int kLayerSpareRows = 16;           // zeroed rows kept below every layer image

// One chosen colour of the region and what the assignment pass gathers for it.
struct LayerColour {
    int red;
    int green;
    int blue;
    int chroma;
    int32_t sumRed;
    int32_t sumGreen;
    int32_t sumBlue;
    int32_t count;
    ZOK_IMAGE layer;  // the region's size; owned here until placed in a slot
};

// One cell of the colour histogram: sums and number of components.
struct HistogramCell {
    int32_t sumRed;
    int32_t sumGreen;
    int32_t sumBlue;
    int32_t count;
};

// A rectangle by inclusive corners, in page dots.
struct RegionCorners {
    int x1;
    int y1;
    int x2;
    int y2;
};

// The two uses of the component pass.
inline constexpr int kPassAssignment = 0;
inline constexpr int kPassHistogram = 1;

// The colour table of the current region (module data).
extern LayerColour g_layerColours[kMaxLayerColours];

// (m - r)² + (m - g)² + (m - b)² with m the integer grey mean.
int ColourChroma(int red, int green, int blue);
// The chroma is at most the grey limit of the PDF parameters.
bool IsAchromaticChroma(int chroma);

// The component pass over the region `box` of `image` (the binary page, or
// its inverted copy when `lightInk`): pass 1 adds the colours of the larger
// components to `histogram`, pass 0 assigns every component to the nearest
// of the `count` colours of `colours` and draws it into that colour's layer.
// The first pass over a region fills the component cache. 0, or 1 when
// memory runs out or a box cannot be cut.
int ProcessRegionComponents(const ZOK_IMAGE* image, bool lightInk, const RegionCorners& box, HistogramCell* histogram,
                            LayerColour* colours, int count, int pass);
// Frees the part images of the component cache and empties it.
void FreeComponentCache();
// Chooses at most 12 colours of the region into g_layerColours: their
// number, or kSelectMemoryFailure.
int SelectRegionColors(const ZOK_IMAGE* image, bool lightInk, const RegionCorners& box);
// The index of the layer colour a component of `colour` belongs to, or -1;
// on a hit the colour's sums and count grow by the component.
int NearestLayerColour(const PixelRgb& colour, LayerColour* table, int count, const int* chroma);
