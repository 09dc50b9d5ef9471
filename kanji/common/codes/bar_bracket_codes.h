// Shape classes of Shift-JIS codes that both segmentation and recognition
// consult: bars (which read alike across directions and characters),
// brackets and rings. Segmentation scores paths with them; recognition uses the bar
// tests to decide whether a user-dictionary hit may replace a bar.
// Each test is a fixed list of codes and gives 1 or 0.
#pragma once
#include <cstdint>

// ー ― ‐ － 一 ＿
int IsHorizontalBarCode(uint16_t code);
// ！ ｜ １ Ｉ ｉ ｌ
int IsVerticalBarCode(uint16_t code);
// （ ｛ 〈 《 ＜ く
int IsOpeningBracketCode(uint16_t code);
// ） ｝ 〉 》 ＞
int IsClosingBracketCode(uint16_t code);
// ｛ ｝ 【 】 一
int IsBraceOrOneCode(uint16_t code);
// 〇 ○ ０ Ｏ ｏ
int IsRingCode(uint16_t code);
