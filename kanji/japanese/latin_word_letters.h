// Look-alikes of Latin words chosen by the word they stand in. A vertical
// bar read alone is l, I, 1 or | by its shape only, and the classifier's
// distances for the four are often equal; inside a word the neighbours
// decide: among letters it is a letter (l after or before a small letter, I
// among capitals), among digits the digit 1. A round symbol or hook glued
// to a word (○VER, ⊃) is the letter it shares its shape with when that
// letter is among its first candidates. Two stems read as one sign (Ⅱ)
// right after a small letter are the letters ll (install, all).
#pragma once
#include "kanji/common/candidates/cand_inf.h"

// Runs over the horizontal lines of the chain; only candidate order
// changes, but for a two-stem sign, whose record is cut in two.
void ChooseLatinWordLookalikes(_ZOK_CandInf* chain);
