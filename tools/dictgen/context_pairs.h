// The characters the holdout bench counts as one when it asks how many of
// a class's misses an isolated reading cannot decide: pairs drawn the same
// in a box of their own, told apart only by their size on the line or by
// the words around them (へ and ヘ, ロ and 口, カ and 力, a small kana and its
// large form, ...). The generator keeps the same sets from being refined
// apart (rival_groups.h).
#pragma once
#include <cstdint>

namespace dictgen {

// True when the two Shift-JIS codes are one character up to its width, or
// members of one set of same-shape characters.
bool SameShapeInIsolation(uint16_t a, uint16_t b);
// One code of the code's same-shape set (its full-width form when it is in
// none): two codes are the same shape when their keys are equal.
uint16_t SameShapeKey(uint16_t code);

}  // namespace dictgen
