// The direction code of an area and the twin tables it indexes.
//
// The direction argument of an area call is its own code, except that
// arguments with bits 15-14 equal to 01 give code 2 (exactly 0x4000) or 3
// (any other). Codes 0 and 3 lay out horizontal geometry, 1 and 2 vertical;
// in reading order 2 reads as horizontal and 3 as vertical. Codes outside
// 0-3 keep their value in the mapping; no step is defined for them.
//
// Every operation of segmentation with a horizontal and a vertical form is
// reached through a table of four slots indexed by the code; the table's
// form says which member each code takes.
#pragma once
#include <array>

constexpr int kDirHorizontal = 0;
constexpr int kDirVertical = 1;
constexpr int kDirVerticalVariant = 2;    // argument 0x4000
constexpr int kDirHorizontalVariant = 3;  // other arguments with bits 15-14 = 01
constexpr int kDirectionCodes = 4;

int CsDirectionCode(int dir);
inline bool CsIsDirectionCode(int code) { return code >= 0 && code < kDirectionCodes; }
// Codes 0 and 3: lines run along x.
inline bool CsIsHorizontalLayout(int code) { return code == kDirHorizontal || code == kDirHorizontalVariant; }

// Twin tables: four routine slots indexed by the direction code.
template <typename Fn>
using CsTwinTable = std::array<Fn, kDirectionCodes>;
// Geometry along or across the line (extents, spans, projections, skew).
template <typename Fn>
constexpr CsTwinTable<Fn> CsCrossedTwins(Fn horizontal, Fn vertical) {
    return {horizontal, vertical, vertical, horizontal};
}
// Tests tied to the reading direction.
template <typename Fn>
constexpr CsTwinTable<Fn> CsRepeatedTwins(Fn horizontal, Fn vertical) {
    return {horizontal, vertical, horizontal, vertical};
}
// Every other twin; codes 2 and 3 take the member of their geometry.
template <typename Fn>
constexpr CsTwinTable<Fn> CsPairTwins(Fn horizontal, Fn vertical) {
    return {horizontal, vertical, vertical, horizontal};
}
// The slot of the code; NULL for a code outside 0-3.
template <typename Fn>
Fn CsTwin(const CsTwinTable<Fn>& table, int code) {
    return CsIsDirectionCode(code) ? table[code] : nullptr;
}
