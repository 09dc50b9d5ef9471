// One width class per Latin word of horizontal text. A word is a run of
// Latin letters and digits with the marks that stand inside such a run
// (. _ - / : @ and the like), no blank between its records; it is set
// either in half-width letters (proportional or half an em each) or in
// full-width forms (each letter on a full em), never in both. The class is
// decided once for the whole word from where its letters stand against the
// line's Japanese characters: their pitch against the line's em (a lone
// letter or digit shows no pitch: half between blanks, else its own class).
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"

// Latin letters and digits (０-９, Ａ-Ｚ, ａ-ｚ) and the marks that stay
// inside a Latin word (． ＿ － ‐ ／ ： ＠ ＋ ＝ ＃ ％ ＆ ＊ ＼ ＄; not ～, the
// range mark of Japanese text).
bool IsLatinWordLetter(uint16_t code);
bool IsLatinWordMark(uint16_t code);

// The line's em in dots: the median advance between two Japanese characters
// that follow each other with no blank between (kana, kanji, ー); 0 when the
// line has no such pair. `first` is the line's first record, the walk stops
// at the line end.
int LineEmOf(const _ZOK_CandInf* first);

// Gives every Latin word of the chain one width class (half or full) from
// its letters' pitch against the em of its line (the chain's em, or the
// character size, when the line has no Japanese pair); only the width bits
// of the word's records change.
void UnifyLatinWordWidths(_ZOK_CandInf* chain);

// The round, square and curly brackets glued to a Latin word (no blank
// between) take their class from the gap on their outer side: a
// full-width bracket stands on the inner side of its em and leaves half an
// em open outside, a Latin one hugs the character beyond it. Brackets apart
// from Latin words keep the class the chain's brackets agreed on.
void SetBracketWidthsBesideLatinWords(_ZOK_CandInf* chain);
