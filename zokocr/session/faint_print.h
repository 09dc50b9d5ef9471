// The engine's faint-print thresholds, which segmentation reads when it
// decides whether an area's print is faint (strokes thickened, single dots
// kept). They are an export of the engine itself, not of the front end, so
// they are reached in the engine module that the front end has loaded.
#pragma once
#include <string>

// Remembers the directory of the engine module (libkanji.so) in use.
void SetEngineDirectory(const std::string& directory);

// Sets the speck ratio (specks per thousand boxes above which an area is
// faint) with the engine's default speck size and box count; false when the
// engine's export cannot be reached.
bool SetFaintSpeckRatio(int perMille);

// The engine's default ratio.
constexpr int kDefaultFaintSpeckRatio = 5;
