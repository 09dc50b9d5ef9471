// Family weights: faces are grouped by their weighting family; a
// category's weights follow from how many of its samples each family gave.
#include "tools/chaingen/weighting.h"

#include <algorithm>
#include <map>

namespace chaingen {

std::vector<int> FamilyIndexOfFaces(const std::vector<zokglyphs::FontFace>& faces) {
    std::vector<int> index;
    std::map<std::string, int> known;
    for (const auto& face : faces) {
        const auto [it, added] = known.emplace(face.weightFamily, static_cast<int>(known.size()));
        (void)added;
        index.push_back(it->second);
    }
    return index;
}

std::vector<float> SampleWeights(const std::vector<int>& familyOfSample) {
    std::vector<float> weights(familyOfSample.size(), 0.0f);
    if (familyOfSample.empty()) return weights;
    std::map<int, int> perFamily;
    for (int f : familyOfSample) ++perFamily[f];
    const double total = static_cast<double>(familyOfSample.size());
    const double families = static_cast<double>(perFamily.size());
    for (size_t s = 0; s < familyOfSample.size(); ++s)
        weights[s] = static_cast<float>(total / (families * perFamily[familyOfSample[s]]));
    return weights;
}

}  // namespace chaingen
