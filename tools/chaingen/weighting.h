// Family weighting of the chain dictionary's training samples: every family
// of faces (one design, whatever its number of weights or files) carries
// the same share of a category's mean and covariance, so a family shipped in
// seven weights does not pull the statistics towards itself.
#pragma once
#include <string>
#include <vector>

#include "tools/glyphs/glyphs.h"

namespace chaingen {

// The family index of each face (0, 1, ... in order of first appearance),
// faces grouped by the family they are weighted as.
std::vector<int> FamilyIndexOfFaces(const std::vector<zokglyphs::FontFace>& faces);

// The weights of one category's samples, given the family index of each:
// a sample of a family with n of the category's N samples, among F families
// present, weighs N / (F x n). Each family's weights sum to N / F and all of
// them to N, so counts and scales of the unweighted statistics stay.
std::vector<float> FamilyWeights(const std::vector<int>& familyOfSample);

}  // namespace chaingen
