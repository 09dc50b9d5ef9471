// The classifier's distances between a box's features and a category:
// the pre-screen distance over 20 chosen positions, the squared mesh
// distance, and the subspace ("eigen") distance in the 32-bit integer
// arithmetic the dictionary's weights are scaled for. Free of engine state,
// so the dictionary generator calibrates with the same code.
#pragma once
#include <cstdint>

#include "kanji/char/dict/dict_tables.h"

// Σ |ref[k] - feature[pos[k]]| over the 20 positions.
int PreScreenDistance(const uint8_t* feature, const uint8_t* ref, const uint8_t* pos);
// Σ (mesh - mean)² over the 49 cells; the signed differences go to diff.
int32_t MeshDistance(const uint8_t* mesh, const MeanRecord& mean, int16_t diff[jocrdic::kMeshCells]);
// The distance before the per-code adjustments and the u16 limit:
// 2 (h - projection) + (t with its lowest bit cleared).
int32_t EigenDistanceRaw(const CategoryRecord& category, const MeanRecord& mean, int32_t meshDistance,
                         const int16_t diff[jocrdic::kMeshCells]);
// The stored value: at most 0xFFFF, and 0 for a (never expected) negative
// result, which would otherwise wrap to a large distance.
uint16_t LimitDistance(int32_t distance);
