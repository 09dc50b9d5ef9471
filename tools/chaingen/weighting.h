// Family weighting of the chain dictionary's training samples: every
// weighting family of faces (all weights of one Noto family are one) carries
// the same share of a category's mean and covariance, so a family shipped in
// seven weights does not pull the statistics towards itself. The weights are
// counted per category from the samples it actually has, not from per-face
// shares: a family's faces take turns drawing the categories, and a face may
// lack a glyph.
#pragma once
#include <string>
#include <vector>

#include "tools/glyphs/glyphs.h"

namespace chaingen {

// The family index of each face (0, 1, ... in order of first appearance),
// faces grouped by their weighting family.
std::vector<int> FamilyIndexOfFaces(const std::vector<zokglyphs::FontFace>& faces);

// The weights of one category's samples, given the family index of each:
// a sample of a family with n of the category's N samples, among F families
// present, weighs N / (F x n). Each family's weights sum to N / F and all of
// them to N, so counts and scales of the unweighted statistics stay.
std::vector<float> SampleWeights(const std::vector<int>& familyOfSample);

}  // namespace chaingen
