// Cleaning measured ink colours: the snapping of one colour to a clean ink
// colour, and the grouping of the colours of one line (or table) into a few
// shared colours. Members are any colour fields: each holds its measured
// colour on entry and its group's snapped colour on return.
#pragma once
#include <cstddef>
#include <cstdint>

// Most representative colours (and groups) of one grouping.
inline constexpr int kMaxColourGroups = 8;
// Representatives at an L1 distance of at most this many levels share a group.
inline constexpr int kGroupJoinDistance = 60;

// The snapped colour of the measured channels (the low 8 bits of each):
// dark greys become black (light greys white when reversed), and each
// channel goes to 0 or 255 against the other two as measured.
void SnapColor(int red, int green, int blue, int32_t* out, int reversed);

// |red difference| + |green difference| + |blue difference|, 0..765.
int ColourDistance(int32_t a, int32_t b);

// Groups the colours behind `members` (count entries, none null), starting
// from the caller's seed colour, and writes each member's snapped group
// colour: 0, or 1 when memory runs out (the members keep the colours they
// hold).
int GroupColours(int32_t* const* members, size_t count, int32_t seed, int reversed);
