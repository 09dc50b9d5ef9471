// The tuning values of the compact-PDF colour layers and of the text-region
// re-check after layout: one block of module data, written whole by
// SetPdfParameters at the start of every PDF pre-processing and of every
// layout post-step, and read by both.
#pragma once
#include <cstdint>

struct PdfParameters {
    int32_t chromaticMergeDistance;          // chromatic colours within this distance (squared: 1024) are one
    int32_t colourCubeDivisions;             // divisions per channel of the colour histogram
    int32_t greyLimit;                       // squared deviation from the grey mean up to which a colour is achromatic
    int32_t achromaticMergeDistanceSquared;  // achromatic colours within this squared distance (96²) are one
    int32_t layerDistanceLimitSquared;       // a chromatic component farther (56²) from every chromatic layer gets none
    int32_t smallComponentSize;              // dots: both spans at most this: not counted in a layer's colour
    int32_t lineComponentSize;               // dots: a span of exactly this: not counted in a layer's colour
    int32_t dotSize;                         // dots: both spans below this: not drawn into a layer
    int32_t minimumTextSize;                 // points: text regions whose larger side is at most this are removed
};

extern PdfParameters g_pdfParameters;

// Writes the block's fixed values.
void SetPdfParameters();
