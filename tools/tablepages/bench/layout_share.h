// The layout share of the table bench: how often layout analysis reports a
// ruled table between two paragraphs as exactly one table region, at 300
// and 200 dpi, level and turned by +-0.5 degree, and how often it reports
// one on control pages that hold rules but no table.
#pragma once
#include <string>

namespace tablebench {

// Runs `pagesPerCase` table pages at each resolution and skew (3-8 rows,
// 3-6 columns, a fixed seed) and every control page at each resolution
// and skew; prints one line per case and the two shares. Returns false
// when a page could not be made or turned.
bool RunLayoutShare(int pagesPerCase, const std::string& scratchDir);

}  // namespace tablebench
