// Confidence of a character (0-100): how likely its first candidate is
// right, from the candidate's distance, by a table measured on the bench's
// pages (confidence.cpp says how): a character of confidence 90 is right
// about nine times in ten. A word's confidence is the product of its
// characters' (that all of them are right).
#pragma once
#include <vector>

#include "zokocr/reading/page_result.h"

// 0 for a character without candidates.
int CharConfidence(const CharResult& c);
int WordConfidence(const std::vector<const CharResult*>& chars);
