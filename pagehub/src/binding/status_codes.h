// Status codes returned by the front end's exports. Codes of the engine, the
// support library and the outside recognizers pass through unchanged.
#pragma once

inline constexpr int kStatusOk = 0;
inline constexpr int kStatusFailure = 1;         // out of memory, or a preparation step failed
inline constexpr int kStatusBadArgument = 2;     // null pointer, rectangle off the page, bad type
inline constexpr int kStatusEntryMissing = 16;   // an entry point was missing while binding
inline constexpr int kStatusNotBound = 17;       // engine not bound; preparation mode outside 0..4
inline constexpr int kStatusNoPage = 18;         // no page has been set
inline constexpr int kStatusNoRegion = 256;      // the engine's layout found no region
inline constexpr int kStatusFileOpen = 1537;     // opening a file failed
inline constexpr int kStatusBadPage = 1542;      // the bitmap given as page is not acceptable
inline constexpr int kStatusFileWrite = 1544;    // writing a file stopped short
inline constexpr int kStatusLoadEngine = 65539;  // loading the engine library failed
inline constexpr int kStatusLoadHand = 65539;    // loading the hand-writing recognizer failed
inline constexpr int kStatusLoadLatin = 65540;   // loading the Latin-script recognizer failed
inline constexpr int kStatusLoadFigure = 65541;  // loading the figure recognizer failed
inline constexpr int kStatusBasisFailure = 65543;  // a box-list or background operation failed
inline constexpr int kStatusCrash = 0x7FFFFFFF;  // a guarded export caught a crash
