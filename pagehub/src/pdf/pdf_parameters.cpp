// The PDF parameter block and its one writer (see pdf_parameters.h).
#include "pagehub/src/pdf/pdf_parameters.h"

namespace {
// Kept as a plain distance and squared in SameAsChosen, while the two Squared limits below are
// compared as they stand.
constexpr int32_t kChromaticMergeDistance = 32;
constexpr int32_t kColourCubeDivisions = 16;
// With this limit (100, 110, 120) has mean 110 and chroma 200, so it is achromatic; (100, 112,
// 124) reaches 288 and is chromatic.
constexpr int32_t kGreyLimit = 225;
constexpr int32_t kAchromaticMergeDistanceSquared = 96 * 96;
constexpr int32_t kLayerDistanceLimitSquared = 56 * 56;
constexpr int32_t kSmallComponentDots = 4;
constexpr int32_t kLineComponentDots = 1;
constexpr int32_t kDotDots = 1;
constexpr int32_t kMinimumTextPoints = 3;
}  // namespace

// All zero until SetPdfParameters runs; until then only exact greys would pass as achromatic.
PdfParameters g_pdfParameters{};

void SetPdfParameters() {
    g_pdfParameters.chromaticMergeDistance = kChromaticMergeDistance;
    g_pdfParameters.colourCubeDivisions = kColourCubeDivisions;
    g_pdfParameters.greyLimit = kGreyLimit;
    g_pdfParameters.achromaticMergeDistanceSquared = kAchromaticMergeDistanceSquared;
    g_pdfParameters.layerDistanceLimitSquared = kLayerDistanceLimitSquared;
    g_pdfParameters.smallComponentSize = kSmallComponentDots;
    g_pdfParameters.lineComponentSize = kLineComponentDots;
    g_pdfParameters.dotSize = kDotDots;
    g_pdfParameters.minimumTextSize = kMinimumTextPoints;
}
