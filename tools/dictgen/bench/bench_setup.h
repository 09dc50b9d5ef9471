// What the dictionary generator's benches share: the engine loaded from a
// dictionary folder with every character class enabled, the category set
// and the held-out faces named on the command line, and the clean render
// variant the benches draw with.
#pragma once
#include <string>
#include <vector>

#include "tools/dictgen/category_set.h"
#include "tools/dictgen/sampling.h"

namespace bench {

inline const dictgen::Variant kCleanVariant{128, 0, 0.0, 0.0};

// Loads the dictionaries of `dicDir` and enables every character class;
// false (with a message) when they do not load.
bool LoadDictionaries(const char* dicDir);

// The category set of the generator and the faces of the designs given as
// "design[,design]"; false (with a message) when no face has them.
struct HeldOut {
    std::vector<dictgen::CategorySource> categories;
    std::vector<zokglyphs::FontFace> faces;
};
bool LoadHeldOut(const std::string& designs, HeldOut& out);

// The pixel sizes from argv[first] on, or `defaults` when none is given.
std::vector<int> SizesFrom(int argc, char** argv, int first, std::vector<int> defaults);

// Frees the recognizer's work areas and the dictionaries.
void CloseEngine();

}  // namespace bench
